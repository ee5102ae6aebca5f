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
  const std::string script = dir / "script.txt";
  std::ofstream(script) << "wait 1.5\nstate\ntap Canvas/Dialogue\ntap Canvas/Dialogue\n"
                           "key 1\n"  // the developer key: gold for the purchase
                           "walk-to Ground_2\n"
                           "wait 8\nstate\n"   // aboard, and over the sea
                           "wait 4\nstate\n"   // the ship sails up the inlet
                           "wait 5\nstate\n";  // ashore
  const auto run = tw::test::RunProgram(
      TIDEWATER_BINARY, {"--headless", "--dev-keys", "--data-dir", data, "--script", script}, dir / "stderr.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> states;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) states.push_back(line);
  ASSERT_EQ(states.size(), 4u) << run.out;
  EXPECT_NE(states[0].find("\"scene\":\"FirstGame\""), std::string::npos) << states[0];
  EXPECT_NE(states[1].find("\"scene\":\"GuideLoading\""), std::string::npos) << states[1];
  EXPECT_NE(states[2].find("\"scene\":\"Game\""), std::string::npos) << states[2];
  EXPECT_NE(states[2].find("\"player\":[6.68,2.15,"), std::string::npos) << "on the ship in the inlet: " << states[2];
  EXPECT_NE(states[3].find("\"player\":[0,2.15,6.69]"), std::string::npos) << "ashore: " << states[3];
  EXPECT_NE(states[3].find("\"plots\":0"), std::string::npos) << "the prologue's ground gives no plot";

  const auto dump = tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "dump", "--data-dir", data}, dir / "stderr.txt");
  EXPECT_NE(dump.out.find("prefs\tIsGuideBool\tstring\tFalse\n"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("unlockProgress"), std::string::npos) << "the main island's counter is untouched";
  EXPECT_EQ(dump.out.find("GroundDataDemo"), std::string::npos) << "the prologue writes no grounds";
  EXPECT_EQ(dump.out.find("PoolsData"), std::string::npos) << "nor ponds";
}

}  // namespace
