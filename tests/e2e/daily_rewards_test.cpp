// The daily tasks, the sign-in and the two mini-games in the real game, driven in this process so
// the clock can be set and a video's reward handed over the way the ad network hands it over:
// claims and rewards pay once whatever the clock does, the taken mark is stored with its gold,
// the gopher game pays one gopher a strike and cools down, and a tree drops one fruit every
// second shake and grows them back one every ten seconds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/asset_location.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/daily_task_manager.h"
#include "meta/localized_text.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/storage/prefs_store.h"
#include "platform/time/frame_clock.h"
#include "platform/time/utc_clock.h"
#include "platform/ui/button.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "world/fruit_tree_game.h"
#include "world/gopher_game.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

constexpr std::int64_t kDay = 86400;
// 2024-03-02 10:00 at UTC+8.
constexpr std::int64_t kMorning = 1709308800 + 10 * 3600;

class DailyRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(assets.error.empty()) << assets.error; }
  /// (Re)starts the game on the same saves at `utc` and plays until the island runs.
  void Start(std::int64_t utc, const std::string& root = {}) {
    game.reset();
    game = std::make_unique<Game>(dir.Path(), tw::AssetSource(root.empty() ? assets.root : root), 5);
    auto clock = std::make_unique<tw::SimulatedUtcClock>(utc * 1000);
    game->engine.SetUtcClock(std::move(clock));
    Step(1.5);
    // The first game's opening conversation, read to its end.
    for (int line = 0; line < 10; ++line) {
      GuideManager* guide = GuideManager::Instance();
      if (!guide || !guide->IsShowing()) break;
      guide->Next();
      Step(0.5);
    }
  }
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game->host.Step();
  }
  static int Gold() { return BagManager::Instance()->GoldCoinNum(); }
  static int StoredGold() { return tw::PrefsStore::Current().GetInt(std::string(Key::goldCoinNum), -1); }
  static int Held(ResourceType type) { return BagManager::Instance()->GetResourceNum(type); }
  static const DailyTaskItem& Task(int row) {
    return DailyTaskManager::Instance()->TaskData().data[static_cast<std::size_t>(row)];
  }
  static bool TaskButtonShown() {
    tw::GameObject* button = UiManager::Instance()->ui->FindChild("TaskList");
    return button && button->ActiveSelf();
  }
  // The assets with `kind` standing alone on the first ground, by the islander's start.
  std::string AssetsWith(const std::string& kind) {
    const std::filesystem::path copy = dir / ("assets_" + kind);
    std::filesystem::copy(assets.root, copy, std::filesystem::copy_options::recursive);
    const std::string path = (copy / "island" / "main.json").string();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string first =
        R"("resources": [{"kind": "pine", "place": [-2.23, 1.68], "turn": 255}, {"kind": "rock", "place": [1.69, -2.41], "turn": 15}, {"kind": "bush", "place": [1.71, 1.75], "turn": 195}])";
    const std::size_t at = text.find(first);
    EXPECT_NE(at, std::string::npos) << "the first ground's resources moved";
    if (at != std::string::npos) {
      text.replace(at, first.size(), R"("resources": [{"kind": ")" + kind + R"(", "place": [0, 0], "turn": 0}])");
    }
    std::ofstream(path, std::ios::trunc) << text;
    return copy.string();
  }
  /// The first component of type T on an object that is shown, in the scene's order.
  template <class T>
  T* First() {
    T* found = nullptr;
    std::function<void(tw::GameObject*)> search = [&](tw::GameObject* o) {
      if (auto* c = o->GetComponent<T>(); c && o->ActiveInHierarchy() && !found) found = c;
      for (int i = 0; !found && i < o->ChildCount(); ++i) search(o->Child(i));
    };
    tw::Scene* scene = game->engine.ActiveScene();
    for (int i = 0; !found && i < scene->RootCount(); ++i) search(scene->Root(i));
    return found;
  }
  void Tap(tw::Vector3 world) {
    const tw::Vector3 at = tw::Camera::Main()->WorldToScreenPoint(world);
    game->host.Pointer(tw::PointerEvent::Type::Down, {at.x, at.y});
    game->host.Pointer(tw::PointerEvent::Type::Up, {at.x, at.y});
  }

  const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
  tw::test::TempDir dir;
  std::unique_ptr<Game> game;
};

TEST_F(DailyRewardsTest, ADoubledClaimPaysTwiceTheRewardOnceAndNothingClaimsTheDayAgain) {
  Start(kMorning);
  SignInManager* signIn = SignInManager::Instance();
  ASSERT_NE(signIn, nullptr);
  const int day = signIn->Data().data[0].num;
  const int before = Gold();
  signIn->ReceiveSignInRewardDouble();
  Step(1);
  EXPECT_EQ(Gold(), before) << "no video is loaded: the double asks for one and pays nothing";
  // The video's reward, as the ad network hands it over after the video closed.
  signIn->ReceiveSignInReward(true);
  EXPECT_EQ(Gold(), before + 2 * day);
  EXPECT_EQ(StoredGold(), before + 2 * day) << "the gold is stored with the taken mark, before any coin lands";
  EXPECT_TRUE(PlayerPrefsUtils::GetRecord(Key::signInData, SignInData{}).data[0].isReceived);
  signIn->ReceiveSignInReward(false);
  signIn->ReceiveSignInReward(true);
  Step(3);
  EXPECT_EQ(Gold(), before + 2 * day) << "a second claim, single or doubled, pays nothing";
}

TEST_F(DailyRewardsTest, AClockSetBackNeverOpensADayAndAClaimInTheFutureComesBackToNow) {
  Start(kMorning + 365 * kDay);  // the clock a year ahead
  SignInManager::Instance()->ReceiveSignInReward(false);
  Start(kMorning);  // set right again
  EXPECT_EQ(SignInManager::Instance()->Data().index, 0);
  EXPECT_TRUE(SignInManager::Instance()->IsTakenToday()) << "going back never reopens the day";
  EXPECT_LE(PlayerPrefsUtils::GetRecord(Key::signInData, SignInData{}).signInTime, kMorning + 2)
      << "the claim in the future is brought back to now";
  Start(kMorning - kDay);
  EXPECT_EQ(SignInManager::Instance()->Data().index, 0);
  EXPECT_TRUE(SignInManager::Instance()->IsTakenToday());
  Start(kMorning + 14 * 3600);  // 00:00 at UTC+8 of the next day, not a year later
  EXPECT_EQ(SignInManager::Instance()->Data().index, 1) << "the next day comes at the next midnight";
  EXPECT_FALSE(SignInManager::Instance()->IsTakenToday());
}

TEST_F(DailyRewardsTest, CollectedGoodsCountUpToTheTargetAndTheCounterCountsRewardsTaken) {
  Start(kMorning);
  DailyTaskManager* tasks = DailyTaskManager::Instance();
  BagManager* bag = BagManager::Instance();
  ASSERT_EQ(Task(0).type, DailyTaskType::CollectApple);
  const int target = Task(0).targetNum;
  bag->AddBagItemNum(ResourceType::Apple, false, target - 2);
  bag->AddBagItemNum(ResourceType::Apple, false, -3);  // goods leaving the bag count for nothing
  EXPECT_EQ(Task(0).progress, target - 2);
  bag->AddBagItemNum(ResourceType::Apple, false, 5);
  EXPECT_EQ(Task(0).progress, target) << "the extra apples are dropped";
  EXPECT_TRUE(Task(0).isFinish);
  bag->AddBagItemNum(ResourceType::Apple, false, 5);
  EXPECT_EQ(Task(0).progress, target);

  const int before = Gold();
  tasks->ReceiveTaskForPosition(0);
  EXPECT_EQ(Gold(), before + Task(0).rewardNum);
  EXPECT_EQ(StoredGold(), before + Task(0).rewardNum) << "stored together with the taken mark";
  EXPECT_TRUE(PlayerPrefsUtils::GetRecord(Key::taskData, DailyTaskData{}).data[0].isReceive);
  tasks->ReceiveTaskForPosition(0);
  EXPECT_EQ(Gold(), before + Task(0).rewardNum) << "a reward is taken once";

  // The rows as the dialog shows them.
  UiManager::Instance()->ShowDailyTaskDialog();
  tw::GameObject* rows = UiManager::Instance()->DailyTaskContent()->FindChild(UiManager::kTaskContent);
  auto part = [&](int row, const char* name) { return rows->Child(row)->FindChild(name); };
  EXPECT_TRUE(part(0, DailyTaskManager::kReceive)->ActiveSelf());
  EXPECT_FALSE(part(0, DailyTaskManager::kReceive)->GetComponent<tw::Button>()->Interactable()) << "taken";
  EXPECT_EQ(part(0, DailyTaskManager::kReceive)->FindChild("Text")->GetComponent<LocalizedText>()->Term(), "Received");
  EXPECT_FALSE(part(0, DailyTaskManager::kSkip)->ActiveSelf());
  EXPECT_TRUE(part(1, DailyTaskManager::kSkip)->ActiveSelf()) << "an open collecting task can be skipped";
  EXPECT_FALSE(part(3, DailyTaskManager::kSkip)->ActiveSelf()) << "the counter can never be skipped";
  EXPECT_TRUE(part(3, DailyTaskManager::kUndone)->ActiveSelf());
  UiManager::Instance()->HideDailyTaskDialog();
  Step(0.5);

  // Rows 1 and 2 skipped: the video's reward completes and pays each at once.
  tasks->SkipTaskForPosition(1);
  tasks->LookAdsGetTaskRewardCallback();
  tasks->ReceiveTaskForPosition(2);
  EXPECT_EQ(Task(3).progress, 3);
  EXPECT_TRUE(Task(3).isFinish);
  EXPECT_TRUE(TaskButtonShown());

  // The counter's reward still waits: a restart that day keeps the button to reach it.
  Start(kMorning + 3600);
  EXPECT_TRUE(TaskButtonShown()) << "every task finished, but a reward is not taken yet";
  DailyTaskManager::Instance()->ReceiveTaskForPosition(3);
  EXPECT_FALSE(TaskButtonShown());
  Start(kMorning + 7200);
  EXPECT_FALSE(TaskButtonShown()) << "every reward taken: hidden for the rest of the day";
}

TEST_F(DailyRewardsTest, TasksResetOnceOnALaterUtc8DayAndNeverWhenTheClockGoesBack) {
  const std::int64_t lateEvening = kMorning + 13 * 3600 + 59 * 60;  // 23:59 at UTC+8 (15:59 UTC)
  Start(lateEvening);
  BagManager::Instance()->AddBagItemNum(ResourceType::Clownfish, false, 4);
  ASSERT_EQ(Task(1).progress, 4);
  Start(lateEvening - kDay);  // the clock a day back
  EXPECT_EQ(Task(1).progress, 4) << "no reset when the clock goes back";
  Start(lateEvening - kDay + 20);
  EXPECT_EQ(Task(1).progress, 4) << "nor at any start while it stays back";
  // Set right again, the day reads as a later one than the stamp brought back: one reset, as on
  // any later day (a clock put forward cannot be told from a new day), and only one.
  Start(lateEvening);
  EXPECT_EQ(Task(1).progress, 0);
  BagManager::Instance()->AddBagItemNum(ResourceType::Clownfish, false, 4);
  Start(lateEvening + 20);
  EXPECT_EQ(Task(1).progress, 4) << "a second start that day resets nothing";
  Start(lateEvening + 2 * 60);  // 00:01 at UTC+8, still the same date in UTC
  EXPECT_EQ(Task(1).progress, 0) << "a new day at UTC+8 midnight";
  BagManager::Instance()->AddBagItemNum(ResourceType::Clownfish, false, 2);
  Start(lateEvening + 9 * 3600);  // 00:59 UTC, a new UTC date but the same UTC+8 day
  EXPECT_EQ(Task(1).progress, 2) << "UTC midnight is not a new day";
}

TEST_F(DailyRewardsTest, InThePrologueTheTasksAndTheSignInDoNothing) {
  {
    Start(kMorning);
    PlayerPrefsUtils::SetBool(Key::isGuide, true);
  }
  Start(kMorning + kDay);
  DailyTaskManager* tasks = DailyTaskManager::Instance();
  SignInManager* signIn = SignInManager::Instance();
  ASSERT_TRUE(tasks && signIn);
  EXPECT_TRUE(tasks->IsStopped());
  EXPECT_TRUE(signIn->IsStopped());
  const int before = Gold();
  tasks->AddTaskProgress(DailyTaskType::CollectClownfish, 3);
  tasks->InitTaskDialogData();
  tasks->ReceiveTaskForPosition(0);
  signIn->CheckSignIn();
  signIn->ReceiveSignInReward(true);
  Step(1);
  EXPECT_EQ(Gold(), before);
}

TEST_F(DailyRewardsTest, TheGopherGamePaysOneGopherAStrikeThenCoolsDownOnGameTime) {
  Start(kMorning, AssetsWith("gopherField"));
  GopherGameController* field = First<GopherGameController>();
  ASSERT_NE(field, nullptr);
  tw::GameObject* fieldObject = &field->GetGameObject();
  ASSERT_EQ(field->State(), GopherState::CanGame);
  GopherGameManager* gophers = GopherGameManager::Instance();
  gophers->StartGopherGame(fieldObject);
  EXPECT_TRUE(Player::Instance()->IsGame());
  // Strike every gopher that is fully up, until a second before the whistle, so every hammer
  // lands in time.
  int strikes = 0;
  for (int frame = 0; frame < 21 * 60; ++frame) {
    if (gophers->IsPlaying() && gophers->TimeLeft() > 1.0f) {
      if (frame % 12 == 0) {
        for (Gopher* g : field->gophers) {
          if (!g->IsUp() || !g->IsCanClick() || g->GetTransform().LocalPosition().y < 1.0f) continue;
          Tap(g->GetTransform().TransformPoint({0, -0.6f, 0}));
          break;
        }
      }
    }
    game->host.Step();
    // Counted after the frame, so a strike tapped in the last frame before the cut-off counts too.
    if (gophers->IsPlaying()) strikes = gophers->GopherNum();
  }
  EXPECT_FALSE(gophers->IsPlaying());
  EXPECT_GT(strikes, 3) << "taps on the gophers struck them";
  for (const Gopher* g : field->gophers) EXPECT_FALSE(g->IsCanClick()) << "after the whistle no gopher takes a tap";
  Step(3);
  EXPECT_EQ(Held(ResourceType::Gopher), strikes) << "one gopher a strike, each paid once";
  EXPECT_EQ(PlayerPrefsUtils::GetRecord(Key::bagData, BagData{})
                .resourcesData[static_cast<std::size_t>(BagManager::GetResourcesForBagPosition(ResourceType::Gopher))]
                .num,
            strikes)
      << "and stored";
  EXPECT_FALSE(Player::Instance()->IsGame()) << "the game gave the avatar back";
  EXPECT_EQ(field->State(), GopherState::Ready);
  auto* clock = dynamic_cast<tw::SimulatedUtcClock*>(&game->engine.Utc());
  ASSERT_NE(clock, nullptr);
  clock->Advance(-3600 * 1000);  // the device clock set back an hour
  Step(10);
  EXPECT_LE(field->CoolDownLeft(), 90.0f - 12.0f) << "the cool-down runs on play time";
  Step(80);
  EXPECT_EQ(field->State(), GopherState::CanGame) << "90 s after the game";
}

TEST_F(DailyRewardsTest, AStrikeWhoseHammerLandsAfterTheWhistleIsStillPaidOnce) {
  Start(kMorning, AssetsWith("gopherField"));
  GopherGameController* field = First<GopherGameController>();
  ASSERT_NE(field, nullptr);
  GopherGameManager* gophers = GopherGameManager::Instance();
  gophers->StartGopherGame(&field->GetGameObject());
  Step(1);
  while (gophers->IsPlaying() && gophers->TimeLeft() > 0.1f) game->host.Step();
  // A gopher up a tenth of a second before the whistle, struck then: its hammer lands after it.
  Gopher* late = nullptr;
  for (Gopher* g : field->gophers) {
    if (!g->IsUp()) late = g;
  }
  ASSERT_NE(late, nullptr);
  late->GetGameObject().SetActive(true);
  late->CountDown(2);
  const int before = gophers->GopherNum();
  field->Strike(*late);
  Step(0.3);
  EXPECT_FALSE(gophers->IsPlaying()) << "the whistle went while the hammer was swinging";
  Step(3);
  EXPECT_EQ(Held(ResourceType::Gopher), before + 1) << "the late blow is paid on its own, once";
  EXPECT_FALSE(Player::Instance()->IsGame());
}

TEST_F(DailyRewardsTest, AVideoEndsTheCoolDownWithAGameAndTheOldCoolDownNeverComesBack) {
  Start(kMorning, AssetsWith("gopherField"));
  GopherGameController* field = First<GopherGameController>();
  ASSERT_NE(field, nullptr);
  GopherGameManager* gophers = GopherGameManager::Instance();
  gophers->StartGopherGame(&field->GetGameObject());
  Step(22);
  ASSERT_EQ(field->State(), GopherState::Ready);
  Step(30);
  gophers->LookAdsRecoverGopherGame(&field->GetGameObject());
  EXPECT_FALSE(gophers->IsPlaying()) << "no video loaded: nothing happens";
  // The video's reward, as the ad network hands it over.
  gophers->LookAdsRecoverGopherGameCallBack();
  EXPECT_TRUE(gophers->IsPlaying()) << "the cool-down is over and a game starts at once";
  EXPECT_TRUE(Player::Instance()->IsGopher() || Player::Instance()->IsGame());
  Step(22);
  EXPECT_FALSE(gophers->IsPlaying());
  EXPECT_FALSE(Player::Instance()->IsGame()) << "the game's end frees the avatar";
  EXPECT_FALSE(Player::Instance()->IsGopher());
  Step(60);
  EXPECT_EQ(field->State(), GopherState::Ready) << "the cool-down of the first game did not end this one's";
  Step(31);
  EXPECT_EQ(field->State(), GopherState::CanGame);
}

TEST_F(DailyRewardsTest, ATreeDropsOneFruitEverySecondShakeAndGrowsOneBackEveryTenSeconds) {
  Start(kMorning, AssetsWith("fruitTree"));
  FruitTree* tree = First<FruitTree>();
  ASSERT_NE(tree, nullptr);
  const int slots = tree->Max();
  ASSERT_EQ(tree->MatureFruitNum(), slots);
  ShakeFruitTreeManager::Instance()->ShakeFruitTreeGame(&tree->GetGameObject());
  Step(1);
  ASSERT_TRUE(tree->InGame());
  // Rub: each stroke across the panel is one shake.
  int strokes = 0;
  float x = 400;
  game->host.Pointer(tw::PointerEvent::Type::Down, {x, 900});
  while (tree->InGame() && strokes < 100) {
    x = x == 400 ? 700 : 400;
    game->host.Pointer(tw::PointerEvent::Type::Move, {x, 900});
    ++strokes;
    Step(0.8);
    if (tree->ShakeNum() % 2 == 0) {
      EXPECT_EQ(tree->Dropped(), tree->ShakeNum() / 2);
    }
  }
  game->host.Pointer(tw::PointerEvent::Type::Up, {x, 900});
  EXPECT_FALSE(tree->InGame());
  EXPECT_EQ(tree->ShakeNum(), 2 * slots) << "every second shake drops one";
  EXPECT_FALSE(Player::Instance()->IsGame());
  // The fallen fruit wait a second; meanwhile the tree offers nothing.
  EXPECT_TRUE(tree->IsCollectPending());
  EXPECT_FALSE(UiManager::Instance()->FruitTreeBtn()->ActiveInHierarchy());
  Step(3);
  EXPECT_EQ(Held(ResourceType::Apple), slots);
  EXPECT_EQ(tree->State(), FruitTreeState::Immature);
  Step(10.2);
  EXPECT_EQ(tree->MatureFruitNum(), 1) << "one fruit in ten seconds";
  Step(10 * (slots / 2));
  EXPECT_EQ(tree->State(), FruitTreeState::HalfMature) << "more than half grown: playable";
  Step(10 * slots);
  EXPECT_EQ(tree->MatureFruitNum(), slots);
  EXPECT_EQ(tree->State(), FruitTreeState::Mature);
}

TEST_F(DailyRewardsTest, AVideoRegrowthDuringTheCollectionPaysTheFallenFruitOnceAndFreesTheAvatar) {
  Start(kMorning, AssetsWith("fruitTree"));
  FruitTree* tree = First<FruitTree>();
  ASSERT_NE(tree, nullptr);
  const int slots = tree->Max();
  ShakeFruitTreeManager* manager = ShakeFruitTreeManager::Instance();
  manager->LookAdsRecoverFruitTree(&tree->GetGameObject());
  EXPECT_EQ(tw::Time::TimeScale(), 1.0f) << "with no video loaded the video button does nothing";
  EXPECT_FALSE(tree->InGame());
  manager->ShakeFruitTreeGame(&tree->GetGameObject());
  Step(1);
  Player* player = Player::Instance();
  for (int i = 0; i < 4 * slots && tree->InGame(); ++i) {
    player->StartShake();  // the shake clip's hit
    Step(0.05);
  }
  ASSERT_FALSE(tree->InGame());
  ASSERT_TRUE(tree->IsCollectPending());
  // The regrowth's reward arrives 0.4 s later, while the fallen fruit still lie there.
  Step(0.4);
  tree->RipenAllFruits();
  EXPECT_FALSE(tree->IsCollectPending()) << "the fallen fruit are collected first";
  Step(2);
  EXPECT_EQ(Held(ResourceType::Apple), slots) << "and paid once";
  EXPECT_EQ(tree->Max(), slots) << "the fallen fruit's slots are still the tree's";
  ASSERT_TRUE(tree->InGame()) << "the regrown tree is being shaken";
  EXPECT_EQ(tree->Hanging(), slots);
  for (int i = 0; i < 4 * slots && tree->InGame(); ++i) {
    player->StartShake();
    Step(0.05);
  }
  EXPECT_FALSE(tree->InGame()) << "the game ends";
  EXPECT_FALSE(player->IsGame()) << "the lock the regrowth took is given back";
  Step(3);
  EXPECT_EQ(Held(ResourceType::Apple), 2 * slots);
}

}  // namespace
}  // namespace tidewater::app
