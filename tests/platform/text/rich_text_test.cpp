#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/text/text_engine.h"

namespace tw {
namespace {

std::u32string Plain(std::string_view utf8, bool rich = true) { return ParseRichText(utf8, rich).text; }

TEST(RichText, KnownTagsAreStrippedAndEverythingElseStaysText) {
  const struct {
    const char* input;
    std::u32string expected;
  } cases[] = {
      {"a<color=#FF0000>b</color>c", U"abc"},
      {"<color=#11223344>x</color>", U"x"},
      {"<size=48>big</size>", U"big"},
      {"<size=150%>big</size>", U"big"},
      {"<color=#FF0000><size=20>n</size></color>", U"n"},
      {"<colour=#FF0000>x", U"<colour=#FF0000>x"},
      {"<color=#FF00>x", U"<color=#FF00>x"},
      {"<color=#GG0000>x", U"<color=#GG0000>x"},
      {"<color=#-F0000>x", U"<color=#-F0000>x"},
      {"<color=##FF0000>x", U"<color=##FF0000>x"},
      {"<color=FF0000>x", U"<color=FF0000>x"},
      {"<color=red>x", U"<color=red>x"},
      {"<size=abc>x", U"<size=abc>x"},
      {"<size=-4>x", U"<size=-4>x"},
      {"</color>x", U"</color>x"},
      {"a < b > c", U"a < b > c"},
      {"<<color=#FF0000>x", U"<x"},
      {"unterminated <color=#FF0000", U"unterminated <color=#FF0000"},
      {"<b>bold</b>", U"<b>bold</b>"},
      {"a\tb\r\n\x01", U"a b\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Plain(c.input), c.expected) << c.input;
}

TEST(RichText, PlainModeKeepsTagsAsText) {
  EXPECT_EQ(Plain("<color=#FF0000>x</color>", false), U"<color=#FF0000>x</color>");
}

TEST(RichText, NestedTagsRestoreTheEnclosingStyle) {
  const RichText r = ParseRichText("a<color=#FF0000>b<color=#00FF00>c</color>d</color>e", true);
  ASSERT_EQ(r.text, U"abcde");
  const auto colorAt = [&](int i) { return r.styles[r.styleOf[i]]; };
  EXPECT_FALSE(colorAt(0).hasColor);
  EXPECT_EQ(colorAt(1).color, Color(1, 0, 0));
  EXPECT_EQ(colorAt(2).color, Color(0, 1, 0));
  EXPECT_EQ(colorAt(3).color, Color(1, 0, 0));
  EXPECT_FALSE(colorAt(4).hasColor);
}

TEST(RichText, AlphaAndSizesNest) {
  const RichText r =
      ParseRichText("<color=#FFFFFF80>a</color><size=40>b<size=50%>c</size></size><size=200%>d</size>", true);
  ASSERT_EQ(r.text, U"abcd");
  EXPECT_NEAR(r.styles[r.styleOf[0]].color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(ParseRichText("<color=#F80>x", true).styles.back().color, Color::FromBytes(255, 136, 0));
  EXPECT_FLOAT_EQ(r.styles[r.styleOf[1]].SizeFor(10), 40);
  EXPECT_FLOAT_EQ(r.styles[r.styleOf[2]].SizeFor(10), 20);
  EXPECT_FLOAT_EQ(r.styles[r.styleOf[3]].SizeFor(10), 20);
}

TEST(RichText, MoreStylesThanAnIndexHoldsKeepTheLastThatFitted) {
  // Seventy thousand colours: past 65536 styles the 16-bit index once wrapped round to the
  // untagged style and beyond (and each tag searched every style so far).
  std::string text;
  char tag[24];
  for (int i = 0; i < 70000; ++i) {
    std::snprintf(tag, sizeof tag, "<color=#%06x>x", i);
    text += tag;
  }
  const RichText r = ParseRichText(text, true);
  ASSERT_EQ(r.text.size(), 70000u);
  ASSERT_EQ(r.styles.size(), 65536u);
  EXPECT_EQ(r.styles[r.styleOf[41]].color, Color::FromBytes(0, 0, 41));
  const Color lastThatFitted = r.styles[65535].color;
  EXPECT_EQ(lastThatFitted, Color::FromBytes(0, 0xFF, 0xFE)) << "style 0 is the untagged one";
  for (std::size_t i = 65535; i < r.text.size(); ++i) ASSERT_EQ(r.styles[r.styleOf[i]].color, lastThatFitted) << i;
  // A style seen before the limit is still found after it.
  const RichText again = ParseRichText(text + "<color=#000029>y", true);
  EXPECT_EQ(again.styles[again.styleOf.back()].color, Color::FromBytes(0, 0, 41));
}

TEST(RichText, InvalidUtf8ReadsAsReplacementCharacters) {
  EXPECT_EQ(Plain("a\xFF"
                  "b"),
            U"a\uFFFDb");
  EXPECT_EQ(Plain("\xC0\x80"), U"\uFFFD");          // an overlong NUL must not slip through
  EXPECT_EQ(Plain("\xE4\xBD"), U"\uFFFD\uFFFD");    // cut short at the end
  EXPECT_EQ(Plain("\xED\xA0\x80"), U"\uFFFD");      // a UTF-16 surrogate has no place in UTF-8
  EXPECT_EQ(Plain("\xF4\x90\x80\x80"), U"\uFFFD");  // beyond U+10FFFF
  EXPECT_EQ(Plain("\xE4x"), U"\uFFFDx") << "a broken sequence must not swallow the next character";
}

TEST(RichText, RecordsWhereEachTagAndCodePointStandsInTheSource) {
  const std::string source = "a<color=#FF0000>\xC3\xA9<size=50%>b</size></color><b>";
  const RichText r = ParseRichText(source, true);
  ASSERT_EQ(r.text, U"a\u00E9b<b>");
  EXPECT_EQ(r.sourceEnd, (std::vector<std::size_t>{1, 18, 29, source.size() - 2, source.size() - 1, source.size()}));
  ASSERT_EQ(r.tags.size(), 4u);
  EXPECT_EQ(source.substr(r.tags[0].begin, r.tags[0].end - r.tags[0].begin), "<color=#FF0000>");
  EXPECT_EQ(source.substr(r.tags[1].begin, r.tags[1].end - r.tags[1].begin), "<size=50%>");
  EXPECT_EQ(r.tags[0].partner, 3);
  EXPECT_EQ(r.tags[1].partner, 2);
  EXPECT_TRUE(r.tags[2].closing);
  EXPECT_EQ(r.tags[3].partner, 0);
  EXPECT_EQ(ParseRichText("<size=40>open", true).tags[0].partner, -1);
}

TEST(VisibleCharacterCount, CountsWhatTheReaderSeesNotMarkup) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},
      {"Gold", 4},
      {"<color=#FFD700>Gold</color> 100", 8},
      {"<size=60><color=#FF0000>!</color></size>", 1},
      {"金币", 2},
      {"金幣 <color=#FF0000>100</color>", 6},
      {"مرحبا", 5},
      {"مَرْحَبًا", 5},     // vowel marks belong to their letters
      {"e\u0301", 1},   // e with a combining acute
      {"one\ntwo", 6},  // line breaks are not revealed
      {"<colour>", 8},  // an unknown tag is text, so it counts
      {"الرَّحْمَٰنِ", 6},    // shadda, fatha and the dagger alef U+0670 ride on their letters
      {"\u0301a", 1},   // a stray mark at the start belongs to the first letter
      {"a\u200Db", 1},  // the joiner glues what follows onto what came before
      {"🇫🇷🇩🇪", 2},      // two regional indicators make one flag
      {"🇫🇷🇩", 2},
      {"1\uFE0F\u20E3", 1},  // a keycap
      {"👍🏽", 1},       // a skin tone modifies the hand
      {"a\tb", 3},           // a tab shows as a space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextEngine::VisibleCharacterCount(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(TextEngine::VisibleCharacterCount("<color=#FF0000>x</color>", false), 24);
}

}  // namespace
}  // namespace tw
