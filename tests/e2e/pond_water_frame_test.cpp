// A pond's water as the player sees it, drawn offscreen: the same pond empty and ripe.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/sprite/png_writer.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using W = WholeFishPondController;

// Channels from 0 to 255, kept as int so that the test can add and subtract them with sign.
struct Rgb {
  int r, g, b;
};

// Maps a point on the 1080 by 1920 screen, whose y grows upward, to an image whose rows count from
// the top. In a 540 by 960 image, (540, 960) lands on column 270 and row 959 - 480 = 479. Nothing
// is clamped, so the point must lie inside the screen: x = 1080 would already be one column too
// far.
Rgb At(const tw::Image& image, tw::Vector3 screen) {
  const int x = static_cast<int>(screen.x / 1080.0f * static_cast<float>(image.width));
  const int y = image.height - 1 - static_cast<int>(screen.y / 1920.0f * static_cast<float>(image.height));
  const uint8_t* p = image.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

class PondWaterFrame : public ::testing::TestWithParam<tw::RenderQuality> {};

TEST_P(PondWaterFrame, ARipePondsWaterIsClearerThanTheSamePondEmpty) {
  // Set before the host makes its GL context, because SDL looks at these when it starts its video
  // and audio; the 1 replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::HeadlessHost host(engine);
  host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
  tw::RenderSystem::Current().Lighting().quality = GetParam();

  auto* pools = scene.CreateObject("PoolManager")->AddComponent<PoolManager>();
  pools->poolContent = scene.CreateObject("Ponds");
  tw::GameObject* object = scene.CreateObject("Pond_1", pools->poolContent);
  // The pond stays inactive until its type, section and water are in place, so nothing that runs
  // on activation meets a half-built pond.
  object->SetActive(false);
  object->AddComponent<W>()->type = ResourceType::PurpleFish;
  tw::GameObject* section = scene.CreateObject("Pool_0", scene.CreateObject(W::kContent, object));
  section->SetTag("SmallPool");
  auto* pool = section->AddComponent<PoolController>();
  tw::GameObject* mode = scene.CreateObject(W::kSectionMode, section);
  mode->GetTransform().SetLocalScale({1, 0.12f, 1});
  auto* water = mode->AddComponent<tw::MeshRenderer>();
  water->SetShape(tw::MeshShape::Water({6, 5}, 4, 4));
  water->SetColor(tw::Color::FromBytes(77, 160, 196));
  object->SetActive(true);

  tw::GameObject* eye = scene.CreateObject("Main Camera");
  eye->SetTag("MainCamera");
  auto* camera = eye->AddComponent<tw::Camera>();
  eye->GetTransform().SetPosition({0, 10, -5});
  eye->GetTransform().LookAt({0, 0, 0});

  host.Advance(0.2);
  const tw::ScreenshotResult empty = host.Screenshot();
  // The first frame doubles as the probe for GL: a machine without it skips, while a failure of
  // the second frame is a real one.
  if (!empty.Ok()) GTEST_SKIP() << "no offscreen GL here: " << empty.error;
  pool->Fry();
  host.Advance(1.0);
  const tw::ScreenshotResult ripe = host.Screenshot();
  ASSERT_TRUE(ripe.Ok()) << ripe.error;
  EXPECT_TRUE(tw::WritePng(ripe.image, "/tmp/tidewater_pond_ripe.png"));

  // The middle of the water, where no swimming fish passes.
  const tw::Vector3 middle = camera->WorldToScreenPoint({0, 0, 0});
  const Rgb before = At(empty.image, middle), after = At(ripe.image, middle);
  // From 77,160,196 to 90,190,220 the change is 13 + 30 + 24 = 67, just over the limit.
  const int change = std::abs(after.r - before.r) + std::abs(after.g - before.g) + std::abs(after.b - before.b);
  EXPECT_GT(change, 60) << "empty " << before.r << "," << before.g << "," << before.b << " ripe " << after.r << ","
                        << after.g << "," << after.b;
  // The sum above has no direction, so water that only darkened would pass it; this one needs
  // green and blue together to rise.
  EXPECT_GT(after.g + after.b, before.g + before.b + 40) << "ripe water is the clearer turquoise";
}

INSTANTIATE_TEST_SUITE_P(Looks, PondWaterFrame, ::testing::Values(tw::RenderQuality::Low, tw::RenderQuality::High),
                         [](const ::testing::TestParamInfo<tw::RenderQuality>& info) {
                           // Test names must be unique within the suite, so a third quality needs
                           // its own name here.
                           return info.param == tw::RenderQuality::High ? "High" : "Low";
                         });

}  // namespace
}  // namespace tidewater
