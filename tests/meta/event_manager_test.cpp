/*
 * Drives the event manager through a small in-memory scene and checks the prices it draws, the
 * offers it times, the milestones it fires, the gold fish it spawns and the icon it animates.
 * Tests lay out grounds and stored counts first, then call Start, which runs one frame so the
 * components pick them up. From there simulated time moves only through the engine, so waits of
 * minutes cost nothing. Random choices are tested by repeating the draw hundreds of times. An
 * offer stays shown until it is cleared or the hide notification is raised, and the next offer
 * depends on that.
 */
#include "meta/event_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/event_views.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "world/data_manager.h"
#include "world/guide_manager.h"

namespace tidewater {
namespace {

class EventManagerTest : public ::testing::Test {
 protected:
  // The test's own store is bound before any manager exists, so nothing they load or save touches
  // another test's values. The old binding is kept for the destructor.
  EventManagerTest() {
    previous = tw::PrefsStore::Bind(&store);
    scene = &engine.Scenes().CreateRunningScene("Game");
    managers = scene->CreateObject("Managers");
    managers->AddComponent<NotificationManager>();
    managers->AddComponent<DataManager>();
    events = managers->AddComponent<EventManager>();
    grounds = scene->CreateObject("Grounds");
    events->grounds = grounds;
  }
  // Puts the old binding back before the members go, so the global binding never points at a
  // destroyed store.
  ~EventManagerTest() override { tw::PrefsStore::Bind(previous); }
  // The number of children under `grounds` is the total that progress is measured against, so call
  // this before Start.
  void Grounds(int n) {
    for (int i = 0; i < n; ++i) scene->CreateObject("Ground_" + std::to_string(i), grounds);
  }
  void Start() { engine.Frame(); }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene* scene = nullptr;
  tw::GameObject* managers = nullptr;
  tw::GameObject* grounds = nullptr;
  EventManager* events = nullptr;
};

// Progress is 30 / 120 = 0.25, and the expected range is the base 500 to 999 moved up by 1250.
TEST_F(EventManagerTest, ThirtyOfAHundredAndTwentyPiecesOfferFrom1750To2249) {
  Grounds(120);
  ASSERT_TRUE(store.SetInt(Key::unlockProgress, 30).Ok());
  Start();
  int low = 1 << 30, high = 0;
  // With 500 possible prices, 4000 even draws miss a given end about once in 3000 runs, so both
  // exact bounds can be expected.
  for (int i = 0; i < 4000; ++i) {
    const int price = events->DrawPrice();
    low = std::min(low, price);
    high = std::max(high, price);
  }
  EXPECT_EQ(low, 1750);
  EXPECT_EQ(high, 2249);
}

// With no pieces the total is zero, so the progress has to come out as 0 and not as the result of
// a division by zero.
TEST_F(EventManagerTest, NoGroundsMeansNoProgressAndThePriceStaysInItsBaseRange) {
  Start();
  EXPECT_EQ(events->GetProgress(), 0.0f);
  const int price = events->DrawPrice();
  EXPECT_GE(price, 500);
  EXPECT_LE(price, 999);
}

TEST_F(EventManagerTest, WithoutAWharfTheBigWaveIsNeverOfferedAndWithABigBoatOutNeither) {
  Grounds(10);
  Start();
  // The first pass has neither wharf nor boat, the second has both. Each blocks the big wave for a
  // different reason.
  for (const bool wharf : {false, true}) {
    events->SetIsCanCreateBigBoat(wharf);
    events->SetIsHaveBigBoat(wharf);  // with the wharf, a big boat is out
    for (int i = 0; i < 300; ++i) {
      events->CreateEvent();
      EXPECT_NE(events->OfferedEvent(), EventsType::BigWaveOfTourists);
      // Each round begins with no offer shown, so every CreateEvent is a fresh draw.
      events->ClearShowEvent();
    }
  }
  events->SetIsHaveBigBoat(false);
  bool offered = false;
  // Stops at the first big wave. 300 draws only bound the search.
  for (int i = 0; i < 300 && !offered; ++i) {
    events->CreateEvent();
    offered = events->OfferedEvent() == EventsType::BigWaveOfTourists;
    events->ClearShowEvent();
  }
  EXPECT_TRUE(offered) << "the wharf stands and no big boat is out";
}

TEST_F(EventManagerTest, AnOfferComesEverySixtySecondsOnlyWhileNoneIsShown) {
  Grounds(10);
  Start();
  engine.Advance(59.5);
  EXPECT_FALSE(events->OfferedEvent());
  engine.Advance(1);
  ASSERT_TRUE(events->OfferedEvent());
  // Copied, so that the later comparison does not read the offer it is checking.
  const EventsType first = *events->OfferedEvent();
  engine.Advance(120);
  EXPECT_EQ(events->OfferedEvent(), first) << "no second offer while one is shown";
}

// Milestones fire once each as the counter reaches 20, 50 and 95, the starting 3 included; counts
// restored from a save never fire them again.
TEST_F(EventManagerTest, MilestonesFireOnceAt20And50And95AndNeverFromARestoredCount) {
  Grounds(120);
  Start();
  EXPECT_EQ(events->UnlockNum(), Config::initUnlockNum);
  // Starts from the initial count, so the calls bring the counter to exactly 100, past all three
  // milestones.
  for (int n = events->UnlockNum(); n < 100; ++n) events->AddUnlockNum();
  EXPECT_EQ(events->FiredMilestones(), (std::vector<int>{20, 50, 95}));
  EXPECT_EQ(PlayerPrefsUtils::GetInt(Key::unlockProgress, 0), 100);
}

// The halfway and last milestones open the tutorial's own conversations of them.
TEST_F(EventManagerTest, TheHalfwayMilestoneOpensTheTutorialsConversation) {
  Grounds(120);
  GuideManager* guide = managers->AddComponent<GuideManager>();
  guide->halfwayThroughDialogue = {{0, DialogueType::RichMan}};
  Start();
  // Stops at 49, one short of the milestone, so the single call below is the one that reaches 50.
  for (int n = events->UnlockNum(); n < 49; ++n) events->AddUnlockNum();
  EXPECT_FALSE(guide->IsShowing());
  events->AddUnlockNum();
  EXPECT_TRUE(guide->IsShowing()) << "the count reached 50";
}

TEST_F(EventManagerTest, ARestoredCountFiresNothing) {
  Grounds(120);
  // The restored count sits exactly on a milestone and above 20. The step to 51 must fire neither
  // of them.
  ASSERT_TRUE(store.SetInt(Key::unlockProgress, 50).Ok());
  Start();
  events->AddUnlockNum();
  EXPECT_TRUE(events->FiredMilestones().empty());
  EXPECT_EQ(events->UnlockNum(), 51);
}

TEST_F(EventManagerTest, NoGoldFishBeforeTheFirstGroundIsBought) {
  Start();
  for (int i = 0; i < 500; ++i) events->OnPondHarvest({0, 0, 0});
  EXPECT_STREQ(events->GoldFishState(), "none");
  events->AddUnlockNum();
  // The fish comes by chance, so harvests repeat until one appears.
  for (int i = 0; i < 500 && !events->IsHaveGoldFish(); ++i) events->OnPondHarvest({0, 0, 0});
  EXPECT_STREQ(events->GoldFishState(), "hopping");
}

TEST_F(EventManagerTest, AHarvestWhileAGoldFishIsAboutNeverMakesASecond) {
  Start();
  events->AddUnlockNum();
  EXPECT_TRUE(events->SpawnGoldFish({0, 0, 0}));
  EXPECT_FALSE(events->SpawnGoldFish({1, 0, 1}));
  for (int i = 0; i < 500; ++i) events->OnPondHarvest({0, 0, 0});
  int fish = 0;
  // The comparison adds 1 for each root object with that name, which counts fish in the scene
  // itself and not by the manager's state.
  for (int i = 0; i < scene->RootCount(); ++i) fish += scene->Root(i)->Name() == "GoldFish";
  EXPECT_EQ(fish, 1);
  EXPECT_STREQ(events->GoldFishState(), "hopping");
  engine.Advance(31);
  EXPECT_STREQ(events->GoldFishState(), "none") << "it slips away after 30 s";
}

// While a speed boost counts down no offer comes; the next one comes 60 s after the boost's badge
// has gone.
TEST_F(EventManagerTest, NoOfferDuringABoostAndTheNextSixtySecondsAfterItEnds) {
  tw::GameObject* holder = scene->CreateObject("EventContent");
  holder->AddComponent<tw::RectTransform>();
  events->content = holder;
  Start();
  engine.Advance(60.5);
  ASSERT_TRUE(events->OfferedEvent());
  // The offer is taken as a boost, as its dialog does after the video.
  events->GiveReward(EventsType::TheProtagonistAccelerates, 0);
  // Raising the hide is what ends the shown offer. The reward alone leaves it in place, as the
  // dereference here relies on.
  NotificationManager::Instance()->evenHideAction.Raise(*events->OfferedEvent());
  engine.Advance(0.1);
  EXPECT_EQ(events->BoostSecondsLeft(), 180);
  engine.Advance(170);
  EXPECT_FALSE(events->OfferedEvent()) << "not during the boost";
  EXPECT_GT(events->BoostSecondsLeft(), 0);
  engine.Advance(12);  // the boost ends and its badge slides away
  EXPECT_EQ(events->BoostSecondsLeft(), 0);
  EXPECT_FALSE(events->OfferedEvent());
  // About 240.1 s after the boost began, 60.1 s after its 180 s ran out. Still no offer, because
  // the wait counts from the badge's leaving.
  engine.Advance(58);
  EXPECT_FALSE(events->OfferedEvent()) << "the wait starts again when the boost has ended";
  engine.Advance(4);
  EXPECT_TRUE(events->OfferedEvent());
}

// An offer's icon pulses from the end of its slide in until it is answered, and the answer (taken
// or declined alike raise the hide) stops it at scale 1 before the row folds; an answer during the
// slide never starts it.
TEST_F(EventManagerTest, AnOffersIconPulsesFromTheEndOfItsSlideUntilItIsAnswered) {
  const struct {
    const char* name;
    double answerAt;  // seconds after the offer
    bool pulsed;
  } cases[] = {{"answered while it pulses", 1.5, true}, {"answered during its slide", 0.1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw::GameObject* holder = scene->CreateObject("EventContent");
    holder->AddComponent<tw::RectTransform>();
    events->content = holder;
    Start();
    events->CreateEvent(EventsType::Investor);
    ASSERT_EQ(holder->ChildCount(), 1);
    tw::GameObject* icon = holder->Child(0);
    const auto* view = icon->GetComponent<EventItemView>();
    ASSERT_NE(view, nullptr);
    const auto scale = [icon] { return icon->GetTransform().LocalScale().x; };
    float largest = 0;
    // Advances frame by frame, so the peak of the pulse is caught and not just its value at the
    // end.
    for (double t = 0; t < c.answerAt; t += 1.0 / 60) {
      engine.Advance(1.0 / 60);
      largest = std::max(largest, scale());
      // The last step checked ends before 0.3 s, while the slide is still running.
      if (t < 0.28) {
        EXPECT_FALSE(view->IsAttentionOn()) << "not while it slides in";
      }
    }
    EXPECT_EQ(view->IsAttentionOn(), c.pulsed);
    if (c.pulsed) {
      EXPECT_GT(largest, 1.05f);
      EXPECT_LE(largest, EventItemView::kAttentionScale + 1e-3f);
    }
    // Checked with no frame in between: the pulse must stop and the scale return to 1 inside the
    // notification itself.
    NotificationManager::Instance()->evenHideAction.Raise(EventsType::Investor);
    EXPECT_FALSE(view->IsAttentionOn());
    EXPECT_FLOAT_EQ(scale(), 1);
    engine.Advance(0.25);
    EXPECT_FLOAT_EQ(scale(), 1) << "it slides out at its own size; the fold comes after";
    EXPECT_FALSE(view->IsAttentionOn());
    engine.Advance(0.5);
    // The icon has left the holder by now, so `icon`, `view` and `scale` must not be used from
    // here on.
    EXPECT_EQ(holder->ChildCount(), 0);
    EXPECT_FALSE(events->OfferedEvent());
    tw::Scene::Destroy(holder);
    // Lets the destruction take effect before the next case builds a holder with the same name.
    engine.Frame();
  }
}

}  // namespace
}  // namespace tidewater
