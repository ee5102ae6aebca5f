// The real program, killed as abruptly as a phone kills it just before one of its commits, then
// started again on the same folder: whatever the cut, the restarted island holds together (plots
// match the grounds bought, so do the unlock counter and the ponds, and no ground is stuck).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "world/island_layout.h"

namespace {

using tidewater::GroundType;
using tidewater::IslandLayout;

// Each cut gets its own folder: one autoplay run is killed there, a second run on the same data
// prints its state as JSON, and that state is checked against the island file and against itself.
TEST(KillRestart, AKillBeforeAnyCommitLeavesAnIslandThatHoldsTogether) {
  const std::optional<IslandLayout> island =
      tidewater::LoadIslandLayout(tw::AssetSource(TIDEWATER_TEST_ASSETS), "island/main.json");
  ASSERT_TRUE(island);
  // Grounds open from the start earn no plot, so this baseline is taken off the open count below.
  int startOpen = 0;
  for (const auto& g : island->grounds) startOpen += g.type == GroundType::Show;

  int cut = 0;
  for (int commit : {6, 20, 37, 55, 74, 96, 118, 139}) {
    SCOPED_TRACE("killed before commit " + std::to_string(commit));
    tw::test::TempDir dir;
    const std::string data = dir / "data";
    // The child process inherits the environment, so this must be set before the run and cleared
    // before the restart, or the restarted program would get the kill setting too.
    setenv("TIDEWATER_KILL_AT_COMMIT", std::to_string(commit).c_str(), 1);
    const auto killed = tw::test::RunProgram(
        TIDEWATER_BINARY, {"--headless", "--data-dir", data, "--seed", "3", "--utc", "1000000", "--autoplay", "240"},
        dir / "stderr.txt");
    unsetenv("TIDEWATER_KILL_AT_COMMIT");
    // 137 is 128 + 9, the usual exit status for a process ended by SIGKILL.
    if (killed.exitCode != 137) continue;  // the run made fewer commits
    ++cut;
    const std::string script = dir / "script.txt";
    std::ofstream(script) << "wait 3\nstate\nquit\n";
    const auto again = tw::test::RunProgram(
        TIDEWATER_BINARY, {"--headless", "--data-dir", data, "--utc", "1000100", "--script", script}, dir / "err.txt");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const tw::JsonParseResult state = tw::ParseJson(again.out);
    ASSERT_TRUE(state.Ok()) << state.error << again.out;
    const tw::JsonValue& grounds = state.value["grounds"];
    const int plots = state.value["plots"].AsInt(-1);
    int open = 0;
    for (const auto& g : island->grounds) {
      const tw::JsonValue& s = grounds[std::to_string(g.id)];
      // A ground missing from the printed state counts as still having the type the island file
      // gives it.
      const int type = s[std::size_t{0}].AsInt(static_cast<int>(g.type));
      if (type == static_cast<int>(GroundType::Show)) ++open;
      EXPECT_FALSE(type == static_cast<int>(GroundType::NeedPlotOfLand) && plots >= g.needPlotNum)
          << "ground " << g.id << " waits for plots it has";
      // A missing remainder reads as 1, so only a printed value of zero or less counts as paid.
      EXPECT_FALSE(type == static_cast<int>(GroundType::NeedGold) && s[std::size_t{1}].AsInt(1) <= 0)
          << "ground " << g.id << " is paid but shut";
    }
    // With 2 grounds open at the start and 5 open now, plots must be 3.
    EXPECT_EQ(plots, open - startOpen) << again.out;
    EXPECT_EQ(state.value["saved"]["plots"].AsInt(-1), plots);
    for (const auto& p : island->ponds) {
      int bought = 0;
      for (int id : p.poolContainGrounds) {
        bought += grounds[std::to_string(id)][std::size_t{0}].AsInt() == static_cast<int>(GroundType::Show);
      }
      EXPECT_EQ(state.value["ponds"][std::to_string(p.id)][std::size_t{1}].AsInt(-1), bought) << "pond " << p.id;
    }
    const auto counter = tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "get", "unlockProgress", "--data-dir", data},
                                              dir / "err2.txt");
    // The counter is compared only when the prefs command succeeds; unlike plots, it includes the
    // grounds open from the start.
    if (counter.exitCode == 0) {
      EXPECT_EQ(std::atoi(counter.out.c_str()), open) << "the unlock counter";
    }
  }
  // Of the 8 cuts at most 2 may be skipped, so the test cannot pass without checking restarts.
  EXPECT_GE(cut, 6) << "most cuts land inside the run";
}

}  // namespace
