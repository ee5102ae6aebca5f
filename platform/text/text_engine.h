#pragma once
// Lays out and rasterises text for the interface: fonts found through the system's font
// configuration, shaping for joined and right-to-left scripts, rich-text colour and size tags,
// and one glyph atlas texture that grows as new glyphs are needed.

#include <cstdint>
#include <memory>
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
                        // (the Latin font's ascent and descent fill it; its em is about 0.86 of it)
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool wrap = true;      // break lines at the rect's width
  bool richText = true;  // <color=#RRGGBB[AA]>..</color>, <size=N>..</size> (see rich_text.h)
  float lineSpacing = 1.0f;
  bool bold = false;
};

/// One glyph placed in a rect whose origin is its bottom-left corner (pixels, y up).
struct GlyphQuad {
  Vector2 min, max;      // corners in the rect's space
  Vector2 uvMin, uvMax;  // in the atlas, v = 0 at the top row: uvMin is the glyph's top-left texel
  Color color;
  uint32_t glyphId = 0;  // in its font; 0 is the font's missing-glyph box
  int fontIndex = -1;    // see TextEngine::FontFamily
  int character = -1;    // which visible character (in logical order, as the typewriter counts) it shows
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vector2 size;               // extent of the laid-out text
  int visibleCharacters = 0;  // characters of the text without markup
  int lineCount = 0;
  uint64_t atlasGeneration = 0;  // the quads' UVs hold while TextEngine::AtlasGeneration() still equals this
};

/// One per engine (an engine service: see platform/core/engine.h), used from the main thread only.
/// Shaping is cached per string and finished layouts per string, style and rect, so laying out
/// unchanged text again costs a lookup.
class TextEngine {
 public:
  /// The current engine's text engine, made on first use; asserts when no engine runs.
  static TextEngine& Instance();

  /// Lays `text` out inside a rect of `rectSize`. With `maxVisibleCharacters` >= 0 only that many
  /// visible characters (markup not counted) are shown, as a typewriter reveal needs; the rest keep
  /// their places, so the block never reflows and joined letters keep their final forms.
  /// Text larger than the rect overflows it where its alignment puts it; clipping is the caller's.
  TextLayout Layout(std::string_view text, const TextStyle& style, Vector2 rectSize, int maxVisibleCharacters = -1);
  /// Number of visible characters of `text` once markup is stripped: spaces count, line breaks,
  /// combining marks and joiners do not.
  static int VisibleCharacterCount(std::string_view text, bool richText = true);
  /// The glyph atlas the quads refer to.
  const TextureSource& Atlas() const;
  /// Whether fonts were found; without them Layout returns empty layouts and logs once.
  bool HasFonts() const;
  /// Changes when the atlas is resized or rebuilt, which moves glyphs: lay out again any text whose
  /// `atlasGeneration` differs. A plain `Atlas().version` bump (new glyphs added) keeps old quads valid.
  uint64_t AtlasGeneration() const;
  /// The family name of a font a quad refers to ("" for an unknown index); for tests and diagnostics.
  std::string FontFamily(int fontIndex) const;

  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;
  ~TextEngine();

 private:
  friend class Engine;
  TextEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
