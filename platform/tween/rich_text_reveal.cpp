#include "platform/tween/rich_text_reveal.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tw {
namespace {

// Length of the UTF-8 sequence at `at`; a malformed or cut-off sequence counts as one byte so
// that bad text still types out instead of stalling.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

bool IsHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  return std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsSize(std::string_view size) {
  if (!size.empty() && size.back() == '%') size.remove_suffix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
  return error == std::errc() && end == size.data() + size.size() && value > 0;
}

// The markup the text renderer styles by: <color=#RRGGBB[AA]>, <size=N[%]> and their closers.
// Anything else in angle brackets is shown as typed, so it counts as visible here too.
// Returns the offset one past '>' or 0 when the text at `at` is not such a tag.
std::size_t TagEnd(std::string_view text, std::size_t at, bool& closing, std::string& name) {
  const std::size_t close = text.find('>', at + 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view body = text.substr(at + 1, close - at - 1);
  closing = body == "/color" || body == "/size";
  if (closing) {
    name.assign(body.substr(1));
  } else if (body.starts_with("color=#") && IsHexColor(body.substr(7))) {
    name = "color";
  } else if (body.starts_with("size=") && IsSize(body.substr(5))) {
    name = "size";
  } else {
    return 0;
  }
  return close + 1;
}

}  // namespace

RichTextReveal::RichTextReveal(std::string text, bool richText) : text_(std::move(text)) {
  std::vector<int> open;  // indices into tags_ of openers not yet closed
  std::size_t at = 0;
  while (at < text_.size()) {
    if (richText && text_[at] == '<') {
      Tag tag;
      if (const std::size_t end = TagEnd(text_, at, tag.closing, tag.name)) {
        tag.begin = at;
        tag.end = end;
        const int index = static_cast<int>(tags_.size());
        bool isTag = true;
        if (tag.closing) {
          // Each name pairs with its own latest opener, whatever else is open in between.
          const auto it = std::find_if(open.rbegin(), open.rend(), [&](int i) {
            return tags_[static_cast<std::size_t>(i)].name == tag.name;
          });
          if (it == open.rend()) {
            isTag = false;  // a closer with nothing open is shown as text
          } else {
            tag.partner = *it;
            tags_[static_cast<std::size_t>(*it)].partner = index;
            open.erase(std::next(it).base());
          }
        } else {
          open.push_back(index);
        }
        if (isTag) {
          tags_.push_back(std::move(tag));
          at = end;
          continue;
        }
      }
    }
    at += CodePointLength(text_, at);
    visibleEnds_.push_back(at);
  }
}

std::string RichTextReveal::Prefix(int visible) const {
  if (visible <= 0) return {};
  if (visible >= VisibleCount()) return text_;
  const std::size_t cut = visibleEnds_[static_cast<std::size_t>(visible - 1)];
  std::string out = text_.substr(0, cut);
  // Closers are appended in the order the full text has them, which for nested tags is the
  // reverse of their opening.
  for (const Tag& tag : tags_) {
    if (tag.begin < cut || !tag.closing || tag.partner < 0) continue;
    if (tags_[static_cast<std::size_t>(tag.partner)].begin < cut) out.append(text_, tag.begin, tag.end - tag.begin);
  }
  return out;
}

}  // namespace tw
