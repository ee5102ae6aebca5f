// The prologue island, through the driver: a stored tutorial-island flag boots to it, buying its one
// ground sails the islander over to the main island, which the islander reaches by ship, and the
// prologue leaves nothing of its own in the main island's saves.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/json.h"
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
  std::ofstream(script) << "wait 1.5\nstate\ntalk\n"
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
  // Ashore: on the main island's start, wherever the walk's last step leaves a rounding.
  const auto ashore = [](const std::string& state) {
    const tw::JsonParseResult parsed = tw::ParseJson(state);
    const tw::JsonValue& p = parsed.value["player"];
    return parsed.Ok() && std::abs(p[std::size_t{0}].AsFloat(0) + 4.0f) < 0.01f &&
           std::abs(p[std::size_t{2}].AsFloat(0) - 3.4f) < 0.01f;
  };
  const std::function<bool(const std::string&)> stages[] = {
      [&](const std::string& s) { return has(s, "\"scene\":\"GuideLoading\""); },  // over the sea
      [&](const std::string& s) { return has(s, "\"player\":[6.68,2.15,"); },      // in the main island's inlet
      ashore};
  std::size_t at = 1;
  for (std::size_t stage = 0; stage < std::size(stages); ++stage) {
    while (at < states.size() && !stages[stage](states[at])) ++at;
    ASSERT_LT(at, states.size()) << "never reached stage " << stage << " in order:\n" << run.out;
  }
  EXPECT_TRUE(ashore(states.back())) << "stays ashore: " << states.back();
  EXPECT_TRUE(has(states.back(), "\"scene\":\"Game\"")) << states.back();
  EXPECT_TRUE(has(states.back(), "\"plots\":0")) << "the prologue's ground gives no plot";

  const auto dump = tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "dump", "--data-dir", data}, dir / "stderr.txt");
  EXPECT_NE(dump.out.find("prefs\tIsGuideBool\tstring\tFalse\n"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("unlockProgress"), std::string::npos) << "the main island's counter is untouched";
  EXPECT_EQ(dump.out.find("GroundDataDemo"), std::string::npos) << "the prologue writes no grounds";
  EXPECT_EQ(dump.out.find("PoolsData"), std::string::npos) << "nor ponds";
}

}  // namespace
