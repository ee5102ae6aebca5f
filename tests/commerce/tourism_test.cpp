/*
 * The tourist trade is simulated from end to end: boats arrive at a wharf's berths, land their
 * passengers, who walk to a booth and buy cans, and leave once everyone is seated again. Start
 * builds the world, with the navigation map and the booth's stock as its inputs, and has to be
 * called first in each test. From then on tests only advance time or tap a key, and watch boat
 * phases, tourist states and the booth's takings. The notification hub announces each replacement
 * boat, and the fixture counts these per berth, so a count going up marks a finished trip.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "commerce/booth_controller.h"
#include "commerce/tourist.h"
#include "commerce/tourist_boat.h"
#include "commerce/tourist_wharf_controller.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/event_manager.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/path_agent.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/prefs_store.h"
#include "tests/platform/nav/nav_fixture.h"
#include "world/data_manager.h"
#include "world/figure_builder.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

using RT = ResourceType;

// A square of open land with a booth in one corner and the wharf's landing point in the other, a
// wharf with three berths whose paths run over the sea to the south, and the boat and tourist
// templates the island builder would make (a small boat of six seats, a big one of twelve).
class TourismTest : public ::testing::Test {
 protected:
  TourismTest() : engine(5), scene(engine.Scenes().CreateRunningScene("Game")), nav(engine.System<tw::NavSystem>()) {
    previous = tw::PrefsStore::Bind(&store);
    // The flag is static and would carry over into other tests, so the old value is kept for the
    // destructor. It is turned on for the key that sends a big boat.
    wasDevKeys = GameManager::devKeys;
    GameManager::devKeys = true;
  }
  ~TourismTest() override {
    GameManager::devKeys = wasDevKeys;
    tw::PrefsStore::Bind(previous);
  }

  // The position is set after parenting and in world space, so the coordinates in Start do not
  // depend on where the parent stands.
  tw::GameObject* At(const char* name, tw::GameObject* parent, tw::Vector3 at) {
    tw::GameObject* o = scene.CreateObject(name, parent);
    o->GetTransform().SetPosition(at);
    return o;
  }

  void Start(const tw::test::AsciiMap& map, int boothCans = 0) {
    nav.SetGraph(tw::test::MapGraph(map));
    // Stored before the booth exists, so that it can load the cans as a saved record. With 0
    // nothing is written and the booth has no stock.
    if (boothCans > 0) PlayerPrefsUtils::SetDictionary(Key::boothCan, CanMap{{RT::ClownfishCab, boothCans}});
    tw::GameObject* managers = scene.CreateObject("Managers");
    // The managers stay inactive while they are added and wired, and are switched on together once
    // the booth and the wharf are ready too.
    managers->SetActive(false);
    game = managers->AddComponent<GameManager>();
    game->content = scene.CreateObject("Content");
    managers->AddComponent<NotificationManager>();
    managers->AddComponent<ObserverManager>();
    managers->AddComponent<DataManager>();
    managers->AddComponent<BagManager>();
    events = managers->AddComponent<EventManager>();
    events->grounds = scene.CreateObject("Grounds");  // nothing to wander to

    tw::GameObject* holder = scene.CreateObject("Templates");
    // Templates stay under an inactive parent, so they do not sail or walk themselves; the object
    // pool spawns copies of them.
    holder->SetActive(false);
    tw::GameObject* tourist = scene.CreateObject("Tourist", holder);
    tourist->AddComponent<tw::PathAgent>()->SetMaxSpeed(3.5f);
    scene.CreateObject(Tourist::kMode, tourist);
    tw::GameObject* canvas = scene.CreateObject(Tourist::kCanvas, tourist);
    scene.CreateObject(Tourist::kEmoji, canvas);
    tourist->AddComponent<Tourist>();
    game->angryEmojiPrefabs.push_back(scene.CreateObject("Angry", holder));
    game->happyEmojiPrefabs.push_back(scene.CreateObject("Happy", holder));
    // The number of children under the content object is the number of seats, and so the largest
    // crowd a boat can bring. Both sizes share the one tourist template.
    auto boatTemplate = [&](const char* name, int seats) {
      tw::GameObject* boat = scene.CreateObject(name, holder);
      tw::GameObject* content = scene.CreateObject(TouristBoat::kContent, boat);
      for (int i = 0; i < seats; ++i) scene.CreateObject("Seat" + std::to_string(i), content);
      boat->AddComponent<TouristBoat>()->touristPrefab = tourist;
      return boat;
    };

    booth = At("Booth", nullptr, {13, 0, 12});
    At(BoothController::kMan, booth, {13, 0, 10});
    boothController = booth->AddComponent<BoothController>();

    tw::GameObject* wharfObject = At("Wharf", nullptr, {3, 0, 3});
    tw::GameObject* paths = scene.CreateObject(TouristWharfController::kPaths, wharfObject);
    tw::GameObject* leave = scene.CreateObject(TouristWharfController::kLeavePaths, wharfObject);
    tw::GameObject* landings = scene.CreateObject(TouristWharfController::kGoAshorePos, wharfObject);
    for (int berth = 0; berth < 3; ++berth) {
      // The berths lie at x = 2, 5 and 8. Boats come straight in from z = -30 to z = -2, and the
      // way out bends 10 units to the side, so a leaving boat does not run back along the arrival
      // path.
      const float x = 2.0f + 3.0f * static_cast<float>(berth);
      tw::GameObject* in = scene.CreateObject("Berth", paths);
      At("P0", in, {x, 0, -30});
      At("P1", in, {x, 0, -2});
      tw::GameObject* out = scene.CreateObject("Berth", leave);
      At("P0", out, {x, 0, -2});
      At("P1", out, {x + 10, 0, -30});
      At("Landing", landings, {x, 0, 1.5f});
    }
    wharf = wharfObject->AddComponent<TouristWharfController>();
    wharf->booth = booth;
    wharf->smallBoatPrefab = boatTemplate("Boat", 6);
    wharf->bigBoatPrefab = boatTemplate("BigBoat", 12);
    managers->SetActive(true);
    // Subscribed after the managers are switched on, when the hub is available, and before the
    // first frame, so no announcement is missed.
    launched = hub()->createTouristBoatAction.AddScoped([this](int berth) { ++relaunches[berth]; });
    engine.Frame();
  }
  NotificationManager* hub() const { return NotificationManager::Instance(); }

  // Keeps the order of the wharf's own list, in which an older boat comes before its replacement;
  // tests rely on index 0 being the earlier one.
  std::vector<TouristBoat*> OnBerth(int berth) const {
    std::vector<TouristBoat*> boats;
    for (TouristBoat* b : wharf->Boats()) {
      if (b->Position() == berth) boats.push_back(b);
    }
    return boats;
  }
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    // Time is turned into a fixed number of frames at 60 a second, so 20 s allows 1200. The last
    // test after the loop catches a condition met in the final frame.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.Frame();
    }
    return done();
  }
  // Text for failure messages: phase, number aboard and the states of those ashore for every boat
  // on the big berth. It is built only when an assertion fails.
  std::string Diagnose() const {
    std::string s;
    for (const TouristBoat* b : OnBerth(TouristWharfController::kBigBerth)) {
      s += std::string(BoatPhaseName(b->Phase())) + " aboard " + std::to_string(b->TouristOnBoat().size()) + " ashore ";
      for (const Tourist* t : b->TouristOnAshore()) s += std::string(TouristStateName(t->States())) + " ";
      s += "; ";
    }
    return s;
  }
  // A key held for one frame, as the window's keyboard gives it.
  void TapKey(const char* key) {
    tw::Input::PressKey(key);
    engine.Frame();
    tw::Input::EndFrame();
    tw::Input::ReleaseKey(key);
  }
  static int Ashore(const std::vector<TouristBoat*>& boats) {
    int n = 0;
    for (const TouristBoat* b : boats) n += static_cast<int>(b->TouristOnAshore().size());
    return n;
  }

  // One string per step in z and one character per step in x. A dot is open ground, and '#' blocks
  // the way, as the test with the split map uses it.
  static inline const tw::test::AsciiMap kOpen = tw::test::AsciiMap(16, std::string(16, '.'));

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  bool wasDevKeys = false;
  tw::Engine engine;
  tw::Scene& scene;
  tw::NavSystem& nav;
  GameManager* game = nullptr;
  EventManager* events = nullptr;
  tw::GameObject* booth = nullptr;
  BoothController* boothController = nullptr;
  TouristWharfController* wharf = nullptr;
  // Counts replacements only. The boats that come after the start delay are not announced here, so
  // 1 means that the first boat of the berth has finished its round.
  std::map<int, int> relaunches;
  // Declared last, so it is destroyed first, before the map its callback writes to and before the
  // engine.
  tw::ScopedCallback launched;
};

TEST_F(TourismTest, TheWharfServesBothBerthsAfterItsDelayAndOpensTheBigWave) {
  Start(kOpen);
  EXPECT_TRUE(wharf->Boats().empty());
  EXPECT_FALSE(events->IsCanCreateBigBoat());
  // The extra 0.05 s carries the clock a few frames beyond the delay.
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  EXPECT_TRUE(events->IsCanCreateBigBoat());
  ASSERT_EQ(OnBerth(0).size(), 1u);
  ASSERT_EQ(OnBerth(1).size(), 1u);
  EXPECT_EQ(OnBerth(0)[0]->Phase(), BoatPhase::Arriving);
}

TEST_F(TourismTest, ASmallBoatOfSixSeatsBringsFiveOrSixEachEquallyOften) {
  Start(kOpen);
  tw::GameObject* landing = wharf->GetGameObject().FindChild({TouristWharfController::kGoAshorePos, "Landing"});
  std::map<int, int> counts;
  for (int i = 0; i < 400; ++i) {
    // Boats are taken straight from the pool, past the wharf, so that 400 crowds can be drawn
    // without waiting for any to sail.
    tw::GameObject* o = ObjectPool::Instance().Spawn(*wharf->smallBoatPrefab, "TestBoat", game->Content());
    auto* boat = o->GetComponent<TouristBoat>();
    boat->Init(landing, {}, 0, booth, false);
    ++counts[static_cast<int>(boat->TouristOnBoat().size())];
    // Tourists are pooled objects of their own and go back before their boat; without this each
    // round would add another crowd to the scene.
    for (Tourist* t : boat->TouristOnBoat()) ObjectPool::Instance().Unspawn(&t->GetGameObject());
    ObjectPool::Instance().Unspawn(o);
  }
  EXPECT_EQ(counts.size(), 2u);
  // An even draw gives about 200 of each with a standard deviation of 10, so 150 lies five
  // deviations off: a fair draw practically never fails, a clearly uneven one does.
  EXPECT_GT(counts[5], 150);
  EXPECT_GT(counts[6], 150);
}

TEST_F(TourismTest, TheLastSeatedStepsAshoreFirstOneASecond) {
  Start(kOpen);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  TouristBoat* boat = OnBerth(0)[0];
  // A copy, taken while all are still aboard, so the seating order stays known when the boat's own
  // list changes during unloading.
  const std::vector<Tourist*> seated = boat->TouristOnBoat();
  ASSERT_TRUE(RunUntil([&] { return boat->Phase() == BoatPhase::Unloading; }, 20));
  // The first passenger is ashore as soon as the phase changes, without waiting a second. With six
  // seated that is index 5, and index 4 follows.
  ASSERT_EQ(boat->TouristOnAshore().size(), 1u);
  EXPECT_EQ(boat->TouristOnAshore()[0], seated.back());
  engine.Advance(1.0);
  ASSERT_EQ(boat->TouristOnAshore().size(), 2u);
  EXPECT_EQ(boat->TouristOnAshore()[1], seated[seated.size() - 2]);
  for (const Tourist* t : boat->TouristOnAshore()) EXPECT_NE(t->States(), TouristStates::Normal);
}

TEST_F(TourismTest, TheNextBoatSailsInTheFrameTheLastTouristSitsDown) {
  Start(kOpen, 200);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  TouristBoat* first = OnBerth(0)[0];
  // The loop stops in the very frame the phase changes, which is what allows the checks below to
  // claim that casting off and relaunching happen together.
  ASSERT_TRUE(RunUntil([&] { return first->Phase() == BoatPhase::Leaving; }, 90));
  // In the same frame: the old boat casts off and the berth's next boat is out.
  EXPECT_EQ(relaunches[0], 1);
  const std::vector<TouristBoat*> boats = OnBerth(0);
  ASSERT_EQ(boats.size(), 2u);
  EXPECT_EQ(boats[0], first);
  EXPECT_EQ(boats[1]->Phase(), BoatPhase::Arriving);
  EXPECT_TRUE(first->TouristOnAshore().empty());
  // The old boat sails off and goes back to the pool with its tourists.
  ASSERT_TRUE(RunUntil([&] { return OnBerth(0).size() == 1; }, 20));
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  // The recycled boat sails the berth's later trips, listed once each time.
  bool once = true;
  // Four replacements on each berth are more than enough for boats to come back out of the pool.
  // Comparing the set's size with the list's in every frame catches a reused boat that is listed
  // twice.
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::vector<TouristBoat*> all = wharf->Boats();
        once = once && std::set<TouristBoat*>(all.begin(), all.end()).size() == all.size();
        return relaunches[0] >= 4 && relaunches[1] >= 4;
      },
      400));
  EXPECT_TRUE(once);
  // At most the boat sailing off and the one that replaces it.
  EXPECT_LE(OnBerth(0).size(), 2u);
}

TEST_F(TourismTest, TouristsBuyUntilTheStockIsGoneThenGoHomeAngry) {
  Start(kOpen, 30);
  const int price = BagManager::Instance()->GetResourceUnitPrice(RT::ClownfishCab);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  // Both berths must finish a round, so a tourist who finds no cans still has to return to the
  // boat, or the berth would never be served again.
  ASSERT_TRUE(RunUntil([&] { return relaunches[0] >= 1 && relaunches[1] >= 1; }, 120));
  EXPECT_EQ(boothController->NowStorage(), 0);
  // Takings of exactly 30 prices show that no can was sold twice and none was lost as the stock
  // ran out.
  EXPECT_EQ(boothController->GoldNum(), 30 * price);
  EXPECT_GT(ObjectPool::Instance().Count("AngryEmoji"), 0u) << "someone found the booth empty";
}

TEST_F(TourismTest, WithNoGroundToWanderToEveryTouristGoesShopping) {
  Start(kOpen);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  int seen = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const TouristBoat* b : wharf->Boats()) {
          for (const Tourist* t : b->TouristOnAshore()) {
            EXPECT_NE(t->States(), TouristStates::WanderingAround);
            // Counts what was inspected, so the test cannot pass merely because nobody came
            // ashore.
            ++seen;
          }
        }
        return relaunches[0] >= 1;
      },
      90));
  EXPECT_GT(seen, 0);
}

TEST_F(TourismTest, ABoothAcrossTheWaterStillSendsEveryBoatHome) {
  // The booth stands on an island of its own: no tourist can reach it.
  tw::test::AsciiMap map = kOpen;
  // Blocks x index 8 in all 16 rows, which parts the landings at x = 2 and 5 from the booth at x =
  // 13.
  for (int z = 0; z < 16; ++z) map[static_cast<std::size_t>(z)][8] = '#';
  Start(map, 50);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  ASSERT_TRUE(RunUntil([&] { return relaunches[0] >= 1 && relaunches[1] >= 1; }, 120));
  for (const TouristBoat* b : wharf->Boats()) {
    // A position beyond 8 would mean that a tourist had crossed the barrier.
    for (const Tourist* t : b->TouristOnAshore()) EXPECT_LT(t->GetTransform().Position().x, 8.0f);
  }
}

TEST_F(TourismTest, KeySevenSendsABigBoatEvenWhileOneIsOutAndNoneReplacesThem) {
  Start(kOpen, 500);
  engine.Advance(TouristWharfController::kStartDelay + 0.05);
  TapKey(TouristWharfController::kBigBoatKey);
  EXPECT_TRUE(events->IsHaveBigBoat());
  // Tapped again while the flag for a big boat is already set, which shows that the key does not
  // wait for the first one to leave.
  TapKey(TouristWharfController::kBigBoatKey);
  std::vector<TouristBoat*> big = OnBerth(TouristWharfController::kBigBerth);
  ASSERT_EQ(big.size(), 2u);
  EXPECT_TRUE(big[0]->IsBig() && big[1]->IsBig());
  // Twelve seats with at most one left empty, the same spread as the small boat's five or six.
  EXPECT_GE(big[0]->TouristOnBoat().size(), 11u);
  // The flag clears the moment the first big boat's last tourist sits down.
  ASSERT_TRUE(RunUntil([&] { return big[0]->Phase() == BoatPhase::Leaving; }, 120)) << Diagnose();
  // It clears although the second big boat may still be at the berth: the flag does not count
  // boats.
  EXPECT_FALSE(events->IsHaveBigBoat());
  // Asked with count() because the index operator would insert an entry for the berth, and the
  // same check further down would then fail.
  EXPECT_EQ(relaunches.count(TouristWharfController::kBigBerth), 0u);
  ASSERT_TRUE(RunUntil([&] { return OnBerth(TouristWharfController::kBigBerth).empty(); }, 120)) << Diagnose();
  EXPECT_EQ(relaunches.count(TouristWharfController::kBigBerth), 0u);
}

// Tourists wear the figure the island builds; each boat dresses its crowd in drawn colours, hats
// too, and leaves every face as it was built.
TEST_F(TourismTest, EachTouristsHatTakesItsOwnColourAndTheFaceKeepsItsEyes) {
  Start(kOpen);
  // Done before the start delay is over, so every boat spawned later copies the new figure.
  // Renaming the old child frees the name the figure is looked up by; as both boats share one
  // tourist template, the second round renames the first round's figure in turn.
  for (tw::GameObject* boat : {wharf->smallBoatPrefab, wharf->bigBoatPrefab}) {
    tw::GameObject* tourist = boat->GetComponent<TouristBoat>()->touristPrefab;
    tourist->FindChild(Tourist::kMode)->SetName("Bare");
    BuildFigure(scene, tourist, Tourist::kMode, FigureLook());
  }
  // A figure built from the same look but never dressed by a boat gives the eye colour to compare
  // with.
  const tw::Color eye = [&] {
    tw::GameObject* probe = BuildFigure(scene, nullptr, "Probe", FigureLook());
    return probe->FindChild({"Head", "Eye"})->GetComponent<tw::MeshRenderer>()->GetColor();
  }();
  TapKey("7");  // the big boat too: a crowd of up to 24
  // Waits until all three boats are out, two small and one big.
  ASSERT_TRUE(RunUntil([&] { return OnBerth(0).size() + OnBerth(1).size() + OnBerth(2).size() >= 3; }, 20));

  std::set<std::tuple<float, float, float>> hats;
  int tourists = 0, hatless = 0;
  for (const TouristBoat* b : wharf->Boats()) {
    for (const Tourist* t : b->TouristOnBoat()) {
      ++tourists;
      const tw::GameObject* head = t->GetGameObject().FindChild({Tourist::kMode, "Head"});
      ASSERT_NE(head, nullptr);
      // A head has more than one child named Eye, so all children are walked; a lookup by name
      // would give just one.
      for (int i = 0; i < head->ChildCount(); ++i) {
        const tw::GameObject* part = head->Child(i);
        if (part->Name() != "Eye") continue;
        EXPECT_TRUE(part->ActiveSelf()) << "a tourist without a hat keeps both eyes";
        EXPECT_EQ(part->GetComponent<tw::MeshRenderer>()->GetColor(), eye) << "eyes keep the face's colour";
      }
      const tw::GameObject* hat = head->FindChild("Hat");
      ASSERT_NE(hat, nullptr);
      // A bare head is a hat switched off, not removed. Its colour is not worn by anyone and is
      // kept out of the set.
      if (!hat->ActiveSelf()) {
        ++hatless;
        continue;
      }
      const tw::Color c = hat->GetComponent<tw::MeshRenderer>()->GetColor();
      hats.insert({c.r, c.g, c.b});
    }
  }
  // The three boats bring at least 5 + 5 + 11 = 21. The limit is lower because only those still
  // aboard are visited.
  ASSERT_GE(tourists, 15);
  EXPECT_GT(hatless, 0) << "some come bare-headed";
  EXPECT_LT(hatless, tourists);
  EXPECT_GE(hats.size(), 3u) << "hats of several colours, not one for all";
  EXPECT_EQ(hats.count({1.0f, 1.0f, 1.0f}), 0u) << "no hat keeps the template's white";
}

}  // namespace
}  // namespace tidewater
