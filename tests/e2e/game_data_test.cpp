// Where the program finds its data: a program without data says so and stops, and a folder the
// player names is used or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tw::test::RunProgram;

// Runs `program` with TIDEWATER_ASSETS unset, from the folder `cwd`.
tw::test::ProgramRun RunWithoutVariable(const std::string& program, const fs::path& cwd, std::vector<std::string> args,
                                        const std::string& errFile, const std::string& inputFile = "/dev/null") {
  std::vector<std::string> command{"-u", "TIDEWATER_ASSETS", "-C", cwd.string(), program};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram("env", command, errFile, inputFile);
}

// A copy of the program with no data beside it, away from its build tree.
class NoDataTest : public ::testing::Test {
 protected:
  NoDataTest() {
    fs::create_directories(dir.Path() / "bin");
    std::error_code linked;
    fs::create_hard_link(TIDEWATER_BINARY, program, linked);
    if (linked) fs::copy_file(TIDEWATER_BINARY, program);
  }
  tw::test::TempDir dir;
  const std::string program = dir / "bin/tidewater";
};

TEST_F(NoDataTest, EveryRunOfTheGameSaysSoInOneLineAndExitsOne) {
  const std::vector<std::vector<std::string>> runs{
      {},  // the window
      {"--headless"},
      {"--headless", "--script", "-"},
      {"--autoplay", "1"},
  };
  for (std::vector<std::string> args : runs) {
    args.insert(args.end(), {"--data-dir", dir / "data"});
    SCOPED_TRACE(args.front());
    const auto run = RunWithoutVariable(program, dir.Path(), args, dir / "err.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tidewater: no game data found (looked in " + (dir / "share/tidewater"), 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The tools need no data.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"prefs", "dump", "--data-dir", dir / "data"}}) {
    EXPECT_EQ(RunWithoutVariable(program, dir.Path(), args, dir / "err.txt").exitCode, 0) << args.front();
  }
}

// The program in the build tree would find the source tree's data, but a folder the player
// named comes first and is not passed over.
TEST(NamedData, AMissingFolderInTheFlagOrTheVariableStopsTheRun) {
  tw::test::TempDir dir;
  const std::string missing = dir / "missing";
  const std::vector<std::string> script{"--headless", "--data-dir", dir / "data", "--script", "-"};
  std::vector<std::string> flag{"-u", "TIDEWATER_ASSETS", TIDEWATER_BINARY, "--assets", missing};
  std::vector<std::string> variable{"TIDEWATER_ASSETS=" + missing, TIDEWATER_BINARY};
  for (auto* args : {&flag, &variable}) args->insert(args->end(), script.begin(), script.end());
  for (const auto& [args, named] :
       {std::pair{flag, "--assets names "}, std::pair{variable, "TIDEWATER_ASSETS names "}}) {
    SCOPED_TRACE(named);
    const auto run = RunProgram("env", args, dir / "err.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string("tidewater: ") + named + missing + ", which is not a folder\n");
  }
}

}  // namespace
