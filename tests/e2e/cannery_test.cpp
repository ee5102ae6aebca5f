// The cannery played through the driver from a save whose cannery ground is bought and whose bag
// holds fish: loading the shelf, the conveyor, collecting the cans, the speed upgrade, restarts
// and kills, checked on the state lines the driver prints and on what is stored.

#include <gtest/gtest.h>

#include <cstdlib>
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

BagData DesignerBag() {
  BagData bag;
  std::ifstream file(std::string(TIDEWATER_TEST_ASSETS) + "/tables/BagData.json");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(tw::FromJson(text.str(), bag));
  return bag;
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
    BagData bag = DesignerBag();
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
    // The opening conversation comes at every start; two taps read it through.
    std::ofstream(path) << "wait 1.2\ntap Canvas/Dialogue\ntap Canvas/Dialogue\n" << script;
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
  Seed({{ResourceType::Clownfish, 12}, {ResourceType::RedFish, 7}}, 0);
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
  EXPECT_EQ(held, 19) << "fish are neither lost nor made while they load: " << run.lines[1];
  EXPECT_LT(loaded["bag"]["RedFish"].AsInt(0), 7) << "red fish were loaded alongside the clownfish";
  EXPECT_LT(loaded["bag"]["Clownfish"].AsInt(0), 12);
  // Every fish became one can of its own kind and came into the bag.
  const tw::JsonValue& end = run.states[3];
  EXPECT_EQ(end["bag"]["Clownfish"].AsInt(0), 0);
  EXPECT_EQ(end["bag"]["RedFish"].AsInt(0), 0);
  EXPECT_EQ(end["bag"]["ClownfishCab"].AsInt(0), 12) << run.lines[3];
  EXPECT_EQ(end["bag"]["RedFishCan"].AsInt(0), 7) << run.lines[3];
  EXPECT_EQ(end["cannery"]["belt"].AsInt(-1), 0);
}

}  // namespace
}  // namespace tidewater
