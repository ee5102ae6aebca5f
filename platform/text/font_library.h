#pragma once
// The fonts the text engine draws with, found through fontconfig and opened with FreeType (for
// rasterising) and HarfBuzz (for shaping), and the per-character choice among them.
// Internal to tw_text: it exposes FreeType and HarfBuzz types, which only this library links.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

/// What a font is asked for: it is preferred for the scripts of its role.
enum class FontRole { Latin, Cjk, Arabic, Extra };

struct FontRequest {
  FontRole role;
  std::string family;
};

struct LoadedFont {
  std::string family;
  std::string file;
  int faceIndex = 0;
  FontRole role = FontRole::Extra;
  bool bold = false;
  bool syntheticBold = false;  // no bold face was installed: outlines are thickened instead
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;  // scaled to font units: positions divide by `unitsPerEm` to give ems
  float unitsPerEm = 1000;
  float ascender = 0.8f, descender = 0.2f;  // ems above and below the baseline
  int rasterPixelSize = 0;
};

/// An 8-bit coverage bitmap borrowed from FreeType until the next Rasterize call.
struct GlyphBitmap {
  int width = 0, height = 0, pitch = 0;
  int left = 0, top = 0;  // pixels from the pen to the bitmap's left edge and up to its top row
  const uint8_t* coverage = nullptr;
};

class FontLibrary {
 public:
  /// Asks fontconfig for each family; families it does not have are logged and skipped. With none
  /// found, the system's default sans-serif face stands in; with no fonts at all HasFonts is false.
  explicit FontLibrary(std::vector<FontRequest> requests);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool HasFonts() const { return !regular_.empty(); }
  /// The font to draw `cp` with, or -1 when no installed font has it. `script` is the character's
  /// own script; a character of no script of its own (space, digit, mark) stays in `previousFont`
  /// when that font has it, so runs are not cut needlessly and marks stay with their letters.
  int FontFor(char32_t cp, hb_script_t script, int previousFont, bool bold);
  /// The first requested font that was found: metrics of a line and the missing-glyph box.
  int PrimaryFont(bool bold);
  bool HasGlyph(int font, char32_t cp) const;
  LoadedFont& Font(int index) { return *fonts_[static_cast<std::size_t>(index)]; }
  int FontCount() const { return static_cast<int>(fonts_.size()); }
  /// Renders an anti-aliased glyph; false (and a logged line) when FreeType cannot.
  bool Rasterize(int font, uint32_t glyph, int pixelSize, GlyphBitmap& out);

 private:
  int Load(const std::string& requestedFamily, FontRole role, bool bold, bool anyFamily);
  int LoadFile(const std::string& family, const std::string& file, int faceIndex, FontRole role, bool bold,
               bool syntheticBold);
  void LoadBoldSet();
  int FindFallback(char32_t cp, bool bold);

  FT_Library freetype_ = nullptr;
  bool fontconfigStarted_ = false;
  std::vector<FontRequest> requests_;
  std::vector<std::unique_ptr<LoadedFont>> fonts_;
  std::vector<int> regular_, boldSet_;
  bool boldLoaded_ = false;
  std::unordered_map<char32_t, int> fallbackRegular_, fallbackBold_;
};

}  // namespace tw
