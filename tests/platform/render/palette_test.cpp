#include "platform/render/palette.h"

#include <gtest/gtest.h>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

TEST(Palette, ReadsHexColoursWithAndWithoutAlpha) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  const Case cases[] = {
      {"#ff8000", true, Color::FromBytes(255, 128, 0)},
      {"2c4A63cc", true, Color::FromBytes(44, 74, 99, 204)},
      {"#FFF", false, {}},
      {"#12345g", false, {}},
      {"", false, {}},
      {"#1234567", false, {}},
  };
  for (const Case& c : cases) {
    Color got;
    EXPECT_EQ(Palette::ParseHex(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
}

TEST(Palette, SkipsBadEntriesAndFallsBackForMissingNamesLoggingOnce) {
  LogCapture log;
  Palette p;
  EXPECT_EQ(p.Parse(R"({ "sea": "#2fa3c7", "broken": "blue", "sand" : "#F2D9A0" })"), 2);
  EXPECT_TRUE(log.Contains("broken"));
  EXPECT_EQ(p.Get("sand"), Color::FromBytes(242, 217, 160));
  log.Clear();
  EXPECT_EQ(p.Get("lava", Color::Black()), Color::Black());
  EXPECT_EQ(p.Get("lava", Color::Black()), Color::Black());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_FALSE(p.Load(AssetSource("/nonexistent"), "palette.json"));
}

TEST(Palette, TheDesignersPaletteHasTheIslandsColours) {
  Palette p;
  ASSERT_TRUE(p.Load(test::SourceAssets(), "palette.json"));
  for (const char* name : {"sky", "sea", "sand", "grass", "wood", "roof", "leaves", "trunk", "crate", "pond"}) {
    EXPECT_TRUE(p.Has(name)) << name;
  }
}

}  // namespace
}  // namespace tw
