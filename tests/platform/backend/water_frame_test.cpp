// The sea of the full look, drawn offscreen: foam where the water meets what stands in it and a
// colour that follows the depth under the surface, while the low look keeps the plain water.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/sprite/png_writer.h"
#include "tests/platform/backend/frame_checks.h"

namespace tw {
namespace {

MeshRenderer* Part(Scene& scene, const char* name, const MeshShape& shape, Color colour, Vector3 at) {
  GameObject* o = scene.CreateObject(name);
  o->GetTransform().SetPosition(at);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetShape(shape);
  r->SetColor(colour);
  return r;
}

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

// A see-through sea around a block of land that rises out of it on the left, and a sandbank just
// under the surface on the right; the camera looks straight down on them.
class WaterFrame : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene& scene = engine_.Scenes().CreateRunningScene("Test");
    Part(scene, "Sea", MeshShape::Water({60, 60}, 30, 30), Color::FromBytes(40, 120, 190, 200), {})
        ->SetTransparent(true);
    Part(scene, "Land", MeshShape::Box({6, 2, 6}), Color::FromBytes(200, 180, 120), {-5, -1.5f, 0});
    Part(scene, "Bank", MeshShape::Tile({5, 5}, 0.4f), Color::FromBytes(220, 200, 150), {6, -0.6f, 0});
    GameObject* eye = scene.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->SetFieldOfView(50);
    camera->SetNearClipPlane(0.5f);
    camera->SetFarClipPlane(100);
    eye->GetTransform().SetPosition({0, 24, 0});
    eye->GetTransform().LookAt({0, 0, 0.01f});
    host_.SetGlContextFactory(std::make_unique<SdlOffscreenGlFactory>(GetParam()));
  }

  // The frame at `quality` and the colour of three points of the sea in it.
  struct Seen {
    Color coast, open, bank;
  };
  std::optional<Seen> Look(RenderQuality quality, const char* png) {
    RenderSystem::Current().Lighting().quality = quality;
    host_.Advance(0.05);
    const ScreenshotResult shot = host_.Screenshot();
    if (!shot.Ok()) {
      error_ = shot.error;
      return std::nullopt;
    }
    EXPECT_TRUE(WritePng(shot.image, png));
    Camera* camera = Camera::Main();
    auto at = [&](Vector3 p) {
      const Vector3 s = camera->WorldToScreenPoint(p);
      return framecheck::At(shot.image, s.x / 1080, s.y / 1920);
    };
    // Just off the land's right side; in open water below it; over the middle of the bank.
    return Seen{at({-1.85f, 0, 0}), at({0, 0, -9}), at({6, 0, 0})};
  }

  Engine engine_;
  HeadlessHost host_{engine_};
  std::string error_;
};

TEST_P(WaterFrame, TheFullLookFoamsAtTheCoastAndLightensOverShallowsWhereTheLowLookIsPlain) {
  const std::optional<Seen> low = Look(RenderQuality::Low, "/tmp/tidewater_water_low.png");
  if (!low) GTEST_SKIP() << "no offscreen GL here: " << error_;
  const std::optional<Seen> high = Look(RenderQuality::High, "/tmp/tidewater_water_high.png");
  ASSERT_TRUE(high);

  EXPECT_GT(Brightness(high->coast), Brightness(high->open) + 0.25f) << "a line of foam along the coast";
  EXPECT_GT(Brightness(high->coast), 0.8f) << "foam is near white";
  EXPECT_LT(std::abs(Brightness(low->coast) - Brightness(low->open)), 0.1f) << "the low look has no foam";
  EXPECT_GT(high->bank.g - high->open.g, 0.12f) << "the water over the bank is lighter and greener";
  EXPECT_GT(high->bank.g - low->bank.g, 0.03f) << "and more so than the plain water shows the bank";
}

TEST_P(WaterFrame, TheFirstFrameOfTheFullLookAlreadyHasItsShore) {
  // A screenshot of a run draws one frame with a new renderer: nothing before it drew heights.
  const std::optional<Seen> first = Look(RenderQuality::High, "/tmp/tidewater_water_first.png");
  if (!first) GTEST_SKIP() << "no offscreen GL here: " << error_;
  EXPECT_GT(Brightness(first->coast), Brightness(first->open) + 0.25f) << "foam along the coast";
  EXPECT_GT(first->bank.g - first->open.g, 0.12f) << "the water over the bank is lighter and greener";
}

TEST_P(WaterFrame, HeightsDrawnFromAnotherViewAreDrawnAgainForThisOne) {
  // First open sea off to the right, then the coast: the first view's heights hold no land.
  Transform& eye = Camera::Main()->GetTransform();
  eye.SetPosition({22, 24, 0});
  eye.LookAt({22, 0, 0.01f});
  if (!Look(RenderQuality::High, "/tmp/tidewater_water_away.png")) GTEST_SKIP() << "no offscreen GL here: " << error_;
  eye.SetPosition({0, 24, 0});
  eye.LookAt({0, 0, 0.01f});
  const std::optional<Seen> back = Look(RenderQuality::High, "/tmp/tidewater_water_back.png");
  ASSERT_TRUE(back);
  EXPECT_GT(Brightness(back->coast), Brightness(back->open) + 0.25f) << "foam along the coast";
}

INSTANTIATE_TEST_SUITE_P(Dialects, WaterFrame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

}  // namespace
}  // namespace tw
