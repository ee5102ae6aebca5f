// Land on offer as a player sees it, drawn offscreen through the real renderer: an offered
// ground's outline lies where its square is, a ground waiting for plots looks unlike one waiting
// for gold, and a hidden ground stays open sea.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/key.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "tests/support/bound_stores.h"
#include "tests/support/opening.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/ground.h"
#include "world/guide_manager.h"

namespace tidewater {
namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
  float Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class LandFrameTest : public ::testing::Test {
 protected:
  LandFrameTest() : host(engine) {
    host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
    world.emplace(engine, tw::test::SourceAssets());
  }
  void Load() {
    engine.Scenes().LoadScene("Game");
    tw::test::ReadOpeningAndCloseSignIn();
  }
  ~LandFrameTest() override { engine.Scenes().UnloadAll(); }

  Ground& GroundNamed(int id) {
    const tw::GameObject* grounds = DataManager::Instance()->groundContent;
    tw::GameObject* o = grounds->FindChild("Ground_" + std::to_string(id));
    EXPECT_NE(o, nullptr) << id;
    return *o->GetComponent<Ground>();
  }

  // The mean colour of the frame over a ring of points of a ground's square, `inset` metres in
  // from its edges at the height of the outline, where it lies on the screen (the badge stands
  // over the middle, away from the ring).
  Rgb Ring(const tw::Image& frame, Ground& ground, float inset) const {
    const tw::Camera* camera = tw::Camera::Main();
    const tw::Vector3 centre = ground.GetTransform().Position() - tw::Vector3{0, 0.3f, 0};
    const float h = 4.0f - inset;
    Rgb sum;
    int n = 0;
    for (int i = 0; i < 64; ++i) {
      const float t = -h + 2 * h * static_cast<float>(i % 16) / 15.0f;
      const tw::Vector3 sides[] = {{t, 0, -h}, {t, 0, h}, {-h, 0, t}, {h, 0, t}};
      const tw::Vector3 p = camera->WorldToScreenPoint(centre + sides[i / 16]);
      const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      const uint8_t* c = frame.Pixel(x, y);
      sum.r += c[0];
      sum.g += c[1];
      sum.b += c[2];
      ++n;
    }
    EXPECT_GE(n, 16) << "ground " << ground.Id() << " lies on the screen";
    n = std::max(n, 1);
    return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
  }

  bool silent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;  // before the host opens a device
  tw::test::BoundStores stores;
  tw::Engine engine;
  tw::HeadlessHost host;
  std::optional<GameWorld> world;
};

// In the opening view: ground 5 waits for gold, as it does at the start; ground 4 beside it was
// saved as not offered yet; ground 6 is offered here while the player has too few plots for it.
TEST_F(LandFrameTest, AnOfferedGroundsOutlineLiesOnItsSquareAndSaysWhatItWaitsFor) {
  ASSERT_TRUE(
      stores.save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{{4, GroundData{GroundType::NotShow, 40}}})
          .Ok());
  Load();
  Ground& gold = GroundNamed(5);
  Ground& hidden = GroundNamed(4);
  Ground& plots = GroundNamed(6);
  host.Advance(0.2);
  ASSERT_EQ(gold.Type(), GroundType::NeedGold);
  ASSERT_EQ(hidden.Type(), GroundType::NotShow);
  plots.needPlotNum = 3;
  plots.UnlockGround();
  ASSERT_EQ(plots.Type(), GroundType::NeedPlotOfLand);
  host.Advance(0.5);
  // The interface stays out of the picture: only the world is looked at.
  engine.ActiveScene()->Find("Canvas")->SetActive(false);
  host.Advance(1.0 / 60);
  const tw::ScreenshotResult shot = host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << shot.error;

  // On the rim, a little inside the square's edges.
  const float rim = 0.35f;
  const Rgb goldRim = Ring(shot.image, gold, rim);
  const Rgb plotRim = Ring(shot.image, plots, rim);
  const Rgb sea = Ring(shot.image, hidden, rim);
  EXPECT_GT(goldRim.Distance(sea), 90) << "gold rim " << goldRim.r << "," << goldRim.g << "," << goldRim.b
                                       << " against the sea " << sea.r << "," << sea.g << "," << sea.b;
  EXPECT_GT(goldRim.r, goldRim.b + 60) << "a warm, golden rim";
  EXPECT_GT(plotRim.Distance(sea), 60) << "plot rim " << plotRim.r << "," << plotRim.g << "," << plotRim.b;
  EXPECT_GT(plotRim.Distance(goldRim), 60) << "waiting for plots looks unlike waiting for gold";
  // Inside the rim, the faint slab still tells the square from the sea round a hidden ground.
  EXPECT_GT(Ring(shot.image, gold, 1.2f).Distance(Ring(shot.image, hidden, 1.2f)), 30) << "the ghost slab";
}

// Buying the ground puts its outline away: the land grown in its place is what shows.
TEST_F(LandFrameTest, TheOutlineGoesOnceTheGroundIsBought) {
  Load();
  Ground& gold = GroundNamed(5);
  host.Advance(0.2);
  tw::GameObject* ghost = gold.GetGameObject().FindChild(Ground::kGhost);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->ActiveInHierarchy());
  gold.ChangeValue(gold.NewNum());
  EXPECT_EQ(gold.Type(), GroundType::Show) << "bought at once, as before";
  EXPECT_TRUE(ghost->ActiveInHierarchy()) << "the land grows into the outline";
  host.Advance(Ground::kShowTime + 0.05);
  EXPECT_FALSE(ghost->ActiveInHierarchy()) << "the grown land has replaced it";
}

}  // namespace
}  // namespace tidewater
