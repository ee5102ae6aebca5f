/*
 * Packs small glyph bitmaps into one shared texture and reads texels back through AlphaAt at the
 * positions that Add returned. The constructor takes width, starting height, greatest height and
 * padding, and the tests pick tiny sizes so that a few glyphs reach the limits. Add gives a false
 * result once there is no room, so slots are checked before use.
 */
#include "platform/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

std::vector<uint8_t> Solid(int w, int h) { return std::vector<uint8_t>(static_cast<std::size_t>(w) * h, 255); }

// The atlas holds coverage alone, a byte a texel, which the renderer reads as white with that alpha.
int AlphaAt(const GlyphAtlas& atlas, int x, int y) {
  const Image& image = atlas.Texture().image;
  EXPECT_EQ(image.channels, Image::kCoverage);
  EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height);
  return image.Pixel(x, y)[0];
}

TEST(GlyphAtlas, GlyphsAreCopiedWhiteWithCoverageInAlphaAndPaddedApart) {
  GlyphAtlas atlas(64, 32, 64, 2);
  const auto bitmap = Solid(5, 6);
  const uint64_t version = atlas.Texture().version;
  const auto a = atlas.Add(5, 6, bitmap.data(), 5);
  const auto b = atlas.Add(5, 6, bitmap.data(), 5);
  ASSERT_TRUE(a && b);
  EXPECT_GT(atlas.Texture().version, version);
  EXPECT_EQ(AlphaAt(atlas, a->x, a->y), 255);
  EXPECT_EQ(AlphaAt(atlas, a->x + 4, a->y + 5), 255);
  // At least twice the padding of clear texels between neighbours and around each glyph.
  EXPECT_GE(b->x - (a->x + a->width), 4);
  for (int x = a->x + a->width; x < b->x; ++x) EXPECT_EQ(AlphaAt(atlas, x, a->y), 0);
  EXPECT_EQ(AlphaAt(atlas, a->x - 1, a->y), 0);
  EXPECT_EQ(AlphaAt(atlas, a->x, a->y - 1), 0);
  EXPECT_EQ(AlphaAt(atlas, a->x, a->y + a->height), 0);
}

TEST(GlyphAtlas, RespectsThePitchOfTheSourceRows) {
  GlyphAtlas atlas(32, 32, 32, 1);
  // With a pitch of 3 the second row starts at offset 3, at the 30; stepping by the width of 2
  // would put a 99 there.
  const std::vector<uint8_t> rows = {10, 20, 99, 30, 40, 99};  // 2x2 with one junk byte a row
  const auto slot = atlas.Add(2, 2, rows.data(), 3);
  ASSERT_TRUE(slot);
  EXPECT_EQ(AlphaAt(atlas, slot->x, slot->y), 10);
  EXPECT_EQ(AlphaAt(atlas, slot->x + 1, slot->y), 20);
  EXPECT_EQ(AlphaAt(atlas, slot->x, slot->y + 1), 30);
  EXPECT_EQ(AlphaAt(atlas, slot->x + 1, slot->y + 1), 40);
}

TEST(GlyphAtlas, GrowsDownwardsKeepingPixelsAndThenReportsFull) {
  GlyphAtlas atlas(16, 16, 32, 1);
  const auto bitmap = Solid(14, 6);
  const auto first = atlas.Add(14, 6, bitmap.data(), 14);
  const auto second = atlas.Add(14, 6, bitmap.data(), 14);
  ASSERT_TRUE(first && second);
  const uint64_t generation = atlas.Generation();
  const auto third = atlas.Add(14, 6, bitmap.data(), 14);  // 3 shelves of 8 rows need 24 > 16
  ASSERT_TRUE(third);
  EXPECT_EQ(atlas.Texture().image.height, 32);
  EXPECT_NE(atlas.Generation(), generation);
  EXPECT_EQ(AlphaAt(atlas, first->x, first->y), 255);
  EXPECT_EQ(AlphaAt(atlas, second->x + 13, second->y + 5), 255);
  // The fourth shelf ends at row 32, the greatest height, so the fifth glyph finds no room.
  EXPECT_TRUE(atlas.Add(14, 6, bitmap.data(), 14));
  EXPECT_FALSE(atlas.Add(14, 6, bitmap.data(), 14));
  EXPECT_FALSE(atlas.Add(15, 2, bitmap.data(), 15)) << "wider than the atlas with its padding";

  const uint64_t beforeClear = atlas.Generation();
  // Clear goes back to the starting height but moves the generation on, so slots taken earlier can
  // be told to be stale.
  atlas.Clear();
  EXPECT_EQ(atlas.Texture().image.height, 16);
  EXPECT_GT(atlas.Generation(), beforeClear);
  EXPECT_EQ(AlphaAt(atlas, first->x, first->y), 0);
  EXPECT_TRUE(atlas.Add(14, 6, bitmap.data(), 14));
}

TEST(GlyphAtlas, ShortGlyphsShareAShelf) {
  // The tall glyph takes 10 + 2 = 12 rows and a second shelf would need 9 + 2 = 11 more; 23 rows
  // do not fit in 16, so sharing is the only way in.
  GlyphAtlas atlas(64, 16, 16, 1);
  const auto bitmap = Solid(4, 10);
  const auto tall = atlas.Add(4, 10, bitmap.data(), 4);
  const auto almost = atlas.Add(4, 9, bitmap.data(), 4);
  ASSERT_TRUE(tall && almost);
  EXPECT_EQ(tall->y, almost->y);
}

}  // namespace
}  // namespace tw
