/*
 * Turns a string into positioned, coloured glyph quads in two cached stages. Shape parses the
 * markup, splits the text into paragraphs and runs, and has HarfBuzz shape them in ems,
 * independent of base size and rect. LayOut then breaks lines, puts runs in visual order and asks
 * Glyph for each bitmap, which is rasterised and stored in the shared atlas on first use. Because
 * the atlas can grow or be cleared, each layout carries the atlas generation it was made with, and
 * a cached one is reused only while that still matches.
 */
#include "platform/text/text_engine.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/rich_text.h"

namespace tw {
namespace {

// Shaping results do not depend on size, alignment or rect, so one entry serves every layout of
// the same string; HUD counters change text often, so the cache is bounded.
constexpr std::size_t kShapedCacheEntries = 256;
constexpr std::size_t kLayoutCacheEntries = 64;
// Also keeps a size within the 16 bits that Glyph's cache key gives it.
constexpr int kMaxPixelSize = 1024;

// Ems; shaped once per string and scaled to each run's pixel size at layout.
struct ShapedGlyph {
  uint32_t glyph;
  int cluster;  // index into the string's code points
  float advance, offsetX, offsetY;
};

// A half-open range of code points sharing one bidi level, script, font and size. HarfBuzz returns
// right-to-left glyphs already in visual order, so LayOut walks `glyphs` from left to right
// whatever the level.
struct ShapedRun {
  int start, end;
  uint8_t level;
  int font;  // a run also has one pixel size: tags that change it split runs
  std::vector<ShapedGlyph> glyphs;
};

// `end` leaves out the character that ended the paragraph. An empty paragraph has no runs but
// still takes up a line.
struct ShapedParagraph {
  int start, end;
  std::vector<ShapedRun> runs;  // in logical order
};

struct ShapedText {
  RichText rich;
  std::vector<ShapedParagraph> paragraphs;
  std::vector<float> advance;         // ems per code point (the whole cluster's at its first)
  std::vector<uint8_t> clusterStart;  // where a line may end without splitting a glyph cluster
};

// Spaces a line may break at; no-break and figure spaces are left out on purpose.
bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }

// Next to these characters a line may break without a space, unless the punctuation rules below
// forbid it.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line, and openers that must not end one.
bool NoBreakBefore(char32_t c) {
  static constexpr char32_t kClosers[] = U"，。、！？；：）」』》〉】〕”’…·・ー～．";
  // One less than the array size, so the literal's terminating zero is not treated as punctuation.
  return std::char_traits<char32_t>::find(kClosers, std::size(kClosers) - 1, c) != nullptr || c == ',' || c == '.' ||
         c == '!' || c == '?' || c == ';' || c == ':' || c == ')' || c == ']' || c == '}' || c == '%';
}
bool NoBreakAfter(char32_t c) {
  static constexpr char32_t kOpeners[] = U"（「『《〈【〔“‘";
  return std::char_traits<char32_t>::find(kOpeners, std::size(kOpeners) - 1, c) != nullptr || c == '(' || c == '[' ||
         c == '{';
}

// The parser drops '\r', so a "\r\n" pair ends one paragraph, not two.
bool IsParagraphEnd(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

// Holds everything a layout depends on apart from the atlas; a new style field that affects LayOut
// must be added here, or old layouts would be returned for it. The fixed-size fields come first
// and the text last, so no separator is needed.
std::string StyleKey(std::string_view text, const TextStyle& s, Vector2 rect, int maxVisible) {
  std::string key;
  key.reserve(text.size() + 64);
  const auto put = [&](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
  put(s.fontSize);
  put(s.color);
  put(s.align);
  put(s.verticalAlign);
  put(s.wrap);
  put(s.richText);
  put(s.lineSpacing);
  put(s.bold);
  put(rect);
  put(maxVisible);
  key.append(text);
  return key;
}

}  // namespace

struct TextEngine::Impl {
  FontLibrary fonts{{{FontRole::Latin, "DejaVu Sans"},
                     {FontRole::Cjk, "WenQuanYi Micro Hei"},
                     {FontRole::Arabic, "Noto Sans Arabic UI"}}};
  GlyphAtlas atlas{1024, 256};
  hb_buffer_t* buffer = hb_buffer_create();

  struct GlyphEntry {
    AtlasSlot slot;
    int left, top;
    bool drawn;  // false for blank glyphs such as spaces
  };
  // Slots point into the atlas, so this map must be emptied whenever the atlas is cleared.
  std::unordered_map<uint64_t, GlyphEntry> glyphs;

  std::unordered_map<std::string, std::unique_ptr<ShapedText>> shaped;
  // Keys in order of insertion, the oldest evicted first; a hit does not move its key. The list
  // and the map must hold the same keys.
  std::list<std::string> shapedOrder;

  std::unordered_map<std::string, TextLayout> layouts;
  std::list<std::string> layoutOrder;

  ~Impl() { hb_buffer_destroy(buffer); }

  const ShapedText& Shape(std::string_view text, bool richText, bool bold);
  void ShapeParagraph(ShapedText& out, int start, int end, bool bold);
  const GlyphEntry* Glyph(int font, uint32_t glyph, int pixelSize, bool& atlasReset);
  bool LayOut(const ShapedText& shaped, const TextStyle& style, Vector2 rect, int maxVisible, TextLayout& out);
};

TextEngine& TextEngine::Instance() { return Engine::Current().Service<TextEngine>(); }

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

const TextureSource& TextEngine::Atlas() const { return impl_->atlas.Texture(); }
bool TextEngine::HasFonts() const { return impl_->fonts.HasFonts(); }
uint64_t TextEngine::AtlasGeneration() const { return impl_->atlas.Generation(); }

std::string TextEngine::FontFamily(int fontIndex) const {
  return fontIndex >= 0 && fontIndex < impl_->fonts.FontCount() ? impl_->fonts.Font(fontIndex).family : "";
}

// Needs only the parser, so it works without fonts.
int TextEngine::VisibleCharacterCount(std::string_view text, bool richText) {
  return ParseRichText(text, richText).visibleCount;
}

TextLayout TextEngine::Layout(std::string_view text, const TextStyle& style, Vector2 rectSize,
                              int maxVisibleCharacters) {
  Impl& impl = *impl_;
  if (!impl.fonts.HasFonts()) {  // the font library has said so once already
    TextLayout empty;
    empty.visibleCharacters = VisibleCharacterCount(text, style.richText);
    return empty;
  }

  std::string key = StyleKey(text, style, rectSize, maxVisibleCharacters);
  if (const auto hit = impl.layouts.find(key); hit != impl.layouts.end()) {
    // After the atlas grows or is cleared, the cached UVs no longer fit it; such an entry falls
    // through and is laid out again.
    if (hit->second.atlasGeneration == impl.atlas.Generation()) return hit->second;
  }

  const ShapedText& shaped = impl.Shape(text, style.richText, style.bold);
  TextLayout layout;
  // A rebuilt atlas drops glyphs placed earlier in the same layout, so that layout starts over;
  // the second pass fits because a fresh atlas holds any one text.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Discards quads of an abandoned pass, whose atlas slots are gone.
    layout = {};
    if (impl.LayOut(shaped, style, rectSize, maxVisibleCharacters, layout)) break;
  }
  // Read after the pass, since placing glyphs may itself have changed the generation.
  layout.atlasGeneration = impl.atlas.Generation();

  // The entry evicted may be the stale one under this very key. The lookup after it then misses
  // and lists the key again, so each key is in the list once.
  if (impl.layouts.size() >= kLayoutCacheEntries) {
    impl.layouts.erase(impl.layoutOrder.front());
    impl.layoutOrder.pop_front();
  }
  if (impl.layouts.find(key) == impl.layouts.end()) impl.layoutOrder.push_back(key);
  impl.layouts[std::move(key)] = layout;
  return layout;
}

// The key holds only markup mode, weight and text, so one result serves any base size or rect. The
// returned reference lives until a later call evicts the entry.
const ShapedText& TextEngine::Impl::Shape(std::string_view text, bool richText, bool bold) {
  std::string key;
  key.reserve(text.size() + 2);
  key.push_back(richText ? 'r' : 'p');
  key.push_back(bold ? 'b' : 'n');
  key.append(text);
  if (const auto hit = shaped.find(key); hit != shaped.end()) return *hit->second;

  auto out = std::make_unique<ShapedText>();
  out->rich = ParseRichText(text, richText);
  const int n = static_cast<int>(out->rich.text.size());
  out->advance.assign(static_cast<std::size_t>(n), 0.0f);
  // One extra entry marks the end of the text as a cluster boundary too.
  out->clusterStart.assign(static_cast<std::size_t>(n) + 1, 0);
  out->clusterStart[static_cast<std::size_t>(n)] = 1;
  int start = 0;
  // Runs one past the last character to close the final paragraph. "a\n" gives the ranges [0,1)
  // and [2,2), so a trailing break yields an empty last line, and an empty string yields one empty
  // paragraph.
  for (int i = 0; i <= n; ++i) {
    if (i == n || IsParagraphEnd(out->rich.text[static_cast<std::size_t>(i)])) {
      ShapeParagraph(*out, start, i, bold);
      start = i + 1;
    }
  }

  if (shaped.size() >= kShapedCacheEntries) {
    shaped.erase(shapedOrder.front());
    shapedOrder.pop_front();
  }
  shapedOrder.push_back(key);
  return *(shaped[std::move(key)] = std::move(out));
}

// Works out bidi level, script and font per character, cuts a run wherever one of these or the tag
// size changes, and shapes each run. Indexes here count from the paragraph's start; those stored
// in `out` count from the start of the whole text.
void TextEngine::Impl::ShapeParagraph(ShapedText& out, int start, int end, bool bold) {
  ShapedParagraph paragraph{start, end, {}};
  const int length = end - start;
  if (length <= 0) {
    out.paragraphs.push_back(std::move(paragraph));
    return;
  }
  const char32_t* text = out.rich.text.data() + start;
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* bidiText = reinterpret_cast<const FriBidiChar*>(text);

  std::vector<FriBidiCharType> types(static_cast<std::size_t>(length));
  std::vector<FriBidiBracketType> brackets(static_cast<std::size_t>(length));
  std::vector<FriBidiLevel> levels(static_cast<std::size_t>(length));
  fribidi_get_bidi_types(bidiText, length, types.data());
  fribidi_get_bracket_types(bidiText, length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character
  // Zero means FriBidi failed; the paragraph is then treated as plain left-to-right.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  }

  // Characters of no script of their own (spaces, digits, marks) take the script around them.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> ownScript(static_cast<std::size_t>(length)), script(static_cast<std::size_t>(length));
  hb_script_t last = HB_SCRIPT_INVALID;
  // Until the first character with a script of its own, `last` is invalid, and so is the script
  // given to neutral ones.
  for (int i = 0; i < length; ++i) {
    ownScript[i] = hb_unicode_script(unicode, text[i]);
    const bool neutral =
        ownScript[i] == HB_SCRIPT_COMMON || ownScript[i] == HB_SCRIPT_INHERITED || ownScript[i] == HB_SCRIPT_UNKNOWN;
    if (!neutral) last = ownScript[i];
    script[i] = neutral ? last : ownScript[i];
  }
  const auto firstScript =
      std::find_if(script.begin(), script.end(), [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
  // Leading neutral characters take the first real script that follows: in "12" before a Hebrew
  // word, the digits become Hebrew. With no real script at all, everything becomes Latin.
  const hb_script_t leading = firstScript == script.end() ? HB_SCRIPT_LATIN : *firstScript;
  std::fill(script.begin(), firstScript, leading);

  std::vector<int> font(static_cast<std::size_t>(length));
  int previousFont = -1;
  for (int i = 0; i < length; ++i) {
    // Common and inherited characters are asked for under their own script, which lets FontFor
    // keep the previous font. Unknown ones go by the script around them.
    const hb_script_t asked =
        ownScript[i] == HB_SCRIPT_COMMON || ownScript[i] == HB_SCRIPT_INHERITED ? ownScript[i] : script[i];
    int chosen = fonts.FontFor(text[i], asked, previousFont, bold);
    // Second try for a common character: search by the surrounding script, with no previous font
    // to hold on to.
    if (chosen < 0 && ownScript[i] == HB_SCRIPT_COMMON) chosen = fonts.FontFor(text[i], script[i], -1, bold);
    // Nothing has it: the primary font draws its missing-glyph box, which at least shows a gap.
    font[i] = chosen >= 0 ? chosen : fonts.PrimaryFont(bold);
    previousFont = font[i];
  }

  // Compares the tag sizes, not pixels, as the base size is unknown while shaping. Colour is left
  // out, so a colour change does not cut a run or disturb joining; LayOut reads colour per glyph.
  const auto sizeOf = [&](int i) {
    const RichSpanStyle& s = out.rich.styles[out.rich.styleOf[static_cast<std::size_t>(start + i)]];
    return std::pair(s.absoluteSize, s.factor);
  };

  int runStart = 0;
  // The extra step at `length` closes the last run.
  for (int i = 1; i <= length; ++i) {
    if (i < length && levels[i] == levels[runStart] && script[i] == script[runStart] && font[i] == font[runStart] &&
        sizeOf(i) == sizeOf(runStart)) {
      continue;
    }
    ShapedRun run{start + runStart, start + i, static_cast<uint8_t>(levels[runStart]), font[runStart], {}};
    const LoadedFont& f = fonts.Font(run.font);
    hb_buffer_clear_contents(buffer);
    // The whole paragraph goes in as context so joining and kerning see across run edges.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text), length, static_cast<unsigned>(runStart),
                        i - runStart);
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script[runStart]);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(f.shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    run.glyphs.reserve(count);
    // Font units to ems: an advance of 1024 at 2048 units per em becomes 0.5.
    const float em = 1.0f / f.unitsPerEm;
    for (unsigned g = 0; g < count; ++g) {
      // HarfBuzz numbers clusters from the start of the paragraph text it was given; adding
      // `start` makes them indexes into the whole string.
      const int cluster = start + static_cast<int>(info[g].cluster);
      run.glyphs.push_back(
          {info[g].codepoint, cluster, pos[g].x_advance * em, pos[g].x_offset * em, pos[g].y_offset * em});
      // Glyphs of one cluster, such as a letter and its mark, add up at its first code point. If
      // "fi" becomes one ligature, the 'i' keeps advance 0 and no cluster start, so a line cannot
      // break inside it.
      out.advance[static_cast<std::size_t>(cluster)] += pos[g].x_advance * em;
      out.clusterStart[static_cast<std::size_t>(cluster)] = 1;
    }
    paragraph.runs.push_back(std::move(run));
    runStart = i;
  }
  out.paragraphs.push_back(std::move(paragraph));
}

// Finds or creates the atlas entry for one glyph at one pixel size. The key packs the glyph into
// the low 32 bits, the size into the next 16 and the font above them. The pointer holds until
// `glyphs` is next cleared.
const TextEngine::Impl::GlyphEntry* TextEngine::Impl::Glyph(int font, uint32_t glyph, int pixelSize, bool& atlasReset) {
  const uint64_t key =
      static_cast<uint64_t>(glyph) | (static_cast<uint64_t>(pixelSize) << 32) | (static_cast<uint64_t>(font) << 48);
  if (const auto hit = glyphs.find(key); hit != glyphs.end()) return &hit->second;
  GlyphBitmap bitmap;
  GlyphEntry entry{{}, 0, 0, false};
  if (fonts.Rasterize(font, glyph, pixelSize, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
    std::optional<AtlasSlot> slot = atlas.Add(bitmap.width, bitmap.height, bitmap.coverage, bitmap.pitch);
    if (!slot) {
      // The atlas is full even at its largest. Slots handed out earlier are void from here, so the
      // map goes too and `atlasReset` tells LayOut to give up its pass. This glyph is still added,
      // ready for the next one.
      atlas.Clear();
      glyphs.clear();
      atlasReset = true;
      slot = atlas.Add(bitmap.width, bitmap.height, bitmap.coverage, bitmap.pitch);
    }
    if (slot) entry = {*slot, bitmap.left, bitmap.top, true};
  }
  // Blank and failed glyphs are stored as well, so they are not rasterised again each time.
  return &(glyphs[key] = entry);
}

// Breaks lines in logical order, then places each line's glyphs in visual order, with y up from
// the rect's bottom. Returns false if the atlas was cleared midway, leaving `out` incomplete. A
// negative `maxVisible` shows everything.
bool TextEngine::Impl::LayOut(const ShapedText& shaped, const TextStyle& style, Vector2 rect, int maxVisible,
                              TextLayout& out) {
  const RichText& rich = shaped.rich;
  const std::u32string& text = rich.text;
  out.visibleCharacters = rich.visibleCount;
  // A size is the line pitch, so the em is the share of it the primary font's ascent and descent
  // span: lines of any script then sit apart without overlapping.
  const LoadedFont& metrics = fonts.Font(fonts.PrimaryFont(style.bold));
  // With ascent 0.9 and descent 0.25 the line is 1.15 em, so a font size of 23 gives 20-pixel
  // glyphs. The floor of 0.5 guards the divisions against fonts with tiny or zero metrics.
  const float fontLineHeight = std::max(0.5f, metrics.ascender + metrics.descender);
  const float ascentShare = metrics.ascender / fontLineHeight;
  const auto pitch = [&](int i) {
    return std::max(1.0f, rich.styles[rich.styleOf[static_cast<std::size_t>(i)]].SizeFor(style.fontSize));
  };
  const auto pixelSize = [&](int i) {
    return std::clamp(static_cast<int>(std::lround(pitch(i) / fontLineHeight)), 1, kMaxPixelSize);
  };
  const bool wrap = style.wrap && rect.x > 0;
  const auto width = [&](int i) { return shaped.advance[static_cast<std::size_t>(i)] * pixelSize(i); };
  const auto spaceAt = [&](int i) { return IsSpace(text[static_cast<std::size_t>(i)]); };

  struct Line {
    const ShapedParagraph* paragraph;
    int start, end;  // end excludes trailing spaces
    float width, height;
    float size;  // the largest pitch on the line
  };
  std::vector<Line> lines;
  for (const ShapedParagraph& p : shaped.paragraphs) {
    int lineStart = p.start;
    // The body runs at least once, so an empty paragraph still produces a line.
    do {
      int lineEnd = p.end;
      int lastBreak = -1;
      float x = 0;
      for (int j = lineStart; j < p.end; ++j) {
        const char32_t c = text[static_cast<std::size_t>(j)];
        // `lastBreak` is where the next line would start: the first character after spaces, or a
        // cluster start beside a CJK character. Between 你 and 好 a break is allowed; before "，" it
        // is not.
        if (j > lineStart && shaped.clusterStart[static_cast<std::size_t>(j)] && !spaceAt(j)) {
          const char32_t before = text[static_cast<std::size_t>(j - 1)];
          const bool afterSpace = spaceAt(j - 1);
          const bool cjk = (IsCjk(c) || IsCjk(before)) && !NoBreakBefore(c) && !NoBreakAfter(before);
          if (afterSpace || cjk) lastBreak = j;
        }
        // Spaces never overflow; they hang past the edge and are trimmed below. The 0.01 absorbs
        // rounding in the summed widths, so text exactly as wide as the rect stays on one line.
        // Requiring `j > lineStart` keeps at least one character per line, without which the loop
        // would not advance.
        if (wrap && !spaceAt(j) && j > lineStart && x + width(j) > rect.x + 0.01f) {
          if (lastBreak > lineStart) {
            lineEnd = lastBreak;
            break;
          }
          // One word longer than the line: cut it at the last whole cluster that fits.
          int cut = j;
          while (cut > lineStart && !shaped.clusterStart[static_cast<std::size_t>(cut)]) --cut;
          // Otherwise the first cluster alone is too wide; it stays and overflows, and the cut
          // comes at the next cluster.
          if (cut > lineStart) {
            lineEnd = cut;
            break;
          }
        }
        x += width(j);
      }
      Line line{&p, lineStart, lineEnd, 0, 0, 0};
      while (line.end > line.start && spaceAt(line.end - 1)) --line.end;
      for (int j = line.start; j < line.end; ++j) {
        line.width += width(j);
        line.size = std::max(line.size, pitch(j));
      }
      // Nothing is left after trimming: a line of only spaces takes the size of its first space,
      // an empty paragraph the base size.
      if (line.size == 0) line.size = line.start < p.end ? pitch(line.start) : std::max(1.0f, style.fontSize);
      line.height = line.size * style.lineSpacing;
      lines.push_back(line);
      // Spaces at a wrap are swallowed, so the next line starts at a word. Those at the start of a
      // paragraph stay and indent it.
      lineStart = lineEnd;
      while (lineStart < p.end && spaceAt(lineStart)) ++lineStart;
    } while (lineStart < p.end);
  }

  float totalHeight = 0, maxWidth = 0;
  for (const Line& line : lines) {
    totalHeight += line.height;
    maxWidth = std::max(maxWidth, line.width);
  }
  out.size = {maxWidth, totalHeight};
  out.lineCount = static_cast<int>(lines.size());

  // The block's upper edge. With a rect 100 high and 40 of text it is 100 for top, 40 for bottom
  // and 70 for middle.
  float top = style.verticalAlign == TextVerticalAlign::Top      ? rect.y
              : style.verticalAlign == TextVerticalAlign::Bottom ? totalHeight
                                                                 : (rect.y + totalHeight) * 0.5f;
  bool atlasReset = false;

  struct Piece {
    const ShapedRun* run;
    uint8_t level;
  };
  std::vector<Piece> pieces;
  for (const Line& line : lines) {
    // Extra line spacing is split evenly above and below. Size 20 at spacing 1.5 is 30 high: 5 of
    // gap, then 16 of ascent at a share of 0.8, puts the baseline 21 below the top.
    const float baseline = top - (line.height - line.size) * 0.5f - line.size * ascentShare;
    top -= line.height;
    float pen = style.align == TextAlign::Left    ? 0
                : style.align == TextAlign::Right ? rect.x - line.width
                                                  : (rect.x - line.width) * 0.5f;

    pieces.clear();
    // With no odd level, 255 stays above `highest` and the reordering is skipped.
    uint8_t highest = 0, lowestOdd = 255;
    for (const ShapedRun& run : line.paragraph->runs) {
      if (run.end <= line.start || run.start >= line.end) continue;
      pieces.push_back({&run, run.level});
      highest = std::max(highest, run.level);
      if (run.level & 1) lowestOdd = std::min(lowestOdd, run.level);
    }
    // Reverse every stretch at or above each level, from the highest down to the lowest odd one,
    // so right-to-left runs and the numbers inside them land in reading order.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
      // For pieces A, B, C at levels 1, 2, 1, level 2 reverses B alone and level 1 reverses all
      // three, giving C, B, A. Only whole pieces move, as glyphs inside them are already in visual
      // order.
      for (std::size_t k = 0; k < pieces.size();) {
        if (pieces[k].level < level) {
          ++k;
          continue;
        }
        std::size_t e = k;
        while (e < pieces.size() && pieces[e].level >= level) ++e;
        std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin() + static_cast<std::ptrdiff_t>(e));
        k = e;
      }
    }

    for (const Piece& piece : pieces) {
      const ShapedRun& run = *piece.run;
      const int size = pixelSize(run.start);
      for (const ShapedGlyph& g : run.glyphs) {
        // A run may span several lines; each line takes only its own clusters.
        if (g.cluster < line.start || g.cluster >= line.end) continue;
        // Whole-pixel glyph origins keep 1:1 text crisp; the pen itself keeps its fractions.
        const float x = std::round(pen + g.offsetX * size);
        const float y = std::round(baseline + g.offsetY * size);
        // The pen moves before the visibility test, and line breaking ignores `maxVisible`, so
        // characters already shown do not shift as more are revealed.
        pen += g.advance * size;
        const int character = rich.visibleIndex[static_cast<std::size_t>(g.cluster)];
        if (maxVisible >= 0 && character >= maxVisible) continue;
        const GlyphEntry* entry = Glyph(run.font, g.glyph, size, atlasReset);
        // Quads made earlier in this pass refer to cleared slots, so the whole pass must be
        // redone.
        if (atlasReset) return false;
        if (!entry->drawn) continue;
        // The quad takes in one clear texel each side so filtering fades the edge instead of cutting it.
        const AtlasSlot& s = entry->slot;
        GlyphQuad quad;
        // With y 30, top 12 and height 14 the bitmap covers 28 to 42, and the clear border widens
        // the quad to 27 to 43.
        quad.min = {x + entry->left - 1, y + entry->top - s.height - 1};
        quad.max = {x + entry->left + s.width + 1, y + entry->top + 1};
        // Stepping one texel outside the slot relies on the atlas padding being at least 1.
        quad.uvMin = {static_cast<float>(s.x - 1), static_cast<float>(s.y - 1)};
        quad.uvMax = {static_cast<float>(s.x + s.width + 1), static_cast<float>(s.y + s.height + 1)};
        const RichSpanStyle& glyphSpan = rich.styles[rich.styleOf[static_cast<std::size_t>(g.cluster)]];
        // A tag's colour replaces the style's, but the alphas multiply, so fading the style also
        // fades tagged text: 0.5 times 0.5 gives 0.25.
        quad.color = glyphSpan.hasColor ? glyphSpan.color.WithAlpha(glyphSpan.color.a * style.color.a) : style.color;
        quad.glyphId = g.glyph;
        quad.fontIndex = run.font;
        quad.character = character;
        out.quads.push_back(quad);
      }
    }
  }
  // UVs were kept in texels: the atlas may have grown during this pass.
  const float atlasW = static_cast<float>(atlas.Texture().image.width);
  // Growth keeps texel positions, so dividing by the final size is right for early and late quads
  // alike.
  const float atlasH = static_cast<float>(atlas.Texture().image.height);
  for (GlyphQuad& q : out.quads) {
    q.uvMin = {q.uvMin.x / atlasW, q.uvMin.y / atlasH};
    q.uvMax = {q.uvMax.x / atlasW, q.uvMax.y / atlasH};
  }
  return true;
}

}  // namespace tw
