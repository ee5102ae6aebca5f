#include "platform/text/rich_text.h"

#include <hb.h>

#include <charconv>
#include <optional>

namespace tw {
namespace {

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int length = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + length > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  i += length;
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t k = 0; k < hex.size() / 2; ++k) {
    const char* first = hex.data() + k * 2;
    const auto [end, error] = std::from_chars(first, first + 2, bytes[k], 16);
    if (error != std::errc() || end != first + 2) return std::nullopt;
  }
  return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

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

}  // namespace

bool StartsVisibleCharacter(char32_t cp, char32_t previous) {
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

RichText ParseRichText(std::string_view utf8, bool richText) {
  RichText out;
  out.text.reserve(utf8.size());
  out.styles.push_back({});
  std::vector<RichSpanStyle> colorStack, sizeStack;
  RichSpanStyle current;
  uint16_t currentIndex = 0;

  const auto restyle = [&](const RichSpanStyle& style) {
    current = style;
    for (std::size_t k = 0; k < out.styles.size(); ++k) {
      if (out.styles[k] == style) {
        currentIndex = static_cast<uint16_t>(k);
        return;
      }
    }
    out.styles.push_back(style);
    currentIndex = static_cast<uint16_t>(out.styles.size() - 1);
  };

  // Returns whether the tag at `i` was one we understand, and applies it.
  const auto applyTag = [&](std::string_view tag) {
    if (tag == "/color") {
      if (colorStack.empty()) return false;
      RichSpanStyle next = current;
      next.hasColor = colorStack.back().hasColor;
      next.color = colorStack.back().color;
      colorStack.pop_back();
      restyle(next);
      return true;
    }
    if (tag == "/size") {
      if (sizeStack.empty()) return false;
      RichSpanStyle next = current;
      next.absoluteSize = sizeStack.back().absoluteSize;
      next.factor = sizeStack.back().factor;
      sizeStack.pop_back();
      restyle(next);
      return true;
    }
    if (tag.starts_with("color=#")) {
      const auto color = ParseHexColor(tag.substr(7));
      if (!color) return false;
      colorStack.push_back(current);
      RichSpanStyle next = current;
      next.hasColor = true;
      next.color = *color;
      restyle(next);
      return true;
    }
    if (tag.starts_with("size=")) {
      const auto size = ParseSize(tag.substr(5));
      if (!size) return false;
      sizeStack.push_back(current);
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

  char32_t previous = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (richText && utf8[i] == '<') {
      const std::size_t close = utf8.find('>', i + 1);
      const std::size_t reopen = utf8.find('<', i + 1);
      if (close != std::string_view::npos && (reopen == std::string_view::npos || reopen > close) &&
          applyTag(utf8.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    char32_t cp = DecodeUtf8(utf8, i);
    // Other control characters would draw as missing-glyph boxes; a tab is as good as a space.
    if (cp == '\t') cp = ' ';
    if ((cp < 0x20 && cp != '\n') || cp == 0x7F) continue;
    if (StartsVisibleCharacter(cp, previous)) ++out.visibleCount;
    out.text.push_back(cp);
    out.styleOf.push_back(currentIndex);
    // A mark before any base character still needs a slot so the glyph can be revealed.
    out.visibleIndex.push_back(std::max(0, out.visibleCount - 1));
    previous = cp;
  }
  return out;
}

}  // namespace tw
