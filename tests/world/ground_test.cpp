/*
 * Follows a piece of land from hidden, through waiting for plots and then gold, to bought. A test
 * describes an island as a list of plans, loads it, pays, and compares the live objects (volumes,
 * badges, outline, contents) with what the store holds. The purchase is decided when the last coin
 * lands and the animation follows, so checks made before the clock advances concern the decision
 * and later ones the reveal. Reloading in between shows what survives if the game closes at that
 * point. The closing table test covers IsHaveBuild on bare grounds.
 */
#include "world/ground.h"

#include <gtest/gtest.h>

#include "foundation/player_prefs_utils.h"
#include "platform/log/log.h"
#include "platform/nav/nav_system.h"
#include "tests/support/ground_island.h"
#include "world/island_nav.h"

namespace tidewater {
namespace {

using testing::GroundIslandTest;
using testing::GroundPlan;
using GT = GroundType;

class GroundTest : public GroundIslandTest {
 protected:
  // Enough gold that payments cannot fail for lack of it. EXPECT is used because the fatal ASSERT
  // macros return from the function, which a constructor does not allow.
  GroundTest() { EXPECT_TRUE(prefs.SetInt(Key::goldCoinNum, 100000).Ok()); }
  // Reads the text inside one of the two badges, so badge is kPlotBadge or kGoldBadge; the part
  // must exist, as the result is dereferenced unchecked.
  std::string Text(int id, std::string_view badge) {
    return Part(id, {Ground::kCanvas, badge, Ground::kBadgeText})->GetComponent<tw::UiText>()->Text();
  }
};

TEST_F(GroundTest, EachStateShowsItsVolumesBadgesAndContents) {
  // One ground per state. The third value is the gold cost and the fourth the plots needed, which
  // is where the texts \"0/5\" and \"1.5K\" below come from.
  Load({{1, GT::NotShow, 10, 0, {}, 1, true, true},
        {2, GT::NeedPlotOfLand, 20, 5, {}, 1, true, true},
        {3, GT::NeedGold, 1500, 0, {}, 1, true, true},
        {4, GT::Show, 0, 0, {}, 1, true, true}});
  engine.Advance(0.5);  // the badges have popped
  // The columns are tied together: a ground blocks exactly when it is not bought, takes payment
  // exactly when it shows the gold badge, and has an outline when it shows either badge.
  const struct {
    int id;
    bool blocking, payment, bought, plotBadge, goldBadge, ghost;
  } cases[] = {
      {1, true, false, false, false, false, false},
      {2, true, false, false, true, false, true},
      {3, true, true, false, false, true, true},
      {4, false, false, true, false, false, false},
  };
  for (const auto& c : cases) {
    // Puts the ground's id into failure messages, since all rows share the same assertions.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(VolumeOn(c.id, "Block"), c.blocking);
    EXPECT_EQ(VolumeOn(c.id, "Pay"), c.payment);
    EXPECT_EQ(Active(Part(c.id, "MapCheck")), c.bought);
    EXPECT_EQ(Active(Part(c.id, Ground::kModel)), c.bought);
    EXPECT_EQ(Active(Part(c.id, {Ground::kCanvas, Ground::kPlotBadge})), c.plotBadge);
    EXPECT_EQ(Active(Part(c.id, {Ground::kCanvas, Ground::kGoldBadge})), c.goldBadge);
    // The outline of land on offer, its rim saying what the ground waits for, as its badge does.
    EXPECT_EQ(Active(Part(c.id, Ground::kGhost)), c.ghost);
    if (c.ghost) {
      EXPECT_EQ(Active(Part(c.id, {Ground::kGhost, Ground::kGhostPlot})), c.plotBadge);
      EXPECT_EQ(Active(Part(c.id, {Ground::kGhost, Ground::kGhostGold})), c.goldBadge);
    }
    // A badge that has finished popping must stand at full scale, not merely be active.
    if (c.plotBadge) {
      EXPECT_EQ(Part(c.id, {Ground::kCanvas, Ground::kPlotBadge})->GetTransform().LocalScale(), tw::Vector3::One());
    }
    if (c.goldBadge) {
      EXPECT_EQ(Part(c.id, {Ground::kCanvas, Ground::kGoldBadge})->GetTransform().LocalScale(), tw::Vector3::One());
    }
    EXPECT_EQ(Active(Part(c.id, {Ground::kResources, "House"})), c.bought);
    EXPECT_EQ(Active(Part(c.id, {Ground::kResources, "Tree"})), c.bought);
    EXPECT_EQ(Active(Part(c.id, {Ground::kRoads, "Road"})), c.bought);
    EXPECT_EQ(Active(Part(c.id, "Shop")), c.bought);
    EXPECT_EQ(Active(G(c.id)->poolsContent[0]), c.bought);
    // The warehouse is hidden by a zero scale, so it is checked by size where the other contents
    // are checked by their active flag.
    const tw::Vector3 warehouseScale = c.bought ? tw::Vector3::One() : tw::Vector3::Zero();
    EXPECT_EQ(Part(c.id, "Warehouse")->GetTransform().LocalScale(), warehouseScale);
    EXPECT_EQ(Active(Part(c.id, {"Warehouse", Ground::kCircleLight})), c.bought);
  }
  // Plots held over plots needed.
  EXPECT_EQ(Text(2, Ground::kPlotBadge), "0/5");
  EXPECT_EQ(Text(3, Ground::kGoldBadge), "1.5K") << "in the gold format";
}

// Buying ground 1 raises the plot count to 1 and offers both neighbours. Ground 2 needs 1 plot, so
// it skips the plot stage; ground 3 needs 5 and waits at \"1/5\" with its payment volume off.
TEST_F(GroundTest, AnOfferedGroundWhosePlotNeedIsMetAsksForGoldAtOnce) {
  Load({{1, GT::NeedGold, 10, 0, {2, 3}}, {2, GT::NotShow, 50, 1}, {3, GT::NotShow, 60, 5}});
  Buy(G(1));
  EXPECT_EQ(bag->PlotNum(), 1);
  EXPECT_EQ(G(2)->Type(), GT::NeedGold) << "needs 1 plot and the purchase brought it";
  EXPECT_TRUE(VolumeOn(2, "Pay"));
  EXPECT_TRUE(Active(Part(2, {Ground::kCanvas, Ground::kGoldBadge})));
  EXPECT_EQ(G(3)->Type(), GT::NeedPlotOfLand);
  EXPECT_EQ(Text(3, Ground::kPlotBadge), "1/5");
  EXPECT_FALSE(VolumeOn(3, "Pay"));
}

// Ground 1 lists no neighbours, so the change in ground 2 must come from the new plot count and
// not from being offered. Nothing advances the clock after the payment, so the switch has to
// happen at once.
TEST_F(GroundTest, AGroundWaitingForPlotsAsksForGoldTheMomentAnotherPurchaseBringsThePlot) {
  Load({{1, GT::NeedGold, 10}, {2, GT::NeedPlotOfLand, 30, 1}});
  engine.Advance(0.5);
  EXPECT_EQ(Text(2, Ground::kPlotBadge), "0/1");
  Pay(G(1), 10);  // the last coin lands: the plot counts in this step
  EXPECT_EQ(G(2)->Type(), GT::NeedGold);
  EXPECT_TRUE(VolumeOn(2, "Pay"));
  EXPECT_FALSE(Active(Part(2, {Ground::kCanvas, Ground::kPlotBadge})));
  EXPECT_TRUE(Active(Part(2, {Ground::kCanvas, Ground::kGoldBadge})));
  EXPECT_EQ(Text(2, Ground::kGoldBadge), "30");
}

// Two counts run side by side: RequiredCost is what still has to be launched, NewNum what still
// has to land. Three coins of 15 take RequiredCost from 45 to 0 while NewNum stays at 45. After
// two landings the badge reads 45 - 30 = 15 with one coin in flight, and the third landing opens
// the ground.
TEST_F(GroundTest, CoinsLowerTheCostAtLaunchAndTheBadgeAsTheyLand) {
  Load({{1, GT::NeedGold, 45}});
  for (int i = 0; i < 3; ++i) Launch(G(1), 15);
  EXPECT_EQ(G(1)->RequiredCost(), 0);
  EXPECT_EQ(G(1)->FlyCoinNum(), 3);
  EXPECT_EQ(G(1)->NewNum(), 45) << "nothing has landed yet";
  G(1)->ChangeValue(15);
  G(1)->ChangeValue(15);
  EXPECT_EQ(Text(1, Ground::kGoldBadge), "15");
  EXPECT_EQ(G(1)->FlyCoinNum(), 1);
  EXPECT_EQ(G(1)->Type(), GT::NeedGold);
  G(1)->ChangeValue(15);
  EXPECT_EQ(G(1)->Type(), GT::Show);
  EXPECT_EQ(G(1)->FlyCoinNum(), 0);
  EXPECT_EQ(bag->PlotNum(), 1);
  G(1)->ChangeValue(0);  // a stray arrival after the opening opens nothing twice
  // Time for the opening to finish, so that a second plot counted at its end would show up too.
  engine.Advance(2.0);
  EXPECT_EQ(bag->PlotNum(), 1);
  EXPECT_EQ(data->LoadUnlockProgress(), 4);
}

// Three payments of 10 leave 70 of 100. RequiredCost and NewNum must agree after a load, because
// no coins are in flight then.
TEST_F(GroundTest, ReloadingAfterAPartialPaymentShowsTheReducedCost) {
  Load({{1, GT::NeedGold, 100}});
  for (int i = 0; i < 3; ++i) Pay(G(1), 10);
  data->SaveSceneData();  // the avatar walks off the ground
  Reload();
  EXPECT_EQ(G(1)->Type(), GT::NeedGold);
  EXPECT_EQ(G(1)->RequiredCost(), 70);
  EXPECT_EQ(G(1)->NewNum(), 70);
  EXPECT_EQ(Text(1, Ground::kGoldBadge), "70");
}

TEST_F(GroundTest, TheOpeningGrowsTheLandAndDropsEverythingInPlace) {
  Load({{1, GT::NeedGold, 10, 0, {}, 3, true, true}});
  tw::GameObject* road = Part(1, {Ground::kRoads, "Road"});
  // Set to values other than scale 1 and height 0, so the drop must restore the road's own
  // placement to pass, not a default one.
  road->GetTransform().SetLocalScale({2, 2, 2});
  road->GetTransform().SetLocalPosition({1, 0.5f, 1});
  tw::Transform& land = Part(1, Ground::kModel)->GetTransform();
  Pay(G(1), 10);
  EXPECT_TRUE(G(1)->IsOpening());
  EXPECT_TRUE(VolumeOn(1, "Block")) << "walkable only once the land has grown";
  // The land rises out of the sea as it grows into the outline, which it then replaces.
  EXPECT_NEAR(land.LocalPosition().y, -Ground::kRiseDepth, 1e-4f);
  EXPECT_EQ(land.LocalScale(), tw::Vector3::Zero());
  EXPECT_TRUE(Active(Part(1, Ground::kGhost)));
  // Halfway through the growth the land is partly risen and partly scaled, and the outline is
  // still there.
  engine.Advance(Ground::kShowTime / 2);
  EXPECT_GT(land.LocalPosition().y, -Ground::kRiseDepth);
  EXPECT_GT(land.LocalScale().x, 0.0f);
  EXPECT_TRUE(Active(Part(1, Ground::kGhost)));
  // Brings the advanced time to 0.45 seconds whatever kShowTime is, as the two halves cancel out.
  // By then the land is up and walkable, while the opening as a whole still has its contents to
  // drop.
  engine.Advance(0.45 - Ground::kShowTime / 2);
  EXPECT_NEAR(land.LocalPosition().y, 0.0f, 1e-4f);
  EXPECT_FALSE(Active(Part(1, Ground::kGhost)));
  EXPECT_FALSE(VolumeOn(1, "Block"));
  EXPECT_FALSE(VolumeOn(1, "Pay"));
  EXPECT_TRUE(Active(Part(1, "MapCheck")));
  engine.Advance(2.0);
  EXPECT_FALSE(G(1)->IsOpening());
  // The model ends at kModelScale, unlike the house and shop, which end at scale 1.
  EXPECT_NEAR(Part(1, Ground::kModel)->GetTransform().LocalScale().x, Ground::kModelScale, 1e-4f);
  EXPECT_EQ(Part(1, {Ground::kResources, "House"})->GetTransform().LocalScale(), tw::Vector3::One());
  EXPECT_EQ(Part(1, "Shop")->GetTransform().LocalScale(), tw::Vector3::One());
  EXPECT_EQ(road->GetTransform().LocalScale(), (tw::Vector3{2, 2, 2}));
  EXPECT_NEAR(road->GetTransform().LocalPosition().y, 0.5f, 1e-4f);
  for (tw::GameObject* section : G(1)->poolsContent) {
    EXPECT_TRUE(section->ActiveSelf());
    EXPECT_NEAR(section->GetTransform().LocalPosition().y, 0.0f, 1e-4f);
  }
  EXPECT_TRUE(Active(Part(1, {"Warehouse", Ground::kCircleLight})));
  EXPECT_FALSE(data->LoadFirstUnlockWarehouse()) << "the first warehouse revealed is remembered";
}

// Ground 1 lists three neighbours in different states, and only the hidden one may change. Ground
// 3 was offered earlier and part paid, so offering it afresh would lose the 30 already given: 80 -
// 30 = 50 must remain.
TEST_F(GroundTest, TheOpeningOffersOnlyNeighboursThatWereHidden) {
  Load({{1, GT::NeedGold, 10, 0, {2, 3, 4}}, {2, GT::NotShow, 50}, {3, GT::NeedGold, 80}, {4, GT::Show}});
  Pay(G(3), 30);
  EXPECT_FALSE(Active(Part(2, Ground::kGhost))) << "hidden land shows no outline";
  Buy(G(1));
  EXPECT_EQ(G(2)->Type(), GT::NeedGold);
  EXPECT_TRUE(Active(Part(2, {Ground::kGhost, Ground::kGhostGold}))) << "the offer shows its outline";
  EXPECT_EQ(G(3)->Type(), GT::NeedGold);
  EXPECT_EQ(G(3)->RequiredCost(), 50) << "a ground already offered keeps what was paid";
  EXPECT_EQ(G(3)->NewNum(), 50);
  EXPECT_EQ(G(4)->Type(), GT::Show) << "a bought ground is never offered again";
  // Asks directly, without a neighbour's purchase, and must still leave a bought ground as it is.
  G(4)->UnlockGround();
  EXPECT_EQ(G(4)->Type(), GT::Show);
}

// The purchase is stored in the step the last coin lands, not after the animation.
TEST_F(GroundTest, APurchaseIsStoredWholeTheMomentTheLastCoinLands) {
  Load({{1, GT::NeedGold, 10, 0, {2}, 1}, {2, GT::NotShow, 40}});
  Pay(G(1), 10);
  // Read before the clock advances, so this is what a player who quits now would come back to.
  const auto stored = StoredGrounds();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.at(1).type, GT::Show) << "never NeedGold with nothing left to pay";
  EXPECT_EQ(stored.at(2).type, GT::NeedGold) << "the neighbour it offers";
  // The fallback of -1 is no valid count, so a key that was never written fails the check instead
  // of passing for a real value.
  EXPECT_EQ(prefs.GetInt(Key::plotNum, -1), 1);
  EXPECT_EQ(prefs.GetInt(Key::unlockProgress, -1), 4);
  EXPECT_EQ(pond->PoolGroundNum(), 1);
  EXPECT_FALSE(Active(Part(2, {Ground::kCanvas, Ground::kGoldBadge}))) << "the neighbour's badge waits for the reveal";

  Reload();  // the game closes while the land is still growing
  EXPECT_EQ(G(1)->Type(), GT::Show);
  EXPECT_EQ(G(2)->Type(), GT::NeedGold);
  EXPECT_TRUE(VolumeOn(2, "Pay"));
  // Gives a late or repeated count time to happen before the plot is checked.
  engine.Advance(1.0);
  EXPECT_EQ(bag->PlotNum(), 1) << "counted once";
  EXPECT_EQ(data->LoadUnlockProgress(), 4);
}

// The game closed while the last coins flew (the gold had gone, the purchase was not decided), or
// the island data gives the ground away: it opens as bought with everything a purchase gives.
TEST_F(GroundTest, AGroundPaidInFullButNeverOpenedOpensAsBoughtWithItsPlot) {
  // Two ways to owe nothing: a stored cost of 0, which must win over the designed 25, and a
  // designed cost of 0 with nothing stored.
  const struct {
    const char* name;
    int designedCost;
    tw::OrderedMap<int, GroundData> stored;
  } cases[] = {
      {"closed with the last coins in flight", 25, {{1, {GT::NeedGold, 0}}}},
      {"island data", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is set afresh for each row, because the row before leaves its purchase there.
    // Starting from 2 plots and a progress of 5, one purchase must give exactly 3 and 6.
    ASSERT_TRUE(prefs.SetInt(Key::plotNum, 2).Ok());
    ASSERT_TRUE(prefs.SetInt(Key::unlockProgress, 5).Ok());
    ASSERT_TRUE(save.Save(Key::groundData, c.stored).Ok());
    ASSERT_TRUE(save.Save(Key::poolsData, tw::OrderedMap<int, int>{}).Ok());
    // Created before Load, since the message is logged while the island loads.
    tw::LogCapture log;
    Load({{1, GT::NeedGold, c.designedCost, 0, {2}, 1}, {2, GT::NotShow, 40}});
    EXPECT_EQ(G(1)->Type(), GT::Show);
    EXPECT_FALSE(VolumeOn(1, "Pay"));
    EXPECT_TRUE(Active(Part(1, Ground::kModel)));
    EXPECT_EQ(G(2)->Type(), GT::NeedGold) << "its neighbour is offered, so the island goes on";
    EXPECT_TRUE(VolumeOn(2, "Pay"));
    EXPECT_TRUE(log.Contains("opens as bought"));
    engine.Advance(0.3);
    EXPECT_EQ(bag->PlotNum(), 3) << "its plot, once";
    EXPECT_EQ(data->LoadUnlockProgress(), 6);
    EXPECT_EQ(pond->PoolGroundNum(), 1) << "its pond section counts";
    EXPECT_EQ(StoredGrounds().at(1).type, GT::Show) << "the store is put right";
    // The store now says Show, so this load must treat the ground as already bought and give
    // nothing more.
    Reload();
    engine.Advance(0.3);
    EXPECT_EQ(bag->PlotNum(), 3) << "and never again";
  }
}

TEST_F(GroundTest, GuideModeGivesNoPlotNoCounterAndHoldsTheAvatar) {
  // Set before Load, so the grounds find guide mode on when they read their data. The stored cost
  // of 10 then has to win over the planned 99.
  PlayerPrefsUtils::SetBool(Key::isGuide, true);
  ASSERT_TRUE(save.Save(Key::groundDataDemo, tw::OrderedMap<int, GroundData>{{1, {GT::NeedGold, 10}}}).Ok());
  // Copy of the raw stored text, compared at the end to show that a purchase in guide mode leaves
  // the entry untouched.
  const std::string demoBefore = save.Entry(Key::groundDataDemo)->value;
  Load({{1, GT::NeedGold, 99, 0, {}, 1}}, "FirstGame");
  EXPECT_EQ(G(1)->RequiredCost(), 10) << "read from the prologue's own key";
  Pay(G(1), 10);
  EXPECT_TRUE(player->IsGame()) << "held under \"ground\" until the ship leaves";
  engine.Advance(2.0);
  EXPECT_EQ(G(1)->Type(), GT::Show);
  EXPECT_FALSE(G(1)->IsOpening()) << "the opening ran to its end, the departure";
  EXPECT_TRUE(player->IsGame());
  // IsGame stays true while a lock is held. Releasing the ground's own holder turns it false,
  // which proves that no other holder was keeping the avatar still.
  player->SetMovementLock(Ground::kLockHolder, false);
  EXPECT_FALSE(player->IsGame());
  EXPECT_EQ(bag->PlotNum(), 0);
  // The absence of these keys shows that the prologue leaves no trace in the main game's progress.
  EXPECT_FALSE(prefs.HasKey(Key::unlockProgress));
  EXPECT_FALSE(save.HasKey(Key::groundData));
  EXPECT_FALSE(save.HasKey(Key::poolsData));
  EXPECT_EQ(save.Entry(Key::groundDataDemo)->value, demoBefore) << "never written";
}

TEST_F(GroundTest, TheUnlockBarShowsTheCounterOverAllGrounds) {
  // Must come before Load, so that the island is built with the bar.
  withUi = true;
  std::vector<GroundPlan> island{{1, GT::NeedGold, 10}};
  // Nine hidden grounds join the one on sale, making the total 10, so a counter of 4 fills the bar
  // to 4 / 10 = 0.4.
  for (int id = 2; id <= 10; ++id) island.push_back({id, GT::NotShow});
  Load(island);
  Buy(G(1));
  EXPECT_EQ(data->LoadUnlockProgress(), 4) << "3 on a new install, one more";
  EXPECT_FLOAT_EQ(unlockBar->FillAmount(), 0.4f);
}

TEST_F(GroundTest, TheOpeningRescansPathsInsideItsArea) {
  Load({{1, GT::NeedGold, 10}});
  tw::GameObject* holder = engine.ActiveScene()->CreateObject("Nav");
  // Kept inactive while the bounds are set, so the component does not start with other limits. The
  // frame after activation gives the graph time to be built before it is fetched.
  holder->SetActive(false);
  auto* walkable = holder->AddComponent<IslandNav>();
  walkable->min = {-10, -10};
  walkable->max = {10, 10};
  holder->SetActive(true);
  engine.Frame();
  const tw::GridGraph* graph = engine.System<tw::NavSystem>().Graph(0);
  ASSERT_NE(graph, nullptr);
  // Taken before the purchase, because the checks below concern the number of cells gained, not
  // the total.
  const int before = graph->WalkableCount();
  EXPECT_FALSE(graph->IsWalkable(graph->CellOf(G(1)->GetTransform().Position()))) << "blocked until bought";
  Buy(G(1));
  EXPECT_TRUE(graph->IsWalkable(graph->CellOf(G(1)->GetTransform().Position())));
  EXPECT_GT(graph->WalkableCount(), before);
  // Half-metre cells: the 4 x 4 path area and the margin round it, 7 x 7 metres in all.
  EXPECT_LE(graph->WalkableCount() - before, 14 * 14) << "only cells in and round the path area change";
}

TEST(GroundBuild, BuildsCountAnyHouseShopWarehouseOrPoolSection) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::GameObject* thing = scene.CreateObject("Thing");
  const struct {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing; ground and
    // object are passed in.
    void (*set)(Ground&, tw::GameObject*);
    bool built;
  } cases[] = {
      {"bare", [](Ground&, tw::GameObject*) {}, false},
      {"house", [](Ground& g, tw::GameObject*) { g.isHaveHouseOrFactory = true; }, true},
      {"shop", [](Ground& g, tw::GameObject* o) { g.shopContent.push_back(o); }, true},
      {"warehouse", [](Ground& g, tw::GameObject* o) { g.warehouseContent.push_back(o); }, true},
      {"pool", [](Ground& g, tw::GameObject* o) { g.poolsContent.push_back(o); }, true},
  };
  for (const auto& c : cases) {
    // A new ground for each row, so that a single kind of content is present and must suffice by
    // itself. It is attached to no object, which means IsHaveBuild has to work from these fields
    // alone.
    Ground ground;
    c.set(ground, thing);
    EXPECT_EQ(ground.IsHaveBuild(), c.built) << c.name;
  }
}

}  // namespace
}  // namespace tidewater
