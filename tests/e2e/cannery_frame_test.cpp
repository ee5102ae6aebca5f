// The cannery as the player sees it from its hall, drawn offscreen through the real renderer:
// the roof gives way to the hall behind it, and the fish stacked on the shelf are on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "commerce/cannery_builder.h"
#include "commerce/cannery_controller.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/render/render_system.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "services/camera_manager.h"
#include "tests/support/opening.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

struct Rgb {
  int r, g, b;
};

// The frame's pixel under a screen point (pixels, origin bottom-left, as the camera projects).
Rgb At(const tw::Image& frame, tw::Vector3 screen) {
  const int px = static_cast<int>(screen.x);
  const int py = frame.height - 1 - static_cast<int>(screen.y);
  const uint8_t* p = frame.Pixel(px, py);
  return {p[0], p[1], p[2]};
}

// The mean colour of the 13x13 pixels round a screen point: a heap of fish, not the seam between two.
Rgb Around(const tw::Image& frame, tw::Vector3 screen) {
  Rgb sum{0, 0, 0};
  int n = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const Rgb c = At(frame, screen + tw::Vector3{static_cast<float>(dx), static_cast<float>(dy), 0});
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
      ++n;
    }
  }
  return {sum.r / n, sum.g / n, sum.b / n};
}

TEST(CanneryFrame, FromTheHallThePurpleFishOnTheShelfAreInViewAndTheRoofGivesWay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::PrefsStore* previousPrefs = tw::PrefsStore::Bind(&prefs);
  tw::SaveFile* previousSave = tw::SaveFile::Bind(&save);
  tw::OrderedMap<int, GroundData> grounds;
  grounds.Set(8, {GroundType::Show, 0});
  grounds.Set(13, {GroundType::Show, 0});
  ASSERT_TRUE(save.Save(Key::groundData, grounds).Ok());
  PlayerPrefsUtils::SetDictionary(Key::factoryFish, tw::OrderedMap<ResourceType, int>{{ResourceType::PurpleFish, 30}});
  {
    tw::Engine engine;
    tw::HeadlessHost host(engine);
    host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
    GameWorld world(engine, tw::test::SourceAssets());
    engine.Scenes().LoadScene("Game");
    tw::test::ReadOpeningAndCloseSignIn();
    host.Advance(0.6);
    CanneryController* cannery = CanneryController::Instance();
    ASSERT_NE(cannery, nullptr);
    ASSERT_TRUE(cannery->IsRestored());
    const tw::Camera* camera = tw::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Where the roof's top lies: with the roof in view it is roof blue there.
    const tw::Vector3 roof = cannery->GetTransform().TransformPoint({0.5f, 2.98f, 1.3f});
    const tw::GameObject* pile = cannery->fishContent->Child(0);

    // From the island's own view the hall is far off screen; from the hall it fills the top.
    cannery->EnterHall();
    host.Advance(2.5);
    // In the full look, shadows and all: the sun reaches the shelf over the hall's low front walls.
    tw::RenderSystem::Current().Lighting().quality = tw::RenderQuality::High;
    const tw::ScreenshotResult shot = host.Screenshot();
    if (!shot.Ok()) GTEST_SKIP() << shot.error;
    const tw::Vector3 fishAt =
        camera->WorldToScreenPoint(pile->GetTransform().Position() + tw::Vector3{0, 2.5f * 0.12f, 0});
    ASSERT_GT(fishAt.y, 1920 * 0.5f) << "the shelf stands above the dialog";
    const Rgb fish = Around(shot.image, fishAt);
    EXPECT_GT(fish.b, fish.g + 30) << "purple fish: " << fish.r << "," << fish.g << "," << fish.b;
    EXPECT_GT(fish.r, fish.g + 10) << "purple fish: " << fish.r << "," << fish.g << "," << fish.b;
    EXPECT_GT(fish.b, 75) << "purple fish in the sun, not dark in a wall's shadow: " << fish.r << "," << fish.g << ","
                          << fish.b;
    // The roof gives way to the grey hall behind it.
    const Rgb inside = At(shot.image, camera->WorldToScreenPoint(roof));
    EXPECT_LT(std::abs(inside.r - inside.b), 40)
        << "the hall, not the roof: " << inside.r << "," << inside.g << "," << inside.b;

    // Leaving the hall gives the view back, and the roof returns over the machine.
    Player::Instance()->QuitFactory();
    host.Advance(2.5);
    EXPECT_TRUE(camera->CullingMask() >> CameraManager::kIndoorLayer & 1u);
  }
  tw::SaveFile::Bind(previousSave);
  tw::PrefsStore::Bind(previousPrefs);
}

}  // namespace
}  // namespace tidewater
