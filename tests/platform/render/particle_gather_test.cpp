/*
 * Checks what RenderSystem::Gather puts into a SceneDrawList for particle systems: which systems
 * count, how their billboards are ordered, how a material tints billboards and trails, and how
 * copying or destroying an object changes the set of sources. Tests build systems with a known
 * number of particles, gather through the fixture's camera and read the list back. The last one
 * hands the list to a NullRenderer and reads its count.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/input/screen.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_system.h"

namespace tw {
namespace {

// A camera at the origin looking along +z; effects hold still particles where they stand, so what
// is gathered depends only on which systems and where.
class ParticleGatherTest : public ::testing::Test {
 protected:
  void SetUp() override { camera = scene.CreateObject("Camera")->AddComponent<Camera>(); }

  // With no emission rate, the particles come only from Emit, so the count is exact. The long
  // lifetime keeps them from expiring during a test, and the fixed seed makes runs repeatable.
  // Emit comes after the settings so that the particles start with them; a caller that needs other
  // settings passes a count of 0 and emits later.
  ParticleSystem* Effect(const char* name, Vector3 at, int count, Color color = Color::White()) {
    GameObject* o = scene.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    ParticleSettings& s = ps->Settings();
    s.seed = 3;
    s.emissionRate = 0;
    s.shape.type = ParticleShape::Point;
    s.startSpeed = 0.0f;
    s.startLifetime = 100.0f;
    s.startColor = MinMaxColor{color};
    ps->Emit(count);
    return ps;
  }

  SceneDrawList Gather() {
    SceneDrawList list;
    RenderSystem::Current().Gather(camera->View(), list);
    return list;
  }

  // Must be declared before the scene, since members are initialised in order and the reference
  // below is taken from this engine.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  Camera* camera = nullptr;
};

TEST_F(ParticleGatherTest, OnlyEnabledSystemsOnActiveObjectsInTheCullingMaskAreGathered) {
  Effect("Splash", {0, 0, 10}, 3);
  ParticleSystem* sparkle = Effect("Sparkle", {1, 0, 10}, 4);
  sparkle->GetGameObject().SetLayer(7);
  Effect("Hidden", {-1, 0, 10}, 5)->GetGameObject().SetActive(false);
  ParticleSystem* off = Effect("Off", {0, 1, 10}, 6);
  off->SetEnabled(false);
  struct Case {
    uint32_t mask;
    std::size_t billboards;
  };
  // The full mask gives 3 + 4 = 7, leaving out the 5 hidden and 6 switched-off particles. Bit 0
  // picks Splash, which stays on the default layer, and bit 7 picks Sparkle alone.
  for (const Case c : {Case{0xFFFFFFFFu, 7}, Case{1u, 3}, Case{1u << 7, 4}, Case{0, 0}}) {
    camera->SetCullingMask(c.mask);
    EXPECT_EQ(Gather().particles.billboards.size(), c.billboards) << "mask " << c.mask;
  }
  camera->SetCullingMask(0xFFFFFFFFu);
  off->SetEnabled(true);
  off->Emit(2);  // switching a system off clears it; what it emits afterwards shows
  // 3 + 4 + 2 = 9: the six particles emitted before the switch-off do not come back.
  EXPECT_EQ(Gather().particles.billboards.size(), 9u);
}

TEST_F(ParticleGatherTest, BillboardsAreOrderedFarToNearAcrossSystemsAndCulledOutsideTheView) {
  // Created in an order that is not the depth order, so the result holds only if billboards are
  // sorted across systems and not just within each one.
  Effect("Near", {0, 0, 5}, 1, Color(1, 0, 0));
  Effect("Far", {0, 0, 20}, 1, Color(0, 1, 0));
  Effect("Middle", {0.5f, 0, 10}, 2, Color(0, 0, 1));
  Effect("Behind", {0, 0, -5}, 3);
  const SceneDrawList list = Gather();
  ASSERT_EQ(list.particles.billboards.size(), 4u) << "the effect behind the camera is left out";
  const float depths[] = {20, 10, 10, 5};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(list.particles.billboards[i].position.z, depths[i]) << i;
  EXPECT_EQ(list.particles.billboards.front().color, Color(0, 1, 0));
  EXPECT_EQ(list.particles.billboards.back().color, Color(1, 0, 0));
  EXPECT_EQ(list.ParticleCount(), 4u);
}

TEST_F(ParticleGatherTest, TrailsFollowTheirSwitchAndColourMaterialsTint) {
  // Starts with no particles, because speed, trail and material are set below before anything is
  // emitted.
  ParticleSystem* comet = Effect("Comet", {0, 0, 10}, 0, Color(1, 1, 1, 0.5f));
  ParticleSettings& s = comet->Settings();
  s.startSpeed = 4.0f;
  s.trail.enabled = true;
  s.trail.minVertexDistance = 0.01f;
  s.material = "#FF800080";
  comet->Emit(2);
  // A quarter of a second at speed 4 moves each particle one unit, far beyond the 0.01 spacing
  // that the trail needs between its points.
  engine.Advance(0.25);
  SceneDrawList list = Gather();
  ASSERT_EQ(list.particles.billboards.size(), 2u);
  EXPECT_FALSE(list.particles.trails.empty());
  // The material #FF800080 multiplies the particle's white at half alpha: green becomes 128/255,
  // blue 0, and alpha 0.5 * 128/255, about 0.25.
  const Color c = list.particles.billboards[0].color;
  EXPECT_NEAR(c.r, 1.0f, 1e-3f);
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-3f);
  EXPECT_NEAR(c.b, 0.0f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f * 128 / 255.0f, 1e-3f) << "the material's alpha multiplies the particle's";
  for (const TrailSegment& t : list.particles.trails) EXPECT_NEAR(t.toColor.b, 0.0f, 1e-3f) << "trails are tinted too";

  s.trail.enabled = false;
  s.material = "SeaFoam";  // not a colour: drawn in the particles' own colours
  // Drops the two earlier particles and so leaves exactly one to find, emitted under the new
  // settings.
  comet->Clear();
  comet->Emit(1);
  list = Gather();
  ASSERT_EQ(list.particles.billboards.size(), 1u);
  EXPECT_TRUE(list.particles.trails.empty());
  EXPECT_EQ(list.particles.billboards[0].color, Color(1, 1, 1, 0.5f));
}

TEST_F(ParticleGatherTest, CopiesRegisterOnTheirOwnAndDestroyedSystemsLeave) {
  ParticleSystem* original = Effect("Puff", {0, 0, 10}, 1);
  RenderSystem& render = RenderSystem::Current();
  EXPECT_EQ(render.ParticleSourceCount(), 1u);
  GameObject* copy = scene.Instantiate(original->GetGameObject());
  copy->GetComponent<ParticleSystem>()->Emit(2);
  EXPECT_EQ(render.ParticleSourceCount(), 2u);
  // One from the original and two from the copy: the copy does not bring along the particle that
  // the original had already emitted.
  EXPECT_EQ(Gather().particles.billboards.size(), 3u);
  Scene::Destroy(&original->GetGameObject());
  // Lets a frame pass after Destroy before counting; only the copy's two particles remain.
  engine.Frame(1.0f / 60);
  EXPECT_EQ(render.ParticleSourceCount(), 1u);
  EXPECT_EQ(Gather().particles.billboards.size(), 2u);
}

TEST_F(ParticleGatherTest, TheHeadlessRendererCountsParticlesItDoesNotDraw) {
  Effect("Splash", {0, 0, 10}, 3);
  NullRenderer renderer;
  const SceneDrawList list = Gather();
  renderer.BeginFrame(1080, 1920, Color::Black());
  renderer.DrawScene(list, camera->View());
  renderer.EndFrame();
  EXPECT_EQ(renderer.LastParticleCount(), 3u);
  // The count is still readable after EndFrame and goes back to zero at the next BeginFrame, even
  // when no scene is drawn.
  renderer.BeginFrame(1080, 1920, Color::Black());
  EXPECT_EQ(renderer.LastParticleCount(), 0u) << "each frame counts afresh";
}

}  // namespace
}  // namespace tw
