/*
 * Checks the order in which LocateAssets tries the places that can hold the game data, and the
 * errors it gives when a place is refused or nothing is found. The fixture builds real folders on
 * disk, and Search describes a program started from one of them with neither flag nor variable
 * set. Each test then adds what it needs, calls LocateAssets and compares the root or the error
 * text.
 */
#include "app/asset_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace tidewater::app {
namespace {

namespace fs = std::filesystem;

// Every place the game can find its data, each holding it, under one temp folder:
//   flag/  variable/  empty/ (a folder without the data)
//   prefix/bin/tidewater with prefix/share/tidewater/      (an install)
//   build/app/tidewater with source/assets/                 (a developer build)
//   build/staged/bin/tidewater with build/staged/share/...  (an install inside the build tree)
//   copy/bin/tidewater                                      (a program copied away, no data)
class AssetLocationTest : public ::testing::Test {
 protected:
  AssetLocationTest() {
    for (const char* data :
         {"flag", "variable", "prefix/share/tidewater", "source/assets", "build/staged/share/tidewater"}) {
      fs::create_directories(dir.Path() / data);
      // The content does not matter to these tests; a folder counts as holding the data once
      // palette.json is in it, and "empty" is the one made without it.
      std::ofstream(dir.Path() / data / "palette.json") << "{}";
    }
    fs::create_directories(dir.Path() / "empty");
  }
  // Paths are compared as text, so the expected side is normalized: the result for an install must
  // read prefix/share/tidewater and not prefix/bin/../share/tidewater.
  std::string At(const std::string& name) const { return (dir.Path() / name).lexically_normal().string(); }
  AssetSearch Search(const std::string& executable) const {
    AssetSearch search;
    // An empty name stays empty, meaning the program's path is unknown; At("") would turn it into
    // the temp folder itself.
    search.executable = executable.empty() ? "" : At(executable);
    // Relative to the program's folder: from prefix/bin it leads to prefix/share/tidewater.
    search.installed = "../share/tidewater";
    search.buildTree = At("build");
    search.sourceAssets = At("source/assets");
    return search;
  }

  tw::test::TempDir dir;
};

TEST_F(AssetLocationTest, TheFirstPlaceThatHoldsTheDataWins) {
  struct Case {
    const char* name;
    const char* flag;
    const char* variable;
    const char* executable;
    const char* found;
    // Differs from the found folder in one case, the developer build, where the data is read from
    // source/assets but the baked location is the build folder.
    const char* baked;
  };
  const Case cases[] = {
      {"the flag before everything", "flag", "variable", "prefix/bin/tidewater", "flag", "flag"},
      {"the variable before the install", "", "variable", "prefix/bin/tidewater", "variable", "variable"},
      {"the install beside the program", "", "", "prefix/bin/tidewater", "prefix/share/tidewater",
       "prefix/share/tidewater"},
      {"the source tree for a program in its build tree", "", "", "build/app/tidewater", "source/assets", "build"},
      {"the install before the source tree", "", "", "build/staged/bin/tidewater", "build/staged/share/tidewater",
       "build/staged/share/tidewater"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetSearch search = Search(c.executable);
    // An empty string in the table means not given, so the field is left alone and does not become
    // the temp folder.
    if (*c.flag) search.flag = At(c.flag);
    if (*c.variable) search.variable = At(c.variable);
    const AssetLocation location = LocateAssets(search);
    EXPECT_EQ(location.error, "");
    EXPECT_EQ(location.root, At(c.found));
    EXPECT_EQ(location.baked, At(c.baked));
  }
}

// A folder the player named is used or refused, never quietly passed over for another.
TEST_F(AssetLocationTest, ANamedFolderWithoutTheDataIsAnErrorNotAFallback) {
  struct Case {
    const char* name;
    const char* flag;
    const char* variable;
    const char* error;
  };
  // Every case runs the installed program, whose own data is present, and the first also has a
  // good variable. An empty root therefore shows that the bad name was refused although other data
  // could have been used.
  const Case cases[] = {
      {"a flag naming nothing", "missing", "variable", "--assets names "},
      {"a flag naming a folder without the data", "empty", "", "holds no game data (no palette.json)"},
      {"a flag naming a file", "flag/palette.json", "", "which is not a folder"},
      {"a variable naming nothing", "", "missing", "TIDEWATER_ASSETS names "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetSearch search = Search("prefix/bin/tidewater");
    if (*c.flag) search.flag = At(c.flag);
    if (*c.variable) search.variable = At(c.variable);
    const AssetLocation location = LocateAssets(search);
    EXPECT_EQ(location.root, "");
    EXPECT_NE(location.error.find(c.error), std::string::npos) << location.error;
    EXPECT_EQ(location.error.find('\n'), std::string::npos);
  }
}

TEST_F(AssetLocationTest, AProgramOutsideItsBuildTreeNeverReadsTheSourceTree) {
  const AssetLocation copied = LocateAssets(Search("copy/bin/tidewater"));
  EXPECT_EQ(copied.root, "");
  // A search for the last position not after 0 that yields 0 means the error begins with this
  // text.
  EXPECT_EQ(copied.error.rfind("no game data found (looked in " + At("copy/share/tidewater") + ";", 0), 0u)
      << copied.error;
  EXPECT_EQ(copied.error.find("source"), std::string::npos) << copied.error;

  // A build folder whose name begins like the program's folder is not its parent.
  AssetSearch lookalike = Search("build-other/app/tidewater");
  EXPECT_EQ(LocateAssets(lookalike).root, "");

  // Removed only after the check above, which proves something only while source/assets still
  // holds data.
  fs::remove_all(dir.Path() / "source");
  const AssetLocation noSource = LocateAssets(Search("build/app/tidewater"));
  EXPECT_NE(noSource.error.find(At("source/assets")), std::string::npos) << "the error names every place it looked";

  const AssetLocation unknown = LocateAssets(Search(""));
  EXPECT_EQ(unknown.error.rfind("no game data found", 0), 0u) << unknown.error;
}

TEST_F(AssetLocationTest, ARelativeFlagIsTakenFromTheWorkingFolder) {
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process, so it is put back right after the call and
  // before the result is checked.
  fs::current_path(dir.Path());
  AssetSearch search = Search("prefix/bin/tidewater");
  search.flag = "flag";
  const AssetLocation location = LocateAssets(search);
  fs::current_path(previous);
  EXPECT_EQ(location.root, At("flag"));
}

}  // namespace
}  // namespace tidewater::app
