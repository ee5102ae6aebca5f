// The moment of a sale as a player sees it: the islander walks up to the first counter with fish
// in the bag and stays in sight in front of the stall while the goods fly to the shopkeeper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/driver/avatar_walker.h"
#include "commerce/shop_controller.h"
#include "economy/bag_manager.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/render_system.h"
#include "platform/sprite/png_writer.h"
#include "tests/support/opening.h"
#include "tests/support/test_assets.h"
#include "world/game_world.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

struct Box {
  int x0, y0, x1, y1;  // image pixels, rows from the top
};

// The islander's outline on screen: its feet to the top of its hat, a little wider than its arms.
Box IslanderOnScreen(const tw::Camera& camera, const tw::Image& frame, tw::Vector3 feet) {
  Box box{frame.width, frame.height, 0, 0};
  for (const tw::Vector3 corner : {tw::Vector3{-0.45f, 0, 0}, tw::Vector3{0.45f, 0, 0}, tw::Vector3{-0.45f, 1.7f, 0},
                                   tw::Vector3{0.45f, 1.7f, 0}}) {
    const tw::Vector3 p = camera.WorldToScreenPoint(feet + corner);
    const int x = static_cast<int>(p.x / 1080.0f * static_cast<float>(frame.width));
    const int y = frame.height - 1 - static_cast<int>(p.y / 1920.0f * static_cast<float>(frame.height));
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
  }
  return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, frame.width - 1),
          std::min(box.y1, frame.height - 1)};
}

// The islander's pixels in `box`: where the frame with it differs from the frame without it.
int IslanderPixels(const tw::Image& with, const tw::Image& without, const Box& box) {
  int count = 0;
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      const uint8_t* a = with.Pixel(x, y);
      const uint8_t* b = without.Pixel(x, y);
      count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48 ? 1 : 0;
    }
  }
  return count;
}

// An islander at the first counter with fish in the bag, `settle` seconds into the sale it
// started: walked there straight from the start, or round to the customers' side first.
struct Sale {
  explicit Sale(bool viaFront) : host(engine) {
    host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
    world.emplace(engine, tw::test::SourceAssets());
    engine.Scenes().LoadScene("Game");
    tw::test::ReadOpeningAndCloseSignIn();
    host.Advance(0.2);
    bag = BagManager::Instance();
    shop = app::AvatarWalker::FindNamed(*engine.ActiveScene(), "Shop_1");
    if (!bag || !shop) return;
    app::AvatarWalker walker;
    const auto walk = [&](tw::Vector3 goal, float radius) {
      for (int frame = 0; frame < 60 * 20 && !bag->IsSell(); ++frame) {
        if (walker.StepTowards(goal, radius)) return;
        host.Advance(1.0 / 60);
      }
    };
    if (viaFront) walk(shop->GetTransform().TransformPoint({0, 0, -3}), 0.5f);
    bag->AddBagItemNum(ResourceType::Clownfish, true, 12);
    walk(shop->GetTransform().Position(), app::AvatarWalker::kArriveRadius);
    walker.Stop();
    started = bag->IsSell();
    const int gold = bag->GoldCoinNum();
    host.Advance(0.15);  // the goods are in the air, no coin has come back yet
    inTheAir = started && bag->GoldCoinNum() == gold;
  }
  bool silent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
  tw::Engine engine;
  tw::HeadlessHost host;
  std::optional<GameWorld> world;
  BagManager* bag = nullptr;
  tw::GameObject* shop = nullptr;
  bool started = false, inTheAir = false;
};

// The stall must not hide the islander wherever the counter's volume lets a sale start: from the
// customers' side it stands in front of the counter, and from the side its head stays clear of
// the awning. The frame is the first one drawn, before anything in front could turn see-through.
TEST(SaleFrame, TheIslanderStaysInSightAtTheStallDuringASale) {
  for (const bool viaFront : {true, false}) {
    SCOPED_TRACE(viaFront ? "walked round to the front" : "walked straight from the start");
    Sale sale(viaFront);
    ASSERT_NE(sale.shop, nullptr);
    ASSERT_TRUE(sale.started) << "the walk reached the counter and a sale started";
    ASSERT_TRUE(sale.inTheAir);
    tw::GameObject& islander = Player::Instance()->GetGameObject();
    const tw::Vector3 local = sale.shop->GetTransform().InverseTransformPoint(islander.GetTransform().Position());
    if (viaFront) {
      EXPECT_LT(local.z, -0.05f - 0.25f) << "in front of the counter's face, not inside the stall";
    }

    tw::GameObject* model = islander.FindChild(Player::kMode);
    ASSERT_NE(model, nullptr);
    const tw::Camera* camera = tw::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // How much of the islander shows: with the stall standing, and with it gone (all of it).
    const auto shown = [&](const char* name) {
      const tw::ScreenshotResult with = sale.host.Screenshot();
      model->SetActive(false);
      const tw::ScreenshotResult without = sale.host.Screenshot();
      model->SetActive(true);
      if (!with.Ok() || !without.Ok()) return -1;
      EXPECT_TRUE(tw::WritePng(with.image, std::string("/tmp/tidewater_sale_") + name + ".png"));
      return IslanderPixels(with.image, without.image,
                            IslanderOnScreen(*camera, with.image, islander.GetTransform().Position()));
    };
    // The sun's shadow of the islander would count as the islander, and the stall's covers it.
    tw::RenderSystem::Current().Lighting().quality = tw::RenderQuality::Low;
    const int standing = shown(viaFront ? "front" : "side");
    if (standing < 0) GTEST_SKIP() << "no offscreen GL here";
    tw::GameObject* stall = sale.shop->FindChild("Stall");
    tw::GameObject* keeper = sale.shop->FindChild(ShopController::kMan);
    ASSERT_TRUE(stall && keeper);
    stall->SetActive(false);
    keeper->SetActive(false);
    const int whole = shown("alone");
    ASSERT_GT(whole, 1000) << "the islander is on screen";
    EXPECT_GE(standing, whole * 85 / 100) << "islander at " << local.x << ", " << local.z << " of the stall";
  }
}

}  // namespace
}  // namespace tidewater
