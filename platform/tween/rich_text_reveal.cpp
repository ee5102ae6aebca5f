#include "platform/tween/rich_text_reveal.h"

namespace tw {

RichTextReveal::RichTextReveal(std::string text, bool richText) : text_(std::move(text)) {
  RichText parsed = ParseRichText(text_, richText);
  visibleEnds_.resize(static_cast<std::size_t>(parsed.visibleCount));
  // Code points come in source order, so the last one of each character sets its end.
  for (std::size_t i = 0; i < parsed.text.size() && !visibleEnds_.empty(); ++i) {
    visibleEnds_[static_cast<std::size_t>(parsed.visibleIndex[i])] = parsed.sourceEnd[i];
  }
  tags_ = std::move(parsed.tags);
}

std::string RichTextReveal::Prefix(int visible) const {
  if (visible >= VisibleCount()) return text_;
  if (visible <= 0) return {};
  const std::size_t cut = visibleEnds_[static_cast<std::size_t>(visible - 1)];
  std::string out = text_.substr(0, cut);
  // Closers are appended in the order the full text has them, which for nested tags is the
  // reverse of their opening.
  for (const RichTag& tag : tags_) {
    if (tag.begin < cut || !tag.closing) continue;
    if (tags_[static_cast<std::size_t>(tag.partner)].begin < cut) out.append(text_, tag.begin, tag.end - tag.begin);
  }
  return out;
}

}  // namespace tw
