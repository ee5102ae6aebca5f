// Warehouses and drones played through the driver on a fresh data folder: the islander buys its
// way to the first warehouse, buys a drone, lets it fish its pond until the slot is full, collects,
// buys upgrades and finds it all after a restart; then the clock is moved between and during runs
// and the offline production must pay every stretch of the clock once, within the capacity.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::int64_t kYear = 365LL * 24 * 3600;

struct State {
  tw::JsonValue json;
  int Gold() const { return json["gold"].AsInt(-1); }
  int Fish() const { return json["bag"]["Clownfish"].AsInt(0); }
  std::int64_t Utc() const { return json["utc"].AsInt64(-1); }
  // Warehouse 1, slot `slot`: [fish, stock, capacity, level or null].
  const tw::JsonValue& Slot(int slot) const { return json["warehouses"]["1"][static_cast<std::size_t>(slot)]; }
  int Stock(int slot = 0) const { return Slot(slot)[std::size_t{1}].AsInt(-1); }
  int Capacity(int slot = 0) const { return Slot(slot)[std::size_t{2}].AsInt(-1); }
  int Level(int slot = 0) const { return Slot(slot)[std::size_t{3}].AsInt(0); }
  std::string Drone(int slot = 0) const {
    return json["drones"]["1/" + std::to_string(slot)][std::size_t{0}].AsString();
  }
};

class WarehouseTest : public ::testing::Test {
 protected:
  std::vector<State> Run(const std::string& script, std::int64_t utc) {
    std::vector<State> states;
    for (tw::JsonValue& line : tw::test::RunStateScript(
             TIDEWATER_BINARY, dir, script,
             {"--headless", "--dev-keys", "--data-dir", dir / "data", "--seed", "3", "--utc", std::to_string(utc)})) {
      states.push_back({std::move(line)});
    }
    return states;
  }
  std::string Prefs(const std::string& key) {
    const auto run =
        tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "get", key, "--data-dir", dir / "data"}, dir / "stderr.txt");
    return run.out;
  }
  // Gold from the developer key, then the grounds that lead to the first warehouse's ground (and
  // the plots it asks for), and
  // the first drone of warehouse 1. Ends at the end of the returned state's clock.
  State OpenWithADrone(std::int64_t utc) {
    const std::vector<State> s =
        Run("wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nkey 1\n"
            // A first catch of the islander's own ends the opening conversation for later starts.
            "wait 6\nwalk-to Pond_1/Content/Pool_0\nwait 1.5\n"
            "walk-to Ground_4\nwait 3\nwalk-to Ground_5\nwait 3\nwalk-to Ground_11\nwait 3\nwalk-to Ground_12\nwait 3\n"
            "walk-to Ground_16\nwait 4\n"
            "walk-to Warehouse_1\nwait 1\n"
            "tap Canvas/WarehouseDialog/Content/ListContent/Slot_0/Upgrade\nstate\n",
            utc);
    EXPECT_EQ(s.size(), 1u);
    return s.empty() ? State{} : s.back();
  }
  // The stock of warehouse 1's first slot just after the island starts (about 0.5 s into a run)
  // at `utc`: drones take off 0.5 s after that, so only the offline grant has changed it.
  int StockAt(std::int64_t utc) {
    const std::vector<State> s = Run("wait 0.7\nstate\n", utc);
    EXPECT_EQ(s.size(), 1u);
    return s.empty() ? -1 : s[0].Stock();
  }
  tw::test::TempDir dir;
};

const char* const kDialogSlot0 = "tap Canvas/WarehouseDialog/Content/ListContent/Slot_0/Upgrade\n";
const char* const kDialogStorage = "tap Canvas/WarehouseDialog/Content/ListContent/Storage/Upgrade\n";

TEST_F(WarehouseTest, ADroneFillsItsSlotWaitsIsCollectedAndItsUpgradesSurviveARestart) {
  const State bought = OpenWithADrone(kStart);
  ASSERT_EQ(bought.Level(), 1);
  EXPECT_EQ(bought.Stock(), 0);

  // Clownfish restock every 6 s; 100 fish is five trips. Stand off the warehouse meanwhile (each
  // later start first closes the day's sign-in, which holds the islander).
  std::vector<State> s = Run(
      "wait 1.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.4\nwalk-to Ground_11\nwait 300\nstate\nwait 20\nstate\n",
      bought.Utc() + 1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Stock(), s[0].Capacity()) << "the slot fills and never passes its capacity";
  EXPECT_EQ(s[1].Stock(), s[1].Capacity());
  EXPECT_EQ(s[1].Drone(), "WarehouseFull") << "a drone at a full slot waits at its pond";
  const int stock = s[1].Stock();

  // Walk in: the bag gains exactly the stock; the drone goes back to work.
  s = Run(
      "wait 1\nstate\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.4\nwalk-to Warehouse_1\nwait 3\nstate\n",
      s[1].Utc() + 1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].Fish() - s[0].Fish(), stock);
  EXPECT_EQ(s[1].Stock(), 0);
  EXPECT_NE(s[1].Drone(), "WarehouseFull");

  // Out and straight back in (the warehouse is empty): the dialog opens; buy speed and storage.
  s = Run(std::string("wait 1.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.4\nwalk-to Ground_11\nwalk-to "
                      "Warehouse_1\nwait 0.6\nstate\n") +
              kDialogSlot0 + kDialogStorage + "state\nquit\n",
          s[1].Utc() + 1);
  ASSERT_EQ(s.size(), 2u);
  const int goldBefore = s[0].Gold();
  const State upgraded = s[1];
  EXPECT_EQ(upgraded.Level(), 2) << "the drone's speed was bought";
  EXPECT_EQ(upgraded.Capacity(), 200) << "the storage upgrade adds 100 to every slot";
  EXPECT_EQ(upgraded.Capacity(1), 200);
  EXPECT_EQ(goldBefore - upgraded.Gold(), 300 + 400) << "the speed and storage prices";
  EXPECT_EQ(Prefs("GoldCoinNum"), std::to_string(upgraded.Gold()) + "\n") << "the gold is saved with the levels";

  // A restart finds the levels and the stock as they were.
  s = Run("wait 0.7\nstate\n", upgraded.Utc());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Level(), 2);
  EXPECT_EQ(s[0].Capacity(), 200);
  EXPECT_EQ(s[0].Stock(), upgraded.Stock());
  EXPECT_EQ(s[0].Gold(), upgraded.Gold());
}

TEST_F(WarehouseTest, OfflineProductionPaysEachStretchOfTheClockOnceWithinCapacity) {
  const State open = OpenWithADrone(kStart);
  ASSERT_EQ(open.Level(), 1);
  ASSERT_EQ(open.Stock(), 0);
  const std::int64_t closed = open.Utc();

  EXPECT_EQ(StockAt(closed + 600), 10) << "closed for ten minutes: ten minutes of production";
  EXPECT_EQ(StockAt(closed + 630), 10) << "a quick restart pays nothing again";
  EXPECT_EQ(StockAt(closed + 600 - 3600), 10) << "the clock moved back an hour gives nothing and takes nothing";
  // The last run stopped about a second after closed + 630: that much is paid.
  EXPECT_EQ(StockAt(closed + 700), 11) << "forward again: only the minute past what was paid";
  EXPECT_EQ(StockAt(closed + 700 + kYear), 100) << "a year away fills the slot, no more";
  EXPECT_EQ(StockAt(closed + 700), 100) << "back again: the year is kept, nothing more";
  EXPECT_EQ(StockAt(closed + 700 + kYear + 60), 100);
}

TEST_F(WarehouseTest, AClockMovedWhileRunningIsNotPaidAgainAfterARestart) {
  const State open = OpenWithADrone(kStart);
  ASSERT_EQ(open.Level(), 1);
  // Collect nothing; move the clock a year forward while playing, then back, and restart.
  std::vector<State> s = Run("wait 0.7\nstate\nutc +31536000\nwait 6\nutc -31536000\nwait 6\nstate\n", open.Utc());
  ASSERT_EQ(s.size(), 2u);
  const int before = s[0].Stock();
  EXPECT_LE(s[1].Stock() - before, 20) << "a running clock grants nothing: only live unloading adds";
  const int live = s[1].Stock();
  EXPECT_EQ(StockAt(s[1].Utc() + 60), live) << "the year was played, so a restart a minute later pays nothing";
}

// Only walking into a warehouse collects it. The bot, standing inside one when stock came in,
// walked to where it already stood and waited there for the rest of the game. Over a long game it
// never stands for minutes with nothing changing.
TEST_F(WarehouseTest, TheBotNeverWaitsForMinutesInsideAWarehouseItMeansToCollect) {
  const auto run = tw::test::RunProgram(
      TIDEWATER_BINARY, {"--seed", "2024", "--utc", "1798000000", "--data-dir", dir / "bot", "--autoplay", "2100"},
      dir / "stderr.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string previous;
  std::string where;
  int still = 0;
  int longest = 0;
  int minutes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("minute ", 0) != 0) continue;
    ++minutes;
    const std::string body = line.substr(line.find(':') + 1);
    still = body == previous ? still + 1 : 0;
    if (still > longest) {
      longest = still;
      where = line;
    }
    previous = body;
  }
  EXPECT_EQ(minutes, 35);
  EXPECT_LT(longest, 3) << "the same progress for " << longest + 1 << " minutes, up to " << where;
}

}  // namespace
