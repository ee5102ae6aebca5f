#include "platform/text/rich_text.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <optional>

#include "platform/text/utf8.h"

namespace tw {
namespace {

struct SizeTag {
  float value;
  bool percent;
};

std::optional<SizeTag> ParseSize(std::string_view text) {
  bool percent = false;
  if (!text.empty() && text.back() == '%') {
    percent = true;
    text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 1000) return std::nullopt;
  return SizeTag{value, percent};
}

// A style as a key that orders: every number in it is finite, so the order is strict.
using StyleKey = std::array<float, 7>;
StyleKey KeyOf(const RichSpanStyle& s) {
  return {s.hasColor ? 1.0f : 0.0f, s.color.r, s.color.g, s.color.b, s.color.a, s.absoluteSize, s.factor};
}

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Says, code point by code point in reading order, which ones start a new visible character
// (see the top of rich_text.h). Only what came just before matters, so a prefix of a text splits
// exactly like the same stretch of the whole text.
class CharacterStarts {
 public:
  bool Starts(char32_t cp) {
    const char32_t previous = previous_;
    previous_ = cp;
    const bool pairsAFlag = IsRegionalIndicator(cp) && regionalRun_ % 2 == 1;
    regionalRun_ = IsRegionalIndicator(cp) ? regionalRun_ + 1 : 0;
    if (pairsAFlag) return false;
    if (previous == 0x200D) return false;  // the joiner glues the next one onto the last (emoji sequences)
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
      case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
      case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
      case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        return false;
      default:
        return !(cp >= 0xFE00 && cp <= 0xFE0F) && !(cp >= 0x1F3FB && cp <= 0x1F3FF);
    }
  }

 private:
  char32_t previous_ = 0;
  int regionalRun_ = 0;  // regional indicators in a row just before
};

}  // namespace

RichText ParseRichText(std::string_view utf8, bool richText) {
  RichText out;
  out.text.reserve(utf8.size());
  out.styles.push_back({});
  // What was in force before each open tag, and that tag's index, to restore and pair on closing.
  struct Open {
    RichSpanStyle before;
    int tag;
  };
  std::vector<Open> colorStack, sizeStack;
  RichSpanStyle current;
  uint16_t currentIndex = 0;
  // Looked up rather than searched: a text of many tags made parsing quadratic in their number.
  std::map<StyleKey, uint16_t> indexOf{{KeyOf(current), 0}};

  const auto restyle = [&](const RichSpanStyle& style) {
    current = style;
    const auto [found, added] = indexOf.try_emplace(KeyOf(style), static_cast<uint16_t>(out.styles.size()));
    if (!added) {
      currentIndex = found->second;
    } else if (out.styles.size() <= std::numeric_limits<uint16_t>::max()) {
      out.styles.push_back(style);
      currentIndex = found->second;
    } else {
      // More styles than an index holds: the rest of the text keeps the last one that fitted.
      indexOf.erase(found);
    }
  };

  const auto close = [&](std::vector<Open>& stack, RichTag& tag) {
    if (stack.empty()) return false;
    tag.closing = true;
    tag.partner = stack.back().tag;
    out.tags[static_cast<std::size_t>(stack.back().tag)].partner = static_cast<int>(out.tags.size());
    stack.pop_back();
    return true;
  };

  // Applies the tag `body` (between the brackets) and answers whether it is one we understand.
  const auto applyTag = [&](std::string_view body, RichTag& tag) {
    if (body == "/color") {
      const RichSpanStyle before = colorStack.empty() ? current : colorStack.back().before;
      if (!close(colorStack, tag)) return false;
      RichSpanStyle next = current;
      next.hasColor = before.hasColor;
      next.color = before.color;
      restyle(next);
      return true;
    }
    if (body == "/size") {
      const RichSpanStyle before = sizeStack.empty() ? current : sizeStack.back().before;
      if (!close(sizeStack, tag)) return false;
      RichSpanStyle next = current;
      next.absoluteSize = before.absoluteSize;
      next.factor = before.factor;
      restyle(next);
      return true;
    }
    const int index = static_cast<int>(out.tags.size());
    if (body.starts_with("color=#")) {
      const std::optional<Color> color = Color::FromHex(body.substr(6));
      if (!color) return false;
      colorStack.push_back({current, index});
      RichSpanStyle next = current;
      next.hasColor = true;
      next.color = *color;
      restyle(next);
      return true;
    }
    if (body.starts_with("size=")) {
      const auto size = ParseSize(body.substr(5));
      if (!size) return false;
      sizeStack.push_back({current, index});
      RichSpanStyle next = current;
      if (size->percent) {
        next.factor *= size->value / 100.0f;
      } else {
        next.absoluteSize = size->value;
        next.factor = 1;
      }
      restyle(next);
      return true;
    }
    return false;
  };

  CharacterStarts starts;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (richText && utf8[i] == '<') {
      const std::size_t closeAt = utf8.find('>', i + 1);
      const std::size_t reopen = utf8.find('<', i + 1);
      if (closeAt != std::string_view::npos && (reopen == std::string_view::npos || reopen > closeAt)) {
        RichTag tag{i, closeAt + 1, false, -1};
        if (applyTag(utf8.substr(i + 1, closeAt - i - 1), tag)) {
          out.tags.push_back(tag);
          i = closeAt + 1;
          continue;
        }
      }
    }
    char32_t cp = DecodeUtf8(utf8, i);
    // Other control characters would draw as missing-glyph boxes; a tab is as good as a space.
    if (cp == '\t') cp = ' ';
    if ((cp < 0x20 && cp != '\n') || cp == 0x7F) continue;
    if (starts.Starts(cp)) ++out.visibleCount;
    out.text.push_back(cp);
    out.styleOf.push_back(currentIndex);
    // A mark before any base character still needs a slot so the glyph can be revealed.
    out.visibleIndex.push_back(std::max(0, out.visibleCount - 1));
    out.sourceEnd.push_back(i);
  }
  return out;
}

}  // namespace tw
