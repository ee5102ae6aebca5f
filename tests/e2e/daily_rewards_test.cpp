// The daily tasks, the sign-in and the two mini-games in the real game, driven in this process so
// the clock can be set and a video's reward handed over the way the ad network hands it over:
// claims and rewards pay once whatever the clock does, the taken mark is stored with its gold,
// the gopher game pays one gopher a strike and cools down, and a tree drops one fruit every
// second shake and grows them back one every ten seconds.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/fx/particle_system.h"
#include "platform/math/quaternion.h"
#include "platform/random/random.h"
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
    // The day's sign-in that follows it (or opens by itself on a later day), closed unclaimed so
    // the avatar and the screen are free.
    if (closeSignIn) {
      Step(0.2);
      if (SignInShown()) {
        UiManager::Instance()->HideSignInDialog();
        Step(0.5);
      }
    }
  }
  /// Whether any part of the sign-in dialog shows (opening, open or closing).
  static bool SignInShown() {
    const tw::GameObject* dialog = UiManager::Instance()->SignInDialog();
    const tw::GameObject* content = dialog ? dialog->FindChild(UiManager::kContent) : nullptr;
    return content && dialog->ActiveInHierarchy() && content->GetTransform().LocalScale().x > 0.01f;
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

  bool closeSignIn = true;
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
  gophers->StartGopherGame(fieldObject);
  EXPECT_FALSE(gophers->IsPlaying()) << "no game while the field cools down";
  EXPECT_FALSE(Player::Instance()->IsGame()) << "and nothing holds the avatar";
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
  ShakeFruitTreeManager::Instance()->ShakeFruitTreeGame(&tree->GetGameObject());
  EXPECT_FALSE(tree->InGame()) << "a bare tree gives no game";
  EXPECT_FALSE(Player::Instance()->IsGame()) << "and nothing holds the avatar";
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

// The day's sign-in and the opening conversation never show together: a first start reads the
// conversation (and any queued behind it) and then opens the sign-in; a later day's start, with
// the first game behind, opens the sign-in by itself; a start on a day already claimed opens
// neither.
TEST_F(DailyRewardsTest, TheSignInFollowsTheOpeningConversationAndOpensByItselfOnALaterDay) {
  closeSignIn = false;
  game = std::make_unique<Game>(dir.Path(), tw::AssetSource(assets.root), 5);
  game->engine.SetUtcClock(std::make_unique<tw::SimulatedUtcClock>(kMorning * 1000));
  Step(1.5);
  GuideManager* guide = GuideManager::Instance();
  ASSERT_TRUE(guide && guide->IsShowing());
  EXPECT_EQ(guide->ConversationId(), "openingSceneDialogue");
  // Another conversation waiting behind the opening one keeps the sign-in back until it closes.
  guide->ShowDialoguePanel(guide->unlockHouseDialogue);
  bool together = false;
  bool sawQueued = false;
  for (int frame = 0; frame < 60 * 30 && guide->IsShowing(); ++frame) {
    if (guide->IsCanNext()) guide->Next();
    game->host.Step();
    together = together || (guide->IsShowing() && SignInShown());
    sawQueued = sawQueued || guide->ConversationId() == "unlockHouseDialogue";
  }
  ASSERT_FALSE(guide->IsShowing());
  EXPECT_TRUE(sawQueued);
  EXPECT_FALSE(together) << "the sign-in never opens over a conversation";
  Step(0.5);
  EXPECT_TRUE(SignInShown()) << "the first game's sign-in follows its opening conversation";
  EXPECT_TRUE(Player::Instance()->IsGame()) << "and holds the avatar";
  SignInManager::Instance()->ReceiveSignInReward(false);
  Step(1);
  EXPECT_FALSE(SignInShown());
  EXPECT_FALSE(Player::Instance()->IsGame()) << "the claim gives the avatar back";

  // The first game behind (its first harvest clears the flag), a start the next day.
  PlayerPrefsUtils::SetBool(Key::firstGame, false);
  Start(kMorning + kDay);
  EXPECT_FALSE(GuideManager::Instance()->IsShowing()) << "no opening conversation after the first game";
  EXPECT_TRUE(SignInShown()) << "a later day's sign-in opens by itself";
  EXPECT_EQ(SignInManager::Instance()->Data().index, 1);
  SignInManager::Instance()->ReceiveSignInReward(false);
  Step(1);
  Start(kMorning + kDay + 3600);
  Step(1);
  EXPECT_FALSE(SignInShown()) << "a day already claimed opens nothing";
  EXPECT_FALSE(Player::Instance()->IsGame());
}

// A first game started again before its first harvest reads the opening conversation again; the
// sign-in of a day already claimed then stays shut, and one of a new day follows it.
TEST_F(DailyRewardsTest, AFirstGameStartedAgainShowsTheSignInOnlyWhenTheDayIsNew) {
  closeSignIn = false;
  Start(kMorning);
  ASSERT_TRUE(SignInShown());
  SignInManager::Instance()->ReceiveSignInReward(false);
  Step(1);
  Start(kMorning + 600);
  EXPECT_FALSE(SignInShown());
  EXPECT_FALSE(Player::Instance()->IsGame());
  Start(kMorning + kDay);
  EXPECT_TRUE(SignInShown());
  EXPECT_EQ(SignInManager::Instance()->Data().index, 1);
}

// The strike's looks: the hammer in the avatar's hands swings down and comes back to rest, dust
// flies where the blow lands and the gopher wobbles and settles; none of it draws on the game's
// random source.
TEST_F(DailyRewardsTest, AStrikeSwingsTheHeldHammerAndThrowsDustWithoutTouchingTheGamesDice) {
  Start(kMorning, AssetsWith("gopherField"));
  GopherGameController* field = First<GopherGameController>();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->dust, nullptr);
  GopherGameManager* gophers = GopherGameManager::Instance();
  gophers->StartGopherGame(&field->GetGameObject());
  Step(1.2);
  tw::GameObject* held = Player::Instance()->GetGameObject().FindChild(GopherGameManager::kHeldHammer);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->ActiveSelf()) << "the avatar holds the hammer through the game";
  const auto tilt = [held] {
    return tw::Quaternion::Angle(held->GetTransform().LocalRotation(),
                                 tw::Quaternion::Euler(GopherGameManager::kHeldTilt, 0, 0));
  };
  EXPECT_LT(tilt(), 0.5f) << "at rest before a blow";
  Gopher* target = nullptr;
  for (int frame = 0; frame < 240 && !target; ++frame) {
    game->host.Step();
    for (Gopher* g : field->gophers) {
      if (g->IsUp() && g->IsCanClick()) target = g;
    }
  }
  ASSERT_NE(target, nullptr);
  field->Strike(*target);
  float widest = 0;
  float gopherWobble = 0;
  int grains = 0;
  for (int frame = 0; frame < 50; ++frame) {
    game->host.Step();
    grains = std::max(grains, field->dust->LiveCount());
    widest = std::max(widest, tilt());
    gopherWobble = std::max(gopherWobble,
                            tw::Quaternion::Angle(target->GetTransform().LocalRotation(), tw::Quaternion::Identity()));
  }
  EXPECT_GT(widest, 40.0f) << "the held hammer swung";
  EXPECT_LT(tilt(), 0.5f) << "and came back to rest";
  EXPECT_EQ(field->DustPuffs(), 1) << "the hammer landed and threw up dust";
  EXPECT_GT(grains, 0);
  EXPECT_GT(gopherWobble, 5.0f) << "the struck gopher wobbled";
  EXPECT_LT(tw::Quaternion::Angle(target->GetTransform().LocalRotation(), tw::Quaternion::Identity()), 0.5f);
  tw::RandomSource alone = tw::Random::Source();
  field->Landed(target);
  EXPECT_EQ(tw::Random::Source().NextUInt(), alone.NextUInt()) << "the dust has dice of its own";
}

// The shake panel's knob follows the finger within its ring and springs back when it lets go;
// each rub still shakes the tree.
TEST_F(DailyRewardsTest, TheShakeKnobFollowsTheFingerWithinItsRingAndSpringsBack) {
  Start(kMorning, AssetsWith("fruitTree"));
  FruitTree* tree = First<FruitTree>();
  ASSERT_NE(tree, nullptr);
  ShakeFruitTreeManager::Instance()->ShakeFruitTreeGame(&tree->GetGameObject());
  Step(1);
  ShakeFruitTree* shake = ShakeFruitTree::Instance();
  ASSERT_TRUE(shake && shake->point);
  tw::GameObject* ring = shake->point->Parent();
  ASSERT_NE(ring, nullptr);
  const tw::Vector3 c = ring->GetTransform().Position();
  const float scale = ring->GetTransform().LossyScale().x;
  // Pressed on the ring: the knob goes under the finger, up to the ring's edge and no further.
  game->host.Pointer(tw::PointerEvent::Type::Down, {c.x, c.y});
  game->host.Pointer(tw::PointerEvent::Type::Move, {c.x + 30 * scale, c.y});
  game->host.Step();
  EXPECT_NEAR(shake->KnobOffset().x, 30, 1.0f);
  EXPECT_NEAR(shake->KnobOffset().y, 0, 1.0f);
  game->host.Pointer(tw::PointerEvent::Type::Move, {c.x, c.y + 1000 * scale});
  game->host.Step();
  EXPECT_NEAR(shake->KnobOffset().Magnitude(), shake->maxRadius, 1.0f) << "held within the ring";
  EXPECT_GT(shake->KnobOffset().y, 0);
  EXPECT_EQ(shake->Down(), DownType::Move);
  game->host.Pointer(tw::PointerEvent::Type::Up, {c.x, c.y + 1000 * scale});
  game->host.Step();
  EXPECT_EQ(shake->Down(), DownType::Up);
  Step(ShakeFruitTree::kSpringSeconds + 0.1);
  EXPECT_LT(shake->KnobOffset().Magnitude(), 0.5f) << "sprung back to the centre";
  Step(0.5);
  EXPECT_GE(tree->ShakeNum(), 1) << "the rub shook the tree";
  // Pressed away from the ring, the knob moves the way the finger goes from where it went down.
  game->host.Pointer(tw::PointerEvent::Type::Down, {200, 300});
  game->host.Pointer(tw::PointerEvent::Type::Move, {200 - 20 * scale, 300});
  game->host.Step();
  EXPECT_NEAR(shake->KnobOffset().x, -20, 1.0f);
  game->host.Pointer(tw::PointerEvent::Type::Up, {200 - 20 * scale, 300});
  Step(1);
  EXPECT_LT(shake->KnobOffset().Magnitude(), 0.5f);
}

// A fruit shaken off falls from its branch, bounces on the ground a little and lies still well
// before the collection; the fall draws nothing on the game's dice, so the drops stay the same.
TEST_F(DailyRewardsTest, AShakenFruitFallsBouncesAndRestsBeforeItIsCollected) {
  Start(kMorning, AssetsWith("fruitTree"));
  FruitTree* tree = First<FruitTree>();
  ASSERT_NE(tree, nullptr);
  ShakeFruitTreeManager::Instance()->ShakeFruitTreeGame(&tree->GetGameObject());
  Step(1);
  Player* player = Player::Instance();
  player->StartShake();
  const int hanging = tree->Hanging();
  tw::RandomSource dice = tw::Random::Source();
  player->StartShake();  // the second shake drops one
  ASSERT_EQ(tree->Dropped(), 1);
  (void)dice.Range(0, hanging);  // the one draw the drop takes: which fruit
  EXPECT_EQ(tw::Random::Source().NextUInt(), dice.NextUInt()) << "the fall has dice of its own";
  tw::GameObject* fruit = nullptr;
  for (int i = 0; i < tree->GetGameObject().ChildCount(); ++i) {
    tw::GameObject* c = tree->GetGameObject().Child(i);
    auto* fall = c->GetComponent<FallingFruit>();
    if (fall && fall->IsFalling()) fruit = c;
  }
  ASSERT_NE(fruit, nullptr);
  auto* fall = fruit->GetComponent<FallingFruit>();
  float lowest = fruit->GetTransform().LocalPosition().y;
  float lastY = lowest;
  bool roseAgain = false;
  int frames = 0;
  for (; frames < 120 && fall->IsFalling(); ++frames) {
    game->host.Step();
    const float y = fruit->GetTransform().LocalPosition().y;
    EXPECT_GE(y, 0.15f - 1e-4f) << "never through the ground";
    if (y > lastY + 1e-4f && lowest < 0.2f) roseAgain = true;
    lowest = std::min(lowest, y);
    lastY = y;
  }
  EXPECT_FALSE(fall->IsFalling()) << "at rest";
  EXPECT_LT(frames, 60) << "within a second, before any collection";
  EXPECT_GE(fall->Bounces(), 2);
  EXPECT_TRUE(roseAgain) << "it bounced";
  EXPECT_NEAR(fruit->GetTransform().LocalPosition().y, 0.15f, 1e-3f);
  const tw::Vector3 rest = fruit->GetTransform().LocalPosition();
  Step(0.5);
  EXPECT_EQ(fruit->GetTransform().LocalPosition(), rest) << "and stays there";
}

}  // namespace
}  // namespace tidewater::app
