#pragma once
// A text split into what a reader sees, for typewriter effects: the visible characters and tags
// of the engine's rich-text parser (platform/text/rich_text.h), so the typewriter types exactly
// the characters the text renderer draws and counts them the same way (a letter with its
// combining marks is one, a line break or a tag none). A partial text keeps the tags around it
// whole and balanced, so it never shows markup.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/rich_text.h"

namespace tw {

class RichTextReveal {
 public:
  /// With `richText` false every character, '<' included, is literal.
  explicit RichTextReveal(std::string text, bool richText = true);

  const std::string& Text() const { return text_; }
  /// Visible characters, as the renderer counts them.
  int VisibleCount() const { return static_cast<int>(visibleEnds_.size()); }
  /// The text up to and including its `visible`-th visible character with everything that leans
  /// on it (marks, a line break after it): every tag before that point, then a closing tag for
  /// each tag still open that the full text closes later. 0 gives "" and VisibleCount() or more
  /// the whole text unchanged (so a text with nothing visible is shown whole).
  std::string Prefix(int visible) const;

 private:
  std::string text_;
  std::vector<std::size_t> visibleEnds_;  // byte offset one past each visible character
  std::vector<RichTag> tags_;
};

}  // namespace tw
