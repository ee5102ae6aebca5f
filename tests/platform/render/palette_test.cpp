/*
 * Checks how hex text becomes a colour and how a palette of named colours is read from text. The
 * first test calls Color::FromHex directly, where the '#' is required; the others go through
 * Palette, which is more lenient about it. Parse returns how many entries it took, Get looks up a
 * name with a fallback, and a LogCapture shows what was reported on the way.
 */
#include "platform/render/palette.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

// One reader for every hex colour the designers write: palette entries, sprite fills, text tags.
TEST(ColorFromHex, ReadsThreeSixAndEightDigitsAfterTheHash) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  // Leaving out the alpha gives full opacity, and in the short form each digit is doubled, so #1a9
  // reads as 11, aa, 99. Upper and lower case may be mixed: 2c4A63cc is 44, 74, 99, 204.
  const Case cases[] = {
      {"#ff8000", Color::FromBytes(255, 128, 0)},
      {"#2c4A63cc", Color::FromBytes(44, 74, 99, 204)},
      {"#FF800080", Color::FromBytes(255, 128, 0, 128)},
      {"#fff", Color(1, 1, 1, 1)},
      {"#1a9", Color::FromBytes(0x11, 0xaa, 0x99)},
      {"ff8000", std::nullopt},  // a bare word such as a material name is never a colour
      {"#ff80", std::nullopt},
      {"#12345g", std::nullopt},
      {"#gg0000", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#1234567", std::nullopt},
      {"##123456", std::nullopt},
      {"#-F0000", std::nullopt},  // a sign is not a digit
      {"#+F0000", std::nullopt},
      {"# F0000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Color::FromHex(c.text), c.expected) << c.text;
}

TEST(Palette, SkipsBadEntriesAndFallsBackForMissingNamesLoggingOnce) {
  LogCapture log;
  Palette p;
  // Three of the five entries count: sea, sand and bare. "blue" is not hex and 7 is not a string,
  // yet neither stops the rest from being read.
  EXPECT_EQ(p.Parse(R"({ "sea": "#2fa3c7", "broken": "blue", "sand" : "#F2D9A0", "bare": "2c4A63cc", "n": 7 })"), 3);
  EXPECT_TRUE(log.Contains("'n'"));
  EXPECT_EQ(p.Get("bare"), Color::FromBytes(44, 74, 99, 204)) << "palette colours may leave out the '#'";
  EXPECT_TRUE(log.Contains("broken"));
  EXPECT_EQ(p.Get("sand"), Color::FromBytes(242, 217, 160));
  // Cleared so that the count below covers only the two lookups of "lava", which share one line.
  log.Clear();
  EXPECT_EQ(p.Get("lava", Color::Black()), Color::Black());
  EXPECT_EQ(p.Get("lava", Color::Black()), Color::Black());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_FALSE(p.Load(AssetSource("/nonexistent"), "palette.json"));
}

TEST(Palette, DamagedTextTakesNothingWithOneLineNamingTheSource) {
  // A trailing comma, a list instead of an object, and a missing comma. The first and last hold a
  // good "sea" entry before the damage, and even that must not be kept.
  const char* damaged[] = {R"({"sea": "#2fa3c7",})", R"(["#2fa3c7"])", R"({"sea": "#2fa3c7" "sand": "#F2D9A0"})"};
  for (const char* text : damaged) {
    LogCapture log;
    Palette p;
    EXPECT_EQ(p.Parse(text, "island.json"), 0) << text;
    EXPECT_EQ(log.Lines().size(), 1u) << text;
    EXPECT_TRUE(log.Contains("island.json")) << text;
  }
  // Designers leave notes, and a quote inside a note must not be taken for a colour name.
  Palette p;
  EXPECT_EQ(p.Parse(R"({ /* "lava": "#ff0000" */ "sea": "#2fa3c7", // the "deep" sea
                         "sand": "#F2D9A0" })"),
            2);
  EXPECT_FALSE(p.Has("lava"));
  EXPECT_EQ(p.Get("sea"), Color::FromBytes(0x2f, 0xa3, 0xc7));
}

TEST(Palette, TheDesignersPaletteHasTheIslandsColours) {
  Palette p;
  // Stops here if loading fails, rather than reporting each of the ten names as missing.
  ASSERT_TRUE(p.Load(test::SourceAssets(), "palette.json"));
  for (const char* name : {"sky", "sea", "sand", "grass", "wood", "roof", "leaves", "trunk", "crate", "pond"}) {
    EXPECT_TRUE(p.Has(name)) << name;
  }
}

}  // namespace
}  // namespace tw
