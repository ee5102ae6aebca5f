/*
 * Tests a sprite atlas in two settings: over the real sprites folder, and over small atlases
 * filled by hand with JSON documents or raw images. The hand-filled ones add their content first,
 * then call Build, and look sprites up after that. The tests on baked files put chosen bytes into
 * a copied asset tree, load from it, and for the most part judge the result with ExpectSameAtlas
 * against an atlas painted from the JSON. Where a lookup or a load should say little or nothing, a
 * log capture counts the lines as well.
 */
#include "platform/sprite/sprite_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/assets/asset_source.h"
#include "platform/assets/baked_file.h"
#include "platform/log/log.h"
#include "tests/support/copied_assets.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

// One atlas serves every test of this suite, so a test here may only read it; a sprite added by
// one would be seen by those that run later.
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
    // The floor for this count is one sixth of the area: a 48 by 48 sprite has 2304 pixels and so
    // needs at least 385 solid ones.
    int opaque = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        const uint8_t* p = pixels.Pixel(x, y);
        // Soft edges blend into many in-between shades. Skipping pixels below alpha 200 keeps them
        // from passing off a single flat shape as several colours.
        if (p[3] < 200) continue;
        ++opaque;
        // Keeps the top four bits of each channel, packed into twelve, so that near shades count
        // once: (255, 204, 0) and (250, 200, 5) both become 0xFC0.
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      }
    }
    // Something solid, drawn in more than one flat colour (a fill, its outline, a highlight).
    EXPECT_GT(opaque, pixels.width * pixels.height / 6) << name;
    EXPECT_GE(colours.size(), 3u) << name;
  }
}

// Each sprite is compared with those placed before it, so a pair is tested once and no sprite is
// tested against itself.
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
      // Two rectangles are apart when one ends where the other begins, or sooner, on at least one
      // axis. The comparison is <= because neighbours may touch: texels 0 to 8 and 8 to 16 share
      // an edge but no texel.
      const bool apart =
          s.uvMax.x <= o.uvMin.x || o.uvMax.x <= s.uvMin.x || s.uvMax.y <= o.uvMin.y || o.uvMax.y <= s.uvMin.y;
      EXPECT_TRUE(apart) << name << " overlaps " << other;
    }
    placed.emplace_back(name, s);
  }
  // Two spellings of one sprite: the second is the painted name in the required list, and the
  // first must lead to the same rectangle.
  EXPECT_EQ(atlas_->Get("ClownfishCan").uvMin, atlas_->Get("ClownfishCab").uvMin);
}

// The texture is no taller than its sprites need, and each sprite's texture coordinates, taken
// back to texels in a texture of that height, fall on texel edges and frame its very pixels.
TEST_F(GameAtlasTest, TheTextureIsAsTallAsItsSpritesAndEachUvFramesItsPixels) {
  const Image& texture = atlas_->Texture().image;
  ASSERT_FALSE(texture.Empty());
  // The first row below the lowest sprite seen so far. If it ends at 300, the texture may have at
  // most 304 rows.
  int bottom = 0;
  for (const std::string& name : atlas_->Names()) {
    const Sprite& s = atlas_->Get(name);
    const float x0 = s.uvMin.x * texture.width, y0 = s.uvMin.y * texture.height;
    const float x1 = s.uvMax.x * texture.width, y1 = s.uvMax.y * texture.height;
    // Catches coordinates worked out for another height. If they were divided by 1024 rows and the
    // image then cut to 600, an edge at row 100 would come back as 58.59, far from a whole texel.
    for (float edge : {x0, y0, x1, y1}) ASSERT_NEAR(edge, std::round(edge), 1e-2) << name;
    // Rounded, not truncated, because a float product such as 99.9999 stands for edge 100 and a
    // plain cast would give 99.
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    const Image pixels = atlas_->Extract(name);
    ASSERT_EQ(static_cast<int>(std::lround(x1)) - left, pixels.width) << name;
    ASSERT_EQ(static_cast<int>(std::lround(y1)) - top, pixels.height) << name;
    for (int y = 0; y < pixels.height; ++y) {
      // Compared row by row, four bytes to a pixel: the sprite's rows lie end to end in the
      // extracted image, but in the texture they are a whole texture width apart.
      ASSERT_TRUE(std::equal(pixels.Pixel(0, y), pixels.Pixel(0, y) + pixels.width * 4, texture.Pixel(left, top + y)))
          << name << " row " << y;
    }
    bottom = std::max(bottom, top + pixels.height);
  }
  EXPECT_LE(texture.height, bottom + 4) << "no more than the padding below the lowest sprite";
}

// A nine-slice sprite keeps its corners and stretches its middle, so the borders must leave a
// middle. The comparisons are strict: borders of 24 and 24 on a sprite 48 wide would leave nothing
// to stretch and fail.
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
  // Created after Build, so the counts below cover the lookups alone.
  LogCapture log;
  const Sprite& a = atlas.Get("Nope");
  const Sprite& b = atlas.Get("Nope");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Nope"));
  // Addresses are compared, not values: a missing name must give back the atlas's own white
  // sprite, not an equal copy.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(&a, &atlas.White());
  // Every texel the white sprite samples is opaque white.
  const Image& texture = atlas.Texture().image;
  for (int y = static_cast<int>(a.uvMin.y * texture.height); y < static_cast<int>(a.uvMax.y * texture.height); ++y) {
    for (int x = static_cast<int>(a.uvMin.x * texture.width); x < static_cast<int>(a.uvMax.x * texture.width); ++x) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(texture.Pixel(x, y)[k], 255);
    }
  }
  // A name that exists must leave the count at one.
  atlas.Get("Dot");
  EXPECT_EQ(log.Lines().size(), 1u);
}

// With a stand-in in the data, a missing picture shows as that mark, not as a blank square; each
// missing name is still logged once.
TEST(SpriteAtlasTest, MissingNamesShowTheStandInWhenTheAtlasHasOne) {
  SpriteAtlas atlas;
  ASSERT_TRUE(atlas.AddDocument(R"({"sprites": [
      {"name": "Dot", "size": [8, 8], "layers": [{"shape": "circle", "center": [4, 4], "radius": 3, "fill": "#ff0000"}]},
      {"name": "Missing", "size": [8, 8], "layers": [{"shape": "rect", "min": [0, 0], "size": [8, 8], "fill": "#00ff00"}]}
    ]})"));
  atlas.Build();
  LogCapture log;
  const Sprite& a = atlas.Get("Nope");
  const Sprite& b = atlas.Get("AlsoNope");
  // The repeat of a name already reported, which must not bring a third line.
  atlas.Get("Nope");
  EXPECT_EQ(log.Lines().size(), 2u) << "one line per missing name";
  EXPECT_TRUE(log.Contains("stand-in"));
  // If the atlas had no sprite under kStandIn, this lookup would itself be a missing name and log
  // a line, which the last count would reveal.
  EXPECT_EQ(&a, &atlas.Get(SpriteAtlas::kStandIn));
  EXPECT_EQ(&b, &a);
  EXPECT_NE(&a, &atlas.White());
  EXPECT_NE(&atlas.Get("Dot"), &a);
  EXPECT_EQ(log.Lines().size(), 2u) << "names that exist log nothing";
}

TEST(SpriteAtlasTest, BrokenDocumentsAreSkippedAndRebuildsBumpTheVersion) {
  SpriteAtlas atlas;
  // Taken before anything is added. The test asks only that the number grows by the end, not by
  // how much.
  const uint64_t version = atlas.Texture().version;
  LogCapture log;
  EXPECT_FALSE(atlas.AddDocument("{\"sprites\": [", "broken.json"));
  EXPECT_TRUE(log.Contains("broken.json"));
  // The first entry has no name and is dropped without failing the document. The second has no
  // layers, yet it must still get a place of its full size, 6 by 5.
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
  // Failure is told by the return value alone; nothing is logged.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(atlas.Names().empty());
}

TEST(SpriteAtlasTest, ImagesAddedDirectlyArePackedUnchanged) {
  SpriteAtlas atlas;
  Image img(3, 2);
  // Fills the 24 bytes with 0, 10, 20 up to 230, all different, so a swapped channel, row or
  // column would show. The alpha bytes vary too, so colours multiplied by alpha on the way in
  // would also be noticed.
  for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 10);
  atlas.AddImage("Raw", img, {1, 0, 1, 0});
  atlas.Build();
  EXPECT_EQ(atlas.Extract("Raw").rgba, img.rgba);
  EXPECT_EQ(atlas.Get("Raw").border.left, 1.0f);
}

// Everything a reader of the atlas can see: names, rectangles, borders and every texel.
void ExpectSameAtlas(const SpriteAtlas& actual, const SpriteAtlas& expected) {
  ASSERT_EQ(actual.Names(), expected.Names());
  for (const std::string& name : expected.Names()) {
    const Sprite& a = actual.Get(name);
    const Sprite& e = expected.Get(name);
    EXPECT_EQ(a.uvMin, e.uvMin) << name;
    EXPECT_EQ(a.uvMax, e.uvMax) << name;
    EXPECT_EQ(a.pixelSize, e.pixelSize) << name;
    EXPECT_EQ(a.border.left, e.border.left) << name;
    EXPECT_EQ(a.border.bottom, e.border.bottom) << name;
    EXPECT_EQ(a.border.right, e.border.right) << name;
    EXPECT_EQ(a.border.top, e.border.top) << name;
  }
  // The white sprite is not among Names, so the loop above does not reach it.
  EXPECT_EQ(actual.White().uvMin, expected.White().uvMin);
  EXPECT_EQ(actual.White().uvMax, expected.White().uvMax);
  const Image& a = actual.Texture().image;
  const Image& e = expected.Texture().image;
  // Sizes must agree before the bytes mean anything: a 4 by 2 image and a 2 by 4 one hold equally
  // many bytes.
  ASSERT_EQ(a.width, e.width);
  ASSERT_EQ(a.height, e.height);
  EXPECT_TRUE(a.rgba == e.rgba) << "the texels differ";
}

// The game's sprites copied aside, painted once (made_), and their baked atlas.
class BakedAtlasTest : public test::BakedFolderTest<SpriteAtlas> {
 protected:
  // The reference atlas comes from PaintFolder, so the loaded ones are compared with painted
  // sprites and not with another load.
  static void SetUpTestSuite() { SetUpFolder("sprites", &SpriteAtlas::PaintFolder); }
};

TEST_F(BakedAtlasTest, ABakedAtlasLoadsQuietlyAndEqualsThePaintedOne) {
  SpriteAtlas loaded;
  LoadQuietly(loaded);
  ExpectSameAtlas(loaded, *made_);
  EXPECT_EQ(loaded.Get("ClownfishCan").uvMin, loaded.Get("ClownfishCab").uvMin) << "aliases survive baking";
  // Holds only if loading keeps everything that Bake writes, and if Bake writes equal atlases as
  // equal bytes.
  EXPECT_EQ(loaded.Bake(), *baked_) << "a loaded atlas bakes to the same file";
}

// The sprites of a document are built from the data it holds now, never from an old bake.
TEST_F(BakedAtlasTest, AStaleOrDamagedBakedAtlasIsRepaintedWithOneLine) {
  // The forged files carry the hash of the copied sources as they are now, so they are not stale
  // and have to be refused for what they contain.
  const uint64_t hash = BakeSources::Read(copy_->Source(), "sprites", ".json", "Test").Hash();
  // Writes a well-formed file with a single 4 by 4 sprite at column x, so that just the numbers
  // passed in can be wrong. In a texture 16 wide, x = 14 puts the sprite's right edge at 18.
  const auto forged = [&](uint32_t width, uint32_t height, uint32_t x) {
    BakedWriter out;
    out.U32(width);
    out.U32(height);
    out.U32(1);
    out.String("Dot");
    for (uint32_t v : {x, 0u, 4u, 4u}) out.U32(v);
    for (int i = 0; i < 4; ++i) out.F32(0);
    out.U32(0);
    // The file really holds as many pixel bytes as its size claims, 4 MiB for the widest case, so
    // that case is refused for its range and not for running short.
    const std::string pixels(static_cast<std::size_t>(width) * height * 4, '\0');
    out.Bytes(pixels.data(), pixels.size());
    return out.File("atlas", 1, hash);
  };
  std::string flipped = *baked_;
  // One flipped bit leaves the length as it was, so only a check of the contents can notice it.
  flipped[flipped.size() / 2] ^= 0x10;
  // Each row gives a label, the bytes to put in place of the bake, and words the log line must
  // contain.
  ExpectEachRemade(
      {
          {"cut in half", baked_->substr(0, baked_->size() / 2), "damaged"},
          {"cut inside its header", baked_->substr(0, 10), "damaged"},
          {"empty", "", "damaged"},
          {"a texel changed", flipped, "damaged"},
          {"a sprite outside its texture", forged(16, 16, 14), "outside the texture"},
          {"a texture too big to be real", forged(1u << 20, 1, 0), "out of range"},
          {"another kind of baked file", BakedWriter().File("clips", 1, hash), "not a baked atlas"},
      },
      ExpectSameAtlas);
}

TEST_F(BakedAtlasTest, AnEditedDescriptionIsPaintedAfreshFromTheEdit) {
  std::string edited = copy_->Read("sprites/hud.json");
  const std::size_t colour = edited.find('#');
  // Needed before the edit: npos + 1 wraps round to 0, and the first character of the file would
  // be overwritten.
  ASSERT_NE(colour, std::string::npos);
  // Swaps one hex digit for a different one, so the text stays valid and keeps its length: #ffcc00
  // would become #0fcc00, and a leading 0 becomes 1.
  edited[colour + 1] = edited[colour + 1] == '0' ? '1' : '0';
  SpriteAtlas loaded;
  LoadEdited("sprites/hud.json", edited, loaded, ExpectSameAtlas);
  // made_ was painted before the edit. Without this line, a change that altered no pixel would
  // pass unnoticed.
  EXPECT_NE(loaded.Texture().image.rgba, made_->Texture().image.rgba) << "the edit shows";
}

// A baked atlas keeps all it needs to grow: images and documents added later pack beside the
// baked sprites and may draw the baked documents' groups, exactly as with a painted atlas.
TEST_F(BakedAtlasTest, SpritesAddedAfterABakedLoadPackAsAfterPainting) {
  copy_->WriteBaked("sprites.atlas", *baked_);
  SpriteAtlas loaded, painted;
  ASSERT_TRUE(loaded.LoadFolder(copy_->Source(), "sprites"));
  ASSERT_TRUE(painted.PaintFolder(copy_->Source(), "sprites"));
  // Both atlases get the same additions in the same order, so a difference at the end can only
  // come from how the folder was taken in.
  for (SpriteAtlas* atlas : {&loaded, &painted}) {
    Image raw(3, 70);
    // The 840 bytes wrap at 256, so i = 37 gives 259 and is stored as 3. The pattern repeats only
    // after 256 bytes, long enough to expose shifted rows.
    for (std::size_t i = 0; i < raw.rgba.size(); ++i) raw.rgba[i] = static_cast<uint8_t>(i * 7);
    atlas->AddImage("Raw", raw);
    // This document does not define roundBase, so the group has to come from the folder's
    // documents, which the baked load must have kept.
    ASSERT_TRUE(atlas->AddDocument(R"({"sprites": [{"name": "Extra", "size": [64, 64],
        "layers": [{"group": "roundBase"}]}]})"));
    atlas->Build();
  }
  ExpectSameAtlas(loaded, painted);
  const Image extra = loaded.Extract("Extra");
  EXPECT_TRUE(std::any_of(extra.rgba.begin(), extra.rgba.end(), [](uint8_t v) { return v != 0; }))
      << "the group from a baked document was drawn";
}

TEST_F(BakedAtlasTest, AnAtlasThatAlreadyHoldsSpritesPaintsRatherThanTakeTheBake) {
  copy_->WriteBaked("sprites.atlas", *baked_);
  SpriteAtlas atlas;
  // This sprite is in the atlas before the folder is loaded. Both it and the folder's sprites must
  // be found afterwards.
  atlas.AddImage("Mine", Image(2, 2));
  atlas.Build();
  ASSERT_TRUE(atlas.LoadFolder(copy_->Source(), "sprites"));
  EXPECT_TRUE(atlas.Contains("Mine"));
  EXPECT_TRUE(atlas.Contains("Clownfish"));
}

}  // namespace
}  // namespace tw
