// The booth end to end, in the real program from a save whose booth and wharf grounds are bought:
// cans from the developer key are stocked, tourists come by boat and buy them, the waiting gold is
// collected, a restart keeps everything, and a kill anywhere in stocking or payout loses nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commerce/booth_controller.h"
#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Every start opens on the islander's opening lines; two taps close them.
const std::string kOpening = "wait 1.2\ntap Canvas/Dialogue\ntap Canvas/Dialogue\nwait 0.5\n";
const char* const kCans[] = {"ClownfishCab", "PurpleFishCan", "PinkFishCan", "YellowFishCan", "RedFishCan"};

std::map<std::string, int> CanPrices() {
  std::ifstream file(std::string(TIDEWATER_TEST_ASSETS) + "/tables/BagData.json");
  std::stringstream text;
  text << file.rdbuf();
  const tw::JsonParseResult table = tw::ParseJson(text.str());
  std::map<std::string, int> prices;
  for (const tw::JsonValue& row : table.value["resourcesData"].Items()) {
    const int type = row["type"].AsInt();
    if (type >= 10 && type <= 14) prices[kCans[type - 10]] = row["unitPrice"].AsInt();
  }
  return prices;
}

struct Totals {
  int bagCans = 0, boothCans = 0, purse = 0, boothGold = 0;
};

class BoothEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One save for every test: 10000 developer gold, the wharf's and the booth's grounds bought.
    ready_ = new tw::test::TempDir;
    const auto run = Run(*ready_ / "data",
                         kOpening + "key 1\nwalk-to Ground_6\nwait 4\nwalk-to Ground_7\nwait 4\nwalk-to Ground_1\nwait 1\n"
                         "state\nquit\n",
                         *ready_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const tw::JsonParseResult state = tw::ParseJson(run.out);
    ASSERT_TRUE(state.Ok()) << run.out;
    ASSERT_TRUE(state.value["booth"]["open"].AsBool()) << run.out;
  }
  static void TearDownTestSuite() {
    delete ready_;
    ready_ = nullptr;
  }

  static tw::test::ProgramRun Run(const std::string& data, const std::string& script, const tw::test::TempDir& dir,
                                  const std::string& utc = "1000000") {
    const std::string path = dir / "script.txt";
    std::ofstream(path) << script;
    return tw::test::RunProgram(TIDEWATER_BINARY,
                                {"--headless", "--dev-keys", "--seed", "4", "--data-dir", data, "--utc", utc,
                                 "--script", path},
                                dir / "stderr.txt");
  }
  // A copy of the prepared save in this test's folder.
  std::string Save() {
    const std::string data = dir / "data";
    std::filesystem::copy(*ready_ / "data", data, std::filesystem::copy_options::recursive);
    return data;
  }
  static std::vector<tw::JsonValue> States(const std::string& out) {
    std::vector<tw::JsonValue> states;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      tw::JsonParseResult parsed = tw::ParseJson(line);
      EXPECT_TRUE(parsed.Ok()) << line;
      states.push_back(parsed.value);
    }
    return states;
  }
  static int BagCans(const tw::JsonValue& state) {
    int n = 0;
    for (const char* can : kCans) n += state["bag"][can].AsInt(0);
    return n;
  }
  static int Stock(const tw::JsonValue& state) {
    int n = 0;
    for (const char* can : kCans) n += state["booth"]["stock"][can].AsInt(0);
    return n;
  }

  tw::test::TempDir dir;
  static inline tw::test::TempDir* ready_ = nullptr;
};

TEST_F(BoothEndToEnd, CansGoToTheBoothTouristsBuyThemAndTheGoldIsCollectedAndKept) {
  const std::string data = Save();
  const std::map<std::string, int> prices = CanPrices();
  ASSERT_EQ(prices.size(), 5u);
  const auto run = Run(data,
                       kOpening + "key 8\nwait 0.5\nstate\n"
                       "walk-to Booth\nwait 4\nstate\n"
                       "walk-to Ground_1\nwait 240\nstate\n"
                       "walk-to Booth\nwait 5\nstate\nquit\n",
                       dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<tw::JsonValue> s = States(run.out);
  ASSERT_EQ(s.size(), 4u) << run.out;
  EXPECT_EQ(BagCans(s[0]), 50);
  const int purse = s[0]["gold"].AsInt();

  // Stocked: what left the bag is on the booth or already sold (sold cans' price is waiting).
  EXPECT_EQ(BagCans(s[1]), 0) << run.out;
  const int sold1 = 50 - Stock(s[1]);
  EXPECT_GE(sold1, 0);

  // Tourists bought it all; the waiting gold is exactly the price of what they took.
  EXPECT_EQ(Stock(s[2]), 0) << "the boats came and bought: " << run.out;
  int value = 0;
  for (const char* can : kCans) value += 10 * prices.at(can);
  EXPECT_EQ(s[2]["booth"]["gold"].AsInt(), value);
  EXPECT_EQ(s[2]["booth"]["saved"]["gold"].AsInt(), value);
  EXPECT_GT(s[2]["tourists"]["ashore"].AsInt(-1) + static_cast<int>(s[2]["boats"]["0"].Items().size()), 0);

  // The next visit pays it out into the purse.
  EXPECT_EQ(s[3]["booth"]["gold"].AsInt(), 0);
  EXPECT_EQ(s[3]["booth"]["paying"].AsInt(), 0);
  EXPECT_EQ(s[3]["gold"].AsInt(), purse + value);
  EXPECT_EQ(s[3]["saved"]["gold"].AsInt(), purse + value);

  // A restart shows the same stock and waiting gold.
  const auto again = Run(data, "wait 1\nstate\nquit\n", dir, "1000500");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::vector<tw::JsonValue> r = States(again.out);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(Stock(r[0]), 0);
  EXPECT_EQ(r[0]["booth"]["gold"].AsInt(), 0);
  EXPECT_EQ(r[0]["gold"].AsInt(), purse + value);
}

TEST_F(BoothEndToEnd, ARestartWithCansOnTheBoothAndGoldWaitingShowsBothAsTheyWere) {
  const std::string data = Save();
  // Stocked, then away from the booth while the first tourists buy: some stock left, gold waiting.
  const auto run = Run(
      data, kOpening + "key 8\nkey 8\nkey 8\nkey 8\nwalk-to Booth\nwait 8\nwalk-to Ground_1\nwait 10\nstate\nquit\n",
      dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<tw::JsonValue> s = States(run.out);
  ASSERT_EQ(s.size(), 1u) << run.out;
  ASSERT_GT(Stock(s[0]), 0) << run.out;
  ASSERT_GT(s[0]["booth"]["gold"].AsInt(), tidewater::BoothController::kPayoutAbove) << run.out;

  const auto again = Run(data, "wait 1\nstate\nquit\n", dir, "1000500");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::vector<tw::JsonValue> r = States(again.out);
  ASSERT_EQ(r.size(), 1u);
  for (const char* can : kCans) {
    EXPECT_EQ(r[0]["booth"]["stock"][can].AsInt(-1), s[0]["booth"]["stock"][can].AsInt(-2)) << can;
  }
  EXPECT_EQ(r[0]["booth"]["gold"].AsInt(-1), s[0]["booth"]["gold"].AsInt(-2));
  EXPECT_EQ(r[0]["gold"].AsInt(-1), s[0]["gold"].AsInt(-2));
}

TEST_F(BoothEndToEnd, AKillDuringStockingOrPayoutLosesNothing) {
  // Fifty cans in the stored bag; then stocking, tourists buying and the payout, cut short before
  // commit n. The emptying key at the end (the bag holds no cans by then) makes one more commit, so
  // some cut lands after the payout's.
  const std::string script =
      kOpening + "walk-to Booth\nwait 4\nwalk-to Ground_1\nwait 90\nwalk-to Booth\nwait 4\nwalk-to Ground_1\nkey 0\nwait 1\nquit\n";
  const std::map<std::string, int> prices = CanPrices();
  int cuts = 0;
  bool paidOut = false;
  // Every commit of the run in turn, until the run makes no more.
  for (int commit = 1; commit <= 60; ++commit) {
    SCOPED_TRACE("killed before commit " + std::to_string(commit));
    tw::test::TempDir run;
    const std::string data = run / "data";
    std::filesystem::copy(*ready_ / "data", data, std::filesystem::copy_options::recursive);
    const auto before = Run(data, kOpening + "key 8\nwait 0.5\nstate\nquit\n", run);
    const std::vector<tw::JsonValue> b = States(before.out);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(BagCans(b[0]), 50);
    const int gold = b[0]["gold"].AsInt() + b[0]["booth"]["gold"].AsInt();
    setenv("TIDEWATER_KILL_AT_COMMIT", std::to_string(commit).c_str(), 1);
    const auto killed = Run(data, script, run);
    unsetenv("TIDEWATER_KILL_AT_COMMIT");
    if (killed.exitCode != 137) break;
    ++cuts;
    const auto after = Run(data, "wait 1\nstate\nquit\n", run, "1000900");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<tw::JsonValue> a = States(after.out);
    ASSERT_EQ(a.size(), 1u);
    // Every can is in the bag, on the booth, or was sold; a sale's gold waits or is in the purse.
    int soldValue = 0;
    for (const char* can : kCans) {
      const int left = a[0]["bag"][can].AsInt(0) + a[0]["booth"]["stock"][can].AsInt(0);
      EXPECT_LE(left, 10) << can;
      soldValue += (10 - left) * prices.at(can);
    }
    EXPECT_EQ(a[0]["gold"].AsInt() + a[0]["booth"]["gold"].AsInt(), gold + soldValue) << after.out;
    paidOut = paidOut || a[0]["gold"].AsInt() > b[0]["gold"].AsInt();
  }
  EXPECT_GE(cuts, 8);
  EXPECT_TRUE(paidOut) << "some cut came after the payout";
}

}  // namespace
