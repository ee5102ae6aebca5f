/*
 * Paints the game icon from its recipe and samples single pixels at points given in the recipe's
 * 100 x 100 view, so the same points serve any icon size. Colours are tested by comparing channels
 * with a margin, not by exact value. Without a usable recipe there must still be a plain icon and
 * one log line.
 */
#include "foundation/game_icon.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"

namespace tidewater {
namespace {

// Where a point of the recipe's 100x100 view lands in an icon of `size` pixels.
const uint8_t* At(const tw::Image& icon, float viewX, float viewY) {
  // The result is cut to a whole pixel: 99.5 at size 256 is 254.72, so pixel 254. Points must stay
  // below 100 to fall inside the image.
  return icon.Pixel(static_cast<int>(viewX * icon.width / 100), static_cast<int>(viewY * icon.height / 100));
}

TEST(GameIcon, TheRecipePaintsSeaIslandAndFishInsideARoundedSquare) {
  tw::LogCapture log;
  const tw::Image icon = PaintGameIcon(tw::test::SourceAssets(), 256);
  // The text after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  ASSERT_EQ(icon.width, 256);
  ASSERT_EQ(icon.height, 256);
  for (const auto& corner : {std::pair{0.5f, 0.5f}, {99.5f, 0.5f}, {0.5f, 99.5f}, {99.5f, 99.5f}}) {
    EXPECT_EQ(At(icon, corner.first, corner.second)[3], 0) << "rounded corners are clear";
  }
  const uint8_t* sea = At(icon, 15, 60);
  // Index 3 is opacity; 0 and 2 are red and blue.
  EXPECT_EQ(sea[3], 255);
  EXPECT_GT(sea[2], sea[0] + 60) << "the sea is blue";
  const uint8_t* sand = At(icon, 62, 72);
  EXPECT_GT(sand[0], sand[2] + 40) << "the island is sand";
  const uint8_t* fish = At(icon, 27, 86);
  EXPECT_GT(fish[0], 200);
  EXPECT_LT(fish[2], 120) << "the fish is orange";
}

TEST(GameIcon, AnySizeHasTheSameDrawing) {
  const tw::Image small = PaintGameIcon(tw::test::SourceAssets(), 48);
  ASSERT_EQ(small.width, 48);
  ASSERT_EQ(small.height, 48);
  EXPECT_EQ(At(small, 0.5f, 0.5f)[3], 0);
  EXPECT_GT(At(small, 15, 60)[2], At(small, 15, 60)[0] + 60);
}

TEST(GameIcon, AMissingOrBrokenRecipeGivesAPlainIconAndOneLine) {
  tw::test::TempDir dir;
  // Cut off in the middle of the list, so the file exists but cannot be parsed.
  std::ofstream(dir / "broken.json") << "{\"layers\": [";
  const tw::AssetSource assets(dir.Path().string());
  for (const char* file : {"missing.json", "broken.json"}) {
    SCOPED_TRACE(file);
    tw::LogCapture log;
    const tw::Image icon = PaintGameIcon(assets, 64, file);
    EXPECT_EQ(log.Lines().size(), 1u);
    ASSERT_EQ(icon.width, 64);
    EXPECT_EQ(At(icon, 0.5f, 0.5f)[3], 0);
    const uint8_t* middle = At(icon, 50, 50);
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[2], middle[0]) << "still a sea-blue square";
  }
}

}  // namespace
}  // namespace tidewater
