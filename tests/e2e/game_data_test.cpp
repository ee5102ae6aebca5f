// Where the program finds its data: `cmake --install` into a fresh prefix gives a program that
// finds the data beside it from any working folder, a program without data says so and stops,
// and a folder the player names is used or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/asset_source.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/log/log.h"
#include "platform/sprite/sprite_atlas.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"

namespace {

namespace fs = std::filesystem;
using tw::test::RunProgram;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with TIDEWATER_ASSETS unset, from the folder `cwd`.
tw::test::ProgramRun RunWithoutVariable(const std::string& program, const fs::path& cwd, std::vector<std::string> args,
                                        const std::string& errFile, const std::string& inputFile = "/dev/null") {
  std::vector<std::string> command{"-u", "TIDEWATER_ASSETS", "-C", cwd.string(), program};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram("env", command, errFile, inputFile);
}

TEST(Install, AFreshPrefixRunsTheGameFromAnyFolderOnTheDataBesideIt) {
  tw::test::TempDir prefix;
  tw::test::TempDir elsewhere;
  const std::vector<std::string> installArgs{"--install", TIDEWATER_BUILD_DIR, "--prefix", prefix.Path()};
  const auto install = RunProgram(TIDEWATER_CMAKE_COMMAND, installArgs, elsewhere / "install.err");
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  const fs::path program = prefix.Path() / "bin/tidewater";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  const tw::AssetSource installed((prefix.Path() / "share/tidewater").string());
  EXPECT_TRUE(installed.UsesManifest()) << "an installed tree is listed from its manifest";
  EXPECT_EQ(installed.Files(), tw::test::SourceAssets().Files()) << "every file is installed and listed";
  const std::string desktop = ReadFile(prefix.Path() / "share/applications/tidewater.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nName=Tidewater\n", "\nExec=tidewater\n", "\nIcon=tidewater\n",
                           "\nCategories=Game;\n"}) {
    EXPECT_NE(desktop.find(line), std::string::npos) << line << " in\n" << desktop;
  }
  if (fs::exists(std::string(TIDEWATER_BUILD_DIR) + "/tidewater.png")) {
    EXPECT_TRUE(fs::exists(prefix.Path() / "share/icons/hicolor/256x256/apps/tidewater.png"));
  }

  const auto version = RunWithoutVariable(program.string(), elsewhere.Path(), {"--version"}, elsewhere / "err.txt");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "tidewater " TIDEWATER_VERSION "\n");

  // The installed program lies outside the build tree, so the source tree is not among the places
  // it looks: the island it reaches can only have come from the prefix.
  std::ofstream(elsewhere / "script.txt") << "state\nwait 1\nstate\nquit\n";
  const std::vector<std::string> args{"--headless", "--data-dir", elsewhere / "data", "--utc", "1000000",
                                      "--script",   "-"};
  const auto run =
      RunWithoutVariable(program.string(), elsewhere.Path(), args, elsewhere / "err.txt", elsewhere / "script.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("baked"), std::string::npos) << "the installed baked files are read:\n" << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> states;
  for (std::string line; std::getline(lines, line);) states.push_back(line);
  ASSERT_EQ(states.size(), 2u) << run.out;
  EXPECT_NE(states[0].find("\"scene\":\"Boot\""), std::string::npos) << states[0];
  EXPECT_NE(states[1].find("\"scene\":\"Game\""), std::string::npos) << states[1];
}

// What the build baked is what the game would make from the source tree's data this minute: the
// build step ran after the last edit, and loading its files gives the very sprites and sounds.
TEST(BakedData, TheBuildsBakedFilesAreCurrentAndEqualWhatTheGameMakes) {
  tw::AssetSource assets(tw::test::SourceAssets().Root());
  assets.SetBakedRoot(TIDEWATER_BUILD_DIR);
  tw::SpriteAtlas baked, painted;
  tw::AudioClipLibrary bakedClips, synthesised;
  {
    tw::LogCapture log;
    ASSERT_TRUE(baked.LoadFolder(assets, "sprites"));
    ASSERT_TRUE(bakedClips.LoadFolder(assets, "sounds"));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  }
  ASSERT_TRUE(painted.PaintFolder(assets, "sprites"));
  ASSERT_TRUE(synthesised.SynthesizeFolder(assets, "sounds"));
  EXPECT_EQ(baked.Bake(), painted.Bake()) << "the atlas differs from a fresh painting";
  EXPECT_EQ(bakedClips.Bake(), synthesised.Bake()) << "the clips differ from a fresh synthesis";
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
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"prefs", "dump", "--data-dir", dir / "data"}, std::vector<std::string>{"--version"}}) {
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
