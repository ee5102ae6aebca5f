#pragma once
// Lays out and rasterises text for the interface: fonts found through the system's font
// configuration, shaping for joined and right-to-left scripts, rich-text colour and size tags,
// and one glyph atlas texture that grows as new glyphs are needed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/image.h"

namespace tw {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 36;  // pixels from one line's baseline to the next at line spacing 1
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool wrap = true;         // break lines at the rect's width
  bool richText = true;     // <color=#RRGGBB[AA]>..</color>, <size=N>..</size>
  float lineSpacing = 1.0f;
  bool bold = false;
};

/// One glyph placed in a rect whose origin is its bottom-left corner (pixels, y up).
struct GlyphQuad {
  Vector2 min, max;      // corners in the rect's space
  Vector2 uvMin, uvMax;  // in the atlas, v = 0 at the top row
  Color color;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vector2 size;                // extent of the laid-out text
  int visibleCharacters = 0;   // characters of the text without markup
};

class TextEngine {
 public:
  static TextEngine& Instance();

  /// Lays `text` out inside a rect of `rectSize`. With `maxVisibleCharacters` >= 0 only that many
  /// visible characters (markup not counted) are shown, as a typewriter reveal needs.
  TextLayout Layout(std::string_view text, const TextStyle& style, Vector2 rectSize, int maxVisibleCharacters = -1);
  /// Number of visible characters of `text` once markup is stripped.
  static int VisibleCharacterCount(std::string_view text, bool richText = true);
  /// The glyph atlas the quads refer to.
  const TextureSource& Atlas() const;
  /// Whether fonts were found; without them Layout returns empty layouts and logs once.
  bool HasFonts() const;

  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;
  ~TextEngine();

 private:
  TextEngine();
  struct Impl;
  Impl* impl_;
};

}  // namespace tw
