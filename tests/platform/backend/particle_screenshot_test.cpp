/*
 * Adds a magenta burst and a yellow comet to the toy island and looks for their colours at pixels
 * found by projecting world positions through the main camera. The burst's middle is sampled at
 * the same pixel before it exists, while it flies and after it is cleared, once in each GL
 * dialect. The last test sends the same burst to a NullRenderer, which checks gathering and layer
 * culling without GL. Seeds and time steps are fixed, so the particles do not depend on the
 * machine's speed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/fx/particle_system.h"
#include "platform/render/null_renderer.h"
#include "platform/sprite/png_writer.h"
#include "tests/platform/backend/frame_checks.h"
#include "tests/support/toy_island.h"

namespace tw {
namespace {

// Magenta appears nowhere on the island, so a magenta pixel can only be a particle.
constexpr Color kBurstColor{1.0f, 0.1f, 0.85f, 1.0f};

// The limits lie some way from the burst colour, so a slightly blended pixel still counts. Half
// blended with white, though, its green is 0.55 and it does not.
bool Magenta(Color c) { return c.r > 0.75f && c.b > 0.6f && c.g < 0.45f; }

// A puff of soft sprites bursting over the island's middle, with short trails.
ParticleSystem* AddBurst(Scene& scene, Vector3 at) {
  GameObject* o = scene.CreateObject("Burst");
  o->GetTransform().SetPosition(at);
  auto* ps = o->AddComponent<ParticleSystem>();
  ParticleSettings& s = ps->Settings();
  s.seed = 11;
  // With no steady emission and no loop, the 40 particles at time zero are all there will be.
  // Their three seconds of life outlast every test here, so none is missing because it grew old.
  s.emissionRate = 0;
  s.loop = false;
  s.bursts = {{0.0f, 40}};
  s.shape.type = ParticleShape::Sphere;
  s.shape.radius = 0.2f;
  s.startSpeed = MinMaxFloat{0.8f, 2.0f};
  s.startSize = MinMaxFloat{0.4f, 0.7f};
  s.startLifetime = 3.0f;
  s.startColor = MinMaxColor{kBurstColor};
  s.gravity = 0.1f;
  s.trail.enabled = true;
  s.trail.widthScale = 0.3f;
  ps->Play();
  return ps;
}

// One tiny, fast particle whose wide trail is what shows: a yellow streak along +x.
ParticleSystem* AddComet(Scene& scene, Vector3 at) {
  GameObject* o = scene.CreateObject("Comet");
  o->GetTransform().SetPosition(at);
  // A quarter turn about y points the emitter's forward axis, z, along +x, which the checks ahead
  // of and behind the head rely on.
  o->GetTransform().SetEulerAngles({0, 90, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ParticleSettings& s = ps->Settings();
  s.seed = 4;
  s.emissionRate = 0;
  s.shape.type = ParticleShape::Point;
  s.startSpeed = 5.0f;
  s.startSize = 0.05f;
  s.startLifetime = 3.0f;
  s.startColor = MinMaxColor{Color(1, 1, 0)};
  s.trail.enabled = true;
  s.trail.maxPoints = 12;
  s.trail.widthScale = 5.0f;
  // Emitted directly, so this effect needs neither a burst nor Play.
  ps->Emit(1);
  return ps;
}

bool Yellow(Color c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.35f; }

class ParticleScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(ParticleScreenshot, BurstIsDrawnWhereTheCameraPutsItsEmitter) {
  const bool gles = GetParam();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  HeadlessHost host(engine);
  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  host.SetGlContextFactory(std::make_unique<SdlOffscreenGlFactory>(gles));
  const Vector3 emitter = island.focus + Vector3{0, 2.0f, 0};
  Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  // Projected once and used for all three screenshots, which holds because the camera stays where
  // it is.
  const Vector3 screen = camera->WorldToScreenPoint(emitter);
  const Vector3 aside = camera->WorldToScreenPoint(emitter + Vector3{4.0f, 0, 0});
  auto at = [](const Image& image, Vector3 p) { return framecheck::At(image, p.x / 1080, p.y / 1920); };

  // A shot of the bare island first: it shows whether GL is to be had, and that the burst's pixel
  // is not magenta by itself.
  host.Advance(0.1);
  const ScreenshotResult before = host.Screenshot();
  if (!before.Ok()) GTEST_SKIP() << "no offscreen GL here: " << before.error;
  EXPECT_FALSE(Magenta(at(before.image, screen))) << "nothing magenta before the burst";

  ParticleSystem* burst = AddBurst(scene, emitter);
  ParticleSystem* comet = AddComet(scene, island.focus + Vector3{0.5f, 0.5f, -3.0f});
  host.Advance(0.3);
  const ScreenshotResult shot = host.Screenshot();
  ASSERT_TRUE(shot.Ok()) << shot.error;
  EXPECT_TRUE(WritePng(shot.image, gles ? "/tmp/tidewater_particles_gles.png" : "/tmp/tidewater_particles.png"));
  EXPECT_TRUE(Magenta(at(shot.image, screen))) << "the burst's middle, under its projected emitter";
  EXPECT_FALSE(Magenta(at(shot.image, aside))) << "four metres to the side is island, not burst";
  // The burst gives 40 billboards and the comet one; 30 leaves some room.
  EXPECT_GT(host.Composer().LastScene().particles.billboards.size(), 30u);
  EXPECT_FALSE(host.Composer().LastScene().particles.trails.empty());

  // The comet's head is a speck; the ribbon behind it is what is seen, and nothing ahead of it.
  const Vector3 head = comet->DrawList().billboards.at(0).position;
  EXPECT_TRUE(Yellow(at(shot.image, camera->WorldToScreenPoint(head - Vector3{0.2f, 0, 0})))) << "the trail";
  EXPECT_FALSE(Yellow(at(shot.image, camera->WorldToScreenPoint(head + Vector3{0.2f, 0, 0})))) << "ahead of it";

  // The sprite is soft: going out from the middle the magenta fades into what is behind it.
  int magenta = 0, faded = 0;
  // Samples 61 pixels in a row through the middle. A faded one fails the magenta limits but still
  // has more red and blue than green.
  for (int dx = -120; dx <= 120; dx += 4) {
    const Color c = at(shot.image, {screen.x + static_cast<float>(dx), screen.y, 0});
    magenta += Magenta(c);
    faded += !Magenta(c) && c.r > c.g + 0.15f && c.b > c.g + 0.1f;
  }
  EXPECT_GT(magenta, 3);
  EXPECT_GT(faded, 0) << "partly blended pixels around the puff";

  // The argument asks for live particles to be removed too. At 0.4 of their 3 seconds they would
  // otherwise still be in the picture.
  burst->Stop(true);
  host.Advance(0.1);
  const ScreenshotResult after = host.Screenshot();
  ASSERT_TRUE(after.Ok()) << after.error;
  EXPECT_FALSE(Magenta(at(after.image, screen))) << "a cleared burst leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(Dialects, ParticleScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

TEST(ParticleFrames, HeadlessFramesGatherAndCountParticlesWithoutDrawing) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  HeadlessHost host(engine);
  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  NullRenderer renderer;
  host.SetFrameRenderer(&renderer);
  ParticleSystem* burst = AddBurst(scene, island.focus + Vector3{0, 2.0f, 0});
  host.Advance(0.2);
  // The count takes in trails as well as billboards, so it must be above the 40 particles of the
  // burst.
  const std::size_t drawn = host.Composer().LastScene().ParticleCount();
  EXPECT_GT(drawn, 40u) << "forty billboards and their trails";
  EXPECT_EQ(renderer.LastParticleCount(), drawn);
  // The burst is still alive here, so a count of zero comes from the layer mask and not from its
  // age. The 1u keeps the shift into the top bit unsigned.
  burst->GetGameObject().SetLayer(31);
  Camera::Main()->SetCullingMask(~(1u << 31));
  host.Advance(0.1);
  EXPECT_EQ(renderer.LastParticleCount(), 0u) << "the camera does not see the effect's layer";
}

}  // namespace
}  // namespace tw
