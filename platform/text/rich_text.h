#pragma once
// Turns UTF-8 with colour and size tags into code points, each with the style of the tags open
// around it, and says which code points the typewriter counts as visible characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

/// The tags open around a run of code points. Size: `absolute` > 0 replaces the base size, then
/// `factor` scales it (a percentage tag inside an absolute one scales that one).
struct RichSpanStyle {
  bool hasColor = false;
  Color color;
  float absoluteSize = 0;
  float factor = 1;
  bool operator==(const RichSpanStyle&) const = default;

  /// The pixel size for a text whose base size is `baseSize`.
  float SizeFor(float baseSize) const { return (absoluteSize > 0 ? absoluteSize : baseSize) * factor; }
};

struct RichText {
  std::u32string text;                // code points, markup removed; invalid UTF-8 reads as U+FFFD,
                                      // tabs as spaces; other controls but '\n' are dropped
  std::vector<uint16_t> styleOf;      // per code point, an index into `styles`
  std::vector<RichSpanStyle> styles;  // styles[0] is the untagged style
  std::vector<int> visibleIndex;      // per code point, which visible character it belongs to
  int visibleCount = 0;
};

/// Parses `utf8`. With `richText` off every character is literal. Tags: <color=#RRGGBB>,
/// <color=#RRGGBBAA>, </color>, <size=N>, <size=N%>, </size>; anything else between angle
/// brackets, and a closing tag with nothing open, stays as text.
RichText ParseRichText(std::string_view utf8, bool richText);

/// Whether `cp` starts a character the reader sees as one: not a line break or other control,
/// not a combining mark or joiner that belongs to the character before it.
bool StartsVisibleCharacter(char32_t cp, char32_t previous);

}  // namespace tw
