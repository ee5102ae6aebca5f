#include "platform/sprite/sprite_atlas.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

class GameAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas_ = new SpriteAtlas();
    ASSERT_TRUE(atlas_->LoadFolder(test::SourceAssets(), "sprites"));
  }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  static SpriteAtlas* atlas_;
};
SpriteAtlas* GameAtlasTest::atlas_ = nullptr;

TEST_F(GameAtlasTest, EverySpriteTheGameNeedsIsPaintedAndNotBlank) {
  const char* required[] = {"Clownfish",     "PurpleFish",  "PinkFish",      "YellowFish",  "RedFish",  "ClownfishCab",
                            "PurpleFishCan", "PinkFishCan", "YellowFishCan", "RedFishCan",  "GoldCoin", "Plot",
                            "Apple",         "Gopher",      "Egg",           "ButtonRound", "Panel",    "ProgressBack",
                            "ProgressFill",  "Close",       "Settings",      "Map",         "TaskList", "Calendar",
                            "Video",         "HandPointer", "Arrow",         "MusicOn",     "MusicOff", "SoundOn",
                            "SoundOff",      "VibrationOn", "VibrationOff"};
  for (const char* name : required) {
    ASSERT_TRUE(atlas_->Contains(name)) << name;
    const Image pixels = atlas_->Extract(name);
    ASSERT_GE(pixels.width, 48) << name;
    int opaque = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        const uint8_t* p = pixels.Pixel(x, y);
        if (p[3] < 200) continue;
        ++opaque;
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      }
    }
    // Something solid, drawn in more than one flat colour (a fill, its outline, a highlight).
    EXPECT_GT(opaque, pixels.width * pixels.height / 6) << name;
    EXPECT_GE(colours.size(), 3u) << name;
  }
}

TEST_F(GameAtlasTest, SpritesHaveDistinctRectanglesInsideTheTexture) {
  const Image& texture = atlas_->Texture().image;
  std::vector<std::pair<std::string, Sprite>> placed;
  for (const std::string& name : atlas_->Names()) {
    const Sprite& s = atlas_->Get(name);
    EXPECT_GE(s.uvMin.x, 0.0f);
    EXPECT_GE(s.uvMin.y, 0.0f);
    EXPECT_LE(s.uvMax.x, 1.0f);
    EXPECT_LE(s.uvMax.y, 1.0f);
    EXPECT_NEAR((s.uvMax.x - s.uvMin.x) * texture.width, s.pixelSize.x, 1e-3) << name;
    for (const auto& [other, o] : placed) {
      if (o.uvMin == s.uvMin) continue;  // an alias shares its target's pixels
      const bool apart =
          s.uvMax.x <= o.uvMin.x || o.uvMax.x <= s.uvMin.x || s.uvMax.y <= o.uvMin.y || o.uvMax.y <= s.uvMin.y;
      EXPECT_TRUE(apart) << name << " overlaps " << other;
    }
    placed.emplace_back(name, s);
  }
  EXPECT_EQ(atlas_->Get("ClownfishCan").uvMin, atlas_->Get("ClownfishCab").uvMin);
}

TEST_F(GameAtlasTest, PanelsAndBarsCarryNineSliceBorders) {
  for (const char* name : {"Panel", "ProgressBack", "ProgressFill", "ButtonGreen"}) {
    const Sprite& s = atlas_->Get(name);
    EXPECT_TRUE(s.border.Any()) << name;
    EXPECT_LT(s.border.left + s.border.right, s.pixelSize.x) << name;
    EXPECT_LT(s.border.top + s.border.bottom, s.pixelSize.y) << name;
  }
}

TEST(SpriteAtlasTest, MissingNameLogsOnceAndAnswersWhite) {
  SpriteAtlas atlas;
  ASSERT_TRUE(atlas.AddDocument(R"({"sprites": [{"name": "Dot", "size": [8, 8],
      "layers": [{"shape": "circle", "center": [4, 4], "radius": 3, "fill": "#ff0000"}]}]})"));
  atlas.Build();
  LogCapture log;
  const Sprite& a = atlas.Get("Nope");
  const Sprite& b = atlas.Get("Nope");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(&a, &atlas.White());
  // Every texel the white sprite samples is opaque white.
  const Image& texture = atlas.Texture().image;
  for (int y = static_cast<int>(a.uvMin.y * texture.height); y < static_cast<int>(a.uvMax.y * texture.height); ++y) {
    for (int x = static_cast<int>(a.uvMin.x * texture.width); x < static_cast<int>(a.uvMax.x * texture.width); ++x) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(texture.Pixel(x, y)[k], 255);
    }
  }
  atlas.Get("Dot");
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SpriteAtlasTest, BrokenDocumentsAreSkippedAndRebuildsBumpTheVersion) {
  SpriteAtlas atlas;
  const uint64_t version = atlas.Texture().version;
  LogCapture log;
  EXPECT_FALSE(atlas.AddDocument("{\"sprites\": [", "broken.json"));
  EXPECT_TRUE(log.Contains("broken.json"));
  ASSERT_TRUE(atlas.AddDocument(R"({"sprites": [{"size": [4, 4]}, {"name": "Ok", "size": [6, 5]}]})"));
  atlas.Build();
  EXPECT_TRUE(atlas.Contains("Ok"));
  EXPECT_EQ(atlas.Names().size(), 1u);
  EXPECT_EQ(atlas.Get("Ok").pixelSize, Vector2(6, 5));
  EXPECT_GT(atlas.Texture().version, version);
}

// The caller says what a missing folder means for it; the atlas stays empty and usable.
TEST(SpriteAtlasTest, MissingFolderFailsAndLeavesTheAtlasEmpty) {
  SpriteAtlas atlas;
  LogCapture log;
  EXPECT_FALSE(atlas.LoadFolder(AssetSource("/nonexistent"), "sprites"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(atlas.Names().empty());
}

TEST(SpriteAtlasTest, ImagesAddedDirectlyArePackedUnchanged) {
  SpriteAtlas atlas;
  Image img(3, 2);
  for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 10);
  atlas.AddImage("Raw", img, {1, 0, 1, 0});
  atlas.Build();
  EXPECT_EQ(atlas.Extract("Raw").rgba, img.rgba);
  EXPECT_EQ(atlas.Get("Raw").border.left, 1.0f);
}

}  // namespace
}  // namespace tw
