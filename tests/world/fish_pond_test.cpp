/*
 * Runs fish ponds in a live scene and follows them from empty (Null) through stocked (Fry) to ripe
 * (Collect) and, once netted, back to empty. The sections hold their own states; the pond's state
 * is worked out from its open sections, and the pond runs the countdown and tells its observers.
 * PondTest builds ponds in the island's layout, and the fixtures derived from it add edge pieces,
 * a pooled net or the managers that a harvest reaches. Time matters in most tests: a pond starts,
 * and begins its countdown, on the first frame after it is made. Tests that need a given situation
 * at once write `states` directly, which skips the countdown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/color_manager.h"
#include "foundation/key.h"
#include "foundation/object_pool.h"
#include "foundation/observers.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "services/all_ads_manager.h"
#include "services/camera_manager.h"
#include "world/effect.h"
#include "world/ground.h"
#include "world/player.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using W = WholeFishPondController;

/// Notes every state a pond tells it.
class PondLog : public PoolObserver {
 public:
  void PoolStatesChangeNotify(PoolStates s) override { heard.push_back(s); }
  int Count(PoolStates s) const {
    int n = 0;
    for (PoolStates h : heard) n += h == s ? 1 : 0;
    return n;
  }
  std::vector<PoolStates> heard;
};

// Tests fill this with designated initialisers, which must name the fields in the order declared
// here.
struct PondLayout {
  ResourceType type = ResourceType::Clownfish;
  int id = 1;
  int sections = 3;
  // Sections are opened from the front: with three sections and a value of 2, sections 0 and 1 are
  // on and section 2 is off.
  int activeSections = -1;  // -1: all
  bool withCanvas = false;
};

// A running "Game" scene with the pond registry and ponds built in the island's layout: the pond
// object, kContent with its sections (tagged "SmallPool", a PoolController and a kSectionMode box),
// and optionally the kCanvas panel with kRemind holding kIcon and kProgress. No particle
// effects: sections work without them.
class PondTest : public ::testing::Test {
 protected:
  PondTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    // Binding returns the store in use before; the destructor puts it back, so nothing is left
    // pointing at this fixture's store once it is gone.
    previous = tw::PrefsStore::Bind(&store);
    pools = scene.CreateObject("PoolManager")->AddComponent<PoolManager>();
    // Ponds are created below this object, and the manager finds them by id there.
    pools->poolContent = scene.CreateObject("Ponds");
  }
  ~PondTest() override { tw::PrefsStore::Bind(previous); }

  // Built switched off and then switched on, as a loading scene wakes its objects: the pond's
  // settings are in place before any of its components wakes.
  WholeFishPondController* MakePond(const PondLayout& layout) {
    tw::GameObject* object = scene.CreateObject("Pond_" + std::to_string(layout.id), pools->poolContent);
    object->SetActive(false);
    auto* pond = object->AddComponent<WholeFishPondController>();
    pond->type = layout.type;
    pond->id = layout.id;
    tw::GameObject* content = scene.CreateObject(W::kContent, object);
    for (int i = 0; i < layout.sections; ++i) {
      tw::GameObject* section = scene.CreateObject("Pool_" + std::to_string(i), content);
      section->SetTag("SmallPool");
      // Sections stand 3 apart and their boxes are 3 wide, so neighbours touch: three of them span
      // x from -1.5 to 7.5.
      section->GetTransform().SetLocalPosition({3.0f * static_cast<float>(i), 0, 0});
      section->AddComponent<PoolController>();
      tw::GameObject* mode = scene.CreateObject(W::kSectionMode, section);
      mode->AddComponent<tw::MeshRenderer>()->SetShape(tw::MeshShape::Box({3, 0.2f, 3}));
      if (layout.activeSections >= 0 && i >= layout.activeSections) section->SetActive(false);
    }
    if (layout.withCanvas) {
      tw::GameObject* canvas = scene.CreateObject(W::kCanvas, object);
      canvas->AddComponent<tw::RectTransform>();
      tw::GameObject* gold = scene.CreateObject(W::kRemind, canvas);
      gold->AddComponent<tw::RectTransform>();
      for (const char* name : {W::kIcon, W::kProgress}) {
        tw::GameObject* image = scene.CreateObject(name, gold);
        image->AddComponent<tw::RectTransform>();
        image->AddComponent<tw::UiImage>()->SetFillMethod(tw::FillMethod::Radial360);
      }
    }
    // The components wake here, after the type, the id, the sections and the panel are all in
    // place.
    object->SetActive(true);
    return pond;
  }

  static tw::GameObject* Content(const WholeFishPondController* pond) {
    return pond->GetGameObject().FindChild(W::kContent);
  }
  // Counts closed sections too, so the index stays the same whichever sections are open.
  static PoolController* Section(const WholeFishPondController* pond, int i) {
    return Content(pond)->Child(i)->GetComponent<PoolController>();
  }
  static std::vector<PoolStates> SectionStates(const WholeFishPondController* pond) {
    std::vector<PoolStates> out;
    for (int i = 0; i < Content(pond)->ChildCount(); ++i) out.push_back(Section(pond, i)->States());
    return out;
  }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  // Must stay above `scene`, a reference taken from it: members are initialised in the order they
  // are declared.
  tw::Engine engine;
  tw::Scene& scene;
  PoolManager* pools = nullptr;
};

using S = PoolStates;

TEST_F(PondTest, AnEmptyPondIsStockedHalfWayThroughItsCountdownAndRipeAtItsEnd) {
  const struct {
    ResourceType type;
    double stocked, ripe;
  } cases[] = {
      {ResourceType::Clownfish, 3, 6},
      {ResourceType::PurpleFish, 15, 30},
      {ResourceType::RedFish, 15, 30},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(ResourceTypeName(c.type));
    WholeFishPondController* pond = MakePond({c.type, id++});
    engine.Frame();  // the pond starts, and its countdown with it
    // For the clownfish row, the checks fall at 2.9 s (empty), 3.1 s (stocked), 5.9 s (still
    // stocked) and 6.1 s (ripe), so both changes are caught to within 0.1 s.
    engine.Advance(c.stocked - 0.1);
    EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Null, S::Null, S::Null}));
    engine.Advance(0.2);
    EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Fry, S::Fry, S::Fry}));
    // Stocking changes the sections but not the pond, which goes on reading Null until the
    // countdown ends.
    EXPECT_EQ(pond->States(), S::Null);
    engine.Advance(c.ripe - c.stocked - 0.2);
    EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Fry, S::Fry, S::Fry}));
    EXPECT_EQ(pond->States(), S::Null);
    engine.Advance(0.2);
    EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Collect}));
    EXPECT_EQ(pond->States(), S::Collect);
  }
}

TEST_F(PondTest, ThePondStaysRipeUntilItsLastRipeSectionIsNettedThenRestocksAndTellsItsObservers) {
  WholeFishPondController* pond = MakePond({});
  PondLog log;
  engine.Frame();
  // Added after the first frame because starting tells observers the initial state, which would
  // otherwise be in the log.
  pond->AddPoolObserver(&log);
  engine.Advance(6.1);
  ASSERT_EQ(pond->States(), S::Collect);
  EXPECT_TRUE(log.heard.empty()) << "the start-up countdown has no callback and tells nobody";

  // The argument names the state the section is leaving, not the one it enters: Collect empties a
  // ripe section.
  Section(pond, 0)->ChangeStates(S::Collect);
  EXPECT_EQ(pond->States(), S::Collect);
  Section(pond, 1)->ChangeStates(S::Collect);
  EXPECT_EQ(pond->States(), S::Collect) << "{Collect, Null} is still ripe";
  // Netting the last ripe section turns the pond to Null and starts the next countdown, this time
  // one that tells observers.
  Section(pond, 2)->ChangeStates(S::Collect);
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Null, S::Null, S::Null}));
  EXPECT_EQ(pond->States(), S::Null);

  // Counted from the netting: still empty at 2.9 s, stocked at 3.1 s, ripe at 6.1 s.
  engine.Advance(2.9);
  EXPECT_EQ(Section(pond, 0)->States(), S::Null);
  engine.Advance(0.2);
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Fry, S::Fry, S::Fry}));
  EXPECT_TRUE(log.heard.empty());
  engine.Advance(3.0);
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Collect}));
  EXPECT_EQ(log.heard, (std::vector<S>{S::Collect, S::Collect, S::Collect})) << "once per active section";
  // Longer than a whole countdown, so a pond that restarted by itself while ripe would have told
  // its observers again.
  engine.Advance(10);
  EXPECT_EQ(log.heard.size(), 3u) << "a ripe pond waits for the net";
}

TEST_F(PondTest, ANotifyingCountdownCountsOnlyTheActiveSections) {
  WholeFishPondController* pond = MakePond({.sections = 3, .activeSections = 2});
  PondLog log;
  engine.Frame();
  pond->AddPoolObserver(&log);
  pond->AddPoolObserver(&log);  // a second registration is ignored
  engine.Advance(6.1);
  Section(pond, 0)->ChangeStates(S::Collect);
  // With both open sections emptied the pond reads Null, although the closed one was never netted.
  Section(pond, 1)->ChangeStates(S::Collect);
  ASSERT_EQ(pond->States(), S::Null);
  engine.Advance(6.1);
  // One call per open section. A closed section that was counted would give three calls, an
  // observer registered twice would give four.
  EXPECT_EQ(log.heard, (std::vector<S>{S::Collect, S::Collect}));
  EXPECT_EQ(Section(pond, 2)->States(), S::Null) << "the closed section is left out";
}

// Removes another observer and itself and registers a third, all from inside a notify.
class MeddlingObserver : public PoolObserver {
 public:
  WholeFishPondController* pond = nullptr;
  PoolObserver* victim = nullptr;
  PoolObserver* newcomer = nullptr;
  int calls = 0;
  void PoolStatesChangeNotify(PoolStates) override {
    ++calls;
    // All three changes hit the list the pond is working through: one entry ahead, the entry being
    // told, and a new one at the end.
    pond->RemovePoolObserver(victim);
    pond->RemovePoolObserver(this);
    pond->AddPoolObserver(newcomer);
  }
};

TEST_F(PondTest, ObserversMayComeAndGoWhileThePondIsTellingThem) {
  WholeFishPondController* pond = MakePond({});
  PondLog victim, newcomer;
  MeddlingObserver meddler;
  meddler.pond = pond;
  meddler.victim = &victim;
  meddler.newcomer = &newcomer;
  // The order of registration matters: the meddler has to be told first, while the victim is still
  // waiting for its turn.
  pond->AddPoolObserver(&meddler);
  pond->AddPoolObserver(&victim);

  pond->NotifyPoolStatesChangeNotify(S::Fry);
  EXPECT_EQ(meddler.calls, 1);
  EXPECT_TRUE(victim.heard.empty()) << "removed before its turn";
  EXPECT_TRUE(newcomer.heard.empty()) << "added during the notify: first told by the next one";

  // The second notify shows the list as the first one left it: the newcomer alone is told.
  pond->NotifyPoolStatesChangeNotify(S::Collect);
  EXPECT_EQ(meddler.calls, 1);
  EXPECT_TRUE(victim.heard.empty());
  EXPECT_EQ(newcomer.heard, std::vector<S>{S::Collect});
}

TEST_F(PondTest, StartingTellsObserversTheSceneStateAndSetsTheCountdownFill) {
  const struct {
    PoolStates initial;
    float fill;
  } cases[] = {{S::Collect, 1.0f}, {S::Fry, 0.5f}, {S::Null, 0.0f}};
  int id = 1;
  for (const auto& c : cases) {
    WholeFishPondController* pond = MakePond({.id = id++, .withCanvas = true});
    // Written after the pond is made and before its first frame, because starting is what reads
    // it, tells the observers and sets the fill.
    pond->states = c.initial;
    PondLog log;
    pond->AddPoolObserver(&log);
    engine.Frame();
    EXPECT_EQ(log.heard, std::vector<S>{c.initial});
    auto* progress =
        pond->GetGameObject().FindChild({W::kCanvas, W::kRemind, W::kProgress})->GetComponent<tw::UiImage>();
    EXPECT_FLOAT_EQ(progress->FillAmount(), c.fill) << static_cast<int>(c.initial);
    // The log dies at the end of this pass while the pond lives on in the scene, so it must be
    // taken off the list first.
    pond->RemovePoolObserver(&log);
  }
}

TEST_F(PondTest, TheCountdownFillsTheProgressRingOverTheRestockTime) {
  WholeFishPondController* pond = MakePond({.type = ResourceType::PinkFish, .withCanvas = true});
  engine.Frame();
  auto* progress = pond->GetGameObject().FindChild({W::kCanvas, W::kRemind, W::kProgress})->GetComponent<tw::UiImage>();
  auto* icon = pond->GetGameObject().FindChild({W::kCanvas, W::kRemind, W::kIcon})->GetComponent<tw::UiImage>();
  EXPECT_EQ(icon->SpriteName(), "PinkFish");
  // Half of the 30 s countdown of this fish, so the ring should read 15 / 30 = 0.5. The allowed
  // 0.01 corresponds to 0.3 s.
  engine.Advance(15);
  EXPECT_NEAR(progress->FillAmount(), 0.5f, 0.01f);
  // Just past the end, at 30.1 s, the ring must be exactly full and not merely close to it.
  engine.Advance(15.1);
  EXPECT_FLOAT_EQ(progress->FillAmount(), 1.0f);
  EXPECT_EQ(pond->States(), S::Collect);
}

TEST_F(PondTest, AVideoHarvestRipensEveryActiveSectionAtOnceAndStopsTheCasting) {
  Player* player = scene.CreateObject("Player")->AddComponent<Player>();
  WholeFishPondController* pond = MakePond({.sections = 3, .activeSections = 2});
  engine.Frame();
  // Puts the player into casting, so the checks below can see it stopped when the pond turns from
  // empty to ripe.
  player->ChangePlayerStates(PlayerStates::Fry);

  pond->HarvestFishPond();
  // The closed third section stays empty, so opening it later does not give a free catch.
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Null}));
  EXPECT_EQ(player->playerStates, PlayerStates::Idle);
  // The harvest has already brought the pond up to date; asking again gives the same answer.
  EXPECT_EQ(pools->CheckFishPoolStates(Content(pond)), S::Collect);
  EXPECT_FALSE(player->isSprinkle) << "the pond's change of state stops the casting";
}

// A pond whose first ground is bought after its start-up countdown ran out: it must not read as
// ripe while it has nothing to net, and its revealed sections restock as the reveal asks.
TEST_F(PondTest, APondOpenedAfterItsCountdownRanOutIsNotRipeAndRestocksOnTheReveal) {
  WholeFishPondController* pond = MakePond({.activeSections = 0});
  engine.Frame();
  engine.Advance(10);  // the start-up countdown of 6 s has run out with no open section
  EXPECT_EQ(pond->States(), S::Null) << "nothing to harvest is not ripe";
  for (int i = 0; i < 3; ++i) Content(pond)->Child(i)->SetActive(true);  // the reveal
  // Stands for the reveal's own request. The earlier countdown is over, so this starts a new one,
  // which ends 6 s from now and finds all three sections open.
  pond->ChangeStates({});
  engine.Advance(6.1);
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Collect}));
  EXPECT_EQ(pond->States(), S::Collect);
}

// A reveal while a countdown runs starts no second one (which would ripen the pond again after it
// was emptied); a section revealed after the stocking restocks in the next countdown.
TEST_F(PondTest, ARevealDuringACountdownStartsNoSecondOneAndLateSectionsRestockNext) {
  WholeFishPondController* pond = MakePond({.activeSections = 2});
  engine.Frame();
  engine.Advance(4);  // stocked at 3 s
  // Opened at about 4 s, one second after the stocking. It missed the fry, so it is still empty
  // when the countdown ends at 6 s.
  Content(pond)->Child(2)->SetActive(true);
  pond->ChangeStates({});
  engine.Advance(2.1);  // the first countdown ends at 6 s
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Null}));
  EXPECT_EQ(pond->States(), S::Collect) << "the ripe sections can be netted";
  // The late section is already empty, so netting these two leaves nothing ripe and starts the
  // next countdown.
  Section(pond, 0)->ChangeStates(S::Collect);
  Section(pond, 1)->ChangeStates(S::Collect);
  EXPECT_EQ(pond->States(), S::Null) << "emptied";
  engine.Advance(3.0);  // 7 s after the reveal: a second countdown would have ripened it now
  EXPECT_EQ(pond->States(), S::Null);
  // The clock is now near 12.3 s. The countdown that began when the pond was emptied, at about 6.1
  // s, has just ended, this time with all three sections in it.
  engine.Advance(3.2);
  EXPECT_EQ(SectionStates(pond), (std::vector<S>{S::Collect, S::Collect, S::Collect}));
  EXPECT_EQ(pond->States(), S::Collect);

  // Revealed while the others stay stocked: nothing to ripen yet is not ripe either.
  WholeFishPondController* late = MakePond({.id = 2, .activeSections = 0});
  engine.Frame();
  engine.Advance(4);
  // The start-up countdown passed its stocking at 3 s with no section open, so this one has no fry
  // in it when the time runs out.
  Content(late)->Child(0)->SetActive(true);
  late->ChangeStates({});
  engine.Advance(2.1);  // the start-up countdown ends with its only section still empty
  EXPECT_EQ(late->States(), S::Null);
  // No call asks for this countdown: the pond starts it by itself when the previous one ends with
  // nothing ripe.
  engine.Advance(6.1);  // and the next one, started at its end, ripens it
  EXPECT_EQ(late->States(), S::Collect);
  EXPECT_EQ(Section(late, 0)->States(), S::Collect);
}

TEST_F(PondTest, ThePondStateFollowsTheDistinctStatesOfItsActiveSections) {
  constexpr bool on = true, off = false;
  // With two different states present, empty and stocked read as empty, stocked and ripe as
  // stocked, empty and ripe as ripe. How many sections hold a state does not matter. With no
  // section open the pond keeps the state it had. In every row but that last one `before` differs
  // from `after`, so a check that changed nothing would fail.
  const struct {
    PoolStates sections[3];
    bool active[3];
    PoolStates before, after;
  } cases[] = {
      {{S::Null, S::Null, S::Null}, {on, on, on}, S::Collect, S::Null},
      {{S::Fry, S::Fry, S::Fry}, {on, on, on}, S::Null, S::Fry},
      {{S::Collect, S::Collect, S::Collect}, {on, on, on}, S::Null, S::Collect},
      {{S::Null, S::Fry, S::Fry}, {on, on, on}, S::Collect, S::Null},
      {{S::Fry, S::Collect, S::Collect}, {on, on, on}, S::Null, S::Fry},
      {{S::Collect, S::Null, S::Null}, {on, on, on}, S::Null, S::Collect},
      // All three at once: the ripe sections can still be netted.
      {{S::Null, S::Fry, S::Collect}, {on, on, on}, S::Fry, S::Collect},
      {{S::Null, S::Fry, S::Collect}, {on, on, on}, S::Null, S::Collect},
      // Closed sections are not part of the pond.
      {{S::Collect, S::Null, S::Fry}, {on, off, off}, S::Null, S::Collect},
      {{S::Fry, S::Fry, S::Fry}, {off, off, off}, S::Collect, S::Collect},
  };
  // One pond serves all rows. No frame is run, so no countdown changes the states written below.
  WholeFishPondController* pond = MakePond({});
  for (const auto& c : cases) {
    pond->states = c.before;
    for (int i = 0; i < 3; ++i) {
      Content(pond)->Child(i)->SetActive(c.active[i]);
      Section(pond, i)->states = c.sections[i];
    }
    EXPECT_EQ(pools->CheckFishPoolStates(Content(pond)), c.after)
        << static_cast<int>(c.sections[0]) << static_cast<int>(c.sections[1]) << static_cast<int>(c.sections[2]);
    EXPECT_EQ(pond->States(), c.after);
  }
  // Neither no object at all nor one without sections is an error; both read as empty.
  EXPECT_EQ(pools->CheckFishPoolStates(nullptr), S::Null);
  EXPECT_EQ(pools->CheckFishPoolStates(scene.CreateObject("Loose")), S::Null);
}

TEST_F(PondTest, OnlyAChangeOfPondStateStopsThePlayersCasting) {
  Player* player = scene.CreateObject("Player")->AddComponent<Player>();
  WholeFishPondController* pond = MakePond({});
  pond->states = S::Collect;
  // The sections are made to agree with the pond's state, so the first check finds no change and
  // leaves the casting alone.
  for (int i = 0; i < 3; ++i) Section(pond, i)->states = S::Collect;
  player->ChangePlayerStates(PlayerStates::Collect);
  pools->CheckFishPoolStates(Content(pond));
  EXPECT_TRUE(player->isSprinkle) << "the same state again changes nothing";
  // One stocked section beside two ripe ones makes the pond read stocked. That is a real change
  // from ripe, so the casting stops.
  Section(pond, 0)->states = S::Fry;
  pools->CheckFishPoolStates(Content(pond));
  EXPECT_EQ(pond->States(), S::Fry);
  EXPECT_FALSE(player->isSprinkle);
}

class PondEdgeTest : public PondTest {
 protected:
  // Grounds whose Ground::kModel holds the four pieces, all hidden.
  WholeFishPondController* PondOver(int grounds) {
    WholeFishPondController* pond = MakePond({.id = next++});
    for (int g = 0; g < grounds; ++g) {
      tw::GameObject* ground = scene.CreateObject("Ground_" + std::to_string(g));
      tw::GameObject* model = scene.CreateObject(Ground::kModel, ground);
      for (const char* piece : {W::kPieceLeft, W::kPieceRight, W::kPieceMiddle, W::kPieceLoop}) {
        scene.CreateObject(piece, model)->SetActive(false);
      }
      // The order of this list decides which ground gets the left end, the middles and the right
      // end.
      pond->poolContainGrounds.push_back(ground);
    }
    return pond;
  }
  // The shown pieces of every listed ground ("" for none, "+"-joined for several).
  static std::vector<std::string> Shown(const WholeFishPondController* pond) {
    // One entry per listed ground, in list order, so the result can be compared directly with a
    // row of the table. Two pieces shown on one ground by mistake would appear joined by "+".
    std::vector<std::string> out;
    for (const tw::GameObject* ground : pond->poolContainGrounds) {
      std::string shown;
      const tw::GameObject* model = ground->FindChild(Ground::kModel);
      for (int i = 0; i < model->ChildCount(); ++i) {
        if (!model->Child(i)->ActiveSelf()) continue;
        shown += (shown.empty() ? "" : "+") + model->Child(i)->Name();
      }
      out.push_back(shown);
    }
    return out;
  }
  int next = 1;
};

TEST_F(PondEdgeTest, EdgePiecesFollowTheOpenGroundsAndStayWithinTheListedOnes) {
  // One open ground shows the loop piece. With more, the first shows the left end, the last open
  // one the right end and those between the middle: four grounds with three open give left,
  // middle, right and nothing. A pond of a single ground shows its loop even before it is bought.
  // A count above the list is cut to its length, so 7 on three grounds looks like 3, and is
  // logged.
  const struct {
    int grounds, open;
    std::vector<std::string> shown;
    bool logged;
  } cases[] = {
      {1, 0, {W::kPieceLoop}, false},
      {1, 1, {W::kPieceLoop}, false},
      {2, 0, {"", ""}, false},
      {2, 1, {W::kPieceLoop, ""}, false},
      {2, 2, {W::kPieceLeft, W::kPieceRight}, false},
      {4, 0, {"", "", "", ""}, false},
      {4, 1, {W::kPieceLoop, "", "", ""}, false},
      {4, 2, {W::kPieceLeft, W::kPieceRight, "", ""}, false},
      {4, 3, {W::kPieceLeft, W::kPieceMiddle, W::kPieceRight, ""}, false},
      {4, 4, {W::kPieceLeft, W::kPieceMiddle, W::kPieceMiddle, W::kPieceRight}, false},
      // A count beyond the list (a damaged save) shows the whole list, never a ground past it.
      {3, 7, {W::kPieceLeft, W::kPieceMiddle, W::kPieceRight}, true},
      {2, 5, {W::kPieceLeft, W::kPieceRight}, true},
      {1, 3, {W::kPieceLoop}, true},
      // A negative count shows nothing.
      {1, -1, {""}, true},
      {3, -2, {"", "", ""}, true},
      {0, 2, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.grounds) + " grounds, " + std::to_string(c.open) + " open");
    WholeFishPondController* pond = PondOver(c.grounds);
    // Created after the pond, so just the lines logged by setting the count are caught.
    tw::LogCapture logs;
    pond->SetPoolGroundNum(c.open);
    EXPECT_EQ(Shown(pond), c.shown);
    EXPECT_EQ(!logs.Lines().empty(), c.logged);
  }
}

TEST_F(PondEdgeTest, BuyingAPondGroundShowsTheNextPiecesInPlaceOfTheOldOnes) {
  WholeFishPondController* pond = PondOver(3);
  pond->SetPoolGroundNum(1);
  ASSERT_EQ(Shown(pond), (std::vector<std::string>{W::kPieceLoop, "", ""}));
  // Buying adds one to the count and lays the pieces again. The loop on the first ground has to go
  // away, or it would show together with the left end.
  pond->InitGround();
  EXPECT_EQ(pond->PoolGroundNum(), 2);
  EXPECT_EQ(Shown(pond), (std::vector<std::string>{W::kPieceLeft, W::kPieceRight, ""}));
  pond->InitGround();
  EXPECT_EQ(Shown(pond), (std::vector<std::string>{W::kPieceLeft, W::kPieceMiddle, W::kPieceRight}));
}

TEST_F(PondTest, CentringMovesThePivotToTheActiveSectionsAndKeepsEverySectionInPlace) {
  WholeFishPondController* pond = MakePond({.sections = 3, .activeSections = 2, .withCanvas = true});
  tw::Transform& pondPose = pond->GetTransform();
  pondPose.SetPosition({10, 0, 5});
  // The turned pond and the moved, turned and scaled content make local and world positions
  // differ, so mixing the two would show in the checks below.
  pondPose.SetLocalEulerAngles({0, 90, 0});
  tw::Transform& content = Content(pond)->GetTransform();
  content.SetLocalPosition({1, 0, 2});
  content.SetLocalEulerAngles({0, 30, 0});
  content.SetLocalScale({2, 2, 2});
  // Sections 0 and 1 are open, so their boxes set the centre. Section 2 is closed and does not
  // count towards it, but it must keep its place too.
  Content(pond)->Child(1)->GetTransform().SetLocalPosition({3, 0, 4});
  std::vector<tw::Vector3> before;
  // World positions are noted before the first frame: moving the content's pivot shifts its
  // children unless they are put back.
  for (int i = 0; i < 3; ++i) before.push_back(Content(pond)->Child(i)->GetTransform().Position());
  // The active boxes span x -1.5..4.5, y 0..0.2 and z -1.5..5.5 in Content's frame.
  const tw::Vector3 expectedCentre = content.TransformPoint({1.5f, 0.1f, 2});

  engine.Frame();  // starting centres the pond
  ASSERT_TRUE(pond->IsHavePool());
  for (int i = 0; i < 3; ++i) {
    const tw::Vector3 now = Content(pond)->Child(i)->GetTransform().Position();
    EXPECT_NEAR(now.x, before[i].x, 1e-4f) << i;
    EXPECT_NEAR(now.y, before[i].y, 1e-4f) << i;
    EXPECT_NEAR(now.z, before[i].z, 1e-4f) << i;
  }
  const tw::Vector3 pivot = content.Position();
  EXPECT_NEAR(pivot.x, expectedCentre.x, 1e-4f);
  EXPECT_NEAR(pivot.y, expectedCentre.y, 1e-4f);
  EXPECT_NEAR(pivot.z, expectedCentre.z, 1e-4f);

  // The panel follows the pivot in x and z but keeps a fixed local height.
  const tw::Transform& panel = pond->GetGameObject().FindChild(W::kCanvas)->GetTransform();
  EXPECT_NEAR(panel.Position().x, pivot.x, 1e-4f);
  EXPECT_NEAR(panel.Position().z, pivot.z, 1e-4f);
  EXPECT_FLOAT_EQ(panel.LocalPosition().y, 1.85f);

  // Centring again finds the pivot already in the middle.
  const tw::Vector3 again = pond->CalculatePromptCenterPoint2();
  EXPECT_NEAR(again.x, pivot.x, 1e-4f);
  EXPECT_NEAR(again.z, pivot.z, 1e-4f);
  EXPECT_NEAR(Content(pond)->Child(0)->GetTransform().Position().x, before[0].x, 1e-4f);
}

TEST_F(PondTest, APondWithNoOpenSectionHasNoCentreAndNoPanel) {
  WholeFishPondController* pond = MakePond({.sections = 2, .activeSections = 0, .withCanvas = true});
  engine.Frame();
  engine.Frame();
  EXPECT_FALSE(pond->IsHavePool());
  // A zero vector stands for "no centre". It is also a valid position, so IsHavePool is what tells
  // the two apart.
  EXPECT_EQ(pond->CalculatePromptCenterPoint2(), tw::Vector3::Zero());
  EXPECT_FALSE(pond->GetGameObject().FindChild(W::kCanvas)->ActiveSelf());

  Content(pond)->Child(1)->SetActive(true);  // the land under it is bought
  // Opening the section is not enough by itself here: the centre is worked out again first, and
  // the frame after that switches the panel on.
  pond->CalculatePromptCenterPoint();
  engine.Frame();
  EXPECT_TRUE(pond->IsHavePool());
  EXPECT_TRUE(pond->GetGameObject().FindChild(W::kCanvas)->ActiveSelf());
}

TEST_F(PondTest, ThePanelHidesWhileThePlayerIsHeldOrASpecialViewShowsAndTheReminderWhileADroneWorks) {
  Player* player = scene.CreateObject("Player")->AddComponent<Player>();
  CameraManager* cameras = scene.CreateObject("Cameras")->AddComponent<CameraManager>();
  WholeFishPondController* pond = MakePond({.withCanvas = true});
  tw::GameObject* panel = pond->GetGameObject().FindChild(W::kCanvas);
  tw::GameObject* reminder = panel->FindChild(W::kRemind);
  // Shrunk by hand so that the pop-in can be seen; otherwise a scale of 1 could be one that never
  // changed.
  reminder->GetTransform().SetLocalScale(tw::Vector3::Zero());
  engine.Advance(0.3);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_NEAR(reminder->GetTransform().LocalScale().x, 1.0f, 1e-3f) << "the reminder pops in";

  // The lock is set and released under the same name.
  player->SetMovementLock("dialogue", true);
  engine.Frame();
  EXPECT_FALSE(panel->ActiveSelf());
  player->SetMovementLock("dialogue", false);
  engine.Frame();
  EXPECT_TRUE(panel->ActiveSelf());

  // The drone hides the reminder by shrinking it to zero. The 0.3 s gives the change of scale time
  // to finish, and so does the same wait after the drone leaves.
  pond->SetIsHaveDrone(true);
  engine.Advance(0.3);
  EXPECT_NEAR(reminder->GetTransform().LocalScale().x, 0.0f, 1e-3f);
  pond->SetIsHaveDrone(false);
  engine.Advance(0.3);
  EXPECT_NEAR(reminder->GetTransform().LocalScale().x, 1.0f, 1e-3f);

  // Comes last, as the map view is not closed again and the panel stays hidden.
  cameras->ShowMapCamera();
  engine.Frame();
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(PondTest, ASectionShowsItsStateThroughItsEffectsInThePondsFishColour) {
  auto* colors = scene.CreateObject("Colors")->AddComponent<ColorManager>();
  // The colours go by position, and pink fish take the third: the checks below read index 2.
  colors->factoryFishColors = {tw::Color(1, 0.5f, 0), tw::Color(0.5f, 0, 1), tw::Color(1, 0.4f, 0.7f)};
  tw::GameObject* object = scene.CreateObject("Pond");
  // Switched off while it is put together, because the section picks up its type, colour and
  // effects when it wakes. MakePond is not used, since it builds sections without effects.
  object->SetActive(false);
  object->AddComponent<WholeFishPondController>()->type = ResourceType::PinkFish;
  tw::GameObject* section = scene.CreateObject("Pool", scene.CreateObject(W::kContent, object));
  section->SetTag("SmallPool");
  auto* fish = section->AddComponent<tw::ParticleSystem>();
  std::map<std::string, tw::ParticleSystem*> effects;
  for (const char* name : {PoolController::kWaterWave, PoolController::kFishLeft, PoolController::kFishRight}) {
    effects[name] = scene.CreateObject(name, section)->AddComponent<tw::ParticleSystem>();
  }
  auto* pool = section->AddComponent<PoolController>();
  object->SetActive(true);
  EXPECT_EQ(pool->Type(), ResourceType::PinkFish);
  EXPECT_EQ(effects[PoolController::kFishLeft]->Settings().startColor.min, colors->factoryFishColors[2]);
  EXPECT_EQ(effects[PoolController::kFishRight]->Settings().startColor.max, colors->factoryFishColors[2]);

  const struct {
    PoolStates from;
    float waveRate, waveSize, fishMin, fishMax, fishRate;
  } steps[] = {{S::Null, 1, 1.5f, 0.4f, 0.5f, 0.2f}, {S::Fry, 5, 2.8f, 0.6f, 0.8f, 0.8f}};
  // `from` is the state being left, so the first step stocks the section and the second ripens it.
  // The waves and fish grow and come faster from one to the next.
  for (const auto& step : steps) {
    pool->ChangeStates(step.from);
    EXPECT_TRUE(fish->IsPlaying());
    EXPECT_FLOAT_EQ(effects[PoolController::kWaterWave]->Settings().emissionRate, step.waveRate);
    EXPECT_FLOAT_EQ(effects[PoolController::kWaterWave]->Settings().startSize.min, step.waveSize);
    for (const char* side : {PoolController::kFishLeft, PoolController::kFishRight}) {
      EXPECT_FLOAT_EQ(effects[side]->Settings().emissionRate, step.fishRate) << side;
      EXPECT_FLOAT_EQ(effects[side]->Settings().startSize.min, step.fishMin) << side;
      EXPECT_FLOAT_EQ(effects[side]->Settings().startSize.max, step.fishMax) << side;
    }
  }
  pool->ChangeStates(S::Collect);
  EXPECT_FALSE(fish->IsPlaying()) << "the catch is cleared";
  // Stopping alone would leave fish already in the water to live out their time; the count of 0
  // shows that they were removed too.
  EXPECT_EQ(fish->LiveCount(), 0);
}

TEST_F(PondTest, AnEffectActsOnlyOnSectionsInTheStateOfItsType) {
  const struct {
    // Each type acts on one state: Fry stocks an empty section, Feed ripens a stocked one, Web
    // empties a ripe one. The three sections start in the three states, so exactly one changes per
    // row.
    EffectType type;
    std::vector<S> after;
  } cases[] = {
      {EffectType::Fry, {S::Fry, S::Fry, S::Collect}},
      {EffectType::Feed, {S::Null, S::Collect, S::Collect}},
      {EffectType::Web, {S::Null, S::Fry, S::Null}},
  };
  int id = 1;
  for (const auto& c : cases) {
    WholeFishPondController* pond = MakePond({.id = id++});
    const S start[] = {S::Null, S::Fry, S::Collect};
    for (int i = 0; i < 3; ++i) Section(pond, i)->states = start[i];
    tw::GameObject* cast = scene.CreateObject("Cast");
    cast->AddComponent<tw::ParticleSystem>();
    Effect* effect = cast->AddComponent<Effect>();
    effect->type = c.type;
    // The hits are delivered by hand, without any particles, so the test is about the rule alone
    // and not about flight or timing.
    for (int i = 0; i < 3; ++i) effect->OnParticleCollision(*Content(pond)->Child(i));
    EXPECT_EQ(SectionStates(pond), c.after) << static_cast<int>(c.type);
  }
}

TEST_F(PondTest, AnEffectIgnoresWhatIsNotAPoolSection) {
  WholeFishPondController* pond = MakePond({});
  tw::GameObject* section = Content(pond)->Child(0);
  section->GetComponent<PoolController>()->states = S::Collect;
  // The section keeps its PoolController and is ripe for the net, so the tag is the one thing that
  // makes the effect pass it by.
  section->SetTag("Ground");
  tw::GameObject* cast = scene.CreateObject("Cast");
  cast->AddComponent<tw::ParticleSystem>();
  Effect* effect = cast->AddComponent<Effect>();
  effect->OnParticleCollision(*section);
  effect->OnParticleCollision(*scene.CreateObject("Rock"));
  EXPECT_EQ(Section(pond, 0)->States(), S::Collect);
}

// A net cast from the object pool: five particles fly along +z through one ripe section.
class PondNetTest : public PondTest {
 protected:
  PondNetTest() {
    // A template outside any scene. Casting spawns copies of it, and the template itself is not
    // played.
    net = tw::GameObject::CreateDetached("NetEffect");
    auto* particles = net->AddComponent<tw::ParticleSystem>();
    tw::ParticleSettings& s = particles->Settings();
    s.loop = true;  // the cast must still come to an end
    s.duration = 0.5f;
    s.seed = 3;
    // No steady flow, just one burst at time 0, which gives exactly five particles.
    s.emissionRate = 0;
    s.bursts = {{0.0f, 5}};
    s.shape.type = tw::ParticleShape::Point;
    // At speed 10 for 0.6 s a particle covers 6 units. It starts 2 in front of the section, passes
    // its centre after 0.2 s and dies 4 beyond it.
    s.startSpeed = 10.0f;
    s.startSize = 0.2f;
    s.startLifetime = 0.6f;
    s.collision.enabled = true;
    s.collision.tags = {"SmallPool"};
    net->AddComponent<Effect>()->type = EffectType::Web;
  }

  tw::GameObject* Cast(tw::GameObject* section) {
    tw::GameObject* cast = ObjectPool::Instance().Spawn(*net, poolName, nullptr);
    cast->GetTransform().SetPosition(section->GetTransform().Position() - tw::Vector3{0, 0, 2});
    auto* particles = cast->GetComponent<tw::ParticleSystem>();
    // Replaces the physics lookup: a particle hits when it comes within 1 unit plus its own radius
    // of the section's centre. The section is captured as a plain pointer, so it must outlive the
    // cast.
    particles->SetOverlapQuery([section](tw::Vector3 point, float radius, std::vector<tw::GameObject*>& hits) {
      if (tw::Vector3::Distance(point, section->GetTransform().Position()) <= radius + 1.0f) hits.push_back(section);
    });
    particles->Play();
    return cast;
  }

  std::unique_ptr<tw::GameObject> net;
  const std::string poolName = "NetEffect_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
};

TEST_F(PondNetTest, TheNetHarvestsARipeSectionOnceAndGoesBackToThePoolWhenItsParticlesStop) {
  WholeFishPondController* pond = MakePond({.sections = 1});
  tw::GameObject* section = Content(pond)->Child(0);
  // Both states are written by hand, so the pond is ripe at once and the net has something to
  // harvest.
  Section(pond, 0)->states = S::Collect;
  pond->states = S::Collect;

  tw::GameObject* cast = Cast(section);
  // The template loops but the spawned copy must not, or the cast would keep going and not return
  // to the pool.
  EXPECT_FALSE(cast->GetComponent<tw::ParticleSystem>()->Settings().loop);
  // By 0.4 s all five particles have gone through the section. The first hit empties it, and the
  // rest find nothing ripe.
  engine.Advance(0.4);
  EXPECT_EQ(Section(pond, 0)->States(), S::Null) << "five particles, one harvest";
  EXPECT_EQ(pond->States(), S::Null);
  EXPECT_TRUE(cast->ActiveSelf());
  // 1.4 s in all, well past the 0.5 s duration and the 0.6 s life of the particles.
  engine.Advance(1.0);
  EXPECT_FALSE(cast->ActiveSelf()) << "given back once the last particle has died";

  // The pooled copy is reused and comes back again, exactly once.
  Section(pond, 0)->states = S::Collect;
  tw::GameObject* again = Cast(section);
  // The same object comes back, which shows that the first cast really went to the pool and that
  // no second copy was made.
  EXPECT_EQ(again, cast);
  engine.Advance(1.4);
  EXPECT_EQ(Section(pond, 0)->States(), S::Null);
  EXPECT_FALSE(again->ActiveSelf());
  // A copy handed back twice would be listed twice, and two later casts could then share one
  // object.
  EXPECT_EQ(ObjectPool::Instance().Count(poolName), 1u);
}

// The managers a harvest reaches: the bag, the flying icons and the first-game flag.
class PondHarvestTest : public PondTest {
 protected:
  PondHarvestTest() {
    tw::GameObject* managers = scene.CreateObject("Managers");
    // Switched off while the three managers are added, so they wake together and none wakes before
    // the others exist.
    managers->SetActive(false);
    ui = managers->AddComponent<UiManager>();
    bag = managers->AddComponent<BagManager>();
    ads = managers->AddComponent<AllAdsManager>();
    managers->SetActive(true);
    // Lets the managers start before a test builds its ponds.
    engine.Frame();
  }
  UiManager* ui = nullptr;
  BagManager* bag = nullptr;
  AllAdsManager* ads = nullptr;
};

TEST_F(PondHarvestTest, ARipeSectionDropsThreeFishThatAreCountedAsTheyLand) {
  WholeFishPondController* pond = MakePond({.type = ResourceType::YellowFish, .sections = 2});
  engine.Frame();
  // Ripens both sections at once, which saves waiting for the countdown.
  pond->HarvestFishPond();
  const int before = bag->GetResourceNum(ResourceType::YellowFish);
  ASSERT_TRUE(ads->IsFirstGame());

  // Empties the section and sends the fish on their way. The first-game flag changes at once,
  // while the bag waits for the landing.
  Section(pond, 0)->ChangeStates(S::Collect);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::YellowFish), before) << "nothing counted before it lands";
  EXPECT_FALSE(ads->IsFirstGame());
  EXPECT_FALSE(PlayerPrefsUtils::GetBool(Key::firstGame, true)) << "the first harvest is remembered";
  // At 0.1 s the fish are still in the air; a second later all three have landed and been counted.
  engine.Advance(0.1);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::YellowFish), before);
  engine.Advance(1.0);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::YellowFish), before + 3);

  // The section is already empty, so its state no longer matches the one named and the call does
  // nothing.
  Section(pond, 0)->ChangeStates(S::Collect);  // an emptied section yields nothing more
  engine.Advance(1.0);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::YellowFish), before + 3);
  EXPECT_EQ(pond->States(), S::Collect) << "the other section is still ripe";
}

TEST_F(PondTest, PondsAreFoundByIdAndAnUnknownIdIsReported) {
  WholeFishPondController* first = MakePond({.id = 4});
  // Finding a pond does not depend on its sections being open. Being unlocked does: this pond is
  // found but counts as locked.
  WholeFishPondController* closed = MakePond({.id = 9, .sections = 2, .activeSections = 0});
  EXPECT_EQ(pools->GetPoolForId(4), first);
  EXPECT_EQ(pools->GetPoolForId(9), closed);
  EXPECT_TRUE(pools->GetPoolUnlockForId(4));
  EXPECT_FALSE(pools->GetPoolUnlockForId(9));

  tw::LogCapture logs;
  EXPECT_EQ(pools->GetPoolForId(5), nullptr);
  EXPECT_TRUE(logs.Contains("未找到该鱼池,请排查"));
  // An unknown id reads as locked, so a caller can ask without looking the pond up first.
  EXPECT_FALSE(pools->GetPoolUnlockForId(5));
  pools->poolContent = nullptr;
  // The text looked for next is also part of the earlier message, so the old lines must be cleared
  // or they would satisfy the check.
  logs.Clear();
  EXPECT_EQ(pools->GetPoolForId(4), nullptr);
  EXPECT_TRUE(logs.Contains("未找到该鱼池"));
}

}  // namespace
}  // namespace tidewater
