#pragma once
// Runs a driver script through the game program on a test's data folder and reads back the
// `state` lines it printed, for the end-to-end tests.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace tw::test {

/// Writes `script` into `dir`, runs `program` with `args` and "--script" on it (it must exit 0)
/// and returns every line it printed, each parsed as JSON (a line that is not is a failure).
inline std::vector<tw::JsonValue> RunStateScript(const std::string& program, const TempDir& dir,
                                                 const std::string& script, std::vector<std::string> args) {
  const std::string path = dir / "script.txt";
  std::ofstream(path) << script;
  args.push_back("--script");
  args.push_back(path);
  const auto run = RunProgram(program, args, dir / "stderr.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<tw::JsonValue> states;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const tw::JsonParseResult parsed = tw::ParseJson(line);
    EXPECT_TRUE(parsed.Ok()) << "not a state line: " << line;
    if (parsed.Ok()) states.push_back(parsed.value);
  }
  return states;
}

}  // namespace tw::test
