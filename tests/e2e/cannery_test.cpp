// The cannery played through the driver from a save whose cannery ground is bought and whose bag
// holds fish: loading the shelf, the conveyor, collecting the cans, the speed upgrade, restarts
// and kills, checked on the state lines the driver prints and on what is stored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/storage_session.h"
#include "commerce/cannery_upgrades.h"
#include "economy/bag_data.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/ordered_map.h"
#include "platform/data/json.h"
#include "platform/storage/json_record.h"
#include "platform/storage/save_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "world/data_manager.h"

namespace tidewater {
namespace {

constexpr const char* kFish[] = {"Clownfish", "PurpleFish", "PinkFish", "YellowFish", "RedFish"};
constexpr const char* kCans[] = {"ClownfishCab", "PurpleFishCan", "PinkFishCan", "YellowFishCan", "RedFishCan"};

// A designer table as the game reads it.
template <class R>
R Table(const std::string& name) {
  R table;
  std::ifstream file(std::string(TIDEWATER_TEST_ASSETS) + "/tables/" + name + ".json");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(tw::FromJson(text.str(), table)) << name;
  return table;
}

// Fish and cans of one kind, wherever they are: bag, shelf, belt, can shelf.
struct Count {
  int fish = 0;  // in the bag or on the shelf
  int cans = 0;  // on the belt, waiting or in the bag
};

class CanneryTest : public ::testing::Test {
 protected:
  // A save with the way to the cannery (grounds 8 and 13) bought, `gold` and the bag's fish.
  void Seed(const std::map<ResourceType, int>& fish, int gold) {
    app::StorageSession session;
    ASSERT_TRUE(session.Open(data()).empty());
    tw::OrderedMap<int, GroundData> grounds;
    grounds.Set(8, {GroundType::Show, 0});
    grounds.Set(13, {GroundType::Show, 0});
    ASSERT_TRUE(tw::SaveFile::Current().Save(Key::groundData, grounds).Ok());
    BagData bag = Table<BagData>("BagData");
    for (ResourcesData& row : bag.resourcesData) {
      if (auto it = fish.find(row.type); it != fish.end()) row.num = it->second;
    }
    PlayerPrefsUtils::SetRecord(Key::bagData, bag);
    PlayerPrefsUtils::SetInt(Key::goldCoinNum, gold);
  }

  std::string data() const { return dir / "data"; }

  struct Run {
    int exitCode = -1;
    std::vector<tw::JsonValue> states;
    std::string err;
    std::vector<std::string> lines;
  };
  Run Play(const std::string& script, std::vector<std::string> extra = {}) {
    const std::string path = dir / "script.txt";
    // The opening conversation comes at every start; it is read through, and the day's sign-in
    // that follows it is closed unclaimed.
    std::ofstream(path) << "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\n" << script;
    std::vector<std::string> args{"--headless", "--data-dir", data(), "--seed", "5", "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = tw::test::RunProgram(TIDEWATER_BINARY, args, dir / "stderr.txt");
    Run result{run.exitCode, {}, run.err + run.out};
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      const tw::JsonParseResult parsed = tw::ParseJson(line);
      EXPECT_TRUE(parsed.Ok()) << "not a state line: " << line;
      if (parsed.Ok()) result.states.push_back(parsed.value);
      result.lines.push_back(line);
    }
    return result;
  }

  // Fish (bag and shelf) and cans (can shelf and bag, not the belt) of each of the five kinds.
  static std::vector<Count> Tally(const tw::JsonValue& s) {
    std::vector<Count> counts(5);
    const tw::JsonValue& c = s["cannery"];
    for (int i = 0; i < 5; ++i) {
      counts[i].fish = s["bag"][kFish[i]].AsInt(0) + c["shelf"][kFish[i]].AsInt(0);
      counts[i].cans = s["bag"][kCans[i]].AsInt(0) + c["cans"][kCans[i]].AsInt(0);
    }
    return counts;
  }

  tw::test::TempDir dir;
};

TEST_F(CanneryTest, FishLoadedAtTheIntakeComeOutAsCansOfTheirKindAtTheOutlet) {
  Seed({{ResourceType::Clownfish, 12}, {ResourceType::PinkFish, 9}, {ResourceType::RedFish, 7}}, 0);
  const Run run = Play(
      "wait 1\nstate\nwalk-to Cannery\nwait 3\nstate\nwalk-to CanneryOutlet\nwait 40\nstate\n"
      "walk-to Cannery\nwait 2\nwalk-to CanneryOutlet\nwait 30\nstate\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.states.size(), 4u) << run.err;
  const tw::JsonValue& start = run.states[0];
  ASSERT_TRUE(start["cannery"].IsObject()) << "the cannery runs on its bought ground";
  // On the intake the bag's fish fly onto the shelf, the two kinds in turn.
  const tw::JsonValue& loaded = run.states[1];
  int held = loaded["cannery"]["belt"].AsInt(0);
  for (const Count& c : Tally(loaded)) held += c.fish + c.cans;
  EXPECT_EQ(held, 28) << "fish are neither lost nor made while they load: " << run.lines[1];
  EXPECT_LT(loaded["bag"]["RedFish"].AsInt(0), 7) << "red fish were loaded alongside the clownfish";
  EXPECT_LT(loaded["bag"]["Clownfish"].AsInt(0), 12);
  // Every fish became one can of its own kind and came into the bag.
  const tw::JsonValue& end = run.states[3];
  EXPECT_EQ(end["bag"]["Clownfish"].AsInt(0), 0);
  EXPECT_EQ(end["bag"]["RedFish"].AsInt(0), 0);
  EXPECT_EQ(end["bag"]["PinkFish"].AsInt(0), 0);
  EXPECT_EQ(end["bag"]["ClownfishCab"].AsInt(0), 12) << run.lines[3];
  EXPECT_EQ(end["bag"]["PinkFishCan"].AsInt(0), 9) << run.lines[3];
  EXPECT_EQ(end["bag"]["RedFishCan"].AsInt(0), 7) << run.lines[3];
  EXPECT_EQ(end["cannery"]["belt"].AsInt(-1), 0);
}

// Over many loads of a full shelf, every fish of each kind comes back as exactly one can of it.
TEST_F(CanneryTest, OverALongRunOfFullShelvesFishInAreCansOutPerKind) {
  Seed({{ResourceType::Clownfish, 60}, {ResourceType::PurpleFish, 50}, {ResourceType::YellowFish, 45}}, 0);
  std::string script = "wait 1\n";
  for (int load = 0; load < 6; ++load) script += "walk-to Cannery\nwait 4\nwalk-to CanneryOutlet\nwait 45\n";
  const Run run = Play(script + "state\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.states.size(), 1u) << run.err;
  const tw::JsonValue& end = run.states[0];
  EXPECT_GT(end["cannery"]["transfers"].AsInt(0), 150) << run.lines[0];
  EXPECT_EQ(end["bag"]["Clownfish"].AsInt(0), 0) << run.lines[0];
  EXPECT_EQ(end["bag"]["ClownfishCab"].AsInt(0), 60) << run.lines[0];
  EXPECT_EQ(end["bag"]["PurpleFishCan"].AsInt(0), 50) << run.lines[0];
  EXPECT_EQ(end["bag"]["YellowFishCan"].AsInt(0), 45) << run.lines[0];
}

// Transfers per second between two state lines.
double Rate(const tw::JsonValue& from, const tw::JsonValue& to) {
  const double seconds = to["time"].AsNumber(0) - from["time"].AsNumber(0);
  return (to["cannery"]["transfers"].AsInt(0) - from["cannery"]["transfers"].AsInt(0)) / seconds;
}

TEST_F(CanneryTest, ASpeedUpgradeRaisesTheConveyorsRateByTheTablesIncrementAndIsPaidForOnce) {
  const auto table = Table<FactorySpeedData>("FactorySpeedData");
  const int price = *cannery::UpgradeCost(table.cost, table.speedLevel, table.speedMaxLevel);
  Seed({{ResourceType::Clownfish, 400}}, price + 5);
  // The hall lies up and to the right of the intake pad; the avatar stops there, held.
  // The player keeps the shelf stocked, so the conveyor always has a fish to take.
  const char* const kHall =
      "walk-to Cannery\njoystick 0.74 0.67 0.6\nwait 0.6\nstate\ntap "
      "Canvas/FactoryDialog/Content/ListContent/Speed/Upgrade\n"
      "state\ntap Canvas/FactoryDialog/Content/Close\nwait 0.5\n";
  const Run run = Play(std::string("walk-to Cannery\nwait 6\nstate\nwait 30\nstate\n") + kHall +
                       "walk-to Cannery\nwait 6\nstate\nwait 30\nstate\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.states.size(), 6u) << run.err;
  const tw::JsonValue& inHall = run.states[2];
  const tw::JsonValue& bought = run.states[3];
  EXPECT_EQ(inHall["cannery"]["speedLevel"].AsInt(), table.speedLevel);
  EXPECT_EQ(bought["cannery"]["speedLevel"].AsInt(), table.speedLevel + 1);
  EXPECT_EQ(bought["gold"].AsInt(-1), 5);
  EXPECT_EQ(bought["saved"]["gold"].AsInt(-1), 5) << "the gold it cost is stored with it";
  const double before = Rate(run.states[0], run.states[1]);
  const double after = Rate(run.states[4], run.states[5]);
  // Whole fish over 30 s: each figure is within one fish of the rate.
  EXPECT_NEAR(before, table.fishUpperLimit, 1.0 / 30);
  EXPECT_NEAR(after, table.fishUpperLimit + table.upgradeAddUpperLimit, 1.0 / 30);
  EXPECT_NEAR(after - before, table.upgradeAddUpperLimit, 2.0 / 30);
  EXPECT_FALSE(run.states[5]["dialogue"].AsBool(true));
}

// What one kind adds up to across bag, shelf, belt, can shelf and bag again.
int Whole(const tw::JsonValue& s) {
  const tw::JsonValue& c = s["cannery"];
  return s["bag"]["Clownfish"].AsInt(0) + c["shelf"]["Clownfish"].AsInt(0) + c["belt"].AsInt(0) +
         c["cans"]["ClownfishCab"].AsInt(0) + s["bag"]["ClownfishCab"].AsInt(0);
}

TEST_F(CanneryTest, ARestartKeepsTheShelfTheCansAndTheLevels) {
  const auto table = Table<FactoryStorageData>("FactoryStorageData");
  Seed({{ResourceType::Clownfish, 50}}, 100000);
  const Run first = Play(
      "walk-to Cannery\njoystick 0.74 0.67 0.6\nwait 0.6\ntap "
      "Canvas/FactoryDialog/Content/ListContent/Storage/Upgrade\n"
      "tap Canvas/FactoryDialog/Content/ListContent/Speed/Upgrade\ntap Canvas/FactoryDialog/Content/Close\n"
      "walk-to Cannery\nwait 12\nwalk-to CanneryOutlet\nwait 1.5\nstate\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.states.size(), 1u) << first.err;
  const tw::JsonValue& before = first.states[0];
  ASSERT_EQ(before["cannery"]["storageLevel"].AsInt(), table.storageLevel + 1);
  ASSERT_GT(before["cannery"]["shelf"]["Clownfish"].AsInt(0), 0);
  ASSERT_GT(before["bag"]["ClownfishCab"].AsInt(0), 0) << "some cans were collected before the restart";
  ASSERT_EQ(Whole(before), 50);

  const Run second = Play("wait 2\nstate\nquit\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const tw::JsonValue& after = second.states.at(0);
  EXPECT_EQ(after["cannery"]["storageLevel"].AsInt(), before["cannery"]["storageLevel"].AsInt());
  EXPECT_EQ(after["cannery"]["speedLevel"].AsInt(), before["cannery"]["speedLevel"].AsInt());
  EXPECT_EQ(after["cannery"]["capacity"].AsInt(), table.fishUpperLimit + table.upgradeAddUpperLimit);
  EXPECT_EQ(after["bag"]["ClownfishCab"].AsInt(0), before["bag"]["ClownfishCab"].AsInt(0));
  EXPECT_EQ(after["bag"]["Clownfish"].AsInt(0), before["bag"]["Clownfish"].AsInt(0));
  EXPECT_EQ(after["gold"].AsInt(), before["gold"].AsInt());
  // Cans on the belt at the restart are waiting on the can shelf now; none is lost or doubled.
  EXPECT_EQ(Whole(after), 50) << second.lines.at(0);
  EXPECT_EQ(after["cannery"]["shelf"]["Clownfish"].AsInt(0) + after["cannery"]["cans"]["ClownfishCab"].AsInt(0) +
                after["cannery"]["belt"].AsInt(0),
            before["cannery"]["shelf"]["Clownfish"].AsInt(0) + before["cannery"]["cans"]["ClownfishCab"].AsInt(0) +
                before["cannery"]["belt"].AsInt(0));
}

TEST_F(CanneryTest, AKillAtAnyMomentOfLoadingCanningAndCollectingKeepsEveryFishAndCan) {
  Seed({{ResourceType::Clownfish, 30}}, 0);
  const std::string seeded = dir / "seeded";
  std::filesystem::copy(data(), seeded, std::filesystem::copy_options::recursive);
  int cut = 0;
  for (int commit : {3, 9, 17, 26, 34, 41, 48, 57, 66, 75}) {
    SCOPED_TRACE("killed before commit " + std::to_string(commit));
    std::filesystem::remove_all(data());
    std::filesystem::copy(seeded, data(), std::filesystem::copy_options::recursive);
    setenv("TIDEWATER_KILL_AT_COMMIT", std::to_string(commit).c_str(), 1);
    const Run killed = Play(
        "walk-to Cannery\nwait 5\nwalk-to CanneryOutlet\nwait 12\nwalk-to Cannery\nwait 3\n"
        "walk-to CanneryOutlet\nwait 25\nquit\n");
    unsetenv("TIDEWATER_KILL_AT_COMMIT");
    if (killed.exitCode != 137) continue;
    ++cut;
    const Run again = Play("wait 1\nstate\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(again.states.size(), 1u) << again.err;
    EXPECT_EQ(Whole(again.states[0]), 30) << again.lines[0];
  }
  EXPECT_GE(cut, 6) << "most cuts land inside the run";
}

TEST_F(CanneryTest, WalkingToTheHallEndsInsideItWithTheUpgradeDialogOpen) {
  Seed({{ResourceType::Clownfish, 5}}, 0);
  // The hall holds the avatar once it is inside: the walk ends there, the close button is shown,
  // and closing it lets the avatar walk on.
  const Run run = Play(
      "walk-to CanneryHall\nwait 0.6\nstate\ntap Canvas/FactoryDialog/Content/Close\nwait 0.5\n"
      "walk-to CanneryOutlet\nstate\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.states.size(), 2u) << run.err;
  EXPECT_EQ(run.states[0]["cannery"]["speedLevel"].AsInt(-1), run.states[1]["cannery"]["speedLevel"].AsInt(-2));
  EXPECT_NE(run.states[0]["player"][std::size_t{2}].AsNumber(0), run.states[1]["player"][std::size_t{2}].AsNumber(0))
      << "the avatar walked on after the dialog closed";
}

TEST_F(CanneryTest, TheBotCansTheFishItDoesNotNeedForTheNextGroundAndCollectsTheCans) {
  // 200 clownfish (600 gold) against a next ground of 40: most of the catch is spare.
  Seed({{ResourceType::Clownfish, 200}}, 0);
  const Run run = Play("autoplay 300\nstate\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.states.size(), 1u) << run.err;
  const tw::JsonValue& s = run.states[0];
  EXPECT_GT(s["cannery"]["transfers"].AsInt(0), 20) << run.lines[0];
  // The cans left the outlet: into the bag, and from there on to the open booth and its tourists.
  // It walks to the outlet once a handful wait there, so a few may wait at any moment; most have left.
  int waiting = 0;
  for (const char* can : kCans) waiting += s["cannery"]["cans"][can].AsInt(0);
  EXPECT_GT(s["cannery"]["transfers"].AsInt(0) - waiting, 40) << "cans were collected: " << run.lines[0];
  EXPECT_TRUE(s["booth"]["open"].AsBool(false)) << run.lines[0];
  // The fish it needed were still sold: their gold is in hand or went on to land and drones.
  EXPECT_TRUE(s["gold"].AsInt(0) > 0 || s["plots"].AsInt(0) > 2) << "the fish it needed were still sold";
}

}  // namespace
}  // namespace tidewater
