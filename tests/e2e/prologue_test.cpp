// The prologue island, through the driver: a stored tutorial-island flag boots to it, buying its one
// ground sails the islander over to the main island, which the islander reaches by ship, and the
// prologue leaves nothing of its own in the main island's saves.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/prefs_store.h"
#include "platform/storage/storage.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Prologue, BuyingItsGroundSailsToTheMainIslandAndLandsByShip) {
  tw::test::TempDir dir;
  const std::string data = dir / "data";
  {
    // What an earlier version left: the flag that sends a player to the prologue.
    std::filesystem::create_directories(data);
    tw::Storage storage;
    ASSERT_TRUE(storage.Open(data).Ok());
    ASSERT_TRUE(storage.Prefs().SetString("IsGuideBool", "True").Ok());
  }
  // After the purchase the story runs on its own clock: sample it every half second and look for
  // each stage in turn, so the test does not depend on when the walk ends.
  std::string sampling;
  for (int i = 0; i < 40; ++i) sampling += "wait 0.5\nstate\n";
  const std::string script = dir / "script.txt";
  std::ofstream(script) << "wait 1.5\nstate\ntap Canvas/Dialogue\ntap Canvas/Dialogue\n"
                           "key 1\n"  // the developer key: gold for the purchase
                           "walk-to Ground_2\n"
                        << sampling;
  const auto run = tw::test::RunProgram(
      TIDEWATER_BINARY, {"--headless", "--dev-keys", "--data-dir", data, "--script", script}, dir / "stderr.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> states;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) states.push_back(line);
  ASSERT_EQ(states.size(), 41u) << run.out;
  EXPECT_NE(states[0].find("\"scene\":\"FirstGame\""), std::string::npos) << states[0];
  const auto has = [](const std::string& state, const char* text) { return state.find(text) != std::string::npos; };
  const char* const stages[] = {"\"scene\":\"GuideLoading\"",  // over the sea
                                "\"player\":[6.68,2.15,",      // on the ship in the inlet of the main island
                                "\"player\":[0,2.15,6.69]"};   // ashore
  std::size_t at = 1;
  for (const char* stage : stages) {
    while (at < states.size() && !has(states[at], stage)) ++at;
    ASSERT_LT(at, states.size()) << "never reached " << stage << " in order:\n" << run.out;
  }
  EXPECT_TRUE(has(states.back(), "\"player\":[0,2.15,6.69]")) << "stays ashore: " << states.back();
  EXPECT_TRUE(has(states.back(), "\"scene\":\"Game\"")) << states.back();
  EXPECT_TRUE(has(states.back(), "\"plots\":0")) << "the prologue's ground gives no plot";

  const auto dump = tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "dump", "--data-dir", data}, dir / "stderr.txt");
  EXPECT_NE(dump.out.find("prefs\tIsGuideBool\tstring\tFalse\n"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("unlockProgress"), std::string::npos) << "the main island's counter is untouched";
  EXPECT_EQ(dump.out.find("GroundDataDemo"), std::string::npos) << "the prologue writes no grounds";
  EXPECT_EQ(dump.out.find("PoolsData"), std::string::npos) << "nor ponds";
}

}  // namespace
