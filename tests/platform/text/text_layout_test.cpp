/*
 * Checks text layout from the outside: most tests lay out a string through Lay and judge the line
 * count, block size and glyph quads that come back. Each quad carries the index of the visible
 * character it draws, which lets ByCharacter compare places and glyphs in reading order even for
 * right-to-left text. Layout coordinates grow upwards from the bottom of the rect, while image
 * rows run downwards. Some tests follow the quads' UVs into the atlas, which is valid only while
 * its generation is the one the layout recorded. Expected families and tolerances depend on the
 * installed fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/sprite/png_writer.h"
#include "platform/text/text_blit.h"
#include "platform/text/text_engine.h"

namespace tw {
namespace {

// Gives each test an Engine of its own, the text engine that comes with it, and helpers that
// reduce a layout's quads to bounds or centres.
class TextLayoutTest : public ::testing::Test {
 protected:
  // The members are already built when SetUp runs, so the fonts can be asked for here; without
  // them a test is skipped instead of failing.
  void SetUp() override {
    if (!engine.HasFonts()) GTEST_SKIP() << "no fonts installed (scripts/install-deps adds them)";
  }

  // The default rect keeps short text on one line, and a visible count of -1 reveals all of it.
  TextLayout Lay(std::string_view text, Vector2 rect = {1000, 200}, TextStyle style = {}, int visible = -1) {
    return engine.Layout(text, style, rect, visible);
  }

  static float MinX(const TextLayout& l) {
    // Stays at 1e9 when there are no quads, so an empty layout cannot pass for one that starts at
    // 0.
    float x = 1e9f;
    for (const GlyphQuad& q : l.quads) x = std::min(x, q.min.x);
    return x;
  }
  static float MaxX(const TextLayout& l) {
    float x = -1e9f;
    for (const GlyphQuad& q : l.quads) x = std::max(x, q.max.x);
    return x;
  }
  static float MinY(const TextLayout& l) {
    float y = 1e9f;
    for (const GlyphQuad& q : l.quads) y = std::min(y, q.min.y);
    return y;
  }
  static float MaxY(const TextLayout& l) {
    float y = -1e9f;
    for (const GlyphQuad& q : l.quads) y = std::max(y, q.max.y);
    return y;
  }
  // The quads of each visible character, by character index.
  static std::map<int, std::vector<GlyphQuad>> ByCharacter(const TextLayout& l) {
    std::map<int, std::vector<GlyphQuad>> out;
    // A character may own several quads, while one that draws nothing, such as a space, gets no
    // entry, so calling at() with its index throws.
    for (const GlyphQuad& q : l.quads) out[q.character].push_back(q);
    return out;
  }
  static float CenterX(const std::vector<GlyphQuad>& quads) {
    float sum = 0;
    for (const GlyphQuad& q : quads) sum += (q.min.x + q.max.x) * 0.5f;
    // The list must not be empty, as its size is the divisor; the lists made by ByCharacter hold
    // at least one quad.
    return sum / static_cast<float>(quads.size());
  }

  // Must stay above the reference below: members are initialised in declaration order, so
  // Instance() is called once the Engine exists.
  Engine owner;  // the text engine is one of its services
  TextEngine& engine = TextEngine::Instance();
};

TEST_F(TextLayoutTest, EnglishWidthGrowsWithLengthAndWrapsAtTheRectWidth) {
  const TextLayout one = Lay("Gold");
  const TextLayout two = Lay("Gold Gold");
  const TextLayout three = Lay("Gold Gold Gold");
  EXPECT_GT(one.size.x, 36);
  EXPECT_GT(two.size.x, one.size.x * 1.8f);
  EXPECT_GT(three.size.x, two.size.x * 1.3f);
  EXPECT_EQ(three.lineCount, 1);
  EXPECT_FLOAT_EQ(three.size.y, 36);

  // Room for two words but not three, so five words break as 2 + 2 + 1, which is three lines.
  // Their 5 * 4 letters make the 20 quads expected below.
  const float width = two.size.x + 1;
  const TextLayout wrapped = Lay("Gold Gold Gold Gold Gold", {width, 400});
  EXPECT_EQ(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.size.x, width);
  EXPECT_FLOAT_EQ(wrapped.size.y, 3 * 36);
  EXPECT_LE(MaxX(wrapped), width + 2) << "only the quads' clear border may overhang";
  EXPECT_EQ(wrapped.quads.size(), 20u) << "spaces at the breaks draw nothing";

  TextStyle noWrap;
  noWrap.wrap = false;
  EXPECT_EQ(Lay("Gold Gold Gold Gold Gold", {width, 400}, noWrap).lineCount, 1);
}

TEST_F(TextLayoutTest, LineBreaksLineSpacingAndOverlongWords) {
  TextStyle spaced;
  spaced.lineSpacing = 1.5f;
  const TextLayout l = Lay("one\ntwo\n\nfour", {1000, 500}, spaced);
  // The empty line between the two breaks counts as a line and takes its height, giving 4 * 36 *
  // 1.5 = 216. The breaks are not visible characters, which leaves 3 + 3 + 4 = 10.
  EXPECT_EQ(l.lineCount, 4);
  EXPECT_FLOAT_EQ(l.size.y, 4 * 36 * 1.5f);
  EXPECT_EQ(l.visibleCharacters, 10);

  // A word wider than the line is cut rather than left to overflow.
  const TextLayout cut = Lay("Supercalifragilistic", {100, 400});
  EXPECT_GT(cut.lineCount, 2);
  EXPECT_LE(cut.size.x, 100);
}

TEST_F(TextLayoutTest, HorizontalAndVerticalAlignmentPlaceTheBlock) {
  const Vector2 rect(600, 300);
  const float width = Lay("Harbour").size.x;
  const struct {
    TextAlign align;
    float left;
  } horizontal[] = {
      {TextAlign::Left, 0}, {TextAlign::Center, (rect.x - width) / 2}, {TextAlign::Right, rect.x - width}};
  // The quads may start a little off the block's edge because of side bearings and their clear
  // border, hence the tolerance of 4.
  for (const auto& c : horizontal) {
    TextStyle style;
    style.align = c.align;
    const TextLayout l = Lay("Harbour", rect, style);
    EXPECT_NEAR(MinX(l), c.left, 4) << static_cast<int>(c.align);
    EXPECT_LE(MaxX(l), c.left + width + 2) << static_cast<int>(c.align);
  }

  // Two lines of 36 make a block of 72. With y growing upwards in a rect 300 high, its top edge
  // lies at 300, at (300 + 72) / 2 = 186 or at 72.
  const struct {
    TextVerticalAlign align;
    float top;  // of the two-line block
  } vertical[] = {{TextVerticalAlign::Top, rect.y},
                  {TextVerticalAlign::Middle, (rect.y + 72) / 2},
                  {TextVerticalAlign::Bottom, 72}};
  for (const auto& c : vertical) {
    TextStyle style;
    style.verticalAlign = c.align;
    const TextLayout l = Lay("Harbour\nquay", rect, style);
    EXPECT_LE(MaxY(l), c.top + 2) << static_cast<int>(c.align);
    // Glyphs do not reach the very top of their line, so the ink may start up to 12 below it.
    EXPECT_GT(MaxY(l), c.top - 12) << static_cast<int>(c.align);
    EXPECT_GE(MinY(l), c.top - 72 - 2) << static_cast<int>(c.align);
  }
}

TEST_F(TextLayoutTest, ColourTagsColourTheirCharactersAndDrawNothingThemselves) {
  TextStyle style;
  style.color = Color(0.2f, 0.4f, 0.6f, 0.5f);
  const TextLayout l = Lay("ab<color=#FF0000>cd</color>e<color=#00FF0080>f</color>", {1000, 100}, style);
  ASSERT_EQ(l.quads.size(), 6u);
  EXPECT_EQ(l.visibleCharacters, 6);
  // The characters count without their tags: a and b are 0 and 1, c and d are 2 and 3, e is 4 and
  // f is 5. A tag replaces the colour, but its alpha is multiplied by the style's, so f ends at
  // 0.5 * 128 / 255, about 0.25.
  for (const GlyphQuad& q : l.quads) {
    if (q.character == 2 || q.character == 3) {
      EXPECT_EQ(q.color, Color(1, 0, 0, 0.5f)) << q.character;  // the text's own alpha still fades it
    } else if (q.character == 5) {
      EXPECT_NEAR(q.color.g, 1, 1e-6);
      EXPECT_NEAR(q.color.a, 0.5f * 128 / 255, 1e-6);
    } else {
      EXPECT_EQ(q.color, style.color) << q.character;
    }
  }
  // Malformed tags are text, so their characters get quads.
  EXPECT_EQ(Lay("<colr=#FF0000>x").quads.size(), 15u);
}

TEST_F(TextLayoutTest, SizeTagsScaleGlyphsAndTheLine) {
  const TextLayout l = Lay("H<size=72>H</size>H");
  const auto chars = ByCharacter(l);
  const auto height = [&](int c) { return chars.at(c)[0].max.y - chars.at(c)[0].min.y; };
  // A quad 28 high holds 26 of glyph and 1 of border on each side; doubling the glyph gives 52,
  // and with the border 54, which is 2 * 28 - 2.
  EXPECT_NEAR(height(1), 2 * height(0) - 2, 3);  // the clear border is 1 px at any size
  EXPECT_FLOAT_EQ(height(0), height(2));
  // The largest size on a line sets the height of the whole line.
  EXPECT_FLOAT_EQ(l.size.y, 72);
}

TEST_F(TextLayoutTest, TypewriterRevealsVisibleCharactersAndKeepsThePlacement) {
  const std::string text = "<color=#FFD700>金币</color> Gold";
  const TextLayout full = Lay(text);
  ASSERT_EQ(full.visibleCharacters, 7);
  ASSERT_EQ(full.quads.size(), 6u);
  // Of the 7 characters the space is number 2, so showing 2 or 3 gives two quads and showing 4
  // gives three. Comparing by position in the list works because the shown quads are the first
  // ones of the full layout.
  for (int shown = 0; shown <= 7; ++shown) {
    const TextLayout part = Lay(text, {1000, 200}, {}, shown);
    EXPECT_EQ(part.size, full.size) << "the block must not reflow while it types";
    const std::size_t expected = shown <= 2 ? shown : shown - 1;  // the space draws nothing
    ASSERT_EQ(part.quads.size(), expected) << shown;
    for (std::size_t k = 0; k < expected; ++k) {
      EXPECT_EQ(part.quads[k].min, full.quads[k].min);
      EXPECT_LT(part.quads[k].character, shown);
    }
  }
}

TEST_F(TextLayoutTest, ChineseSimplifiedAndTraditionalHaveRealGlyphs) {
  const struct {
    const char* text;
    std::size_t characters;
  } cases[] = {{"金币商店开业了", 7}, {"金幣商店開業了", 7}, {"鱼塘和钓鱼", 5}, {"魚塘與釣魚", 5}};
  for (const auto& [text, characters] : cases) {
    const TextLayout l = Lay(text);
    EXPECT_EQ(l.quads.size(), characters) << text;
    for (const GlyphQuad& q : l.quads) {
      // Glyph 0 is what a font draws for a character it lacks, so a quad alone does not prove that
      // the character is covered.
      EXPECT_NE(q.glyphId, 0u) << text << " character " << q.character;
      EXPECT_EQ(engine.FontFamily(q.fontIndex), "WenQuanYi Micro Hei") << text;
    }
  }
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
  // A line of three and a half widths holds three characters, so seven of them break as 3 + 3 + 1.
  const float one = Lay("金").size.x;
  const TextLayout l = Lay("金币商店开业了", {one * 3.5f, 400});
  EXPECT_EQ(l.lineCount, 3);
  EXPECT_LE(l.size.x, one * 3.5f);

  // "币" would fit on the first line, but the comma after it may not begin the next.
  const TextLayout punctuated = Lay("金金币，店", {one * 3.5f, 400});
  ASSERT_EQ(punctuated.lineCount, 2);
  const auto chars = ByCharacter(punctuated);
  EXPECT_GT(chars.at(2)[0].min.y + 10, 0);
  EXPECT_LT(chars.at(2)[0].max.y, chars.at(1)[0].min.y + 5) << "币 moves down with its comma";
  // The comma must share the second line with the character before it; the tolerance allows for
  // its different shape.
  EXPECT_NEAR(chars.at(3)[0].min.y, chars.at(2)[0].min.y, 12);
}

TEST_F(TextLayoutTest, ArabicIsJoinedAndRightToLeft) {
  // The phrase has no combining marks, so an index into it is also the visible character index in
  // the layout. Each of its 12 letters joins a neighbour; a replacement with a letter standing
  // alone would fail the comparison below.
  const std::u32string letters = U"مرحبا بالعالم";
  const TextLayout word = Lay("مرحبا بالعالم");
  ASSERT_FALSE(word.quads.empty());
  const auto chars = ByCharacter(word);
  int compared = 0;
  for (std::size_t k = 0; k < letters.size(); ++k) {
    if (letters[k] == U' ') continue;
    std::string utf8;
    const char32_t c = letters[k];
    // Two bytes are enough because Arabic letters lie below U+0800: U+0645 becomes 0xD9 0x85.
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    // A letter laid out by itself takes its isolated form, which gives the glyph to compare
    // against.
    const TextLayout alone = Lay(utf8);
    ASSERT_EQ(alone.quads.size(), 1u);
    ASSERT_NE(alone.quads[0].glyphId, 0u);
    EXPECT_EQ(engine.FontFamily(alone.quads[0].fontIndex), "Noto Sans Arabic UI");
    const auto found = chars.find(static_cast<int>(k));
    if (found == chars.end()) continue;  // drawn by a ligature that starts at an earlier letter
    for (const GlyphQuad& q : found->second) {
      EXPECT_NE(q.glyphId, alone.quads[0].glyphId) << "letter " << k << " is in its isolated form";
      ++compared;
    }
  }
  // Without a lower bound the test would pass if the loop skipped its letters; 10 of 12 leaves
  // some room for ligatures.
  EXPECT_GE(compared, 10);
  EXPECT_GT(CenterX(chars.begin()->second), CenterX(chars.rbegin()->second));
  EXPECT_GT(CenterX(chars.at(0)), CenterX(chars.at(4)));  // within the first word
  // Character 4 ends the first word and 6 begins the second; 5 is the space, which has no quads.
  EXPECT_GT(CenterX(chars.at(4)), CenterX(chars.at(6)));  // the first word is right of the second
}

TEST_F(TextLayoutTest, ArabicTypewriterKeepsTheJoinedFormsOfTheWholeWord) {
  const TextLayout full = Lay("مرحبا");
  // The hidden three letters keep their room to the left of the two shown, so the places are
  // compared as well as the glyphs.
  const TextLayout part = Lay("مرحبا", {1000, 200}, {}, 2);
  const auto fullChars = ByCharacter(full);
  const auto partChars = ByCharacter(part);
  ASSERT_EQ(partChars.size(), 2u);
  for (const auto& [character, quads] : partChars) {
    ASSERT_EQ(quads.size(), fullChars.at(character).size());
    for (std::size_t k = 0; k < quads.size(); ++k) {
      EXPECT_EQ(quads[k].glyphId, fullChars.at(character)[k].glyphId);
      EXPECT_EQ(quads[k].min, fullChars.at(character)[k].min);
    }
  }
}

TEST_F(TextLayoutTest, WrappedArabicStartsAtTheTopRight) {
  TextStyle style;
  style.align = TextAlign::Right;
  const float wordWidth = Lay("بالعالم").size.x;
  // The width fits the longer second word with 4 to spare but not both words, which forces exactly
  // one break.
  const TextLayout l = Lay("مرحبا بالعالم", {wordWidth + 4, 200}, style);
  ASSERT_EQ(l.lineCount, 2);
  const auto chars = ByCharacter(l);
  const GlyphQuad& first = chars.at(0).front();
  const GlyphQuad& last = chars.rbegin()->second.front();
  // The upper line has the larger y; the 5 allows for parts of glyphs that reach between the
  // lines.
  EXPECT_GT(first.min.y, last.max.y - 5) << "the first word is on the upper line";
  EXPECT_GT(first.max.x, wordWidth - 8) << "and starts at the right edge";
  EXPECT_LT(last.min.x, 8) << "the second word fills the lower line to its left end";
}

TEST_F(TextLayoutTest, NumbersAndEnglishInsideArabicReadLeftToRight) {
  // An English paragraph with an Arabic word: "Gold" then "100" then the word, each in order.
  {
    const auto chars = ByCharacter(Lay("Gold 100 ذهب"));
    // Pairs that touch a space are left out, as it has no quads: Gold is 0 to 3, 100 is 5 to 7 and
    // the Arabic word is 9 to 11.
    for (const int k : {0, 1, 2, 5, 6}) EXPECT_LT(CenterX(chars.at(k)), CenterX(chars.at(k + 1))) << k;
    EXPECT_LT(CenterX(chars.at(7)), CenterX(chars.at(11)));
    EXPECT_GT(CenterX(chars.at(9)), CenterX(chars.at(11))) << "the Arabic word itself runs right to left";
  }
  // An Arabic paragraph: the number sits left of the word before it and still reads 1, 0, 0.
  {
    // The word is 0 to 2 and the digits are 4 to 6. The last digit must lie left of the last
    // letter, which puts the whole number beyond the word.
    const auto chars = ByCharacter(Lay("ذهب 100"));
    EXPECT_GT(CenterX(chars.at(0)), CenterX(chars.at(2)));
    EXPECT_LT(CenterX(chars.at(4)), CenterX(chars.at(5)));
    EXPECT_LT(CenterX(chars.at(5)), CenterX(chars.at(6)));
    EXPECT_LT(CenterX(chars.at(6)), CenterX(chars.at(2)));
  }
  // English inside Arabic keeps its letter order.
  {
    const auto chars = ByCharacter(Lay("اشترِ Gold الآن"));
    // Four letters and a space come first, so G is 5 and d is 8.
    const int g = 5;  // the mark on ر is not a character of its own
    EXPECT_LT(CenterX(chars.at(g)), CenterX(chars.at(g + 3)));
    EXPECT_LT(CenterX(chars.at(g + 3)), CenterX(chars.at(0)));
  }
}

TEST_F(TextLayoutTest, MixedScriptsFallBackCharacterByCharacter) {
  const TextLayout l = Lay("Gold 金币 ذهب");
  std::map<std::string, int> families;
  for (const GlyphQuad& q : l.quads) {
    EXPECT_NE(q.glyphId, 0u) << q.character;
    ++families[engine.FontFamily(q.fontIndex)];
  }
  EXPECT_EQ(families["DejaVu Sans"], 4);
  EXPECT_EQ(families["WenQuanYi Micro Hei"], 2);
  // Three letters may be drawn with fewer quads where the font joins two of them, so only a lower
  // bound holds here.
  EXPECT_GE(families["Noto Sans Arabic UI"], 2);
}

TEST_F(TextLayoutTest, ACharacterNoFontHasIsABoxAndLoggedOnce) {
  LogCapture log;
  const char* text = "a\U000E0001\u0378b";  // a language tag (hidden) and an unassigned code point
  const TextLayout l = Lay(text);
  // The extra space makes this a different text, so a reused layout cannot be the reason why the
  // message appears once.
  Lay(std::string(text) + " ");
  int lines = 0;
  for (const std::string& line : log.Lines()) lines += line.find("U+0378") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(log.Contains("U+E0001"));
  // The hidden tag character gives no quad and no message, which leaves a, the box for U+0378 and
  // b.
  ASSERT_EQ(l.quads.size(), 3u);
  EXPECT_EQ(l.quads[1].glyphId, 0u);
  EXPECT_GT(l.quads[2].min.x, l.quads[1].max.x - 2) << "the box takes room of its own";
}

TEST_F(TextLayoutTest, QuadsSampleInkedAtlasTexelsAndRepeatLayoutsMatch) {
  TextStyle bold;
  bold.bold = true;
  const TextLayout first = Lay("Tide 潮 مد", {1000, 200}, bold);
  const TextLayout again = Lay("Tide 潮 مد", {1000, 200}, bold);
  ASSERT_EQ(first.quads.size(), again.quads.size());
  for (std::size_t k = 0; k < first.quads.size(); ++k) {
    EXPECT_EQ(first.quads[k].min, again.quads[k].min);
    EXPECT_EQ(first.quads[k].uvMin, again.quads[k].uvMin);
  }
  // Equal generations mean the UVs still fit the atlas, so its texels may be read below.
  EXPECT_EQ(first.atlasGeneration, engine.AtlasGeneration());
  const Image& atlas = engine.Atlas().image;
  for (const GlyphQuad& q : first.quads) {
    ASSERT_GE(q.uvMin.x, 0);
    ASSERT_LE(q.uvMax.y, 1);
    int inked = 0;
    // UVs are fractions of the atlas size, so multiplying by its width and height gives the range
    // of texels the quad samples.
    for (int y = static_cast<int>(q.uvMin.y * atlas.height); y < static_cast<int>(q.uvMax.y * atlas.height); ++y) {
      for (int x = static_cast<int>(q.uvMin.x * atlas.width); x < static_cast<int>(q.uvMax.x * atlas.width); ++x) {
        inked += atlas.Pixel(x, y)[0] > 128 ? 1 : 0;  // coverage, a byte a texel
      }
    }
    EXPECT_GT(inked, 4) << q.character;
  }
}

TEST_F(TextLayoutTest, LayoutsFromBeforeTheAtlasGrowsAreRedoneWithFreshUVs) {
  const TextLayout before = Lay("Harbour 港口");
  const uint64_t generation = engine.AtlasGeneration();
  ASSERT_EQ(before.atlasGeneration, generation);
  // Large glyphs not drawn before fill the atlas until it has to grow (or start over).
  TextStyle huge;
  huge.fontSize = 240;
  std::string many;
  // Forty characters from U+5058 to U+507F, each encoded in three bytes: U+5058 becomes 0xE5 0x81
  // 0x98.
  for (char32_t c = 0x4E00 + 600; c < 0x4E00 + 640; ++c) {
    many += static_cast<char>(0xE0 | (c >> 12));
    many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (c & 0x3F));
  }
  Lay(many, {4000, 4000}, huge);
  // If the atlas had kept its generation, the old layout would still be valid and the rest of the
  // test would prove nothing.
  ASSERT_NE(engine.AtlasGeneration(), generation);

  // The same text as before, so this layout must be made anew instead of coming back with the old
  // UVs.
  const TextLayout after = Lay("Harbour 港口");
  EXPECT_EQ(after.atlasGeneration, engine.AtlasGeneration()) << "a stale cached layout was handed out";
  const Image& atlas = engine.Atlas().image;
  for (const GlyphQuad& q : after.quads) {
    const int x = static_cast<int>((q.uvMin.x + q.uvMax.x) * 0.5f * atlas.width);
    int inked = 0;
    for (int y = static_cast<int>(q.uvMin.y * atlas.height); y < static_cast<int>(q.uvMax.y * atlas.height); ++y) {
      // Looks at seven columns around the middle, since a single one could fall in a gap between
      // strokes. The clamp keeps the reads inside the atlas for a quad near its edge.
      for (int dx = -3; dx <= 3; ++dx) inked += atlas.Pixel(std::clamp(x + dx, 0, atlas.width - 1), y)[0] > 128;
    }
    EXPECT_GT(inked, 0) << "character " << q.character << " samples a blank part of the atlas";
  }
}

TEST_F(TextLayoutTest, BlittedTextInksInsideItsBlockOnly) {
  TextStyle style;
  style.color = Color(1, 0, 0);
  style.verticalAlign = TextVerticalAlign::Bottom;
  const TextLayout l = Lay("Tidewater", {400, 60}, style);
  Image image(400, 60);
  BlitTextLayout(l, engine.Atlas(), image, {0, 0});
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      if (p[3] == 0) continue;
      EXPECT_EQ(p[1], 0);
      // Turns the image row into a height above the bottom edge: row 59 of 60 becomes 0. The block
      // is 36 high and sits at the bottom, so with 1 to spare rows 0 to 21 must stay blank.
      const float rectY = static_cast<float>(image.height - 1 - y);
      (x <= l.size.x + 1 && rectY <= l.size.y + 1 ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(TextLayoutTest, SampleOfThreeScriptsRendersToPng) {
  TextStyle style;
  style.fontSize = 40;
  style.align = TextAlign::Center;
  const Vector2 rect(540, 300);
  // The two line breaks give the three lines expected below only as long as each line fits in the
  // 540 width without wrapping.
  const TextLayout l =
      Lay("Tidewater <color=#FFD700>Gold 100</color>\n欢迎来到小岛 · 歡迎\n"
          "<color=#7FD0FF>مرحبا بالعالم</color> 100 ذهب",
          rect, style);
  EXPECT_EQ(l.lineCount, 3);
  Image image(static_cast<int>(rect.x), static_cast<int>(rect.y));
  // Fills an opaque background first, as the text is blended over what the image already holds.
  for (std::size_t k = 0; k < image.rgba.size(); k += 4) {
    image.rgba[k] = 20, image.rgba[k + 1] = 40, image.rgba[k + 2] = 70, image.rgba[k + 3] = 255;
  }
  BlitTextLayout(l, engine.Atlas(), image, {0, 0});
  // Setting this variable picks the output path and keeps the picture for viewing; otherwise it
  // goes to the temporary directory and is removed at the end.
  const char* where = std::getenv("TIDEWATER_TEXT_SAMPLE");
  const std::string path =
      where ? where : (std::filesystem::temp_directory_path() / "tidewater_text_sample_test.png").string();
  ASSERT_TRUE(tw::WritePng(image, path));
  // A plain background alone compresses to a few hundred bytes; three lines of glyphs do not.
  EXPECT_GT(std::filesystem::file_size(path), 5000u);
  if (!where) std::filesystem::remove(path);
}

}  // namespace
}  // namespace tw
