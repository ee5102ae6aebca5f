/*
 * Tests how the save folder is chosen and how it is created. Choose is given its three candidates
 * as plain strings, so its rules are tested as a table without touching the environment or the
 * disk. Resolve reads the real environment and makes the folder, so those tests work in a
 * temporary folder or with variables cleared, and ScopedEnv puts the old values back.
 */
#include "platform/storage/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using tw::DataDir;

TEST(DataDir, ChoosesTheOverrideThenXdgDataHomeThenHome) {
  struct Case {
    const char* overridePath;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty string counts as not set. The override is used as it stands, even when relative,
  // while the other two get the program's own folder appended. With nothing set the answer is an
  // empty path.
  const Case cases[] = {
      {"/tmp/mine", "/xdg", "/home/p", "/tmp/mine"},
      {"", "/xdg", "/home/p", "/xdg/tidewater"},
      {"", "", "/home/p", "/home/p/.local/share/tidewater"},
      // The XDG rules make a relative XDG_DATA_HOME invalid; it must not land saves in the working folder.
      {"", "relative/xdg", "/home/p", "/home/p/.local/share/tidewater"},
      {"", "", "", ""},
      {"relative/override", "", "", "relative/override"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.overridePath) + "|" + c.xdg + "|" + c.home);
    EXPECT_EQ(DataDir::Choose(c.overridePath, c.xdg, c.home), std::filesystem::path(c.expected));
  }
}

// Sets or clears an environment variable for the scope, then puts back what was there.
class ScopedEnv {
 public:
  // A null value clears the variable. The name is kept as a pointer, so it must outlive the
  // object, as a string literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because setenv may invalidate what getenv returned. The optional tells
    // a variable that was unset from one that was empty.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, ResolveCreatesTheFolderFromTheEnvironment) {
  tw::test::TempDir dir;
  // The temporary string lives until this statement ends, which is enough because setenv copies
  // the text.
  ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
  const tw::DataDirResult result = DataDir::Resolve();
  ASSERT_TRUE(result) << result.Error();
  EXPECT_EQ(result.Path(), dir.Path() / "data" / "tidewater");
  EXPECT_TRUE(std::filesystem::is_directory(result.Path()));

  const tw::DataDirResult again = DataDir::Resolve();
  ASSERT_TRUE(again) << "an existing folder is fine";

  // XDG_DATA_HOME is still set, so the override must win over it. Neither cli nor nested exists
  // yet, and both levels have to be made.
  const tw::DataDirResult overridden = DataDir::Resolve((dir / "cli/nested").c_str());
  ASSERT_TRUE(overridden) << overridden.Error();
  EXPECT_EQ(overridden.Path(), dir.Path() / "cli" / "nested");
  EXPECT_TRUE(std::filesystem::is_directory(overridden.Path()));
}

TEST(DataDir, ResolveFailsClearlyWhenThereIsNowhereToSave) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const tw::DataDirResult result = DataDir::Resolve();
  EXPECT_FALSE(result);
  EXPECT_TRUE(result.Path().empty());
  // The message must name the option that lets the user get out of this.
  EXPECT_NE(result.Error().find("--data-dir"), std::string::npos) << result.Error();
}

TEST(DataDir, AFileInTheWayIsAnErrorNotAFolder) {
  tw::test::TempDir dir;
  // The unnamed stream closes at the end of the statement, so the file is on disk before the loop.
  // The second path then needs a folder where this file stands.
  std::ofstream(dir / "taken") << "x";
  for (const std::string& path : {dir / "taken", dir / "taken/below"}) {
    SCOPED_TRACE(path);
    const tw::DataDirResult result = DataDir::Ensure(path);
    EXPECT_FALSE(result);
    EXPECT_NE(result.Error().find("taken"), std::string::npos) << result.Error();
  }
}

}  // namespace
