#include "platform/render/gl_ui_batcher.h"

#include <gtest/gtest.h>

#include <limits>

namespace tw {
namespace {

const TextureSource kSprites;
const TextureSource kGlyphs;

void Quad(UiDrawList& list, const TextureSource* texture, float x, float alpha, UiClipRect clip = {}) {
  const Vector2 corners[4] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
  list.AddQuad(texture, corners, {0, 0}, {1, 1}, Color{1, 1, 1, alpha}, clip);
}

TEST(GlUiBatcher, DropsFullyTransparentTrianglesAndMergesTheBatchesThatThenMeet) {
  UiDrawList list;
  Quad(list, &kSprites, 0, 1);
  Quad(list, &kGlyphs, 20, 0);  // a touch catcher nobody sees, between two sprite quads
  Quad(list, &kSprites, 40, 0.5f);
  Quad(list, nullptr, 60, 1);
  ASSERT_EQ(list.batches.size(), 4u);
  GlUiBatcher batcher;
  batcher.Build(list);
  ASSERT_EQ(batcher.Batches().size(), 2u);
  EXPECT_EQ(batcher.Batches()[0].texture, &kSprites);
  EXPECT_EQ(batcher.Batches()[0].indexCount, 12u);
  EXPECT_EQ(batcher.Batches()[1].texture, nullptr);
  EXPECT_EQ(batcher.Batches()[1].firstIndex, 12u);
  // The kept triangles are the sprite quads' and the plain one's, in their order.
  const std::vector<uint32_t> expected = {0, 1, 2, 0, 2, 3, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15};
  EXPECT_EQ(batcher.Indices(), expected);
  EXPECT_EQ(batcher.Vertices().size(), list.vertices.size());
}

TEST(GlUiBatcher, JoinsAnEarlierDrawOfItsTextureOnlyPastDrawsItSharesNoPixelWith) {
  const struct {
    const char* name;
    float textX;               // where the text quad between two icons lies
    std::size_t draws;         // after batching
    bool secondIconMovesUp;    // the second icon is drawn with the first
  } cases[] = {
      {"text apart from the second icon", 20, 2, true},
      {"text under the second icon", 38, 3, false},
      {"text a pixel's margin from the second icon", 29.5f, 3, false},
      {"text two pixels from the second icon", 28, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiDrawList list;
    Quad(list, &kSprites, 0, 1);
    Quad(list, &kGlyphs, c.textX, 1);
    Quad(list, &kSprites, 40, 1);
    GlUiBatcher batcher;
    batcher.Build(list);
    ASSERT_EQ(batcher.Batches().size(), c.draws);
    EXPECT_EQ(batcher.Batches()[0].texture, &kSprites);
    const std::vector<uint32_t> moved = {0, 1, 2, 0, 2, 3, 8, 9, 10, 8, 10, 11, 4, 5, 6, 4, 6, 7};
    const std::vector<uint32_t> kept = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(batcher.Indices(), c.secondIconMovesUp ? moved : kept);
  }
}

TEST(GlUiBatcher, ATriangleWithACornerThatIsNoNumberStaysWhereItWas) {
  UiDrawList list;
  Quad(list, &kSprites, 0, 1);
  Quad(list, &kGlyphs, 20, 1);
  Quad(list, &kSprites, 40, 1);
  list.vertices[4].position.x = std::numeric_limits<float>::quiet_NaN();
  GlUiBatcher batcher;
  batcher.Build(list);
  EXPECT_EQ(batcher.Batches().size(), 3u) << "nothing is moved past it";
}

TEST(GlUiBatcher, KeepsATriangleWithAnyCornerThatShowsAndBatchesWithDifferentClipsApart) {
  UiDrawList list;
  const Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  list.AddQuad(nullptr, corners, {0, 0}, {1, 1}, Color{1, 1, 1, 0});
  list.vertices[2].color.a = 0.01f;  // a fade that has just begun: both triangles share this corner
  Quad(list, nullptr, 20, 1, {0, 0, 5, 5});
  GlUiBatcher batcher;
  batcher.Build(list);
  EXPECT_EQ(batcher.Indices().size(), 12u);
  ASSERT_EQ(batcher.Batches().size(), 2u);
  EXPECT_EQ(batcher.Batches()[1].clip, (UiClipRect{0, 0, 5, 5}));
}

TEST(GlUiBatcher, ReportsWhatChangedSinceTheLastBuild) {
  UiDrawList list;
  Quad(list, &kSprites, 0, 1);
  Quad(list, &kGlyphs, 20, 1);
  GlUiBatcher batcher;
  GlUiBatcher::Changes changes = batcher.Build(list);
  EXPECT_TRUE(changes.vertices && changes.indices) << "the first build uploads everything";
  changes = batcher.Build(list);
  EXPECT_FALSE(changes.vertices || changes.indices) << "an unchanged interface is drawn from the old buffers";

  list.vertices[5].position.x += 0.25f;
  changes = batcher.Build(list);
  EXPECT_TRUE(changes.vertices);
  EXPECT_FALSE(changes.indices) << "a moved vertex keeps its triangles";

  list.vertices[4].color.a = list.vertices[5].color.a = list.vertices[6].color.a = list.vertices[7].color.a = 0;
  changes = batcher.Build(list);
  EXPECT_TRUE(changes.vertices && changes.indices) << "a quad that faded out is no longer drawn";
  EXPECT_EQ(batcher.Indices().size(), 6u);
}

TEST(GlUiBatcher, IgnoresIndicesPastTheVerticesAndAnEmptyList) {
  UiDrawList list;
  GlUiBatcher batcher;
  batcher.Build(list);
  EXPECT_TRUE(batcher.Batches().empty());
  Quad(list, nullptr, 0, 1);
  list.indices[4] = 99;  // damaged: no such vertex
  batcher.Build(list);
  EXPECT_EQ(batcher.Indices(), (std::vector<uint32_t>{0, 1, 2})) << "the damaged triangle is not drawn";
}

}  // namespace
}  // namespace tw
