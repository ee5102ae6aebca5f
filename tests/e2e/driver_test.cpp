#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

class DriverTest : public ::testing::Test {
 protected:
  tw::test::ProgramRun RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    const std::string path = dir / "script.txt";
    std::ofstream(path) << script;
    std::vector<std::string> args{"--headless", "--data-dir", dir / "data", "--utc", "1000000", "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    return tw::test::RunProgram(TIDEWATER_BINARY, args, dir / "stderr.txt");
  }
  tw::test::TempDir dir;
};

TEST_F(DriverTest, StateWaitAndQuitPrintOnlyWhatTheScriptAsks) {
  const auto run = RunScript(
      "# a comment line\n"
      "state\n"
      "wait 2.5   # trailing comment\n"
      "utc +86400\n"
      "state\n"
      "quit\n"
      "state\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string first, second, extra;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, extra)) << "nothing after quit: " << extra;
  EXPECT_NE(first.find("\"time\":0"), std::string::npos) << first;
  EXPECT_NE(first.find("\"utc\":1000000"), std::string::npos) << first;
  EXPECT_NE(second.find("\"time\":2.5"), std::string::npos) << second;
  EXPECT_NE(second.find("\"utc\":1086402"), std::string::npos) << "the clock moved with the frames and the jump: " << second;
  EXPECT_EQ(first.front(), '{');
  EXPECT_EQ(second.back(), '}');
}

TEST_F(DriverTest, ABadScriptLineIsOneErrorNamingTheLineAndExitCodeTwo) {
  const struct {
    const char* script;
    const char* mentions;
  } cases[] = {
      {"state\nwiat 2\n", "line 2: unknown command 'wiat'"},
      {"wait soon\n", "line 1: SECONDS must be a number"},
      {"\n\npointer sideways 1 2\n", "line 3: pointer takes down, move or up"},
      {"joystick 0 1\n", "line 1: usage: joystick X Y SECONDS"},
      {"utc tomorrow\n", "line 1: utc needs whole seconds"},
      {"wait -1\n", "line 1: SECONDS cannot be negative"},
  };
  for (const auto& c : cases) {
    const auto run = RunScript(c.script);
    EXPECT_EQ(run.exitCode, 2) << c.script;
    EXPECT_EQ(run.out, "") << "nothing runs before the script parsed: " << c.script;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(DriverTest, ABadCommandLineIsOneErrorAndExitCodeTwo) {
  const auto run = tw::test::RunProgram(TIDEWATER_BINARY, {"--headless", "--seed", "lots"}, dir / "stderr.txt");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--seed"), std::string::npos);
  const auto help = tw::test::RunProgram(TIDEWATER_BINARY, {"--help"}, dir / "stderr.txt");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* word : {"--script", "--autoplay", "--data-dir", "--utc", "--seed", "walk-to", "screenshot", "prefs dump"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
