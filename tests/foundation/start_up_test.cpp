#include <gtest/gtest.h>

#include "economy/bag_manager.h"
#include "foundation/adaptive.h"
#include "foundation/key.h"
#include "foundation/loading_manager.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_image.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    // Bind hands back the store that was bound before, and the destructor binds it again, so what
    // a test saves stays out of the next one.
    previous = tw::PrefsStore::Bind(&store);
    // The lambda runs when "Boot" is loaded, not here, so bar stays null until a test loads that
    // scene.
    engine.Scenes().Register("Boot", [this](tw::Scene& s) {
      bar = s.CreateObject("Bar")->AddComponent<tw::UiImage>();
      s.CreateObject("Loading")->AddComponent<LoadingManager>()->progress = bar;
    });
    engine.Scenes().Register("Game", [](tw::Scene& s) { s.CreateObject("MainIsland"); });
    engine.Scenes().Register("FirstGame", [](tw::Scene& s) { s.CreateObject("PrologueIsland"); });
  }
  ~StartUpTest() override { tw::PrefsStore::Bind(previous); }
  // Holds a key down for exactly one engine frame. The release and EndFrame close that input
  // frame, so the same key sent again counts as a new press, which the double "2" below relies on.
  void KeyFrame(const char* key) {
    tw::Input::PressKey(key);
    engine.Frame();
    tw::Input::ReleaseKey(key);
    tw::Input::EndFrame();
  }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::UiImage* bar = nullptr;
};

TEST_F(StartUpTest, AFreshInstallBootsToTheMainIslandAndTheBarIsFullInTheFrameActivationIsAllowed) {
  engine.Scenes().LoadScene("Boot");
  engine.Advance(0.45);
  EXPECT_EQ(bar->FillAmount(), 0.0f) << "the load starts after half a second";
  // Frame by frame until the island is in, watching the bar on the way.
  std::vector<float> fills;
  // The fill is read before each frame, so the last entry is what the final boot frame showed.
  // Reading stops once the scene has changed, because bar belongs to "Boot". The limit of 60 ends
  // the loop if the load never finishes.
  for (int i = 0; i < 60 && engine.ActiveScene()->Name() == "Boot"; ++i) {
    fills.push_back(bar->FillAmount());
    engine.Frame();
  }
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.back(), 1.0f) << "full in the last boot frame";
  for (float f : fills) EXPECT_TRUE(f == 0.0f || f == 0.9f || f == 1.0f) << f;
}

TEST_F(StartUpTest, AStoredTutorialIslandFlagBootsToThePrologue) {
  // The flag has to be stored before "Boot" is loaded, since the loading manager picks its target
  // while that scene runs.
  PlayerPrefsUtils::SetBool(Key::isGuide, true);
  EXPECT_EQ(LoadingManager::TargetScene(), "FirstGame");
  engine.Scenes().LoadScene("Boot");
  engine.Advance(1.0);
  EXPECT_EQ(engine.ActiveScene()->Name(), "FirstGame");
}

// A result of 0 follows the width and 1 the height. The border 1080 / 1920 = 0.5625 itself belongs
// to the height; 1080 / 2340 is about 0.46 and falls below it, 1536 / 2048 = 0.75 lies above it.
TEST(AdaptiveCanvas, NarrowScreensFollowTheWidthAndTheRestTheHeight) {
  EXPECT_EQ(Adaptive::MatchFor(1080, 2400), 0.0f);  // aspect 0.45
  EXPECT_EQ(Adaptive::MatchFor(1080, 1920), 1.0f);  // exactly 0.5625
  EXPECT_EQ(Adaptive::MatchFor(1080, 2340), 0.0f);
  EXPECT_EQ(Adaptive::MatchFor(1536, 2048), 1.0f);  // a tablet
}

// A window narrowed or widened at run time re-fits the canvas at the next frame.
TEST(AdaptiveCanvas, TheMatchFollowsTheScreenWhenItChangesShape) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Ui");
  tw::GameObject* canvas = scene.CreateObject("Canvas");
  auto* scaler = canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<Adaptive>();
  engine.Frame();
  EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
  // 540 / 1200 = 0.45 is under the border, and 1200 / 900 further down is about 1.33, so the match
  // has to flip both ways.
  tw::Screen::SetSize(540, 1200);  // narrower than 9:16
  engine.Frame();
  EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
  tw::Screen::SetSize(1200, 900);
  engine.Frame();
  EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
}

TEST_F(StartUpTest, DeveloperKeysEmptyTheBagAddGoldAndSwitchTheTimeScale) {
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::GameObject* managers = scene.CreateObject("Managers");
  managers->AddComponent<GameManager>();
  BagManager* bag = managers->AddComponent<BagManager>();
  engine.Frame();
  // The switch is static and outlives the test, so its old value is kept here and put back at the
  // end.
  const bool before = GameManager::devKeys;
  GameManager::devKeys = true;

  KeyFrame("1");
  EXPECT_EQ(bag->GoldCoinNum(), 10000);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, 0), 10000) << "stored at once";

  KeyFrame("2");
  EXPECT_EQ(tw::Time::TimeScale(), 3.0f);
  KeyFrame("2");
  EXPECT_EQ(tw::Time::TimeScale(), 1.0f) << "pressing 2 twice returns to 1";

  bag->AddBagItemNum(ResourceType::RedFish, true, 6);
  KeyFrame("0");
  EXPECT_EQ(bag->GetResourceNum(ResourceType::RedFish), 0);
  EXPECT_EQ(PlayerPrefsUtils::GetRecord(Key::bagData, BagData{}).resourcesData.at(7).num, 0) << "saved at once";

  GameManager::devKeys = false;
  KeyFrame("1");
  EXPECT_EQ(bag->GoldCoinNum(), 10000) << "off means off";
  GameManager::devKeys = before;
}

}  // namespace
}  // namespace tidewater
