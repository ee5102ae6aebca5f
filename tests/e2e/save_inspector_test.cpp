/*
 * Runs the prefs command inside the test process and checks its exit code, its output and its
 * error text. A test prepares a temporary data folder, through the real storage or with plain
 * files, then sends arguments through the real parser to the command, which writes to string
 * streams. The codes tell the results apart: 0 for a dump, even of an empty folder, 1 for a key
 * that is not there, 2 for an unknown subcommand and 3 for saves that cannot be read. The command
 * line test stops at the parser and checks its messages and the limits of its values.
 */
#include "app/save_inspector.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/command_line.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/storage/storage.h"
#include "tests/support/temp_dir.h"

namespace tidewater::app {
namespace {

// What a shell would see of one run, with output and errors kept apart so that a test can demand
// that one of them is empty.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Arguments that do not parse fail the test at once, so a bad exit code seen by a caller comes
// from the command and not from the parser.
Outcome Prefs(const std::vector<std::string>& args) {
  const ParseResult parsed = ParseCommandLine(args);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  std::ostringstream out, err;
  const int code = RunPrefsCommand(parsed.options, out, err);
  return {code, out.str(), err.str()};
}

TEST(SaveInspector, DumpsBothStoresAndGetsOneKey) {
  tw::test::TempDir dir;
  {
    // The inner block closes the storage before the command opens the same folder, so the dump
    // shows what reached the disk.
    tw::Storage storage;
    ASSERT_TRUE(storage.Open(dir.Path()).Ok());
    ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 10000).Ok());
    ASSERT_TRUE(storage.Prefs().SetString("IsGuideBool", "False").Ok());
    ASSERT_TRUE(storage.Save().Save("PoolsData", tw::OrderedMap<int, int>{{1, 2}}).Ok());
  }
  const Outcome dump = Prefs({"prefs", "dump", "--data-dir", dir.Path().string()});
  EXPECT_EQ(dump.code, 0);
  EXPECT_NE(dump.out.find("prefs\tGoldCoinNum\tint\t10000\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("prefs\tIsGuideBool\tstring\tFalse\n"), std::string::npos) << dump.out;
  // Only the store and the key are checked here, which leaves the form of the saved map free to
  // change.
  EXPECT_NE(dump.out.find("save\tPoolsData\t"), std::string::npos) << dump.out;

  // A get prints the bare value and a newline, without the store, key and kind that a dump line
  // has.
  EXPECT_EQ(Prefs({"prefs", "get", "GoldCoinNum", "--data-dir", dir.Path().string()}).out, "10000\n");
  const Outcome missing = Prefs({"prefs", "get", "Nope", "--data-dir", dir.Path().string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Nope"), std::string::npos);
}

// Looking must not leave an empty database behind, so the folder is checked after the dump has
// run.
TEST(SaveInspector, LookingAtAnEmptyFolderCreatesNothing) {
  tw::test::TempDir dir;
  const Outcome dump = Prefs({"prefs", "dump", "--data-dir", dir.Path().string()});
  EXPECT_EQ(dump.code, 0);
  EXPECT_EQ(dump.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // The parser lets the unknown word through, and the command itself refuses it.
  EXPECT_EQ(Prefs({"prefs", "frobnicate"}).code, 2);
}

TEST(SaveInspector, AStoreThatCannotBeReadIsOneErrorAndExitCodeThree) {
  namespace fs = std::filesystem;
  const auto text = [](const fs::path& file) { std::ofstream(file) << "not a database, only some words of text\n"; };
  // The assertions return from this lambda only: a failure is recorded, but the case that called
  // it runs on. The storage closes on return, before the caller changes the file.
  const auto goodSaves = [](const fs::path& folder) {
    tw::Storage storage;
    ASSERT_TRUE(storage.Open(folder).Ok());
    ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 10000).Ok());
  };
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> make;
    // A part of the error that tells this cause from the others, so a general message would not
    // pass.
    const char* mentions;
    // The default lets rows that work for every user leave this out.
    bool needsPermissions = false;
  } cases[] = {
      {"the database is text", [&](const fs::path& f) { text(f / tw::Storage::kFile); }, "not a database"},
      {"the database is a folder", [](const fs::path& f) { fs::create_directory(f / tw::Storage::kFile); },
       "is not a file"},
      {"an older game's prefs.sqlite is text", [&](const fs::path& f) { text(f / tw::DataDir::kPrefsFile); },
       "prefs.sqlite"},
      {"an older game's save.sqlite is a folder",
       [&](const fs::path& f) { fs::create_directory(f / tw::DataDir::kSaveFile); }, "save.sqlite is not a file"},
      {"the database cannot be read",
       [&](const fs::path& f) {
         // The saves are sound before the permissions go, so those are the only reason left to
         // fail. The temporary folder can still be removed, since deleting a file depends on its
         // folder's permissions.
         goodSaves(f);
         fs::permissions(f / tw::Storage::kFile, fs::perms::none);
       },
       "cannot read the saves", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsPermissions && geteuid() == 0) continue;  // the superuser reads any file
    tw::test::TempDir dir;
    c.make(dir.Path());
    // Both subcommands must give 3: a get on unreadable saves may not answer 1, as if the key were
    // merely missing.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"prefs", "dump"}, std::vector<std::string>{"prefs", "get", "GoldCoinNum"}}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--data-dir", dir.Path().string()});
      const Outcome run = Prefs(args);
      EXPECT_EQ(run.code, 3) << command.back();
      EXPECT_EQ(run.out, "") << "no half of a dump";
      EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }

  tw::test::TempDir dir;
  const fs::path file = dir.Path() / "a-file";
  text(file);
  // Here the data folder itself is a plain file, and the whole message is compared, prefix and
  // newline included.
  const Outcome notAFolder = Prefs({"prefs", "dump", "--data-dir", file.string()});
  EXPECT_EQ(notAFolder.code, 3);
  EXPECT_EQ(notAFolder.err, "tidewater: the data folder " + file.string() + " is not a folder\n");
}

TEST(CommandLine, BadArgumentsAreOneLineErrors) {
  struct Case {
    std::vector<std::string> args;
    // The option or the rejected value that the message must name, so that a player can tell which
    // argument to mend.
    std::string mentions;
  } cases[] = {
      {{"--seed"}, "--seed"},
      {{"--seed", "12x"}, "12x"},
      {{"--data-dir"}, "--data-dir"},
      {{"--assets"}, "--assets needs a value"},
      {{"--assets", ""}, "--assets needs a folder"},
      {{"--fly"}, "--fly"},
      {{"--script"}, "--script needs a value"},
      {{"--utc"}, "--utc needs a value"},
      {{"--autoplay"}, "--autoplay needs a value"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--utc", "-5"}, "--utc needs whole seconds from 0 to 253402300799"},
      {{"--utc", "+5"}, "--utc needs whole seconds"},
      {{"--autoplay", "86401"}, "--autoplay SECONDS must be from 0 to 86400"},
      {{"--autoplay", "nan"}, "--autoplay SECONDS must be a number"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    // The parser's message carries no newline of its own, unlike the command's errors above, which
    // end with one.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  const ParseResult ok =
      ParseCommandLine({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--assets", "/opt/data"});
  EXPECT_TRUE(ok.error.empty());
  EXPECT_EQ(ok.options.seed, 42u);
  EXPECT_EQ(ok.options.dataDir, "/tmp/x");
  EXPECT_EQ(ok.options.assetsDir, "/opt/data");
  EXPECT_FALSE(ok.options.version);
  EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);

  // The largest values accepted: 86400 passes where 86401 is refused above, and the seed is too
  // large for a signed 64-bit number, so it has to be read as unsigned.
  const ParseResult edges = ParseCommandLine(
      {"--seed", "18446744073709551615", "--utc", "253402300799", "--autoplay", "86400", "--script", "-"});
  ASSERT_TRUE(edges.error.empty()) << edges.error;
  EXPECT_EQ(edges.options.seed, 18446744073709551615u);
  EXPECT_EQ(edges.options.utcSeconds, 253402300799);
  EXPECT_EQ(edges.options.autoplaySeconds, 86400.0);
  // No --headless was given, so it follows from the other options.
  EXPECT_TRUE(edges.options.headless);
  // The lower ends: 0 is a proper value for both, while -5 was refused above.
  const ParseResult zero = ParseCommandLine({"--utc", "0", "--autoplay", "0"});
  ASSERT_TRUE(zero.error.empty()) << zero.error;
  EXPECT_EQ(zero.options.utcSeconds, 0);
  EXPECT_EQ(zero.options.autoplaySeconds, 0.0);
}

}  // namespace
}  // namespace tidewater::app
