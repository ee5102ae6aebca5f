// The daily rewards through the driver on a fresh data folder, with the clock given by --utc and
// moved by `utc`: the sign-in over ten days with days missed pays days 1 to 7 and then day 1
// again, once a day; the tasks count the fish netted and start again at UTC+8 midnight; the
// developer key 0 starts both again.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

// 2024-03-02 10:00 at UTC+8.
constexpr std::int64_t kMorning = 1709308800 + 10 * 3600;
constexpr std::int64_t kDay = 86400;
constexpr int kDayGold[] = {100, 150, 200, 250, 300, 400, 800};  // the designer table's days

struct State {
  tw::JsonValue json;
  int Gold() const { return json["gold"].AsInt(-1); }
  int SavedGold() const { return json["saved"]["gold"].AsInt(-1); }
  int Day() const { return json["signIn"]["day"].AsInt(-1); }
  bool Claimed() const { return json["signIn"]["claimedToday"].AsBool(false); }
  bool SavedTaken() const { return json["signIn"]["saved"]["taken"].AsBool(false); }
  // Row `row` of the tasks: [kind, progress, target, taken].
  int Progress(int row) const { return json["tasks"][static_cast<std::size_t>(row)][std::size_t{1}].AsInt(-1); }
};

class DailyDriverTest : public ::testing::Test {
 protected:
  std::vector<State> Run(const std::string& script, std::int64_t utc) {
    std::vector<State> states;
    for (tw::JsonValue& line : tw::test::RunStateScript(
             TIDEWATER_BINARY, dir, script,
             {"--headless", "--dev-keys", "--data-dir", dir / "data", "--seed", "4", "--utc", std::to_string(utc)})) {
      states.push_back({std::move(line)});
    }
    return states;
  }
  tw::test::TempDir dir;
};

// A first start reads the opening conversation; every start opens the sign-in from the HUD and
// claims it, if it can.
constexpr const char* kOpening = "wait 1.5\ntalk\nwait 0.5\n";
// The same, and the sign-in that follows the conversation closed unclaimed to free the avatar.
constexpr const char* kOpeningFree = "wait 1.5\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\n";
constexpr const char* kClaim =
    "state\ntap Canvas/Ui/Calendar\nwait 0.5\ntap Canvas/SignInDialog/Content/Receive\nwait 0.05\nstate\nwait 2\n"
    "state\n";

TEST_F(DailyDriverTest, TenDaysWithMissedDaysPayDaysOneToSevenThenOneAgainOnceADay) {
  // Days 0..9 played but for days 3 and 6; day 4 is played twice.
  const std::vector<int> played = {0, 1, 2, 4, 4, 5, 7, 8, 9, 10};
  int expectedDay = 1;
  bool first = true;
  int lastPlayed = -1;
  for (const int d : played) {
    const std::int64_t utc = kMorning + d * kDay + (d == lastPlayed ? 3600 : 0);
    const bool again = d == lastPlayed;
    const std::vector<State> s = Run(std::string(kOpening) + (again ? "state\n" : kClaim), utc);
    lastPlayed = d;
    first = false;
    if (again) {
      ASSERT_EQ(s.size(), 1u);
      EXPECT_TRUE(s[0].Claimed()) << "day " << d << ": a second start the same day finds the day claimed";
      EXPECT_EQ(s[0].Day(), expectedDay - 1);
      continue;
    }
    ASSERT_EQ(s.size(), 3u) << "day " << d;
    EXPECT_EQ(s[0].Day(), expectedDay) << "day " << d << ": one step a claimed day, missed days skipped";
    EXPECT_FALSE(s[0].Claimed());
    const int gold = kDayGold[expectedDay - 1];
    EXPECT_EQ(s[1].Gold() - s[0].Gold(), gold) << "day " << d;
    EXPECT_EQ(s[1].SavedGold(), s[1].Gold()) << "the gold is stored with the taken mark, before the coins land";
    EXPECT_TRUE(s[1].SavedTaken());
    EXPECT_EQ(s[2].Gold(), s[1].Gold()) << "the coins only show what was paid";
    expectedDay = expectedDay % 7 + 1;
  }
  EXPECT_FALSE(first);
  EXPECT_EQ(expectedDay, 3) << "eight claims: days 1 to 7, then day 1 again";
}

// The first game's sign-in, opened by the end of the opening conversation, doubled by a video
// watched to its end: twice the day's gold, stored with the taken mark, and nothing more that day.
TEST_F(DailyDriverTest, ADoubledClaimPaysTwiceTheDaysGoldOnce) {
  std::vector<State> s =
      Run(std::string(kOpening) +
              "state\nwait 4\ntap Canvas/SignInDialog/Content/Double\nwait 1\nad finish\nwait 0.2\nad close\nwait 0.5\n"
              "state\nwait 2\nstate\n",
          kMorning);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_FALSE(s[0].Claimed()) << "the sign-in waits after the conversation";
  EXPECT_EQ(s[1].Gold() - s[0].Gold(), 2 * kDayGold[0]);
  EXPECT_EQ(s[1].SavedGold(), s[1].Gold());
  EXPECT_TRUE(s[1].Claimed());
  EXPECT_TRUE(s[1].SavedTaken());
  EXPECT_EQ(s[2].Gold(), s[1].Gold()) << "the coins only show what was paid";
  // Started again that day, after the conversation: no sign-in, no more gold.
  s = Run(std::string(kOpening) + "wait 1\nstate\n", kMorning + 3600);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].Claimed());
  EXPECT_EQ(s[0].Day(), 1);
  EXPECT_EQ(s[0].Gold(), 2 * kDayGold[0]);
  EXPECT_TRUE(s[0].json["locks"].Size() == 0) << "nothing holds the avatar: the claimed day opens no dialog";
}

TEST_F(DailyDriverTest, NettedFishCountAndTheTasksStartAgainAtUtc8MidnightNotUtcMidnight) {
  const std::int64_t lateEvening = kMorning + 13 * 3600 + 59 * 60;  // 23:59 at UTC+8, 15:59 UTC
  std::vector<State> s = Run(std::string(kOpening) +
                                 "tap Canvas/SignInDialog/Content/Close\nwait 6\nwalk-to Pond_1/Content/Pool_0\nwait "
                                 "3\nstate\nutc +120\nwait 1\nstate\n",
                             lateEvening - 20);
  ASSERT_EQ(s.size(), 2u);
  const int netted = s[0].json["bag"]["Clownfish"].AsInt(0);
  ASSERT_GT(netted, 0);
  EXPECT_EQ(s[0].Progress(1), netted) << "every clownfish landed counts";
  EXPECT_EQ(s[1].Progress(1), netted) << "play that goes on past midnight keeps the day's tasks";
  // A start past 00:00 at UTC+8: reset; the same UTC date, 16:01 UTC. Fish netted then still
  // count at a start past UTC midnight, which is no new day at UTC+8.
  s =
      Run("wait 1.5\nstate\ntap Canvas/SignInDialog/Content/Close\nwait 6\nwalk-to Pond_1/Content/Pool_1\nwait "
          "3\nstate\n",
          lateEvening + 2 * 60);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Progress(1), 0);
  const int later = s[1].json["bag"]["Clownfish"].AsInt(0) - s[0].json["bag"]["Clownfish"].AsInt(0);
  ASSERT_GT(later, 0);
  EXPECT_EQ(s[1].Progress(1), later);
  s = Run("wait 1.5\nstate\n", lateEvening + 9 * 3600);  // 00:59 UTC, 08:59 at UTC+8
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Progress(1), later) << "UTC midnight starts no new day";
  // The developer key starts the tasks and the sign-in again, as at a new day.
  s = Run("wait 1.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nkey 0\nwait 0.2\nstate\n", lateEvening + 3 * 60);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Day(), 1);
  EXPECT_FALSE(s[0].Claimed());
  EXPECT_EQ(s[0].json["bag"]["Clownfish"].AsInt(0), 0) << "and empties the bag";
}

}  // namespace

namespace {

// Killed before each storage commit in turn while the day's reward is claimed: a restart finds
// the day taken with its gold paid, or neither, never one without the other.
TEST(DailyKill, AKillAtAnyCommitOfAClaimLeavesTheDayAndItsGoldTogether) {
  int cuts = 0;
  for (int commit = 1; commit <= 80; ++commit) {
    SCOPED_TRACE("killed before commit " + std::to_string(commit));
    tw::test::TempDir dir;
    const std::string data = dir / "data";
    {
      std::ofstream(dir / "script.txt") << kOpening
                                        << "tap Canvas/Ui/Calendar\nwait 0.5\ntap "
                                           "Canvas/SignInDialog/Content/Receive\nwait 3\nquit\n";
    }
    setenv("TIDEWATER_KILL_AT_COMMIT", std::to_string(commit).c_str(), 1);
    const auto killed = tw::test::RunProgram(TIDEWATER_BINARY,
                                             {"--headless", "--data-dir", data, "--seed", "3", "--utc",
                                              std::to_string(kMorning), "--script", dir / "script.txt"},
                                             dir / "stderr.txt");
    unsetenv("TIDEWATER_KILL_AT_COMMIT");
    const bool finished = killed.exitCode != 137;  // the run made fewer commits: every cut was tried
    cuts += finished ? 0 : 1;
    const auto prefs = [&](const std::string& key) {
      return tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "get", key, "--data-dir", data}, dir / "prefs.txt").out;
    };
    const std::string text = prefs("SignInData");
    const tw::JsonParseResult signIn = tw::ParseJson(text);
    const bool taken = signIn.Ok() && signIn.value["data"][std::size_t{0}]["isReceived"].AsBool(false);
    const int gold = std::atoi(prefs("GoldCoinNum").c_str());
    EXPECT_EQ(gold, taken ? kDayGold[0] : 0) << "taken " << taken << ", stored " << text;
    if (finished) {
      EXPECT_TRUE(taken) << "the run that was not cut claimed the day";
      break;
    }
  }
  EXPECT_GT(cuts, 3);
}

}  // namespace

namespace {

// The gopher game through the driver's own pointer: the island's data with the field on the first
// ground, the game started from its button, and a finger put on a gopher where `state` shows it.
TEST(DailyDriverGopher, APointerOnAGopherStrikesItAndTheStrikeIsPaidAtTheWhistle) {
  tw::test::TempDir dir;
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::copy(TIDEWATER_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
  const std::string island = (assets / "island" / "main.json").string();
  std::string text;
  {
    std::ifstream in(island);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string first =
      R"("resources": [{"kind": "pine", "place": [-2.23, 1.68], "turn": 255}, {"kind": "rock", "place": [1.69, -2.41], "turn": 15}, {"kind": "bush", "place": [1.71, 1.75], "turn": 195}])";
  const std::size_t at = text.find(first);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, first.size(), R"("resources": [{"kind": "gopherField", "place": [0, 0], "turn": 0}])");
  std::ofstream(island, std::ios::trunc) << text;

  const std::string start = std::string(kOpeningFree) +
                            "walk-to GopherField\nwait 0.5\ntap "
                            "Canvas/Ui/BehaviorContent/GopherBtnContent/Gopher\nwait 5\nstate\n";
  auto run = [&](const std::string& script, const std::string& data) {
    std::vector<State> states;
    for (tw::JsonValue& line :
         tw::test::RunStateScript(TIDEWATER_BINARY, dir, script,
                                  {"--headless", "--assets", assets.string(), "--data-dir", dir / data, "--seed", "3",
                                   "--utc", std::to_string(kMorning)})) {
      states.push_back({std::move(line)});
    }
    return states;
  };
  // A first run shows where the gophers are up 5 s into the game; the same seed puts them there again.
  const std::vector<State> look = run(start, "look");
  ASSERT_EQ(look.size(), 1u);
  const tw::JsonValue& targets = look[0].json["gopher"]["targets"];
  ASSERT_GT(targets.Size(), 0u) << "a gopher is up";
  const std::string x = std::to_string(targets[std::size_t{0}][std::size_t{0}].AsInt(0));
  const std::string y = std::to_string(targets[std::size_t{0}][std::size_t{1}].AsInt(0));
  const std::vector<State> s = run(start + "pointer down " + x + " " + y + "\npointer up " + x + " " + y +
                                       "\nwait 1\nstate\nwait 18\nstate\nwait 80\nstate\nwait 11\nstate\n",
                                   "play");
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1].json["gopher"]["struck"].AsInt(-1), 1) << "the hammer came down on it";
  EXPECT_FALSE(s[2].json["gopher"]["playing"].AsBool(true));
  EXPECT_EQ(s[2].json["bag"]["Gopher"].AsInt(0), 1) << "paid at the whistle";
  EXPECT_EQ(s[2].json["gopher"]["state"].AsString(), "Ready");
  EXPECT_GT(s[2].json["gopher"]["coolDown"].AsFloat(0), 85.0f) << "the 90 s cool-down has begun";
  EXPECT_EQ(s[3].json["gopher"]["state"].AsString(), "Ready") << "80 s later it still cools down";
  EXPECT_EQ(s[4].json["gopher"]["state"].AsString(), "CanGame") << "and is playable again after 90 s";
  EXPECT_EQ(s[4].json["bag"]["Gopher"].AsInt(0), 1) << "paid once";
}

}  // namespace

namespace {

// A fruit tree through the driver: bought with the developer's gold, walked to, started from its
// button and rubbed with the pointer until bare; its apples land in the bag and it grows one back
// every ten seconds.
TEST(DailyDriverTree, RubbingShakesTheTreeBareAndItGrowsAFruitBackEveryTenSeconds) {
  tw::test::TempDir dir;
  std::string script = std::string(kOpeningFree) +
                       "key 1\nwait 0.5\nwalk-to Ground_5\nwait 4\nwalk-to FruitTree_1\nwait 0.5\nstate\n"
                       "tap Canvas/Ui/BehaviorContent/FruitTreeBtnContent/FruitTree\nwait 1.2\npointer down 400 900\n";
  // One stroke a shake, each after the last shake's clip has ended; twelve shakes bare six fruit.
  for (int stroke = 0; stroke < 12; ++stroke) {
    script += std::string("pointer move ") + (stroke % 2 == 0 ? "700" : "400") + " 900\nwait 0.8\n";
  }
  script += "pointer up 400 900\nwait 3\nstate\nwait 10\nstate\nwait 30\nstate\n";
  std::vector<State> s;
  for (tw::JsonValue& line : tw::test::RunStateScript(TIDEWATER_BINARY, dir, script,
                                                      {"--headless", "--dev-keys", "--data-dir", dir / "data", "--seed",
                                                       "3", "--utc", std::to_string(kMorning)})) {
    s.push_back({std::move(line)});
  }
  ASSERT_EQ(s.size(), 4u);
  const int full = s[0].json["fruitTrees"]["FruitTree_1"].AsInt(-1);
  ASSERT_GT(full, 0);
  EXPECT_EQ(s[1].json["bag"]["Apple"].AsInt(0), full) << "every fruit shaken down lands in the bag";
  EXPECT_EQ(s[1].json["fruitTrees"]["FruitTree_1"].AsInt(-1), 0);
  EXPECT_EQ(s[2].json["fruitTrees"]["FruitTree_1"].AsInt(-1), 1) << "one fruit in ten seconds";
  EXPECT_EQ(s[3].json["fruitTrees"]["FruitTree_1"].AsInt(-1), 4);
}

}  // namespace
