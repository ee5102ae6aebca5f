// Occlusion baked where shapes meet the ground: what each kind of mesh gets.
#include "platform/render/mesh_occlusion.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/render_system.h"

namespace tw {
namespace {

// The occlusion of the darkest and brightest vertex at a height, over the side faces only.
struct Range {
  // Starts inside out, so the first matching vertex replaces both ends. If no vertex matches, low
  // stays 2 and high stays -1, and the wall test fails instead of passing on nothing.
  float low = 2, high = -1;
};
Range SideOcclusionAt(const MeshData& mesh, float y) {
  Range r;
  for (const MeshVertex& v : mesh.vertices) {
    // The height must match within 1e-4. The normal check drops the top and bottom caps, whose
    // rims lie at the same heights as the ends of the side faces.
    if (std::abs(v.position.y - y) > 1e-4f || std::abs(v.normal.y) > 0.5f) continue;
    r.low = std::min(r.low, v.occlusion);
    r.high = std::max(r.high, v.occlusion);
  }
  return r;
}

TEST(MeshOcclusion, WallsDarkenTowardsTheirFootAndOnlyOverTheirLowerPart) {
  const struct {
    const char* name;
    MeshData mesh;
    float height;
  } cases[] = {
      {"short crate", MeshFactory::Box({1, 0.5f, 1}), 0.5f},
      {"tall wall", MeshFactory::Box({4, 3, 0.4f}), 3},
      {"trunk", MeshFactory::Cylinder(0.2f, 2.5f, 8), 2.5f},
  };
  // Each case is copied because baking writes into the mesh and the table is const.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    BakeGroundOcclusion(c.mesh);
    const Range foot = SideOcclusionAt(c.mesh, 0);
    const Range top = SideOcclusionAt(c.mesh, c.height);
    EXPECT_FLOAT_EQ(foot.low, kFootOcclusion);
    EXPECT_FLOAT_EQ(foot.high, kFootOcclusion) << "the whole foot, all the way round";
    EXPECT_FLOAT_EQ(top.low, 1);
  }
}

TEST(MeshOcclusion, FacesTurnedToTheGroundAreDarkerThanTheFootAndFlatGroundIsLeftAlone) {
  MeshData box = MeshFactory::Box({1, 1, 1});
  BakeGroundOcclusion(box);
  for (const MeshVertex& v : box.vertices) {
    // Side faces have a normal.y near 0, so they meet neither branch; only the underside and the
    // top are judged here.
    if (v.normal.y < -0.9f) {
      EXPECT_LT(v.occlusion, kFootOcclusion);
    } else if (v.normal.y > 0.9f) {
      EXPECT_FLOAT_EQ(v.occlusion, 1);
    }
  }
  MeshData tile = MeshFactory::Tile({6, 6}, 0.4f, 1);
  BakeGroundOcclusion(tile);
  for (const MeshVertex& v : tile.vertices) EXPECT_FLOAT_EQ(v.occlusion, 1);
}

TEST(MeshOcclusion, ShapeMeshesBakeItOnceAndOnlyStandingShapesCastShadows) {
  Engine engine;
  RenderSystem& render = RenderSystem::Current();
  const struct {
    MeshShape shape;
    bool casts;
    bool occluded;
  } cases[] = {
      {MeshShape::Box({1, 2, 1}), true, true},
      {MeshShape::Sphere(0.5f), true, true},
      {MeshShape::Tile({4, 4}, 0.5f), false, false},
      {MeshShape::Water({10, 10}, 4, 4), false, false},
  };
  for (const auto& c : cases) {
    const MeshData* mesh = render.Mesh(render.ShapeMesh(c.shape));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->castsShadow, c.casts) << static_cast<int>(c.shape.kind);
    // One vertex below 1 is enough to count as occluded, so the flat shapes pass only if every
    // vertex was left at 1 or above.
    const bool occluded =
        std::any_of(mesh->vertices.begin(), mesh->vertices.end(), [](const MeshVertex& v) { return v.occlusion < 1; });
    EXPECT_EQ(occluded, c.occluded) << static_cast<int>(c.shape.kind);
  }
}

}  // namespace
}  // namespace tw
