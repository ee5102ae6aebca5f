/*
 * Runs the built game as a child process, with a script or a bare command line, and judges it by
 * its exit code, standard output and standard error. The cases expect 0 for a finished run, 1 for
 * an unusable data folder, 2 for a bad script or command line and 3 for a command that fails while
 * running. Runs inside one test share a data folder, so a later run or a prefs command sees what
 * an earlier one saved. Input that could keep the program busy for very long is first given to the
 * parsers in this process, before a child is started.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/command_line.h"
#include "app/driver/script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// GoogleTest builds a new fixture for each test, so saves never pass from one test to the next,
// only between runs of the same test.
class DriverTest : public ::testing::Test {
 protected:
  // Each call overwrites script.txt but keeps the data folder. The unnamed ofstream is destroyed
  // at the end of its statement, which flushes and closes the file before the program opens it.
  // The clock starts at 1000000 on every run, so the UTC values in the output can be predicted.
  tw::test::ProgramRun RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    const std::string path = dir / "script.txt";
    std::ofstream(path) << script;
    std::vector<std::string> args{"--headless", "--data-dir", dir / "data", "--utc", "1000000", "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    return tw::test::RunProgram(TIDEWATER_BINARY, args, dir / "stderr.txt");
  }
  tw::test::TempDir dir;
};

// The second state should show 1000000 + 2 + 86400 = 1086402: the 2.5 seconds waited add two whole
// seconds to the clock, while the game time keeps the fraction and is not moved by the jump. The
// state after quit must print nothing, yet the run still ends with code 0.
TEST_F(DriverTest, StateWaitAndQuitPrintOnlyWhatTheScriptAsks) {
  const auto run = RunScript(
      "# a comment line\n"
      "state\n"
      "wait 0\n"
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
  EXPECT_NE(second.find("\"utc\":1086402"), std::string::npos)
      << "the clock moved with the frames and the jump: " << second;
  EXPECT_EQ(first.front(), '{');
  EXPECT_EQ(second.back(), '}');
}

// The first state is taken before any wait, while the Boot scene is still current; a second later
// the Game scene has replaced it. Key 1 adds 10000 gold and key 2 switches the time scale between
// 3 and 1, so the third state shows both effects and the fourth shows the scale back at 1.
TEST_F(DriverTest, AFreshFolderBootsToTheIslandAndTheDeveloperKeysWork) {
  const auto run = RunScript(
      "state\n"
      "wait 1\n"
      "state\n"
      "key 1\n"
      "key 2\n"
      "state\n"
      "key 2\n"
      "state\n",
      {"--dev-keys"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> states;
  for (std::string line; std::getline(lines, line);) states.push_back(line);
  ASSERT_EQ(states.size(), 4u) << run.out;
  EXPECT_NE(states[0].find("\"scene\":\"Boot\""), std::string::npos) << states[0];
  EXPECT_NE(states[1].find("\"scene\":\"Game\""), std::string::npos) << states[1];
  EXPECT_NE(states[1].find("\"gold\":0"), std::string::npos) << states[1];
  EXPECT_NE(states[2].find("\"gold\":10000"), std::string::npos) << states[2];
  EXPECT_NE(states[2].find("\"saved\":{\"gold\":10000,\"plots\":0,\"problem\":\"none\"}"), std::string::npos)
      << "the developer's gold is stored at once: " << states[2];
  EXPECT_NE(states[2].find("\"timeScale\":3"), std::string::npos) << states[2];
  EXPECT_NE(states[3].find("\"timeScale\":1"), std::string::npos) << states[3];

  // The gold was stored at once: the save inspector sees it after the run.
  const auto dump =
      tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "dump", "--data-dir", dir / "data"}, dir / "stderr.txt");
  EXPECT_NE(dump.out.find("prefs\tGoldCoinNum\tint\t10000\n"), std::string::npos) << dump.out;

  // Without the flag (a release build's default) the keys do nothing.
  const auto plain = RunScript("wait 1\nkey 1\nstate\n", {"--no-dev-keys"});
  // This run opens the same data folder, so it starts with the 10000 saved earlier. If key 1 still
  // worked, the gold would read 20000.
  EXPECT_NE(plain.out.find("\"gold\":10000"), std::string::npos) << "still the stored 10000: " << plain.out;
  EXPECT_EQ(plain.out.find("\"gold\":20000"), std::string::npos) << plain.out;
}

TEST_F(DriverTest, TheOpeningConversationShowsAtEveryStartUntilTheFirstHarvest) {
  // Both starts use one data folder and neither harvests, so the second pass shows that closing
  // the conversation is not remembered as having finished with it. The first tap moves on to the
  // second line and the second tap closes the dialogue.
  for (int start = 0; start < 2; ++start) {
    const auto run =
        RunScript("wait 2\nstate\ntap Canvas/Dialogue\nwait 2\nstate\ntap Canvas/Dialogue\nwait 0.5\nstate\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> states;
    for (std::string line; std::getline(lines, line);) states.push_back(line);
    ASSERT_EQ(states.size(), 3u) << run.out;
    EXPECT_NE(states[0].find("\"dialogue\":true"), std::string::npos) << "start " << start << ": " << states[0];
    EXPECT_NE(states[1].find("\"dialogue\":true"), std::string::npos) << "the second line: " << states[1];
    EXPECT_NE(states[2].find("\"dialogue\":false"), std::string::npos) << "closed after the last: " << states[2];
  }
}

// The same one-second push to the right is made twice, first with the conversation open and then
// with both dialogs closed, so the difference in position comes from the dialogs alone.
TEST_F(DriverTest, TheJoystickWalksTheAvatarOnceTheConversationIsClosed) {
  const auto run = RunScript(
      "wait 1.2\n"
      "joystick 1 0 1.0\n"  // frozen while the opening conversation is open
      "state\n"
      "talk\n"
      "wait 0.5\n"
      "tap Canvas/SignInDialog/Content/Close\nwait 0.5\n"  // and the day's sign-in that follows it
      "joystick 1 0 1.0\n"
      "state\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> states;
  for (std::string line; std::getline(lines, line);) states.push_back(line);
  ASSERT_EQ(states.size(), 2u) << run.out;
  // Reads the first number of the player array. The searched text is 10 characters long, so at +
  // 10 is the first character after the bracket, and stod stops at the end of that number. A state
  // without a player gives -999, which fails both checks below instead of throwing.
  auto x = [](const std::string& state) {
    const std::size_t at = state.find("\"player\":[");
    return at == std::string::npos ? -999.0 : std::stod(state.substr(at + 10));
  };
  EXPECT_NEAR(x(states[0]), -4.0, 0.01) << "still on the landing point: " << states[0];
  // The avatar must pass x = -1.5, more than 2.5 units from the landing point after one second of
  // full stick.
  EXPECT_GT(x(states[1]), -4.0 + 2.5) << "walked east: " << states[1];
}

TEST_F(DriverTest, TheSettingsDialogStoresTogglesAndTheLanguage) {
  // Set before the program starts, since the expected language index depends on it. The final 1
  // overwrites a value already in the environment, and the setting stays in place for later tests
  // in this process.
  setenv("LC_ALL", "en_US.UTF-8", 1);  // the device's language decides where the arrows start
  const auto run = RunScript(
      "wait 1.2\n"
      "talk\n"
      "wait 0.5\n"
      "tap Canvas/SignInDialog/Content/Close\nwait 0.5\n"
      "tap Canvas/Ui/Settings\n"
      "wait 0.4\n"
      "tap Canvas/SettingDialog/Content/Music\n"
      "tap Canvas/SettingDialog/Content/Right\n"
      "tap Canvas/SettingDialog/Content/Close\n"
      "wait 0.4\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "") << "every tap found its element";
  // Reads a setting through a separate run after the game has exited, so the value must come from
  // the data folder and not from the memory of the game.
  auto get = [&](const char* key) {
    return tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "get", key, "--data-dir", dir / "data"}, dir / "stderr.txt")
        .out;
  };
  EXPECT_EQ(get("SettingMusicBool"), "False\n");
  EXPECT_EQ(get("SettingLanguage"), "1\n");
}

// One line on standard error, and on standard output only whole `state` lines: the count, or -1
// when anything else is there (a message, half a line).
int WholeStateLines(const std::string& out) {
  // getline returns an unfinished last line just like a finished one, so the missing newline has
  // to be caught here. Empty output passes and counts as 0.
  if (!out.empty() && out.back() != '\n') return -1;
  int count = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line); ++count) {
    // The size test comes first because front and back must not be called on an empty line.
    if (line.size() < 2 || line.front() != '{' || line.back() != '}') return -1;
  }
  return count;
}

TEST_F(DriverTest, ABadScriptLineIsOneErrorNamingTheLineAndExitCodeTwo) {
  // The text is searched for inside the error, so some cases give only its beginning. Several
  // numbers sit past a limit of a numeric type: 1e400 is too large for a double and 1e39 for a
  // float, yet both must be reported as out of range, not as something other than a number. The
  // pointer limits reach one full 1080 by 1920 screen beyond each edge, hence -1080 to 2160 and
  // -1920 to 3840.
  const struct {
    const char* script;
    const char* mentions;
  } cases[] = {
      {"state\nwiat 2\n", "line 2: unknown command 'wiat'"},
      {"wait soon\n", "line 1: SECONDS must be a number, not 'soon'"},
      {"\n\npointer sideways 1 2\n", "line 3: pointer takes down, move or up"},
      {"joystick 0 1\n", "line 1: usage: joystick X Y SECONDS"},
      {"utc tomorrow\n", "line 1: utc needs whole seconds"},
      {"wait -1\n", "line 1: SECONDS must be from 0 to 86400"},
      // Each of these would run for years of frames, or not at all, if it were let through.
      {"state\nwait 1e9\n", "line 2: SECONDS must be from 0 to 86400"},
      {"wait 1e30\n", "line 1: SECONDS must be from 0 to 86400"},
      {"wait 1e400\n", "line 1: SECONDS must be from 0 to 86400"},
      {"wait 86400.5\n", "line 1: SECONDS must be from 0 to 86400"},
      {"wait nan\n", "line 1: SECONDS must be a number, not 'nan'"},
      {"wait inf\n", "line 1: SECONDS must be a number, not 'inf'"},
      {"wait 2x\n", "line 1: SECONDS must be a number, not '2x'"},
      {"wait 0x10\n", "line 1: SECONDS must be a number, not '0x10'"},
      {"joystick 1 0 1e30\n", "line 1: SECONDS must be from 0 to 86400"},
      {"joystick 1 0 -2\n", "line 1: SECONDS must be from 0 to 86400"},
      {"joystick nan 0 1\n", "line 1: X must be a number, not 'nan'"},
      {"joystick 0 -inf 1\n", "line 1: Y must be a number, not '-inf'"},
      {"joystick 1e39 0 1\n", "line 1: X must be from -1 to 1"},
      {"autoplay 1e30\n", "line 1: SECONDS must be from 0 to 86400"},
      {"autoplay nan\n", "line 1: SECONDS must be a number"},
      {"utc +1e30\n", "line 1: utc needs whole seconds"},
      {"utc 9223372036854775807\n", "line 1: utc needs whole seconds from 0 to 253402300799"},
      {"utc +9223372036854775807\n", "line 1: utc needs whole seconds from 0 to 253402300799"},
      {"utc -253402300800\n", "line 1: utc needs whole seconds from 0 to 253402300799"},
      {"utc +-5\n", "line 1: utc needs whole seconds"},
      {"utc 0x10\n", "line 1: utc needs whole seconds"},
      {"pointer down nan 100\n", "line 1: X must be a number, not 'nan'"},
      {"pointer move 100 1e39\n", "line 1: Y must be from -1920 to 3840"},
      {"pointer up -5000 100\n", "line 1: X must be from -1080 to 2160"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The parser is what keeps these from hanging the run below: it must refuse them itself.
    ASSERT_FALSE(tidewater::app::ParseScript(c.script).error.empty());
    // Reached only if the parser refused the script, because a failed ASSERT leaves the whole
    // test, including the cases still to come.
    const auto run = RunScript(c.script);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "") << "nothing runs before the script parsed";
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(DriverTest, ACommandThatFailsStopsTheScriptWithOneErrorAndExitCodeThree) {
  const struct {
    std::string script;
    std::string mentions;
  } cases[] = {
      {"state\nscreenshot /nonexistent/folder/shot.png\nstate\n", "line 2: screenshot /nonexistent/folder/shot.png: "},
      {"state\nscreenshot " + dir.Path().string() + "\nstate\n", "line 2: screenshot " + dir.Path().string() + ": "},
      {"state\nwalk-to Nowhere\nstate\n", "line 2: walk-to Nowhere: there is no object named 'Nowhere'"},
      {"state\n\ntap Canvas/Nope\nstate\n", "line 3: tap Canvas/Nope: no element at that path"},
      // The run starts at --utc 1000000.
      {"state\nutc -1000001\nstate\n", "line 2: utc -1000001: the clock would go back before 1970"},
      {"state\nutc +253402300799\nstate\n", "line 2: utc +253402300799: the clock would go past the year 9999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto run = RunScript(c.script);
    EXPECT_EQ(run.exitCode, 3);
    // Each script has a state on either side of the failing command, so exactly one whole line
    // shows that the first ran, the failure wrote nothing to standard output and the last was not
    // reached.
    EXPECT_EQ(WholeStateLines(run.out), 1) << "the line before, nothing from the failed one or after: " << run.out;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("script.txt"), std::string::npos) << "names the script: " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(DriverTest, ABadCommandLineIsOneErrorAndNothingRuns) {
  const std::string script = dir / "script.txt";
  std::ofstream(script) << "state\n";
  // An ordinary file used where a folder is expected. Paths below it can be neither opened nor
  // created, whatever rights the user has, so those cases also fail for the superuser.
  const std::string file = dir / "a-file";
  std::ofstream(file) << "not a folder\n";
  const std::string data = dir / "data";
  // The seed cases stand on the edge of 64 bits: 18446744073709551615 is the largest unsigned
  // value, so 18446744073709551616 is the first to overflow, and -1 must be refused and not
  // wrapped round to that maximum. In the same way 253402300800 is one second past the last
  // accepted time.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string mentions;
    bool refusedByParser;  // as opposed to found out when the run starts
  } cases[] = {
      {{"--headless", "--fly"}, 2, "unknown option '--fly'", true},
      {{"--headless", "--script"}, 2, "--script needs a value", true},
      {{"--script", script, "--utc"}, 2, "--utc needs a value", true},
      {{"--autoplay"}, 2, "--autoplay needs a value", true},
      {{"--headless", "--seed", "lots"}, 2, "--seed needs a whole number", true},
      {{"--headless", "--seed", "-1"}, 2, "--seed needs a whole number from 0 to 18446744073709551615", true},
      {{"--headless", "--seed", "18446744073709551616"}, 2, "--seed needs a whole number from 0", true},
      {{"--headless", "--seed", ""}, 2, "--seed needs a whole number", true},
      {{"--autoplay", "1e9"}, 2, "--autoplay SECONDS must be from 0 to 86400", true},
      {{"--autoplay", "1e30"}, 2, "--autoplay SECONDS must be from 0 to 86400", true},
      {{"--autoplay", "-1"}, 2, "--autoplay SECONDS must be from 0 to 86400", true},
      {{"--autoplay", "nan"}, 2, "--autoplay SECONDS must be a number, not 'nan'", true},
      {{"--autoplay", "inf"}, 2, "--autoplay SECONDS must be a number, not 'inf'", true},
      {{"--autoplay", "2x"}, 2, "--autoplay SECONDS must be a number, not '2x'", true},
      {{"--autoplay", "0x10"}, 2, "--autoplay SECONDS must be a number, not '0x10'", true},
      {{"--autoplay", ""}, 2, "--autoplay SECONDS must be a number, not ''", true},
      {{"--headless", "--render-scale", "3"}, 2, "--render-scale needs a number from 0.25 to 1, not '3'", true},
      {{"--render-scale", "fast"}, 2, "--render-scale needs a number from 0.25 to 1, not 'fast'", true},
      {{"--render-scale"}, 2, "--render-scale needs a value", true},
      {{"--script", script, "--utc", "9223372036854775807"},
       2,
       "--utc needs whole seconds from 0 to 253402300799",
       true},
      {{"--script", script, "--utc", "253402300800"}, 2, "--utc needs whole seconds from 0 to 253402300799", true},
      {{"--script", script, "--utc", "-5"}, 2, "--utc needs whole seconds from 0", true},
      {{"--script", script, "--utc", "1e30"}, 2, "--utc needs whole seconds", true},
      {{"--script", script, "--data-dir", ""}, 2, "--data-dir needs a folder", true},
      {{"--script", dir.Path().string()}, 2, "cannot read the script '" + dir.Path().string() + "'", false},
      {{"--script", dir / "missing.txt"}, 2, "cannot read the script '" + (dir / "missing.txt") + "'", false},
      {{"--script", file + "/script.txt"}, 2, "cannot read the script", false},
      {{"--script", script, "--data-dir", file}, 1, "data folder " + file, false},
      {{"--script", script, "--data-dir", file + "/saves"}, 1, "cannot create data folder " + file + "/saves", false},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Quotes around each argument keep an empty one visible in the failure message.
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    SCOPED_TRACE(shown);
    // What would hang (a bot for a billion seconds) or write to the player's own saves (an empty
    // --data-dir) must be refused before the program is run.
    if (c.refusedByParser) {
      ASSERT_FALSE(tidewater::app::ParseCommandLine(c.args).error.empty());
    }
    std::vector<std::string> args = c.args;
    // Cases without a data folder of their own get the test's, so no run falls back to the default
    // one. Appended after a trailing --script, the option would be taken as that flag's value and
    // the missing value would go unnoticed.
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
      args.insert(args.begin(), {"--data-dir", data});  // first: a flag at the end may lack its value
    }
    const auto run = tw::test::RunProgram(TIDEWATER_BINARY, args, dir / "stderr.txt");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(DriverTest, AScriptThatCannotBeReadIsOneErrorAndExitCodeTwo) {
  // Permission bits do not stop the superuser from reading, so the error could not be provoked
  // there.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  const std::string script = dir / "locked.txt";
  std::ofstream(script) << "state\n";
  // Removes every permission after the file has been written and closed. It still exists, so this
  // is a different failure from the missing script tested above.
  std::filesystem::permissions(script, std::filesystem::perms::none);
  const auto run =
      tw::test::RunProgram(TIDEWATER_BINARY, {"--script", script, "--data-dir", dir / "data"}, dir / "stderr.txt");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("cannot read the script '" + script + "'"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Help counts as a successful run and goes to standard output. The two numbers are the upper
// limits enforced for seconds and for UTC, so the text has to change along with them.
TEST_F(DriverTest, TheHelpListsTheFlagsTheLimitsAndTheExitCodes) {
  const auto help = tw::test::RunProgram(TIDEWATER_BINARY, {"--help"}, dir / "stderr.txt");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* word : {"--script", "--autoplay", "--data-dir", "--utc", "--seed", "walk-to", "screenshot",
                           "prefs dump", "86400", "253402300799", "exit code"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace

// The fixture sits in the unnamed namespace closed above, but its name stays visible in the rest
// of this source file.
TEST_F(DriverTest, AScreenshotOfTheIslandIsACompressedPngUnderAMegabyte) {
  const std::string shot = dir / "island.png";
  const auto run = RunScript("wait 3\nscreenshot " + shot + "\nquit\n");
  // Skips only when the command failed and the error mentions GL. A code 3 for another reason,
  // such as an unwritable path, goes on to fail at the next check.
  if (run.exitCode == 3 && run.err.find("GL") != std::string::npos) GTEST_SKIP() << "no GL here: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::ifstream file(shot, std::ios::binary);
  ASSERT_TRUE(file) << "the screenshot was written";
  // The parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  // Compares the eight-byte PNG signature. Binary mode matters here, since it contains line-ending
  // bytes that text mode may translate on some platforms.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // 1080x1920 pixels of raw RGB are over 6 MB; the island, the sea and the HUD compress well.
  EXPECT_LT(bytes.size(), 1'000'000u);
  // The upper bound alone would also accept a picture with almost nothing drawn in it.
  EXPECT_GT(bytes.size(), 20'000u) << "more than an empty frame";
}
