// The first loop, played through the driver on a fresh data folder: net the first pond, sell the
// catch at the counter, buy the cheapest ground, pay part of the next, and find it all again after
// a restart.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

struct State {
  tw::JsonValue json;
  int Gold() const { return json["gold"].AsInt(-1); }
  int Plots() const { return json["plots"].AsInt(-1); }
  int Fish() const { return json["bag"]["Clownfish"].AsInt(0); }
  // A ground's [state, gold still needed]; state -1 while it is hidden.
  int GroundState(const std::string& id) const { return json["grounds"][id][std::size_t{0}].AsInt(-1); }
  int GroundCost(const std::string& id) const { return json["grounds"][id][std::size_t{1}].AsInt(-1); }
};

// A later start opens the day's sign-in, which holds the islander until it is closed.
const std::string kCloseSignIn = "tap Canvas/SignInDialog/Content/Close\nwait 0.4\n";

class FirstLoopTest : public ::testing::Test {
 protected:
  std::vector<State> Run(const std::string& script) {
    std::vector<State> states;
    for (tw::JsonValue& line : tw::test::RunStateScript(TIDEWATER_BINARY, dir, script,
                                                        {"--headless", "--data-dir", dir / "data", "--seed", "7"})) {
      states.push_back({std::move(line)});
    }
    return states;
  }
  // The cheapest ground on offer for gold.
  static std::string Cheapest(const State& s) {
    std::string best;
    for (const auto& [id, ground] : s.json["grounds"].Members()) {
      if (ground[std::size_t{0}].AsInt() != 2) continue;
      if (best.empty() || ground[std::size_t{1}].AsInt() < s.GroundCost(best)) best = id;
    }
    return best;
  }
  tw::test::TempDir dir;
};

// Every section of the first pond, one after the other, then the counter.
const char* const kHarvestAndSell =
    "walk-to Pond_1/Content/Pool_0\nwait 1.5\n"
    "walk-to Pond_1/Content/Pool_1\nwait 1.5\n"
    "walk-to Pond_1/Content/Pool_2\nwait 1.5\n"
    "walk-to Pond_1/Content/Pool_3\nwait 2.5\n";

TEST_F(FirstLoopTest, HarvestSellBuyAndFindItAllAfterARestart) {
  const std::string opening =
      "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nwait 4\nstate\n";
  std::string script = opening;
  script += kHarvestAndSell;
  script += "state\nwalk-to Shop_1\nwait 3\nstate\n";
  // A second round after the pond has restocked (6 s for clownfish).
  script += "wait 4\n";
  script += kHarvestAndSell;
  script += "walk-to Shop_1\nwait 3\nstate\n";
  const std::vector<State> first = Run(script);
  ASSERT_EQ(first.size(), 4u);
  const State& start = first[0];
  const State& netted = first[1];
  const State& sold = first[2];
  const State& sold2 = first[3];

  EXPECT_EQ(start.Gold(), 0);
  EXPECT_EQ(start.Fish(), 0);
  EXPECT_GT(netted.Fish(), 0) << "the net brought fish in";
  EXPECT_EQ(netted.Fish() % 3, 0) << "three fish a section: " << netted.Fish();
  const int soldFish = netted.Fish() - sold.Fish();
  EXPECT_GT(soldFish, 0);
  EXPECT_EQ(sold.Gold() - netted.Gold(), soldFish * 3) << "count x unit price (3 a clownfish)";
  ASSERT_GE(sold2.Gold(), 40) << "two rounds pay for the first ground";

  // Buy the cheapest ground on offer, then walk onto the next cheapest with what is left.
  const std::string ground = Cheapest(sold2);
  ASSERT_FALSE(ground.empty());
  const int cost = sold2.GroundCost(ground);
  ASSERT_LE(cost, sold2.Gold());
  // Each run boots again; the opening conversation no longer shows once something was netted.
  std::string buy = "wait 1.2\n" + kCloseSignIn + "walk-to Ground_" + ground + "\nwait 3\nstate\n";
  const std::vector<State> bought = Run(buy);
  ASSERT_EQ(bought.size(), 1u);
  const State& after = bought[0];
  EXPECT_EQ(after.GroundState(ground), 3) << "the ground opened";
  EXPECT_EQ(after.Plots(), sold2.Plots() + 1) << "a plot is added";
  EXPECT_EQ(after.Gold(), sold2.Gold() - cost);
  int offered = 0;
  for (const auto& [id, g] : after.json["grounds"].Members()) offered += sold2.GroundState(id) < 0 ? 1 : 0;
  EXPECT_GT(offered, 0) << "its hidden neighbours are offered";

  // Part of the next: what gold is left goes in, the rest is still owed.
  const std::string next = Cheapest(after);
  ASSERT_FALSE(next.empty());
  const int nextCost = after.GroundCost(next);
  ASSERT_GT(nextCost, after.Gold()) << "the test wants a partial payment";
  const std::vector<State> partly = Run("wait 1.2\n" + kCloseSignIn + "walk-to Ground_" + next + "\nwait 3\nstate\n");
  ASSERT_EQ(partly.size(), 1u);
  EXPECT_EQ(partly[0].GroundCost(next), nextCost - after.Gold());
  EXPECT_EQ(partly[0].Gold(), 0);

  // A restart in the same folder finds everything as it was.
  const std::vector<State> again = Run("wait 1.2\nstate\n");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Gold(), partly[0].Gold());
  EXPECT_EQ(again[0].Plots(), partly[0].Plots());
  EXPECT_EQ(again[0].Fish(), partly[0].Fish());
  EXPECT_EQ(again[0].json["grounds"].Size(), partly[0].json["grounds"].Size());
  for (const auto& [id, g] : partly[0].json["grounds"].Members()) {
    EXPECT_EQ(again[0].GroundState(id), partly[0].GroundState(id)) << "ground " << id;
    EXPECT_EQ(again[0].GroundCost(id), partly[0].GroundCost(id)) << "ground " << id;
  }
  EXPECT_EQ(again[0].GroundCost(next), nextCost - after.Gold()) << "the reduced cost";
}

}  // namespace
