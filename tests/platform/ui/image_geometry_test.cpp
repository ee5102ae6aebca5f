/*
 * Checks the triangles behind UI images, first as bare geometry and then as a finished draw list.
 * The geometry tests append bar, radial and sliced quads to a local mesh and compare its bounds,
 * area and texture coordinates with values worked out by hand. The draw tests build real elements
 * on a canvas, run a frame and read the combined list, which adds screen position, group alpha,
 * draw order and the atlas texture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sprite/sprite_atlas.h"
#include "platform/ui/opacity_group.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

// A 200 x 100 rect with its bottom-left corner at the origin.
const UiRect kRect{0, 0, 200, 100};

// The bounds start inside out, so the first vertex replaces both corners. A mesh without vertices
// leaves min greater than max.
struct Extent {
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
Extent ExtentOf(const UiMesh& mesh) {
  Extent e;
  for (const UiVertex& v : mesh.vertices) {
    e.min = {std::min(e.min.x, v.position.x), std::min(e.min.y, v.position.y)};
    e.max = {std::max(e.max.x, v.position.x), std::max(e.max.y, v.position.y)};
  }
  return e;
}

// The first flag of the range picks the horizontal axis and the second fills from the far end,
// right or top. Amounts above 1 count as 1.
TEST(ImageGeometry, BarFillsKeepTheirShareFromTheirOrigin) {
  struct Case {
    const char* name;
    FillRange range;
    Vector2 min, max;
  };
  const Case cases[] = {
      {"half from the left", {true, false, 0.5f}, {0, 0}, {100, 100}},
      {"half from the right", {true, true, 0.5f}, {100, 0}, {200, 100}},
      {"quarter from the bottom", {false, false, 0.25f}, {0, 0}, {200, 25}},
      {"quarter from the top", {false, true, 0.25f}, {0, 75}, {200, 100}},
      {"over-full clamps", {true, false, 1.5f}, {0, 0}, {200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiMesh mesh;
    AppendClipped(mesh, kRect, {}, FillKeep(kRect, c.range), Color::White());
    const Extent e = ExtentOf(mesh);
    ExpectNear(e.min, c.min);
    ExpectNear(e.max, c.max);
    // Bounds alone would miss a gap or an overlap inside the box, so the area must equal that of
    // the box too.
    EXPECT_NEAR(mesh.Area(), (c.max.x - c.min.x) * (c.max.y - c.min.y), 1e-2f);
  }
}

TEST(ImageGeometry, BarFillCutsTheTextureWithTheQuad) {
  UiMesh mesh;
  const UvRect uv{{0.2f, 0.4f}, {0.6f, 0.8f}};
  AppendClipped(mesh, kRect, uv, FillKeep(kRect, {true, false, 0.5f}), Color::White());
  // Vertices run bottom-left, bottom-right, top-right, top-left. Half of the u range 0.2 to 0.6
  // ends at 0.4, and v grows downwards, so the bottom edge has the larger value. The assertion
  // guards the indexing below.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Bottom-right corner of the kept half: halfway across in u, the sprite's bottom row in v.
  ExpectNear(mesh.vertices[1].uv, {0.4f, 0.8f});
  ExpectNear(mesh.vertices[3].uv, {0.2f, 0.4f});
}

TEST(ImageGeometry, NothingFilledGivesNoTriangles) {
  UiMesh mesh;
  AppendClipped(mesh, kRect, {}, FillKeep(kRect, {true, false, 0}), Color::White());
  AppendRadial360(mesh, kRect, {}, 0, true, Color::White());
  EXPECT_TRUE(mesh.indices.empty());
}

// The sweep is measured in shares of the rect, not in true degrees. An eighth must reach the
// corner (200, 100) and cover half of a 100 x 50 quadrant, 2500 units; a real 45 degree ray would
// meet the top edge at x = 150 and cover only 1250.
TEST(ImageGeometry, RadialFillSweepsFromTheTop) {
  struct Case {
    const char* name;
    float amount;
    bool clockwise;
    float share;
    Vector2 min, max;  // bounds of the covered region
  };
  const Case cases[] = {
      {"quarter clockwise is the top-right quadrant", 0.25f, true, 0.25f, {100, 50}, {200, 100}},
      {"quarter anticlockwise is the top-left quadrant", 0.25f, false, 0.25f, {0, 50}, {100, 100}},
      {"eighth clockwise reaches the top-right corner", 0.125f, true, 0.125f, {100, 50}, {200, 100}},
      {"half clockwise is the right half", 0.5f, true, 0.5f, {100, 0}, {200, 100}},
      {"three quarters", 0.75f, true, 0.75f, {0, 0}, {200, 100}},
      {"full", 1, true, 1, {0, 0}, {200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiMesh mesh;
    AppendRadial360(mesh, kRect, {}, c.amount, c.clockwise, Color::White());
    EXPECT_NEAR(mesh.Area(), c.share * kRect.width * kRect.height, 0.5f);
    const Extent e = ExtentOf(mesh);
    ExpectNear(e.min, c.min, 1e-2f);
    ExpectNear(e.max, c.max, 1e-2f);
  }
}

TEST(ImageGeometry, SlicedCornersKeepTheirSize) {
  UiMesh mesh;
  // A 30 x 30 sprite with 10 pixel borders stretched over 200 x 100.
  AppendSliced(mesh, kRect, {{0, 0}, {0.3f, 0.3f}}, {30, 30}, 10, 10, 10, 10, Color::White());
  // Nine cells in a 3 x 3 grid have four vertices each and share none, so cell n starts at index n
  // * 4 and the centre is cell 4. A border of 10 out of 30 pixels is 0.1 of the 0.3 uv range.
  ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
  // The first cell is the bottom-left corner: 10 x 10 in size, the sprite's bottom-left third.
  ExpectNear(mesh.vertices[0].position, {0, 0});
  ExpectNear(mesh.vertices[2].position, {10, 10});
  ExpectNear(mesh.vertices[0].uv, {0, 0.3f});
  ExpectNear(mesh.vertices[2].uv, {0.1f, 0.2f});
  // The centre cell stretches.
  ExpectNear(mesh.vertices[4 * 4].position, {10, 10});
  ExpectNear(mesh.vertices[4 * 4 + 2].position, {190, 90});
  EXPECT_NEAR(mesh.Area(), 200 * 100, 1e-2f);
}

TEST(ImageGeometry, SlicedBordersShrinkWhenTheRectIsTooSmall) {
  UiMesh mesh;
  // The left and right borders ask for 20 units in a rect only 10 wide. Unshrunk columns would
  // stick out or overlap, which the bounds and the area would show.
  AppendSliced(mesh, {0, 0, 10, 100}, {}, {30, 30}, 10, 10, 10, 10, Color::White());
  const Extent e = ExtentOf(mesh);
  ExpectNear(e.max, {10, 100});
  EXPECT_NEAR(mesh.Area(), 10 * 100, 1e-2f) << "no overlap between the left and right columns";
}

TEST(ImageGeometry, SlicedBarFillCutsThroughTheCells) {
  UiMesh mesh;
  // The cut at x = 100 falls inside the stretched centre column, so the left column stays whole,
  // the centre loses its right part and the right column goes entirely.
  AppendSliced(mesh, kRect, {}, {30, 30}, 10, 10, 10, 10, Color::White(), FillKeep(kRect, {true, false, 0.5f}));
  EXPECT_NEAR(mesh.Area(), 100 * 100, 1e-2f);
  EXPECT_NEAR(ExtentOf(mesh).max.x, 100, 1e-3f);
}

class ImageDrawTest : public UiTest {
 protected:
  ImageDrawTest() { canvas = MakeCanvas(); }
  // Runs a frame before handing out the list, so changes made to elements beforehand are in it.
  // After a further change a test has to call this again.
  const UiDrawList& Drawn() {
    Frame();
    return Ui().DrawList();
  }
  GameObject* canvas;
};

TEST_F(ImageDrawTest, HorizontalHalfFillCoversHalfTheWidthOnScreen) {
  UiImage* image = MakeImage(canvas, "Bar", {200, 100});
  image->SetFillMethod(FillMethod::Horizontal);
  image->SetFillAmount(0.5f);
  const UiDrawList& list = Drawn();
  ASSERT_EQ(list.vertices.size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (const UiVertex& v : list.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  // The 200 wide image is centred on x = 540 and spans 440 to 640; the kept left half ends at 540.
  EXPECT_NEAR(minX, 440, 1e-3f);
  EXPECT_NEAR(maxX, 540, 1e-3f);
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].texture, nullptr) << "no sprite: a plain colour quad";
}

TEST_F(ImageDrawTest, GroupAlphaMultipliesVertexColours) {
  GameObject* outer = MakeElement(canvas, "Outer", {400, 400});
  outer->AddComponent<OpacityGroup>()->SetAlpha(0.5f);
  GameObject* inner = MakeElement(outer, "Inner", {300, 300});
  inner->AddComponent<OpacityGroup>()->SetAlpha(0.5f);
  UiImage* image = MakeImage(inner, "Image", {100, 100});
  image->SetColor({1, 0.5f, 0.25f, 0.8f});
  const UiDrawList& list = Drawn();
  ASSERT_EQ(list.vertices.size(), 4u);
  for (const UiVertex& v : list.vertices) {
    // Both nested groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_NEAR(v.color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(v.color.g, 0.5f, 1e-5f) << "colour itself untouched";
  }
  outer->GetComponent<OpacityGroup>()->SetAlpha(0);
  EXPECT_TRUE(Drawn().vertices.empty()) << "a group at alpha 0 draws nothing";
}

TEST_F(ImageDrawTest, DrawOrderFollowsCanvasOrderThenTree) {
  // The front canvas gets its image before the other canvas has any, so creation order would put
  // blue first. Its order of 1 must place it last instead, and within a canvas a child follows its
  // parent.
  GameObject* front = MakeCanvas("Front", 1);
  MakeImage(front, "Top", {10, 10})->SetColor({0, 0, 1});
  MakeImage(canvas, "First", {10, 10})->SetColor({1, 0, 0});
  UiImage* second = MakeImage(canvas, "Second", {10, 10});
  second->SetColor({0, 1, 0});
  MakeImage(&second->GetGameObject(), "Child", {10, 10})->SetColor({1, 1, 0});
  const UiDrawList& list = Drawn();
  ASSERT_EQ(list.vertices.size(), 16u);
  const Color order[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}};
  // Each image is one quad of four vertices, so stepping by 4 reads the first vertex of each.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.vertices[static_cast<std::size_t>(i) * 4].color, order[i]) << i;
}

TEST_F(ImageDrawTest, ClosedDialogContentAtScaleZeroDrawsNothingVisible) {
  GameObject* content = MakeElement(canvas, "Content", {600, 600});
  MakeImage(content, "Body", {600, 600});
  // The effect is checked through pointer hits at the screen centre: at scale 0 the content covers
  // no area there, and back at scale 1 the same point hits.
  content->GetTransform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(Ui().IsPointerOverUi({540, 960}));
  content->GetTransform().SetLocalScale({1, 1, 1});
  EXPECT_TRUE(Ui().IsPointerOverUi({540, 960}));
}

TEST_F(ImageDrawTest, SpritesComeFromTheAtlas) {
  SpriteAtlas atlas;
  Image pixels(100, 50);
  atlas.AddImage("Wide", pixels);
  atlas.Build();
  Ui().SetSpriteAtlas(&atlas);
  UiImage* image = MakeImage(canvas, "Icon", {200, 200});
  image->SetSprite("Wide");
  image->SetPreserveAspect(true);
  const UiDrawList& list = Drawn();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].texture, &atlas.Texture());
  const Sprite& sprite = atlas.Get("Wide");
  // Vertex 3 is the top-left corner and vertex 1 the bottom-right, which pairs them with the
  // smallest and largest uv of the sprite.
  ExpectNear(list.vertices[3].uv, sprite.uvMin);
  ExpectNear(list.vertices[1].uv, sprite.uvMax);
  // 2:1 sprite in a square: full width, half height, centred.
  ExpectNear(list.vertices[0].position, {440, 910});
  ExpectNear(list.vertices[2].position, {640, 1010});
  // The atlas is a local that dies at the end of this body, before the fixture and its UI, so the
  // UI's pointer to it is cleared first.
  Ui().SetSpriteAtlas(nullptr);
}

}  // namespace
}  // namespace tw::test
