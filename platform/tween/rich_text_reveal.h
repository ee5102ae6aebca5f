#pragma once
// A text split into what a reader sees: visible characters (UTF-8 code points) and the rich-text
// tags our text renderer styles by (<color=#RRGGBB[AA]>, <size=N[%]> and their closers; anything
// else in angle brackets is shown, so it counts as visible). Typewriter effects show the first n
// visible characters with the tags around them kept whole and balanced, so a partial text never
// shows markup.

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class RichTextReveal {
 public:
  /// With `richText` false every character, '<' included, counts as visible.
  explicit RichTextReveal(std::string text, bool richText = true);

  const std::string& Text() const { return text_; }
  /// Visible characters (code points outside tags).
  int VisibleCount() const { return static_cast<int>(visibleEnds_.size()); }
  /// The text up to and including its `visible`-th visible character (clamped to
  /// [0, VisibleCount()]): every tag before that point, then a closing tag for each tag still
  /// open that the full text closes later. 0 gives "", VisibleCount() the whole text unchanged.
  std::string Prefix(int visible) const;

 private:
  struct Tag {
    std::size_t begin = 0;
    std::size_t end = 0;      // one past '>'
    std::string name;         // "color" or "size"
    bool closing = false;
    int partner = -1;         // the matching opener or closer, -1 if unmatched
  };

  std::string text_;
  std::vector<std::size_t> visibleEnds_;  // byte offset one past each visible character
  std::vector<Tag> tags_;
};

}  // namespace tw
