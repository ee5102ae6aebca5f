#include "meta/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/bag_data.h"
#include "economy/bag_manager.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/sprite/sprite_atlas.h"
#include "platform/storage/json_record.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_assets.h"
#include "world/game_world.h"
#include "world/guide_manager.h"

namespace tidewater {
namespace {

// The icon as a badge shows it: box-filtered down to `side` pixels, colour weighted by coverage.
struct Badge {
  std::vector<float> rgb;  // premultiplied, 0..1
  float coverage = 0;      // the share of the badge the picture covers
};

Badge AtBadgeSize(const tw::Image& icon, int side) {
  Badge badge;
  badge.rgb.assign(static_cast<std::size_t>(side * side * 3), 0.0f);
  std::vector<float> weight(static_cast<std::size_t>(side * side), 0.0f);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const uint8_t* p = icon.Pixel(x, y);
      const std::size_t cell = static_cast<std::size_t>((y * side / icon.height) * side + x * side / icon.width);
      const float a = p[3] / 255.0f;
      for (int k = 0; k < 3; ++k) badge.rgb[cell * 3 + k] += a * p[k] / 255.0f;
      weight[cell] += 1;
    }
  }
  float covered = 0;
  for (std::size_t cell = 0; cell < weight.size(); ++cell) {
    float alpha = 0;
    for (int k = 0; k < 3; ++k) badge.rgb[cell * 3 + k] /= weight[cell];
    for (int k = 0; k < 3; ++k) alpha = std::max(alpha, badge.rgb[cell * 3 + k]);
    covered += alpha > 0.05f ? 1.0f : 0.0f;
  }
  badge.coverage = covered / static_cast<float>(weight.size());
  return badge;
}

float Difference(const Badge& a, const Badge& b) {
  float sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<float>(a.rgb.size());
}

// Every good the bag can hold has a picture of its own in the atlas, one that still fills a
// badge and tells it apart from every other good at the size the HUD's counters draw it (cans
// that differ only by a thin label read alike there).
TEST(GoodIcons, EveryGoodOfTheBagTableHasItsOwnIconReadableAtBadgeSize) {
  tw::Engine engine;
  BagData table;
  ASSERT_TRUE(tw::FromJson(DesignerAssets::Text(Key::bagData), table));
  ASSERT_FALSE(table.resourcesData.empty());
  tw::SpriteAtlas atlas;
  ASSERT_TRUE(atlas.PaintFolder(tw::test::SourceAssets(), "sprites"));

  std::vector<std::pair<std::string, Badge>> badges;
  for (const ResourcesData& row : table.resourcesData) {
    const std::string name(BagManager::GetResourceIcon(row.type));
    SCOPED_TRACE(row.describe + " as " + name);
    ASSERT_TRUE(atlas.Contains(name));
    const Badge badge = AtBadgeSize(atlas.Extract(name), 16);
    EXPECT_GT(badge.coverage, 0.3f) << "fills its badge";
    for (const auto& [other, seen] : badges) {
      EXPECT_GT(Difference(badge, seen), 0.035f) << "tells itself apart from " << other;
    }
    badges.emplace_back(name, badge);
  }
}

// A good whose picture is missing shows the stand-in and says so once, instead of a white square.
TEST(GoodIcons, AMissingIconLogsOneLineAndShowsTheStandIn) {
  tw::SpriteAtlas atlas;
  ASSERT_TRUE(atlas.PaintFolder(tw::test::SourceAssets(), "sprites"));
  ASSERT_TRUE(atlas.Contains(tw::SpriteAtlas::kStandIn));
  tw::LogCapture log;
  const tw::Sprite& shown = atlas.Get("TomatoCan");
  atlas.Get("TomatoCan");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("TomatoCan"));
  EXPECT_EQ(&shown, &atlas.Get(tw::SpriteAtlas::kStandIn));
  const Badge standIn = AtBadgeSize(atlas.Extract(tw::SpriteAtlas::kStandIn), 16);
  EXPECT_GT(standIn.coverage, 0.3f) << "a mark that can be seen";
}

// The island's HUD, bag rows and badges draw every good with its picture: a frame with one of
// each in the bag asks the atlas for no name it lacks.
TEST(GoodIcons, TheHudDrawsEveryGoodWithoutAskingForAMissingPicture) {
  tw::Engine engine;
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("Game");
  if (GuideManager* guide = GuideManager::Instance()) {
    guide->FinishAll();
  }
  BagManager* bag = BagManager::Instance();
  ASSERT_NE(bag, nullptr);
  tw::LogCapture log;
  for (const ResourcesData& row : bag->GetBagData().resourcesData) bag->AddBagItemNum(row.type, false, 3);
  engine.Advance(0.5);
  ASSERT_FALSE(tw::UiSystem::Find()->DrawList().vertices.empty());
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("no sprite named"), std::string::npos) << line;
}

// The bottom row closes up as buttons come and go: the showing ones stay centred, one spacing
// apart, and none runs past the screen's edge.
TEST(HudButtonRow, TheShowingButtonsStayCentredOneSpacingApartOnScreen) {
  tw::Engine engine;
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("Game");
  if (GuideManager* guide = GuideManager::Instance()) guide->FinishAll();
  engine.Advance(0.1);
  ASSERT_NE(UiManager::Instance(), nullptr);
  tw::GameObject* hud = UiManager::Instance()->ui;
  ASSERT_NE(hud, nullptr);
  const char* names[] = {"Map", "TaskList", "Calendar", "Settings", "FurnitureButton"};
  std::vector<tw::GameObject*> buttons;
  for (const char* name : names) {
    buttons.push_back(hud->FindChild(name));
    ASSERT_NE(buttons.back(), nullptr) << name;
  }
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<float> xs;
    for (tw::GameObject* b : buttons) {
      if (!b->ActiveSelf()) continue;
      xs.push_back(b->GetComponent<tw::RectTransform>()->AnchoredPosition().x);
    }
    ASSERT_FALSE(xs.empty());
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i] - xs[i - 1], HudButtonRow::kSpacing);
    EXPECT_FLOAT_EQ(xs.front() + xs.back(), 0.0f);
    EXPECT_LE(xs.back() + 75, 540.0f);
  };
  for (tw::GameObject* b : buttons) b->SetActive(true);
  engine.Advance(0.05);
  check("all five");
  buttons[1]->SetActive(false);
  buttons[2]->SetActive(false);
  engine.Advance(0.05);
  check("the tasks and the calendar gone");
  buttons[2]->SetActive(true);
  engine.Advance(0.05);
  check("the calendar back");
}

}  // namespace
}  // namespace tidewater
