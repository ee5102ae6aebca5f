/*
 * Finds, opens and rasterizes fonts: fontconfig chooses the files, HarfBuzz gets a shaper for each
 * and FreeType draws the glyphs. Fonts live in fonts_ and are known elsewhere by their index in
 * it, with -1 for none. The constructor loads the requested families, the bold set is loaded at
 * the first bold lookup, and further fonts are added when FontFor meets a character that the
 * loaded set lacks. A caller asks FontFor for an index and then passes it to Rasterize.
 */
#include "platform/text/font_library.h"

#include <fontconfig/fontconfig.h>
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/log/log.h"

namespace tw {
namespace {

// More fonts than this from the per-character search means the text is in scripts we do not ship
// for; the extra faces would only cost memory.
constexpr int kMaxFallbackFonts = 6;

// The unsigned char cast is needed because tolower is undefined for negative char values, which
// bytes of UTF-8 names can be. Names of different length compare unequal.
bool SameFamily(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Takes over the request and runs the two substitutions that fontconfig needs before a match. The
// answer is the nearest font, not necessarily the one asked for, so callers check its family or
// its characters.
Pattern Match(Pattern request) {
  FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  FcResult result = FcResultNoMatch;
  return Pattern(FcFontMatch(nullptr, request.get(), &result));
}

std::string FirstFamily(FcPattern* p) {
  FcChar8* name = nullptr;
  return FcPatternGetString(p, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<char*>(name) : "";
}

// A font can list several family names, for example one per language, so each is tried until
// fontconfig has no more.
bool HasFamily(FcPattern* p, std::string_view family) {
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (SameFamily(reinterpret_cast<char*>(name), family)) return true;
  }
  return false;
}

bool PrefersCjk(hb_script_t script) {
  return script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA ||
         script == HB_SCRIPT_BOPOMOFO || script == HB_SCRIPT_HANGUL;
}

// Spaces, digits and most punctuation are of this kind; FontFor lets them follow the font of the
// text before them.
bool HasNoScriptOfItsOwn(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

FontLibrary::FontLibrary(std::vector<FontRequest> requests) : requests_(std::move(requests)) {
  if (FT_Init_FreeType(&freetype_) != 0) {
    Log::Error("Text: FreeType failed to start; text will not be drawn");
    freetype_ = nullptr;
    return;
  }
  if (!FcInit()) {
    Log::Error("Text: fontconfig failed to start; text will not be drawn");
    return;
  }
  fontconfigStarted_ = true;
  std::string missing;
  for (const FontRequest& request : requests_) {
    // With anyFamily false a substitute is refused, so a family that is not installed gives -1 and
    // is listed in `missing`. The order of the requests becomes the order of search, and the first
    // font loaded is the primary one.
    const int index = Load(request.family, request.role, false, false);
    if (index >= 0) {
      regular_.push_back(index);
    } else {
      missing += (missing.empty() ? "" : ", ") + request.family;
    }
  }
  if (regular_.empty()) {
    const int index = Load("sans-serif", FontRole::Latin, false, true);
    if (index >= 0) regular_.push_back(index);
  }
  if (regular_.empty()) {
    Log::Error("Text: fontconfig finds no usable font (wanted ", missing, "); text will not be drawn");
  } else if (!missing.empty()) {
    Log::Warning("Text: fonts not installed: ", missing, "; '", fonts_[static_cast<std::size_t>(regular_[0])]->family,
                 "' and fontconfig's per-character choices stand in");
  }
}

// Shapers and faces go before the library, because FT_Done_FreeType destroys the faces still open
// and a later FT_Done_Face would touch freed memory.
FontLibrary::~FontLibrary() {
  for (auto& font : fonts_) {
    if (font->shaper) hb_font_destroy(font->shaper);
    if (font->face) FT_Done_Face(font->face);
  }
  fonts_.clear();
  if (freetype_) FT_Done_FreeType(freetype_);
  // Without this fontconfig's parsed configuration shows up as a leak in sanitizer runs.
  if (fontconfigStarted_) FcFini();
}

int FontLibrary::Load(const std::string& requestedFamily, FontRole role, bool bold, bool anyFamily) {
  Pattern request(FcPatternCreate());
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(requestedFamily.c_str()));
  FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
  const Pattern match = Match(std::move(request));
  if (!match || (!anyFamily && !HasFamily(match.get(), requestedFamily))) return -1;
  FcChar8* file = nullptr;
  int faceIndex = 0;
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return -1;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &faceIndex);
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  const std::string family = anyFamily ? FirstFamily(match.get()) : requestedFamily;
  // Thickening is asked for when a bold request was answered with a lighter face: a regular match
  // has weight 80, below the 180 of FC_WEIGHT_DEMIBOLD. `file` belongs to `match`, which must live
  // until this call returns.
  return LoadFile(family, reinterpret_cast<char*>(file), faceIndex, role, bold, bold && weight < FC_WEIGHT_DEMIBOLD);
}

int FontLibrary::LoadFile(const std::string& family, const std::string& file, int faceIndex, FontRole role, bool bold,
                          bool syntheticBold) {
  for (std::size_t k = 0; k < fonts_.size(); ++k) {
    const LoadedFont& f = *fonts_[k];
    // Bold is part of the key, so a thickened font gets its own entry beside the regular one from
    // the same file. A font found here keeps the role it was first loaded with.
    if (f.file == file && f.faceIndex == faceIndex && f.bold == bold) return static_cast<int>(k);
  }
  FT_Face face = nullptr;
  if (FT_New_Face(freetype_, file.c_str(), faceIndex, &face) != 0 || !FT_IS_SCALABLE(face)) {
    Log::Warning("Text: cannot open font file '", file, "' (", family, ")");
    if (face) FT_Done_Face(face);
    return -1;
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (!blob) {
    Log::Warning("Text: cannot read font file '", file, "' for shaping");
    FT_Done_Face(face);
    return -1;
  }
  hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(faceIndex));
  // HarfBuzz counts references: the face keeps the blob alive and the font keeps the face, so our
  // own references are given up at once.
  hb_blob_destroy(blob);
  auto font = std::make_unique<LoadedFont>();
  font->family = family;
  font->file = file;
  font->faceIndex = faceIndex;
  font->role = role;
  font->bold = bold;
  font->syntheticBold = syntheticBold;
  font->face = face;
  font->unitsPerEm = static_cast<float>(std::max(1u, hb_face_get_upem(hbFace)));
  font->shaper = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  const int upem = static_cast<int>(font->unitsPerEm);
  // With the scale set to the em size, shaping answers in font units. At 2048 units per em, an
  // advance of 1024 is half an em, or 16 pixels at size 32.
  hb_font_set_scale(font->shaper, upem, upem);
  hb_font_extents_t extents{};
  if (hb_font_get_h_extents(font->shaper, &extents) && extents.ascender > 0) {
    font->ascender = static_cast<float>(extents.ascender) / font->unitsPerEm;
    // HarfBuzz gives the descender as negative below the baseline; it is stored as a positive
    // share of the em, so -512 of 2048 becomes 0.25. Without usable extents the defaults of
    // LoadedFont stay.
    font->descender = static_cast<float>(-extents.descender) / font->unitsPerEm;
  }
  fonts_.push_back(std::move(font));
  return static_cast<int>(fonts_.size() - 1);
}

void FontLibrary::LoadBoldSet() {
  // Set first, so the loading is tried once even if no bold font opens.
  boldLoaded_ = true;
  for (const int regular : regular_) {
    // This reference stays good while Load adds to fonts_, because each LoadedFont is a heap
    // object of its own.
    const LoadedFont& base = *fonts_[static_cast<std::size_t>(regular)];
    int index = Load(base.family, base.role, true, false);
    // The family has no bold face of its own: thicken the regular outlines instead.
    if (index < 0) index = LoadFile(base.family, base.file, base.faceIndex, base.role, true, true);
    // A font that fails is left out, so positions in boldSet_ need not line up with those in
    // regular_.
    if (index >= 0) boldSet_.push_back(index);
  }
}

int FontLibrary::PrimaryFont(bool bold) {
  if (regular_.empty()) return -1;
  if (bold && !boldLoaded_) LoadBoldSet();
  return bold && !boldSet_.empty() ? boldSet_.front() : regular_.front();
}

bool FontLibrary::HasGlyph(int font, char32_t cp) const {
  // Glyph 0 is the missing-glyph box, so it counts as not having the character. An index of -1 is
  // answered with false, which lets FontFor pass a previousFont of none.
  return font >= 0 && font < FontCount() && FT_Get_Char_Index(fonts_[static_cast<std::size_t>(font)]->face, cp) != 0;
}

int FontLibrary::FontFor(char32_t cp, hb_script_t script, int previousFont, bool bold) {
  if (regular_.empty()) return -1;
  if (bold && !boldLoaded_) LoadBoldSet();
  const std::vector<int>& set = bold && !boldSet_.empty() ? boldSet_ : regular_;
  // A comma after Arabic letters stays in the Arabic font when that font has one, which avoids
  // splitting the run.
  if (HasNoScriptOfItsOwn(script) && HasGlyph(previousFont, cp)) return previousFont;
  const FontRole preferred = script == HB_SCRIPT_ARABIC ? FontRole::Arabic
                             : PrefersCjk(script)       ? FontRole::Cjk
                                                        : FontRole::Latin;
  // The first pass takes only fonts of the preferred role, the second any font of the set. A Han
  // character thus goes to the Cjk font even when an earlier Latin font also has it.
  for (const int font : set) {
    if (fonts_[static_cast<std::size_t>(font)]->role == preferred && HasGlyph(font, cp)) return font;
  }
  for (const int font : set) {
    if (HasGlyph(font, cp)) return font;
  }
  return FindFallback(cp, bold);
}

int FontLibrary::FindFallback(char32_t cp, bool bold) {
  auto& cache = bold ? fallbackBold_ : fallbackRegular_;
  if (const auto found = cache.find(cp); found != cache.end()) return found->second;
  int index = -1;
  int fallbackCount = 0;
  // Regular and bold extras count towards the same limit.
  for (const auto& font : fonts_) fallbackCount += font->role == FontRole::Extra ? 1 : 0;
  // Fonts already opened for earlier characters come first; fontconfig is asked only after.
  for (std::size_t k = 0; k < fonts_.size() && index < 0; ++k) {
    if (fonts_[k]->role == FontRole::Extra && fonts_[k]->bold == bold && HasGlyph(static_cast<int>(k), cp)) {
      index = static_cast<int>(k);
    }
  }
  if (index < 0 && fallbackCount < kMaxFallbackFonts) {
    Pattern request(FcPatternCreate());
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, cp);
    FcPatternAddCharSet(request.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    const Pattern match = Match(std::move(request));
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int faceIndex = 0;
    // The match is only the nearest font and may lack the character, so its character set is
    // checked before the file is opened.
    if (match && FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, cp) &&
        FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match.get(), FC_INDEX, 0, &faceIndex);
      index =
          LoadFile(FirstFamily(match.get()), reinterpret_cast<char*>(file), faceIndex, FontRole::Extra, bold, false);
      // LoadFile may answer with a font loaded earlier under another role; then FreeType's own
      // character map decides.
      if (index >= 0 && fonts_[static_cast<std::size_t>(index)]->role != FontRole::Extra) {
        index = HasGlyph(index, cp) ? index : -1;
      }
    }
  }
  const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
  // Shaping hides format characters and selectors that no font draws; anything else shows as a box.
  if (index < 0 && category != HB_UNICODE_GENERAL_CATEGORY_FORMAT && category != HB_UNICODE_GENERAL_CATEGORY_CONTROL &&
      !(cp >= 0xFE00 && cp <= 0xFE0F) && !(cp >= 0xE0100 && cp <= 0xE01EF)) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning("Text: no installed font has ", code, "; it is drawn as a missing-glyph box");
  }
  // Failures are cached too, so a missing character costs one search and at most one warning per
  // weight.
  cache[cp] = index;
  return index;
}

bool FontLibrary::Rasterize(int font, uint32_t glyph, int pixelSize, GlyphBitmap& out) {
  LoadedFont& f = Font(font);
  // The size is remembered per font and only after FreeType accepted it, so a run of glyphs at one
  // size sets it once.
  if (f.rasterPixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
      Log::Warning("Text: font '", f.family, "' cannot be sized to ", pixelSize, " px");
      return false;
    }
    f.rasterPixelSize = pixelSize;
  }
  // Embedded bitmaps would be unsmoothed and sized for print; the outlines serve every size.
  if (FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
    Log::Warning("Text: glyph ", glyph, " of '", f.family, "' does not load");
    return false;
  }
  FT_GlyphSlot slot = f.face->glyph;
  if (f.syntheticBold) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    // A glyph without pixels, such as a space, is a success with an empty bitmap.
    if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) {
      out = {};
      return true;
    }
    Log::Warning("Text: glyph ", glyph, " of '", f.family, "' does not render as grey levels");
    return false;
  }
  out.width = static_cast<int>(slot->bitmap.width);
  out.height = static_cast<int>(slot->bitmap.rows);
  out.pitch = slot->bitmap.pitch;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // The buffer belongs to the face's glyph slot and is overwritten by the next glyph loaded from
  // that face, so the caller must use or copy it before then.
  out.coverage = slot->bitmap.buffer;
  // A negative pitch means the bottom row comes first in memory. With pitch -8 and height 3 the
  // pointer moves 16 bytes on to the top row, and adding the pitch then steps downwards.
  if (out.pitch < 0) out.coverage -= static_cast<std::ptrdiff_t>(out.pitch) * (out.height - 1);
  return true;
}

}  // namespace tw
