#pragma once
// The engine's one rich-text markup parser. It turns UTF-8 with colour and size tags into code
// points, each with the style of the tags open around it, and groups them into the visible
// characters a reader counts. The text renderer draws from it and the typewriter reveals by it,
// so a typed-out prefix always shows exactly the characters the renderer would.
//
// A visible character is one code point that starts a character on screen together with every
// code point that leans on it: combining marks (accents such as U+0301, Arabic vowel marks
// U+064B..U+065F and U+0670, other Mn/Mc/Me marks), joiners and other format characters,
// variation selectors and skin-tone modifiers, the code point after a zero-width joiner and the
// second regional indicator of a flag. Line breaks lean on the character before them: they are
// laid out but never counted. Tags never show and never count; a space or tab counts as one.
// Marks or breaks before the first character belong to that first character.

#include <cstddef>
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

/// One tag the parser understood, where it stands in the source text.
struct RichTag {
  std::size_t begin = 0;  // byte offset of '<'
  std::size_t end = 0;    // byte offset one past '>'
  bool closing = false;
  int partner = -1;  // index in RichText::tags of the matching opener or closer; -1 for an
                     // opener the text never closes (a closer always has one)
};

struct RichText {
  std::u32string text;                 // code points, markup removed; invalid UTF-8 reads as U+FFFD,
                                       // tabs as spaces; other controls but '\n' are dropped
  std::vector<uint16_t> styleOf;       // per code point, an index into `styles`
  std::vector<RichSpanStyle> styles;   // styles[0] is the untagged style; at most 65536, past
                                       // which text keeps the last style that fitted
  std::vector<int> visibleIndex;       // per code point, which visible character it belongs to
  std::vector<std::size_t> sourceEnd;  // per code point, the byte offset one past it in the source
  std::vector<RichTag> tags;           // in source order
  int visibleCount = 0;
};

/// Parses `utf8`. With `richText` off every character is literal. Tags: <color=#RRGGBB>,
/// <color=#RRGGBBAA>, <color=#RGB> (as Color::FromHex reads them), </color>, <size=N>,
/// <size=N%> (0 < N <= 1000), </size>; a closer ends the
/// latest open tag of its own name. Anything else between angle brackets, a '<' with another '<'
/// before its '>', and a closing tag with nothing of its name open stay as text.
RichText ParseRichText(std::string_view utf8, bool richText);

}  // namespace tw
