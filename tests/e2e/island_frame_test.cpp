// The island scene as a player sees it: the island under its HUD, drawn through the real renderer
// in a window and offscreen, and checked where the layout puts things.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "meta/dialog_dim.h"
#include "meta/hud.h"
#include "meta/ui_manager.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/camera/camera.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/render_system.h"
#include "platform/sprite/png_writer.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/opening.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/ground.h"
#include "world/guide_manager.h"

namespace {

using tidewater::GameWorld;
using tidewater::HudLayout;

struct Rgb {
  int r, g, b;
};

// The pixel at a point of the 1080x1920 reference layout (origin bottom-left), in a frame of any size.
Rgb At(const tw::Image& frame, float x, float y) {
  const int px = static_cast<int>(x / 1080.0f * static_cast<float>(frame.width));
  const int py = frame.height - 1 - static_cast<int>(y / 1920.0f * static_cast<float>(frame.height));
  const uint8_t* p = frame.Pixel(px, py);
  return {p[0], p[1], p[2]};
}

// A fresh start opens the tutorial's conversation over the island and the day's sign-in after it;
// these checks look past both.
void CloseOpeningConversation() { tw::test::ReadOpeningAndCloseSignIn(); }

constexpr float kOpenGrounds = 57;

// A store of its own for each frame test, holding the island's progress the bar should show.
struct ProgressStore {
  ProgressStore() : previous(tw::PrefsStore::Bind(&store)) {
    EXPECT_TRUE(store.SetInt(tidewater::Key::unlockProgress, static_cast<int>(kOpenGrounds)).Ok());
  }
  ~ProgressStore() { tw::PrefsStore::Bind(previous); }
  tw::PrefsStore store;
  tw::PrefsStore* previous;
};

void ExpectIslandFrame(const tw::Image& frame) {
  ASSERT_FALSE(frame.Empty());
  // Sky at the top: light and blue.
  const Rgb sky = At(frame, 540, 1880);
  EXPECT_GT(sky.b, 200);
  EXPECT_GT(sky.b, sky.r);

  // The land-unlock bar with 57 of the 95 grounds open: green up to 60 %, the dark track after it.
  const float barY = HudLayout::kBarY;
  const float fill = kOpenGrounds / 95.0f;
  const Rgb filled = At(frame, HudLayout::kBarX + HudLayout::kBarWidth * fill * 0.25f, barY - 8);
  const Rgb empty = At(frame, HudLayout::kBarX + HudLayout::kBarWidth * (fill + 0.2f), barY);
  EXPECT_GT(filled.g, filled.r + 40) << "filled part " << filled.r << "," << filled.g << "," << filled.b;
  EXPECT_GT(filled.g, filled.b + 40);
  EXPECT_LT(empty.r + empty.g + empty.b, 200) << "track " << empty.r << "," << empty.g << "," << empty.b;

  // The gold coin of the counter, top left.
  const Rgb coin = At(frame, 40 + 56 - 28, 1920 - 90);  // left of the star, on the gold
  EXPECT_GT(coin.r, 180);
  EXPECT_GT(coin.g, 120);
  EXPECT_LT(coin.b, 90);

  // The bar's label ("Island 60.00%") is drawn in white over its middle.
  int white = 0;
  for (float x = HudLayout::kBarX + HudLayout::kBarWidth * 0.3f; x < HudLayout::kBarX + HudLayout::kBarWidth * 0.7f;
       x += 2) {
    for (float y = barY - 12; y < barY + 12; y += 2) {
      const Rgb c = At(frame, x, y);
      white += c.r > 220 && c.g > 220 && c.b > 220 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 40) << "the land bar's label";
}

// The main island with its progress, drawn offscreen, `settle` seconds after its opening
// conversation was closed.
struct OffscreenIsland {
  explicit OffscreenIsland(double settle) : host(engine) {
    host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
    world.emplace(engine, tw::test::SourceAssets());
    engine.Scenes().LoadScene("Game");
    CloseOpeningConversation();
    host.Advance(settle);
  }
  bool silent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;  // before the host opens a device
  ProgressStore progress;
  tw::Engine engine;
  tw::HeadlessHost host;
  std::optional<GameWorld> world;
};

TEST(IslandFrame, TheIslandAndItsHudOffscreen) {
  OffscreenIsland island(0.25);
  tw::HeadlessHost& host = island.host;
  const tw::ScreenshotResult shot = host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << shot.error;
  EXPECT_EQ(shot.image.width, 1080);
  EXPECT_EQ(shot.image.height, 1920);
  ExpectIslandFrame(shot.image);
}

// A badge over the island never shows through the HUD's dialogs: with the settings dialog open,
// the place where a ground's price badge stood shows the dialog (the fault read as "Music costs
// 40").
TEST(IslandFrame, ADialogCoversTheBadgesOverTheIsland) {
  OffscreenIsland island(0.5);
  tw::HeadlessHost& host = island.host;
  // The offered ground's badge nearest the middle of the screen, where the dialog opens.
  const tw::Camera* camera = tw::Camera::Main();
  ASSERT_NE(camera, nullptr);
  std::optional<tw::Vector3> badge;
  const tw::GameObject* grounds = tidewater::DataManager::Instance()->groundContent;
  for (int i = 0; i < grounds->ChildCount(); ++i) {
    const tw::GameObject* b = grounds->Child(i)->FindChild({tidewater::Ground::kCanvas, tidewater::Ground::kGoldBadge});
    if (!b || !b->ActiveInHierarchy()) continue;
    const tw::Vector3 p = camera->WorldToScreenPoint(b->GetTransform().Position());
    const auto off = [](tw::Vector3 q) { return std::abs(q.x - 540) + std::abs(q.y - 960); };
    if (!badge || off(p) < off(*badge)) badge = p;
  }
  ASSERT_TRUE(badge.has_value());
  const tw::ScreenshotResult before = host.Screenshot();
  if (!before.Ok()) GTEST_SKIP() << before.error;
  const Rgb shown = At(before.image, badge->x, badge->y);
  EXPECT_LT(shown.r + shown.g + shown.b, 250) << "the badge's dark panel is on screen";

  tidewater::UiManager::Instance()->ShowSettingDialog();
  host.Advance(1.0);
  const tw::ScreenshotResult open = host.Screenshot();
  ASSERT_TRUE(open.Ok()) << open.error;
  const Rgb covered = At(open.image, badge->x, badge->y);
  EXPECT_GT(covered.r + covered.g + covered.b, 500)
      << "the dialog's panel, not the badge: " << covered.r << "," << covered.g << "," << covered.b;
}

// The island behind an open dialog is shaded once, by the one dim layer: darker than without the
// dialog, and no darker again when a second dialog opens over the first.
TEST(IslandFrame, OneDimShadesTheIslandBehindTheDialogs) {
  OffscreenIsland island(0.5);
  tw::HeadlessHost& host = island.host;
  // The left edge beside the panels, between the HUD's counters and its bottom buttons.
  const auto brightness = [](const tw::Image& frame) {
    double sum = 0;
    int n = 0;
    for (float y = 500; y < 1450; y += 16) {
      for (float x = 20; x < 110; x += 8) {
        const Rgb c = At(frame, x, y);
        sum += c.r + c.g + c.b;
        ++n;
      }
    }
    return sum / n;
  };
  const tw::ScreenshotResult clear = host.Screenshot();
  if (!clear.Ok()) GTEST_SKIP() << clear.error;
  tidewater::UiManager* ui = tidewater::UiManager::Instance();
  ui->ShowSettingDialog();
  host.Advance(1.0);
  const tw::ScreenshotResult one = host.Screenshot();
  ASSERT_TRUE(one.Ok()) << one.error;
  ui->ShowDailyTaskDialog();
  host.Advance(1.0);
  const tw::ScreenshotResult two = host.Screenshot();
  ASSERT_TRUE(two.Ok()) << two.error;
  EXPECT_TRUE(tw::WritePng(two.image, "/tmp/tidewater_dimmed.png"));

  const double base = brightness(clear.image);
  ASSERT_GT(base, 150) << "the island is lit at the edge";
  EXPECT_NEAR(brightness(one.image) / base, 1 - tidewater::DialogDim::kAlpha, 0.05) << "shaded by the dim";
  EXPECT_NEAR(brightness(two.image) / base, 1 - tidewater::DialogDim::kAlpha, 0.05) << "and only once for two";

  ui->HideDailyTaskDialog();
  ui->HideSettingDialog();
  host.Advance(1.0);
  const tw::ScreenshotResult after = host.Screenshot();
  ASSERT_TRUE(after.Ok()) << after.error;
  EXPECT_NEAR(brightness(after.image) / base, 1.0, 0.05) << "the island comes back when they close";
}

// The crossing is a scene of its own: the boat under sail on the open sea with the islander
// aboard, the main island's green land ahead.
TEST(IslandFrame, TheBoatCrossesTheSeaBetweenTheIslands) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tw::Engine engine;
  tw::HeadlessHost host(engine);
  host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("GuideLoading");
  host.Advance(1.8);  // the gangway is in and the boat is halfway over
  const tw::ScreenshotResult shot = host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << shot.error;
  const tw::GameObject* boat = engine.ActiveScene()->Find("Boat");
  ASSERT_NE(boat, nullptr);
  const tw::Vector3 at = tw::Camera::Main()->WorldToScreenPoint(boat->GetTransform().Position());
  // Around the boat: its pale sail and its wooden hull and deck.
  int sail = 0, hull = 0;
  for (float y = at.y - 150; y < at.y + 450; y += 4) {
    for (float x = at.x - 300; x < at.x + 300; x += 4) {
      if (x < 0 || x >= 1080 || y < 0 || y >= 1920) continue;
      const Rgb c = At(shot.image, x, y);
      if (c.r > 150 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12) ++sail;
      if (c.r > 110 && c.r > c.g + 30 && c.g > c.b + 10 && c.b < 110) ++hull;
    }
  }
  EXPECT_GT(sail, 100);
  EXPECT_GT(hull, 100);
  // Ahead, in the upper half: the main island's grass.
  int grass = 0;
  for (float y = 960; y < 1900; y += 4) {
    for (float x = 0; x < 1080; x += 4) {
      const Rgb c = At(shot.image, x, y);
      grass += c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40 ? 1 : 0;
    }
  }
  EXPECT_GT(grass, 300) << "the main island ahead";
  const Rgb sea = At(shot.image, 60, 400);
  EXPECT_GT(sea.b, sea.r + 60) << "sea beside the boat";
  host.Advance(3.0);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game") << "landed";
}

TEST(IslandFrame, GoodsAndCoinsFlyIntoTheHudOfTheIsland) {
  tw::Engine engine;
  tw::HeadlessHost host(engine);
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("Game");
  host.Advance(0.1);
  tidewater::UiManager* ui = tidewater::UiManager::Instance();
  tidewater::BagManager* bag = tidewater::BagManager::Instance();
  ASSERT_TRUE(ui && bag);
  tw::LogCapture log;
  const int before = bag->GoldCoinNum();
  ui->CreateDropResources({1.7f, 0.6f, -1.0f}, bag->GoldTarget()->GetTransform().Position(),
                          tidewater::ResourceType::GoldCoin, {}, {}, 5, 2, true, 10);
  ui->PlayFlyGold(30);
  host.Advance(3.0);
  EXPECT_EQ(bag->GoldCoinNum(), before + 40);
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("cannot be copied"), std::string::npos) << line;
  }
}

// At the full look the sea is deep blue over the sandbanks of grounds far from the land and
// turquoise only over the shelf round bought land (the fault: every sandbank lay just under the
// surface, so the whole sea read light cyan). The offered grounds' ghosts are hidden here so that
// the sea beside the land shows.
TEST(IslandFrame, AtTheHighLookTheSeaIsDeepAwayFromTheLandAndShallowOnlyRoundIt) {
  OffscreenIsland island(0.5);
  tw::RenderSystem::Current().Lighting().quality = tw::RenderQuality::High;
  struct Square {
    tw::Vector3 centre;
    tw::Vector3 half;
    tidewater::GroundType type;
  };
  std::vector<Square> squares;
  tw::GameObject* grounds = tidewater::DataManager::Instance()->groundContent;
  for (int i = 0; i < grounds->ChildCount(); ++i) {
    tw::GameObject* child = grounds->Child(i);
    const auto* ground = child->GetComponent<tidewater::Ground>();
    const auto* box = ground ? dynamic_cast<const tw::BoxCollider*>(ground->trigger) : nullptr;
    if (!box) continue;
    squares.push_back({child->GetTransform().Position(), box->Size() * 0.5f, ground->Type()});
    if (tw::GameObject* ghost = child->FindChild(tidewater::Ground::kGhost)) ghost->SetActive(false);
  }
  island.host.Advance(0.1);
  const tw::ScreenshotResult shot = island.host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << shot.error;
  const tw::Camera* camera = tw::Camera::Main();
  ASSERT_NE(camera, nullptr);
  // The sea's pixel over a world point at the surface, where the interface leaves it in view.
  const auto seen = [&](tw::Vector3 p) -> std::optional<Rgb> {
    const tw::Vector3 s = camera->WorldToScreenPoint({p.x, 0, p.z});
    if (s.z <= 0 || s.x < 260 || s.x > 820 || s.y < 260 || s.y > 1500) return std::nullopt;
    return At(shot.image, s.x, s.y);
  };
  using tidewater::GroundType;
  // How far a point lies off the nearest bought land (0 on it), and whether it lies off a side of
  // that land rather than off a corner.
  const auto offLand = [&](float x, float z, bool& offSide) {
    float nearest = 1e9f;
    for (const Square& land : squares) {
      if (land.type != GroundType::Show) continue;
      const float dx = std::max(std::abs(x - land.centre.x) - land.half.x, 0.0f);
      const float dz = std::max(std::abs(z - land.centre.z) - land.half.z, 0.0f);
      if (std::max(dx, dz) < nearest) {
        nearest = std::max(dx, dz);
        offSide = dx == 0 || dz == 0;
      }
    }
    return nearest;
  };
  std::vector<Rgb> deep, shallow;
  for (float x = -60; x <= 60; x += 0.5f) {
    for (float z = -60; z <= 90; z += 0.5f) {
      bool offSide = false;
      const float d = offLand(x, z, offSide);
      const bool overShelf = d > 0.3f && d < 0.8f && offSide;
      if (!overShelf && d < 4) continue;
      // Only water: what stands on the land or the shore can hide the sea's pixel.
      const auto c = seen({x, 0, z});
      if (c && c->b > c->r + 60) (overShelf ? shallow : deep).push_back(*c);
    }
  }
  ASSERT_FALSE(deep.empty()) << "no sea far from the land in view";
  ASSERT_FALSE(shallow.empty()) << "no sea beside the land in view";
  const auto meanGreen = [](const std::vector<Rgb>& seen) {
    double sum = 0;
    for (const Rgb& c : seen) sum += c.g;
    return sum / static_cast<double>(seen.size());
  };
  for (const Rgb& d : deep) {
    EXPECT_GT(d.b, d.g + 25) << "deep blue far from the land: " << d.r << "," << d.g << "," << d.b;
  }
  EXPECT_GT(meanGreen(shallow), meanGreen(deep) + 30) << "turquoise beside the land, greener than the open sea";
}

TEST(IslandFrame, TheIslandAndItsHudInARealWindow) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ProgressStore progress;
  tw::Engine engine;
  tw::SdlWindowHost window(engine);
  if (auto error = window.Open()) GTEST_SKIP() << "no window can be opened here (run under xvfb-run): " << *error;
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("Game");
  CloseOpeningConversation();
  for (int i = 0; i < 15; ++i) {
    window.PumpEvents();
    window.Frame(1.0f / 60);
  }
  tw::Image frame;
  ASSERT_TRUE(window.ReadPixels(frame));
  EXPECT_EQ(frame.width * 960, frame.height * 540) << "portrait 540x960";
  ExpectIslandFrame(frame);
}

}  // namespace
