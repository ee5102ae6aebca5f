// The islands' designer data and the scene built from it: the shipped files hold together (every
// ground can be bought, ponds open in order, every good has a buyer, the start and the landing
// lie where the avatar needs them, the prices pace the game), bad files are refused with a line in
// the log, and the built scene has the objects and components the game's parts look up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "commerce/shop_controller.h"
#include "foundation/config.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/effect.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/island_builder.h"
#include "world/model_kit.h"
#include "world/player.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using tw::GameObject;
using W = WholeFishPondController;

constexpr float kWalkSpeed = 7.5f;    // the avatar's walking speed
constexpr float kCastSeconds = 2.0f;  // casting the net over a pond and netting every section

// Loads the main island once and shares it, read-only, between the tests. A failed load gives an
// empty layout instead of a crash, and loops over it would then pass without checking anything,
// which is why some tests first assert that there are grounds.
const IslandLayout& MainIsland() {
  static const IslandLayout layout = [] {
    auto loaded = LoadIslandLayout(tw::test::SourceAssets(), "island/main.json");
    return loaded ? *loaded : IslandLayout{};
  }();
  return layout;
}

// Looks up the selling price of one good in the bag table, reading the file again on each call. An
// unreadable table or a good without a row gives 0; a pond with that price earns nothing, so
// StartIncome does not pick it.
int UnitPrice(ResourceType type) {
  std::string text;
  if (!tw::test::SourceAssets().ReadText("tables/BagData.json", text)) return 0;
  const tw::JsonParseResult table = tw::ParseJson(text);  // kept: the loop below walks inside it
  for (const tw::JsonValue& row : table.value["resourcesData"].Items()) {
    if (row["type"].AsInt() == static_cast<int>(type)) return row["unitPrice"].AsInt();
  }
  return 0;
}

// Seconds until a netted pond is ripe again. Clownfish have a time of their own, and the other
// fish share the second one.
float RestockSeconds(ResourceType fish) {
  return fish == ResourceType::Clownfish ? Config::FishPoolResetTime1 : Config::FishPoolResetTime2;
}

// Places inside a ground are offsets from its centre. The y of these vectors is the world's z,
// since the layout is a flat map seen from above.
tw::Vector2 WorldPlace(const IslandGround& g, tw::Vector2 local) { return {g.place.x + local.x, g.place.y + local.y}; }
float Distance(tw::Vector2 a, tw::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Offers(const IslandGround& g, int id) {
  return std::find(g.nextGrounds.begin(), g.nextGrounds.end(), id) != g.nextGrounds.end();
}

// Returns the first ground in list order that holds such a resource, or null when there is none.
// The pointer leads into the layout and is good only as long as the layout lives.
const IslandGround* GroundWith(const IslandLayout& layout, std::string_view kind) {
  for (const IslandGround& g : layout.grounds) {
    for (const IslandResource& r : g.resources) {
      if (r.kind == kind) return &g;
    }
  }
  return nullptr;
}

TEST(ShippedIsland, MainIslandHasNinetyFiveGroundsThreeOpenWithUniqueIds) {
  // Starts capturing before the load, so that any complaint of the loader about the shipped file
  // fails the test.
  tw::LogCapture log;
  const auto layout = LoadIslandLayout(tw::test::SourceAssets(), "island/main.json");
  ASSERT_TRUE(layout.has_value());
  // The message is put together only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_EQ(layout->name, "Game");
  EXPECT_FLOAT_EQ(layout->surface, 2.15f);
  EXPECT_EQ(layout->grounds.size(), 95u);
  // A set drops repeated ids, so it matches the number of grounds only if each id is used once.
  std::set<int> ids;
  int open = 0;
  for (const IslandGround& g : layout->grounds) {
    ids.insert(g.id);
    open += g.type == GroundType::Show;
  }
  EXPECT_EQ(ids.size(), layout->grounds.size());
  EXPECT_EQ(open, 3) << "the unlock counter starts at 3 and must reach 95 with the last ground";
  EXPECT_EQ(Config::initUnlockNum, open);
}

// Buys grounds as a player could: any offered ground whose plot need is met, one plot per ground.
// Every ground must become open, with the unlock counter at 95 on the last one.
TEST(ShippedIsland, EveryGroundCanBeBoughtFromTheOpenOnesWithThePlotsAtHand) {
  const IslandLayout& layout = MainIsland();
  ASSERT_FALSE(layout.grounds.empty());
  // Purchases are played on this copy of the ground types, as the layout is shared with the other
  // tests.
  std::map<int, GroundType> state;
  for (const IslandGround& g : layout.grounds) state[g.id] = g.type;
  // At the start exactly the neighbours of the open grounds are waiting to be bought.
  for (const IslandGround& g : layout.grounds) {
    bool offered = false;
    // Collects whether any open ground lists this one. The check below then works both ways: a
    // neighbour of open land must be waiting, and a ground away from it must still be hidden.
    for (const IslandGround& o : layout.grounds) offered |= o.type == GroundType::Show && Offers(o, g.id);
    if (g.type == GroundType::Show) continue;
    EXPECT_EQ(g.type != GroundType::NotShow, offered) << "ground " << g.id;
    if (g.type == GroundType::NeedGold) {
      // The player begins with no plots, so a ground that asks for gold at the start must not ask
      // for plots as well.
      EXPECT_EQ(g.needPlotNum, 0) << "ground " << g.id;
    }
  }
  int plots = 0;
  int unlockNum = Config::initUnlockNum;
  // Repeats passes over the list until one of them buys nothing. That must happen, since a bought
  // ground becomes Show and is skipped from then on. Gold is left out: the question is only
  // whether neighbours and plot needs can lock the player out.
  for (bool bought = true; bought;) {
    bought = false;
    for (const IslandGround& g : layout.grounds) {
      // Skips land that is open, land that nobody offers yet and land that asks for more plots
      // than were earned so far. The last kind may succeed later in the same pass or in the next
      // one.
      if (state[g.id] == GroundType::Show || state[g.id] == GroundType::NotShow || g.needPlotNum > plots) continue;
      state[g.id] = GroundType::Show;
      ++plots;
      ++unlockNum;
      // Buying uncovers hidden neighbours. One that comes later in the list can be bought in this
      // same pass.
      for (int next : g.nextGrounds) {
        if (state[next] == GroundType::NotShow) state[next] = GroundType::NeedPlotOfLand;
      }
      bought = true;
    }
  }
  for (const auto& [id, type] : state) EXPECT_EQ(type, GroundType::Show) << "ground " << id << " is never bought";
  // Starts from the three open grounds and adds one for each purchase: 3 + 92 = 95.
  EXPECT_EQ(unlockNum, 95);
}

TEST(ShippedIsland, NeighboursAreAdjacentTiles) {
  for (const IslandGround& g : MainIsland().grounds) {
    for (int next : g.nextGrounds) {
      // The loader leaves out neighbours that do not exist, as the bad data test below checks, so
      // the result can be used without a null check.
      const IslandGround& n = *MainIsland().FindGround(next);
      const float dx = std::abs(n.place.x - g.place.x), dz = std::abs(n.place.y - g.place.y);
      // Tiles touch when their centres are half of both sizes apart: two tiles 8 wide touch at a
      // distance of 8. The other axis must agree, so a diagonal neighbour fails.
      const bool sideBySide = std::abs(dx - (g.size.x + n.size.x) / 2) < 0.01f && dz < 0.01f;
      const bool oneAbove = std::abs(dz - (g.size.y + n.size.y) / 2) < 0.01f && dx < 0.01f;
      EXPECT_TRUE(sideBySide || oneAbove) << "ground " << g.id << " offers ground " << next;
    }
  }
}

// A pond shows its edge pieces on its first n grounds, so its grounds must open left to right in
// list order: each later one lies right of the one before and only that one offers it.
TEST(ShippedIsland, PondGroundsLieLeftToRightAndOpenOnlyAfterTheOneBefore) {
  const IslandLayout& layout = MainIsland();
  ASSERT_GE(layout.ponds.size(), 5u);
  for (const IslandPond& p : layout.ponds) {
    SCOPED_TRACE("pond " + std::to_string(p.id));
    int open = 0;
    for (std::size_t k = 0; k < p.poolContainGrounds.size(); ++k) {
      const IslandGround& g = *layout.FindGround(p.poolContainGrounds[k]);
      open += g.type == GroundType::Show;
      int sections = 0;
      for (const IslandSection& s : g.pools) sections += s.pond == p.id;
      EXPECT_GT(sections, 0) << "ground " << g.id << " holds none of the pond";
      // The first ground of a pond has none before it, and any ground may offer it.
      if (k == 0) continue;
      const IslandGround& before = *layout.FindGround(p.poolContainGrounds[k - 1]);
      EXPECT_NEAR(g.place.x - before.place.x, (g.size.x + before.size.x) / 2, 0.01f);
      EXPECT_NEAR(g.place.y, before.place.y, 0.01f);
      for (const IslandGround& other : layout.grounds) {
        // Compares two truths, so it fails both when a stranger offers this ground and when the
        // one before does not.
        EXPECT_EQ(Offers(other, g.id), other.id == before.id) << "ground " << other.id << " and ground " << g.id;
      }
    }
    // The loaded number must be the count of pond grounds that are open at the start.
    EXPECT_EQ(p.poolGroundNum, open);
  }
}

TEST(ShippedIsland, TownsfolkStandOnOpenLandOfTheirGroundsOneWhereThePlayerBegins) {
  const auto layout = LoadIslandLayout(tw::test::SourceAssets(), "island/main.json");
  ASSERT_TRUE(layout.has_value());
  ASSERT_FALSE(layout->townsfolk.empty());
  bool oneAtTheStart = false;
  for (const IslandTownsperson& t : layout->townsfolk) {
    SCOPED_TRACE(t.ground);
    const IslandGround* g = layout->FindGround(t.ground);
    ASSERT_NE(g, nullptr);
    oneAtTheStart = oneAtTheStart || g->type == GroundType::Show;
    // The place is measured from the ground's centre. On a ground 8 wide, x has to stay within 3.2
    // of the middle.
    EXPECT_LT(std::abs(t.place.x), g->size.x / 2 - 0.8f) << "inside its ground, off the coast";
    EXPECT_LT(std::abs(t.place.y), g->size.y / 2 - 0.8f);
    for (const IslandResource& r : g->resources) {
      // The house and the cannery fill their grounds' middle; props are a metre or so across.
      const float clear = r.kind == "house" || r.kind == "cannery" ? 2.5f : 1.0f;
      // Both places are offsets on the same ground, so they can be compared without turning them
      // into world places.
      EXPECT_GT(Distance(t.place, r.place), clear) << r.kind;
    }
    for (const IslandSection& p : g->pools) {
      // Widens the section by 0.3 on each side. Someone stands in the pond only if both axes
      // overlap, so being clear on one axis is enough.
      EXPECT_FALSE(std::abs(t.place.x - p.place.x) < p.size.x / 2 + 0.3f &&
                   std::abs(t.place.y - p.place.y) < p.size.y / 2 + 0.3f)
          << "not in a pond";
    }
  }
  EXPECT_TRUE(oneAtTheStart) << "someone wanders the land the player begins on";
}

TEST(ShippedIsland, EveryFishHasAPondAndEveryGoodABuyer) {
  const IslandLayout& layout = MainIsland();
  std::set<ResourceType> raised, bought;
  for (const IslandPond& p : layout.ponds) raised.insert(p.type);
  for (const IslandShop& s : layout.shops) {
    EXPECT_FALSE(s.sellType.empty()) << "shop " << s.id;
    bought.insert(s.sellType.begin(), s.sellType.end());
  }
  using R = ResourceType;
  // Both lists of goods here are written by hand; a new fish or good is checked only after it is
  // added to them.
  for (R fish : {R::Clownfish, R::PurpleFish, R::PinkFish, R::YellowFish, R::RedFish}) {
    EXPECT_TRUE(raised.count(fish)) << ResourceTypeName(fish) << " has no pond";
  }
  for (R good : {R::Clownfish, R::PurpleFish, R::PinkFish, R::YellowFish, R::RedFish, R::ClownfishCab, R::PurpleFishCan,
                 R::PinkFishCan, R::YellowFishCan, R::RedFishCan, R::Apple, R::Egg, R::Gopher}) {
    EXPECT_TRUE(bought.count(good)) << ResourceTypeName(good) << " has no buyer";
  }
  // The later buildings all have a place.
  for (const char* kind :
       {"booth", "wharf", "cannery", "warehouse", "house", "fruitTree", "gopherField", "furnitureBox", "travelPoint"}) {
    EXPECT_NE(GroundWith(layout, kind), nullptr) << kind;
  }
}

TEST(ShippedIsland, TheAvatarStartsOnOpenLandAndTheShipSailsUpASeaInletEastOfIt) {
  const IslandLayout& layout = MainIsland();
  EXPECT_FLOAT_EQ(layout.start.x, -4.0f);
  EXPECT_FLOAT_EQ(layout.start.y, 3.4f);
  const IslandGround* start = layout.GroundAt(layout.start);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->type, GroundType::Show);
  ASSERT_TRUE(layout.hasLanding);
  EXPECT_FLOAT_EQ(layout.landingFrom.x, 6.68f);
  EXPECT_LE(layout.landingFrom.y, -5.83f);
  EXPECT_FLOAT_EQ(layout.landingTo.y, 7.7f);
  // Walks up the inlet in steps of 0.1 and samples three lines, at x 5.88, 6.68 and 7.48. GroundAt
  // returning null is what counts as sea.
  for (float z = -6.0f; z <= 7.7f; z += 0.1f) {
    // Half the ship's beam either side of its line.
    for (float dx : {-0.8f, 0.0f, 0.8f}) {
      EXPECT_EQ(layout.GroundAt({6.68f + dx, z}), nullptr) << "land under the ship at z " << z;
    }
  }
  EXPECT_LT(start->place.x + start->size.x / 2, 6.68f) << "the inlet lies east of the start";
}

// The income of the start: the best open pond harvested whenever it ripens, its catch walked to
// the nearest counter that buys it and back.
struct Income {
  float perHarvest = 0;
  // Starts at 1 so that an income that was not filled in gives 0 per second instead of dividing by
  // zero.
  float cycleSeconds = 1;
  float walkToPond = 0;
  float PerSecond() const { return perHarvest / cycleSeconds; }
};

// Tries each pond: counts its sections on open grounds, finds the section nearest the start and,
// from there, the nearest open counter that buys its fish. Ponds without an open section or a
// counter drop out, and the highest income per second wins. With no usable pond the result has a
// perHarvest of 0, which the callers assert against.
Income StartIncome(const IslandLayout& layout) {
  Income best;
  for (const IslandPond& p : layout.ponds) {
    int sections = 0;
    // A place far off the map, so the first open section found replaces it.
    tw::Vector2 near{1e9f, 1e9f};
    for (int id : p.poolContainGrounds) {
      const IslandGround& g = *layout.FindGround(id);
      if (g.type != GroundType::Show) continue;
      for (const IslandSection& s : g.pools) {
        if (s.pond != p.id) continue;
        ++sections;
        if (Distance(WorldPlace(g, s.place), layout.start) < Distance(near, layout.start))
          near = WorldPlace(g, s.place);
      }
    }
    float shop = 1e9f;
    for (const IslandShop& s : layout.shops) {
      const IslandGround& g = *layout.FindGround(s.ground);
      if (g.type != GroundType::Show) continue;
      if (std::count(s.sellType.begin(), s.sellType.end(), p.type))
        shop = std::min(shop, Distance(near, WorldPlace(g, s.place)));
    }
    // The distance still holds its starting value of 1e9 when no open counter buys this fish; real
    // distances on an island stay far below the limit.
    if (sections == 0 || shop > 1e8f) continue;
    Income income;
    // One harvest nets every open section of the pond, and each section yields the same number of
    // fish.
    income.perHarvest = static_cast<float>(sections * Config::poolFishNum * UnitPrice(p.type));
    // The walk is counted there and back. A counter 15 away adds 2 * 15 / 7.5 = 4 seconds to the
    // ripening and the casting.
    income.cycleSeconds = RestockSeconds(p.type) + kCastSeconds + 2 * shop / kWalkSpeed;
    // Kept out of the cycle because this way from the start is walked only once.
    income.walkToPond = Distance(near, layout.start) / kWalkSpeed;
    if (income.PerSecond() > best.PerSecond()) best = income;
  }
  return best;
}

TEST(ShippedIsland, TheFirstGroundCanBeBoughtWithinAMinuteOfPlay) {
  const IslandLayout& layout = MainIsland();
  const Income income = StartIncome(layout);
  ASSERT_GT(income.perHarvest, 0) << "no open pond sells at an open counter";
  int cheapest = 1 << 30;
  for (const IslandGround& g : layout.grounds) {
    if (g.type == GroundType::NeedGold) cheapest = std::min(cheapest, g.requiredCost);
  }
  // The pond ripens after its first countdown; then harvests until the gold is there.
  const float harvests = std::ceil(static_cast<float>(cheapest) / income.perHarvest);
  // Each cycle already holds a ripening time and one more is added for the first countdown, so the
  // estimate lies on the slow side.
  const float seconds = income.walkToPond + RestockSeconds(ResourceType::Clownfish) + harvests * income.cycleSeconds;
  EXPECT_LE(seconds, 60.0f) << cheapest << " gold at " << income.perHarvest << " a harvest";
  EXPECT_GE(cheapest, income.perHarvest) << "more than one harvest's worth, or the first buy teaches nothing";
}

TEST(ShippedIsland, TheCanneryGroundTakesAboutTenMinutesAndTheWholeIslandHours) {
  const IslandLayout& layout = MainIsland();
  const IslandGround* cannery = GroundWith(layout, "cannery");
  ASSERT_NE(cannery, nullptr);
  EXPECT_TRUE(cannery->isHaveHouseOrFactory);
  // The cheapest chain of purchases from the open grounds to the cannery's ground.
  std::map<int, long long> cost;
  // Land that is not open starts at a sum no real chain reaches. It is far enough below the limit
  // of long long that adding prices to it cannot overflow.
  for (const IslandGround& g : layout.grounds) cost[g.id] = g.type == GroundType::Show ? 0 : (1LL << 50);
  // Each round lets cheaper sums travel at least one ground further. A cheapest chain has fewer
  // steps than there are grounds, so this many rounds settle the sums whatever the list order.
  for (std::size_t round = 0; round < layout.grounds.size(); ++round) {
    for (const IslandGround& g : layout.grounds) {
      for (int next : g.nextGrounds) {
        // A ground's sum includes its own price. With an open ground, then one for 10, then one
        // for 20, the sums are 0, 10 and 30.
        cost[next] = std::min(cost[next], cost[g.id] + layout.FindGround(next)->requiredCost);
      }
    }
  }
  // Assumes the income of the start throughout and leaves out what ponds opened on the way would
  // earn. Gold divided by gold per second and by 60 gives minutes.
  const float minutes = static_cast<float>(cost[cannery->id]) / StartIncome(layout).PerSecond() / 60;
  EXPECT_GE(minutes, 5.0f);
  EXPECT_LE(minutes, 12.0f);

  // Even with every pond open and netted the moment it ripens, the land takes hours.
  long long total = 0;
  for (const IslandGround& g : layout.grounds) total += g.requiredCost;
  float perSecond = 0;
  for (const IslandGround& g : layout.grounds) {
    for (const IslandSection& s : g.pools) {
      // Sections whose pond is missing are left out on loading, so the pond is there to be read.
      const ResourceType fish = layout.FindPond(s.pond)->type;
      perSecond += static_cast<float>(Config::poolFishNum * UnitPrice(fish)) / RestockSeconds(fish);
    }
  }
  // Walking, casting and selling are left out and every section earns at once, which makes this a
  // shortest time. Dividing by 3600 turns seconds into hours.
  EXPECT_GE(static_cast<float>(total) / perSecond / 3600, 3.0f) << total << " gold at " << perSecond << " a second";
}

TEST(ShippedIsland, ThePrologueHasOneOpenGroundWithAPondAndACounterAndOneToBuy) {
  tw::LogCapture log;
  const auto layout = LoadIslandLayout(tw::test::SourceAssets(), "island/first_game.json");
  ASSERT_TRUE(layout.has_value());
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_EQ(layout->name, "FirstGame");
  ASSERT_EQ(layout->grounds.size(), 2u);
  const IslandGround& start = layout->grounds[0];
  const IslandGround& last = layout->grounds[1];
  EXPECT_EQ(start.type, GroundType::Show);
  // Compares addresses: GroundAt returns the very element of the layout's list, not a copy.
  EXPECT_EQ(layout->GroundAt(layout->start), &start);
  EXPECT_EQ(last.type, GroundType::NeedGold);
  EXPECT_EQ(start.nextGrounds, std::vector<int>{last.id});
  EXPECT_TRUE(last.nextGrounds.empty());
  ASSERT_EQ(layout->ponds.size(), 1u);
  EXPECT_EQ(layout->ponds[0].type, ResourceType::Clownfish);
  EXPECT_EQ(layout->ponds[0].poolContainGrounds, std::vector<int>{start.id});
  ASSERT_EQ(layout->shops.size(), 1u);
  EXPECT_EQ(layout->shops[0].ground, start.id);
  const Income income = StartIncome(*layout);
  ASSERT_GT(income.perHarvest, 0);
  // The same estimate as for the main island's first ground: the walk, the first ripening, then
  // whole harvests until the price is met.
  EXPECT_LE(income.walkToPond + RestockSeconds(ResourceType::Clownfish) +
                std::ceil(static_cast<float>(last.requiredCost) / income.perHarvest) * income.cycleSeconds,
            60.0f);
}

// A small island: an open ground offering a second, which offers a third; a pond over the second
// and third; a counter on the first.
constexpr std::string_view kSmallIsland = R"({"name": "T", "start": [0, 0],
 "grounds": [
  {"id": 1, "place": [0, 0], "size": [8, 8], "type": "Show", "nextGrounds": [2]},
  {"id": 2, "place": [8, 0], "size": [8, 8], "type": "NeedGold", "requiredCost": 10, "nextGrounds": [3],
   "pools": [{"pond": 1, "place": [0, 0]}]},
  {"id": 3, "place": [16, 0], "size": [8, 8], "type": "NotShow", "requiredCost": 20, "nextGrounds": [],
   "pools": [{"pond": 1, "place": [0, 0]}]}],
 "ponds": [{"id": 1, "fish": "Clownfish", "poolContainGrounds": [2, 3]}],
 "shops": [{"id": 1, "ground": 1, "place": [1, 1], "sellType": ["Clownfish"]}]})";

// Replaces the first match only, so the searched text must be long enough to single out its place.
// The case with a section of pond 5 includes the bracket that closes the list of grounds, which
// makes it hit ground 3 and not ground 2. Text that is not found fails the test, or the case would
// run on unchanged data.
std::string Edited(std::string_view from, std::string_view to) {
  std::string text(kSmallIsland);
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(IslandData, TheSmallIslandLoadsWhole) {
  tw::LogCapture log;
  const auto layout = ParseIslandLayout(kSmallIsland, "small");
  ASSERT_TRUE(layout.has_value());
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_EQ(layout->ponds.size(), 1u);
  // Both grounds of the pond are still closed, so it counts none as open.
  EXPECT_EQ(layout->ponds[0].poolGroundNum, 0);
  EXPECT_EQ(layout->FindGround(2)->pools.size(), 1u);
  EXPECT_EQ(layout->shops.size(), 1u);
}

TEST(IslandData, BadDataIsLoggedOnceAndRefusedOrLeftOut) {
  // A case names the text to load, whether a layout must still come back, a piece of the expected
  // log line and a check of what was left out. Refused data has no layout to look at, so those
  // cases leave the check empty.
  const struct Case {
    const char* name;
    std::string text;
    bool loads;
    const char* logged;
    std::function<void(const IslandLayout&)> check;
  } cases[] = {
      {"repeated ground id", Edited(R"("id": 3, "place")", R"("id": 2, "place")"), false, "used twice", {}},
      {"repeated pond id",
       Edited(R"("ponds": [)", R"("ponds": [{"id": 1, "fish": "PinkFish", "poolContainGrounds": [2]},)"),
       false,
       "used twice",
       {}},
      {"repeated shop id", Edited(R"("shops": [)", R"("shops": [{"id": 1, "ground": 1},)"), false, "used twice", {}},
      {"no open ground", Edited(R"("type": "Show")", R"("type": "NeedGold")"), false, "no open ground", {}},
      // The start once fell back to the open ground's centre, which the hidden ground listed
      // before it covers, so the avatar began on hidden land.
      {"open ground under an earlier hidden one",
       Edited(R"("grounds": [)", R"("grounds": [{"id": 9, "place": [0, 0], "size": [8, 8], "type": "NotShow"},)"),
       false,
       "no open ground",
       {}},
      {"broken text", std::string(kSmallIsland.substr(0, kSmallIsland.size() - 1)), false, "cannot be read", {}},
      {"neighbour that does not exist", Edited(R"("nextGrounds": [3])", R"("nextGrounds": [3, 9])"), true,
       "offers ground 9", [](const IslandLayout& l) { EXPECT_EQ(l.FindGround(2)->nextGrounds, std::vector<int>{3}); }},
      {"pond grounds out of order", Edited("[2, 3]", "[3, 2]"), true, "pond 1",
       [](const IslandLayout& l) {
         // A pond that breaks the opening order is dropped whole. Its sections must go silently,
         // because the loop below allows one log line in all.
         EXPECT_TRUE(l.ponds.empty());
         EXPECT_TRUE(l.FindGround(2)->pools.empty()) << "its sections go with it";
       }},
      {"later pond ground offered by another", Edited(R"("nextGrounds": [2])", R"("nextGrounds": [2, 3])"), true,
       "instead of only by ground 2", [](const IslandLayout& l) { EXPECT_TRUE(l.ponds.empty()); }},
      {"pond over a ground that does not exist", Edited("[2, 3]", "[2, 3, 4]"), true, "does not exist",
       [](const IslandLayout& l) { EXPECT_TRUE(l.ponds.empty()); }},
      {"pond of no fish", Edited(R"("fish": "Clownfish")", R"("fish": "Apple")"), true, "no fish",
       [](const IslandLayout& l) { EXPECT_TRUE(l.ponds.empty()); }},
      {"section of a pond not over its ground",
       Edited(R"("pools": [{"pond": 1, "place": [0, 0]}]}],)", R"("pools": [{"pond": 5, "place": [0, 0]}]}],)"), true,
       "section of pond 5", [](const IslandLayout& l) { EXPECT_TRUE(l.FindGround(3)->pools.empty()); }},
      {"counter on a ground that does not exist", Edited(R"("ground": 1)", R"("ground": 7)"), true, "shop 1",
       [](const IslandLayout& l) { EXPECT_TRUE(l.shops.empty()); }},
      {"counter buying gold", Edited(R"(["Clownfish"])", R"(["GoldCoin", "Clownfish"])"), true, "GoldCoin",
       [](const IslandLayout& l) {
         // Only the wrong good is taken off the list; the counter stays and still buys the other
         // one.
         EXPECT_EQ(l.shops[0].sellType, std::vector<ResourceType>{ResourceType::Clownfish});
       }},
      {"townsperson on a ground that does not exist",
       Edited(R"("shops": [)", R"("townsfolk": [{"ground": 2, "place": [1, 0]}, {"ground": 8}], "shops": [)"), true,
       "a townsperson stands on ground 8",
       [](const IslandLayout& l) {
         ASSERT_EQ(l.townsfolk.size(), 1u) << "the one on a real ground stays";
         EXPECT_EQ(l.townsfolk[0].ground, 2);
         EXPECT_EQ(l.townsfolk[0].place.x, 1);
       }},
      {"start in the sea", Edited(R"("start": [0, 0])", R"("start": [40, 40])"), true, "start",
       [](const IslandLayout& l) {
         // The place 40, 40 lies outside all three tiles. The start ends up at 0, 0, the centre of
         // ground 1, which is the open one.
         EXPECT_EQ(l.start.x, 0);
         EXPECT_EQ(l.start.y, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw::LogCapture log;
    const auto layout = ParseIslandLayout(c.text, "small");
    EXPECT_EQ(layout.has_value(), c.loads);
    // One mistake must give exactly one line, with no messages about its consequences. This is an
    // assertion that stops the test, so reading the first line in the message below is sound.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0];
    // The layout is tested again because a wrong result above does not stop the test.
    if (layout && c.check) c.check(*layout);
  }
}

TEST(IslandData, AMissingFileIsLoggedAndRefused) {
  tw::LogCapture log;
  EXPECT_FALSE(LoadIslandLayout(tw::test::SourceAssets(), "island/no_such_island.json").has_value());
  // Exactly one line, so a missing file is not reported a second time as broken data.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("no_such_island.json"));
}

// An island named by data cannot reach outside the game's data, even where the file exists.
TEST(IslandData, APathOutOfTheDataIsRefused) {
  // A missing file gives no layout either, so the word "refused" in the log is what shows that the
  // path itself was turned down.
  const std::string absolute = std::string(TIDEWATER_TEST_ASSETS) + "/island/main.json";
  for (const std::string& path :
       {std::string("../assets/island/main.json"), std::string("island/../../assets/island/main.json"), absolute}) {
    SCOPED_TRACE(path);
    tw::LogCapture log;
    EXPECT_FALSE(LoadIslandLayout(tw::test::SourceAssets(), path).has_value());
    EXPECT_TRUE(log.Contains("refused")) << "the refusal says why, beside the island's own error";
  }
}

// The main island built into a scene that has not started, so only the builder's work is seen.
class BuiltIslandTest : public ::testing::Test {
 protected:
  // The scene is created directly and not through the engine's running scenes. The check for
  // grounds catches a failed load of the shared layout, which would otherwise build an empty
  // island.
  BuiltIslandTest() : scene("Game") {
    EXPECT_FALSE(MainIsland().grounds.empty());
    island = BuildIsland(scene, MainIsland(), kit);
  }
  // Finds a ground by the name the builder gives it, "Ground_" and the id; the result is null when
  // there is no such child.
  GameObject* GroundObject(int id) const { return island.groundContent->FindChild("Ground_" + std::to_string(id)); }

  // The order matters: the kit must be loaded before the constructor's body builds with it, and
  // the island, which owns the cast effects, is declared last and so destroyed before the scene
  // and the engine.
  tw::Engine engine;
  tw::Scene scene;
  ModelKit kit = ModelKit::Load(tw::test::SourceAssets());
  BuiltIsland island;
};

TEST_F(BuiltIslandTest, GroundsCarryTheirSettingsVolumesAndBadges) {
  ASSERT_NE(island.groundContent, nullptr);
  EXPECT_EQ(island.groundContent->Name(), "Grounds");
  ASSERT_EQ(island.groundContent->ChildCount(), 95);
  for (const IslandGround& g : MainIsland().grounds) {
    SCOPED_TRACE("ground " + std::to_string(g.id));
    GameObject* o = GroundObject(g.id);
    ASSERT_NE(o, nullptr);
    const Ground* ground = o->GetComponent<Ground>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->id, g.id);
    EXPECT_EQ(ground->type, g.type);
    EXPECT_EQ(ground->requiredCost, g.requiredCost);
    EXPECT_EQ(ground->needPlotNum, g.needPlotNum);
    EXPECT_EQ(ground->travelId, g.travelId);
    ASSERT_EQ(ground->nextGrounds.size(), g.nextGrounds.size());
    for (std::size_t i = 0; i < g.nextGrounds.size(); ++i) {
      // Neighbours are links to the built objects, in the order of the data, while the layout
      // names them by id.
      EXPECT_EQ(ground->nextGrounds[i], GroundObject(g.nextGrounds[i]));
    }
    for (const char* part : {Ground::kModel, Ground::kResources, Ground::kRoads, Ground::kCanvas}) {
      EXPECT_NE(o->FindChild(part), nullptr) << part;
    }
    for (const char* badge : {Ground::kPlotBadge, Ground::kGoldBadge}) {
      EXPECT_NE(o->FindChild({Ground::kCanvas, badge, Ground::kBadgeText}), nullptr) << badge;
    }
    EXPECT_NE(o->FindChild({Ground::kCanvas, Ground::kGoldBadge, Ground::kBadgeIcon}), nullptr);
    EXPECT_NE(o->FindChild({Ground::kCanvas, Ground::kGoldBadge, Ground::kBadgeText})->GetComponent<tw::UiText>(),
              nullptr);
    EXPECT_EQ(o->FindChild(Ground::kCanvas)->GetComponent<tw::Canvas>()->RenderMode(),
              tw::CanvasRenderMode::WorldSpace);
    ASSERT_NE(ground->coll, nullptr);
    EXPECT_FALSE(ground->coll->IsTrigger());
    // Closed land keeps its solid volume, which holds the avatar off until the ground is bought.
    EXPECT_EQ(ground->coll->Enabled(), g.type != GroundType::Show) << "open land does not block";
    ASSERT_NE(ground->trigger, nullptr);
    EXPECT_TRUE(ground->trigger->IsTrigger());
    EXPECT_TRUE(ground->trigger->CompareTag("Ground"));
    // The trigger sits on a child object of its own, so its "Ground" tag is not the tag of the
    // ground itself.
    EXPECT_EQ(ground->trigger->GetGameObject().Parent(), o);
    ASSERT_NE(ground->aPathCollider, nullptr);
    EXPECT_NE(ground->aPathCollider->GetComponent<tw::BoxCollider>(), nullptr);
    EXPECT_EQ(o->FindChild(Ground::kModel)->ActiveSelf(), g.type == GroundType::Show);
  }
}

TEST_F(BuiltIslandTest, PondGroundsHoldTheFourEdgePiecesWithTheOpenOnesChosen) {
  const IslandPond& first = MainIsland().ponds[0];
  // With two grounds open, the first must show the left edge and the second the right one, with no
  // closed loop on the first. The checks below depend on this number.
  ASSERT_EQ(first.poolGroundNum, 2);
  for (int id : first.poolContainGrounds) {
    for (const char* piece : {W::kPieceLeft, W::kPieceRight, W::kPieceMiddle, W::kPieceLoop}) {
      // All four pieces must be there on every ground of the pond, closed ones too; which one
      // shows is a matter of switching them on and off.
      EXPECT_NE(GroundObject(id)->FindChild({Ground::kModel, piece}), nullptr) << piece;
    }
  }
  EXPECT_TRUE(GroundObject(first.poolContainGrounds[0])->FindChild({Ground::kModel, W::kPieceLeft})->ActiveSelf());
  EXPECT_FALSE(GroundObject(first.poolContainGrounds[0])->FindChild({Ground::kModel, W::kPieceLoop})->ActiveSelf());
  EXPECT_TRUE(GroundObject(first.poolContainGrounds[1])->FindChild({Ground::kModel, W::kPieceRight})->ActiveSelf());
  EXPECT_EQ(GroundObject(1)->FindChild({Ground::kModel, W::kPieceLeft}), nullptr)
      << "a ground without a pond is plain land";
}

TEST_F(BuiltIslandTest, PondsHaveSectionsThatTheProbeAndTheNetFind) {
  ASSERT_NE(island.poolsContent, nullptr);
  EXPECT_EQ(island.poolsContent->Name(), "Pools");
  ASSERT_EQ(island.poolsContent->ChildCount(), static_cast<int>(MainIsland().ponds.size()));
  // Totals what the grounds list on their own side, to be held against the sections found under
  // the ponds at the end.
  std::size_t listedOnGrounds = 0;
  for (int i = 0; i < island.groundContent->ChildCount(); ++i) {
    listedOnGrounds += island.groundContent->Child(i)->GetComponent<Ground>()->poolsContent.size();
  }
  std::size_t sections = 0;
  for (const IslandPond& p : MainIsland().ponds) {
    SCOPED_TRACE("pond " + std::to_string(p.id));
    GameObject* o = island.poolsContent->FindChild("Pond_" + std::to_string(p.id));
    ASSERT_NE(o, nullptr);
    const auto* pond = o->GetComponent<WholeFishPondController>();
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(pond->type, p.type);
    EXPECT_EQ(pond->id, p.id);
    EXPECT_EQ(pond->poolGroundNum, p.poolGroundNum);
    ASSERT_EQ(pond->poolContainGrounds.size(), p.poolContainGrounds.size());
    EXPECT_EQ(pond->poolContainGrounds[0], GroundObject(p.poolContainGrounds[0]));
    ASSERT_NE(o->FindChild({W::kCanvas, W::kRemind, W::kIcon}), nullptr);
    const auto* progress = o->FindChild({W::kCanvas, W::kRemind, W::kProgress})->GetComponent<tw::UiImage>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetFillMethod(), tw::FillMethod::Radial360);
    GameObject* content = o->FindChild(W::kContent);
    ASSERT_NE(content, nullptr);
    ASSERT_GT(content->ChildCount(), 0);
    for (int s = 0; s < content->ChildCount(); ++s) {
      GameObject* section = content->Child(s);
      ++sections;
      // The cast effects collide with this tag, so a section under another name would not be hit
      // by them.
      EXPECT_EQ(section->Tag(), "SmallPool");
      EXPECT_NE(section->GetComponent<PoolController>(), nullptr);
      EXPECT_NE(section->FindChild(W::kSectionMode)->GetComponent<tw::MeshRenderer>(), nullptr);
      ASSERT_NE(section->GetComponent<tw::ParticleSystem>(), nullptr);
      for (const char* child : {PoolController::kWaterWave, PoolController::kFishLeft, PoolController::kFishRight}) {
        const auto* ps = section->FindChild(child)->GetComponent<tw::ParticleSystem>();
        ASSERT_NE(ps, nullptr) << child;
        // The wave and the fish must not start merely because the section is switched on.
        EXPECT_FALSE(ps->Settings().playOnEnable) << child;
      }
      // The avatar's probe looks down from its feet: it meets the section at the water's surface.
      const auto* box = section->GetComponent<tw::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->IsTrigger());
      // Starts the ray 0.45 above the section and sends it straight down. It must meet the
      // trigger's top 0.15 below the land: 2.15 - 0.15 = 2.0.
      const tw::Vector3 above = section->GetTransform().Position() + tw::Vector3{0, 0.15f + 0.3f, 0};
      tw::RaycastHit hit;
      ASSERT_TRUE(box->Raycast(tw::Ray(above, {0, -1, 0}), 2.0f, hit));
      EXPECT_NEAR(hit.point.y, MainIsland().surface - 0.15f, 0.01f);
      // Its ground lists it.
      const IslandGround* g =
          MainIsland().GroundAt({section->GetTransform().Position().x, section->GetTransform().Position().z});
      ASSERT_NE(g, nullptr);
      const auto& listed = GroundObject(g->id)->GetComponent<Ground>()->poolsContent;
      EXPECT_NE(std::find(listed.begin(), listed.end(), section), listed.end());
      // Sections on closed land are built but switched off.
      EXPECT_EQ(section->ActiveSelf(), g->type == GroundType::Show);
    }
  }
  // Each section was found in its own ground's list, so equal totals mean that no ground lists one
  // twice or lists anything else.
  EXPECT_EQ(listedOnGrounds, sections);
}

TEST_F(BuiltIslandTest, CountersHaveAKeeperABadgeAndAPriceBoardWithARowForEachGoodTheyBuy) {
  int counters = 0;
  for (const IslandShop& s : MainIsland().shops) {
    SCOPED_TRACE("shop " + std::to_string(s.id));
    const auto& listed = GroundObject(s.ground)->GetComponent<Ground>()->shopContent;
    // The shipped island has one counter to a ground. A second one on the same ground would need
    // this lookup to change, since the first entry is taken as the shop.
    ASSERT_EQ(listed.size(), 1u);
    GameObject* o = listed[0];
    const auto* shop = o->GetComponent<ShopController>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shopId, s.id);
    EXPECT_EQ(shop->sellType, s.sellType);
    ASSERT_NE(o->GetComponent<tw::BoxCollider>(), nullptr);
    EXPECT_TRUE(o->GetComponent<tw::BoxCollider>()->IsTrigger());
    const GameObject* slots = o->FindChild(
        {ShopController::kMan, ShopController::kCanvas, ShopController::kGoldRemind, ShopController::kRemindGoods});
    ASSERT_NE(slots, nullptr);
    // One slot in the badge and one row on the board for each good sold, so a change to the sell
    // list changes both counts.
    EXPECT_EQ(slots->ChildCount(), static_cast<int>(s.sellType.size()));
    GameObject* rows =
        o->FindChild({ShopController::kMan, ShopController::kCanvas, ShopController::kPanel, ShopController::kContent});
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->ChildCount(), static_cast<int>(s.sellType.size()));
    for (int r = 0; r < rows->ChildCount(); ++r) {
      const GameObject* row = rows->Child(r);
      EXPECT_NE(row->FindChild({ShopController::kRowIconBg, ShopController::kRowIcon})->GetComponent<tw::UiImage>(),
                nullptr);
      EXPECT_NE(row->FindChild(ShopController::kRowText)->GetComponent<tw::UiText>(), nullptr);
    }
    ++counters;
  }
  EXPECT_EQ(counters, static_cast<int>(MainIsland().shops.size()));
}

TEST_F(BuiltIslandTest, TheCastEffectsSprayOntoSectionsOnceAndTheSeaFishAreSeven) {
  const struct {
    // Only a reference, as the built island keeps ownership of its effects; copying a unique_ptr
    // would not compile.
    const std::unique_ptr<GameObject>& effect;
    EffectType type;
  } effects[] = {
      {island.fryEffect, EffectType::Fry}, {island.feedEffect, EffectType::Feed}, {island.webEffect, EffectType::Web}};
  for (const auto& e : effects) {
    ASSERT_NE(e.effect, nullptr);
    ASSERT_NE(e.effect->GetComponent<Effect>(), nullptr);
    EXPECT_EQ(e.effect->GetComponent<Effect>()->type, e.type);
    const auto* ps = e.effect->GetComponent<tw::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->Settings().loop);
    EXPECT_TRUE(ps->Settings().collision.enabled);
    // The list must hold this one tag and no other, so the grains react to pond sections and not
    // to the ground or the avatar.
    EXPECT_EQ(ps->Settings().collision.tags, std::vector<std::string>{"SmallPool"});
    EXPECT_GT(ps->Settings().gravity, 0) << "falls onto the water ahead";
  }
  ASSERT_EQ(island.fishTemplates.size(), 7u);
  for (const auto& fish : island.fishTemplates)
    EXPECT_NE(fish->GetComponentInChildren<tw::MeshRenderer>(true), nullptr);
  // The start on the map, -4 and 3.4, becomes x and z, and the island's surface height of 2.15
  // becomes y.
  EXPECT_EQ(island.spawnPoint, (tw::Vector3{-4.0f, 2.15f, 3.4f}));
  EXPECT_TRUE(island.camera->CompareTag("MainCamera"));
}

}  // namespace
}  // namespace tidewater
