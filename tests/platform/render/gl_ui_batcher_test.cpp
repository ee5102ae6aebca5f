/*
 * These tests check the step that turns an interface draw list into packed vertices, an index list
 * and batches for the GPU. Triangles that cannot be seen or that name missing vertices are
 * dropped, and a later draw may join an earlier batch of its texture when it overlaps nothing
 * drawn in between. Vertices keep their places, so only indices are reordered. Each build is also
 * compared with the one before it in the same batcher, which is how it reports whether vertices or
 * indices changed.
 */
#include "platform/render/gl_ui_batcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace tw {
namespace {

// Batches are told apart here by the addresses of these two objects.
const TextureSource kSprites;
const TextureSource kGlyphs;

// Adds a 10 by 10 quad whose left edge is at x. The nth quad in a list, counted from 0, owns
// vertices 4n to 4n+3 and the triangles (0, 1, 2) and (0, 2, 3) offset by 4n; the expected index
// lists below rely on this.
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
  // The list itself starts a new batch at each change of texture, so any merging seen below is the
  // batcher's work.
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
  // The hidden quad's vertices 4 to 7 stay in the buffer though nothing draws them, so the later
  // indices need no renumbering.
  EXPECT_EQ(batcher.Vertices().size(), list.vertices.size());
}

TEST(GlUiBatcher, JoinsAnEarlierDrawOfItsTextureOnlyPastDrawsItSharesNoPixelWith) {
  const struct {
    const char* name;
    float textX;             // where the text quad between two icons lies
    std::size_t draws;       // after batching
    bool secondIconMovesUp;  // the second icon is drawn with the first
  } cases[] = {
      {"text apart from the second icon", 20, 2, true},
      {"text under the second icon", 38, 3, false},
      {"text a pixel's margin from the second icon", 29.5f, 3, false},
      {"text two pixels from the second icon", 28, 2, true},
  };
  // The second icon spans x 40 to 50 and the text is 10 wide. Text at 28 ends at 38 and leaves a
  // gap of 2, so the icon may be drawn before it; at 29.5 the gap is only 0.5, which counts as
  // touching, and the order must hold.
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
    // When the icon moves up, its indices 8 to 11 come before the text's 4 to 7, and both icons
    // share one draw.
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
  // Vertex 4 is a corner of both text triangles. With a real number there, this layout is the
  // first case of the test above and would give two batches; comparisons with NaN are false, so no
  // gap can be proved.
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
  // Both quads are untextured, so the clip rectangle alone keeps them in separate batches.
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
  // Every build becomes the reference for the next, so the steps of this test depend on their
  // order.
  changes = batcher.Build(list);
  EXPECT_FALSE(changes.vertices || changes.indices) << "an unchanged interface is drawn from the old buffers";

  list.vertices[5].position.x += 0.25f;
  changes = batcher.Build(list);
  EXPECT_TRUE(changes.vertices);
  EXPECT_FALSE(changes.indices) << "a moved vertex keeps its triangles";

  // These four vertices are the whole text quad. Their new alpha changes the packed colours, and
  // losing both triangles changes the indices, leaving the sprite's 6.
  list.vertices[4].color.a = list.vertices[5].color.a = list.vertices[6].color.a = list.vertices[7].color.a = 0;
  changes = batcher.Build(list);
  EXPECT_TRUE(changes.vertices && changes.indices) << "a quad that faded out is no longer drawn";
  EXPECT_EQ(batcher.Indices().size(), 6u);
}

// The GPU gets each vertex packed into half the bytes: the position exactly, the texture
// coordinate and the colour to their nearest step, and what lies outside 0..1 (or is no number)
// at the nearest end.
TEST(GlUiVertex, PacksUvToSixteenBitsAndColourToEightWithinHalfAStep) {
  // Eight bytes of position, four of texture coordinate and four of colour leave no padding, which
  // also lets a later test compare vertices with memcmp.
  static_assert(sizeof(GlUiVertex) == 16);
  // Half a step, and the float rounding of a value that lies exactly halfway.
  constexpr float kHalfUvStep = 0.5f / 65535 + 1e-7f, kHalfColourStep = 0.5f / 255 + 1e-6f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Vector2 uv;
    Color color;
    Vector2 uvSeen;
    Color colorSeen;
  } cases[] = {
      {{0, 1}, {0, 1, 0, 1}, {0, 1}, {0, 1, 0, 1}},
      {{0.25f, 0.7431f}, {0.2f, 0.5f, 0.8f, 0.35f}, {0.25f, 0.7431f}, {0.2f, 0.5f, 0.8f, 0.35f}},
      {{1.0f / 1402, 1401.0f / 1402},
       {1.0f / 255, 254.0f / 255, 0.5f / 255, 0.49f},
       {1.0f / 1402, 1401.0f / 1402},
       {1.0f / 255, 254.0f / 255, 1.0f / 255, 0.49f}},
      {{-0.5f, 1.5f}, {-1, 2, nan, 7}, {0, 1}, {0, 1, 0, 1}},
      {{nan, nan}, {1, 1, 1, -0.0f}, {0, 0}, {1, 1, 1, 0}},
  };
  // For example, an alpha of 0.35 is 89.25 steps of 255 and is stored as 89, which reads back as
  // about 0.349. A red of -1 becomes 0, a green of 2 becomes 1, and NaN becomes 0.
  for (const auto& c : cases) {
    const UiVertex v{{123.25f, -7.5f}, c.uv, c.color};
    const GlUiVertex packed = GlUiVertex::From(v);
    EXPECT_EQ(packed.position, v.position);
    EXPECT_NEAR(packed.Uv().x, c.uvSeen.x, kHalfUvStep);
    EXPECT_NEAR(packed.Uv().y, c.uvSeen.y, kHalfUvStep);
    const Color seen = packed.Tint();
    EXPECT_NEAR(seen.r, c.colorSeen.r, kHalfColourStep);
    EXPECT_NEAR(seen.g, c.colorSeen.g, kHalfColourStep);
    EXPECT_NEAR(seen.b, c.colorSeen.b, kHalfColourStep);
    EXPECT_NEAR(seen.a, c.colorSeen.a, kHalfColourStep);
  }
}

TEST(GlUiBatcher, HandsOnEveryVertexPackedAndSeesAChangeOnlyWhereThePackedOneDiffers) {
  UiDrawList list;
  Quad(list, &kSprites, 0, 1);
  Quad(list, nullptr, 20, 0.5f);
  GlUiBatcher batcher;
  batcher.Build(list);
  ASSERT_EQ(batcher.Vertices().size(), list.vertices.size());
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    const GlUiVertex expected = GlUiVertex::From(list.vertices[i]);
    EXPECT_EQ(std::memcmp(&batcher.Vertices()[i], &expected, sizeof expected), 0) << "vertex " << i;
  }
  // Red falls from 255 steps to 254.9, which still rounds to 255. The next change takes it to
  // 253.9, which is stored as 254.
  list.vertices[6].color.r -= 0.1f / 255;
  EXPECT_FALSE(batcher.Build(list).vertices) << "a tenth of a step shows nowhere";
  list.vertices[6].color.r -= 1.0f / 255;
  EXPECT_TRUE(batcher.Build(list).vertices);
  EXPECT_NEAR(batcher.Vertices()[6].Tint().r, list.vertices[6].color.r, 0.5f / 255 + 1e-6f);
  // The last quad's indices and its batch's count go together with the vertex, or the list would
  // still name vertex 7.
  list.vertices.pop_back();
  list.indices.resize(list.indices.size() - 6);
  list.batches.back().indexCount -= 6;
  EXPECT_TRUE(batcher.Build(list).vertices) << "fewer vertices";
  EXPECT_EQ(batcher.Vertices().size(), list.vertices.size());
}

TEST(GlUiBatcher, IgnoresIndicesPastTheVerticesAndAnEmptyList) {
  UiDrawList list;
  GlUiBatcher batcher;
  batcher.Build(list);
  EXPECT_TRUE(batcher.Batches().empty());
  Quad(list, nullptr, 0, 1);
  // This is the middle corner of the second triangle. Triangles are judged one by one, so the
  // first half of the quad is still drawn.
  list.indices[4] = 99;  // damaged: no such vertex
  batcher.Build(list);
  EXPECT_EQ(batcher.Indices(), (std::vector<uint32_t>{0, 1, 2})) << "the damaged triangle is not drawn";
}

}  // namespace
}  // namespace tw
