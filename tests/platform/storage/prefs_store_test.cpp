/*
 * Drives the preference store through its public calls and checks values, kinds, log lines and
 * error texts. Tests that need a file put it in a temporary folder, while the others use a store
 * that was never opened, which takes reads and writes in memory. Where a value has to come from
 * disk, the writing store sits in an inner block so that it is destroyed before the next one opens
 * the file. Values that cannot be read as asked end up under "~damaged" keys, and a log capture
 * has to be in place before the calls whose lines it counts.
 */
#include "platform/storage/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "tests/support/temp_dir.h"

namespace {

using tw::PrefKind;
using tw::PrefsStore;

TEST(PrefsStore, EveryKindSurvivesClosingAndReopeningTheFile) {
  tw::test::TempDir dir;
  const std::string file = dir / "prefs.sqlite";
  // Built in three steps because a string made from one literal would end at its first NUL, and
  // the test would then store only "before".
  std::string withNul = "before";
  withNul += '\0';
  withNul += "after";
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file)) << "fresh file";
    ASSERT_TRUE(store.SetInt("min", std::numeric_limits<std::int32_t>::min()));
    ASSERT_TRUE(store.SetInt("max", std::numeric_limits<std::int32_t>::max()));
    ASSERT_TRUE(store.SetFloat("tenth", 0.1f));
    // The smallest positive float: text with too few digits, or arithmetic that flushes such
    // values to zero, would bring it back as 0.
    ASSERT_TRUE(store.SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
    ASSERT_TRUE(store.SetFloat("nan", std::nanf("")));
    ASSERT_TRUE(store.SetString("empty", ""));
    ASSERT_TRUE(store.SetString("text", "Caf\xC3\xA9 \xE6\xB0\xB4"));
    ASSERT_TRUE(store.SetString("nul", withNul));
    ASSERT_TRUE(store.SetString("\xE9\x8D\xB5 key", "non-ASCII key"));
  }
  PrefsStore store;
  ASSERT_TRUE(store.Open(file));
  // The defaults passed here differ from what was stored, so a value lost on the way to disk
  // cannot pass by reading as its default.
  EXPECT_EQ(store.GetInt("min", 1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max", 1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.GetFloat("tenth", 1), 0.1f);
  EXPECT_EQ(store.GetFloat("tiny", 1), std::numeric_limits<float>::denorm_min());
  // NaN is unequal to itself, so comparing with EXPECT_EQ would fail even when the value survived.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1)));
  // An empty string is a stored value. Were it treated as missing, this would return "default".
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("text"), "Caf\xC3\xA9 \xE6\xB0\xB4");
  EXPECT_EQ(store.GetString("nul"), withNul);
  EXPECT_EQ(store.GetString("\xE9\x8D\xB5 key"), "non-ASCII key");
  EXPECT_EQ(store.Kind("max"), PrefKind::Int);
  EXPECT_EQ(store.Kind("tenth"), PrefKind::Float);
  EXPECT_EQ(store.Kind("empty"), PrefKind::String);
}

TEST(PrefsStore, AMissingKeyOrOneOfAnotherKindReadsAsTheDefault) {
  PrefsStore store;
  ASSERT_TRUE(store.SetInt("int", 5));
  ASSERT_TRUE(store.SetFloat("float", 2.5f));
  ASSERT_TRUE(store.SetString("string", "7"));

  EXPECT_EQ(store.GetInt("missing", -1), -1);
  EXPECT_EQ(store.GetFloat("missing", -1.5f), -1.5f);
  EXPECT_EQ(store.GetString("missing", "d"), "d");
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.Kind("missing"), std::nullopt);

  // From here on the key exists but the kind does not match. Such reads also keep the text aside
  // under another key, so the store may now hold more than the three keys written above.
  EXPECT_EQ(store.GetFloat("int", -1.5f), -1.5f) << "an int is not silently read as a float";
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("string", -1), -1) << "text that looks like a number is still text";
  EXPECT_EQ(store.GetFloat("string", -1.5f), -1.5f);

  // Writing another kind replaces the old one rather than sitting beside it.
  ASSERT_TRUE(store.SetString("int", "now text"));
  EXPECT_EQ(store.Kind("int"), PrefKind::String);
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");
}

// A value read as its default is never lost: the next write of the key would replace it, so its
// text is kept aside first, with one log line.
TEST(PrefsStore, AValueOfTheWrongKindOrOutOfRangeIsKeptAsideBeforeItReadsAsTheDefault) {
  tw::test::TempDir dir;
  const std::string file = dir / "prefs.sqlite";
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    // Creates the row that the UPDATE below changes. An UPDATE that matches no row still returns
    // SQLITE_OK, so without this the mistake would only show up in the "big" case.
    ASSERT_TRUE(store.SetInt("big", 1));
  }
  {
    // Only another program can store an int beyond 32 bits.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 1099511627776 is 2^40, while the largest 32-bit int is 2147483647. Only the value column is
    // set, so the rest of the row stays as SetInt wrote it.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 1099511627776 WHERE key = 'big'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  PrefsStore store;
  ASSERT_TRUE(store.Open(file));
  ASSERT_TRUE(store.SetString("text", "12"));
  ASSERT_TRUE(store.SetFloat("float", 2.5f));
  ASSERT_TRUE(store.SetInt("int", 7));
  // Each row reads a key in a way that must fail, then names the text expected in the copy.
  // Numbers are kept as text too: the float 2.5 becomes "2.5" and the int 7 becomes "7".
  const struct {
    const char* key;
    std::function<void()> read;
    const char* kept;
  } cases[] = {
      {"big", [&] { EXPECT_EQ(store.GetInt("big", -1), -1); }, "1099511627776"},
      {"text", [&] { EXPECT_EQ(store.GetInt("text", -1), -1); }, "12"},
      {"float", [&] { EXPECT_EQ(store.GetString("float", "d"), "d"); }, "2.5"},
      {"int", [&] { EXPECT_EQ(store.GetFloat("int", -1.5f), -1.5f); }, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each row, so the count of one below covers this row's first read alone.
    tw::LogCapture log;
    c.read();
    EXPECT_EQ(store.GetString(std::string(c.key) + "~damaged"), c.kept);
    EXPECT_EQ(log.Lines().size(), 1u);
    // The log count was taken before this second read, which is here only to show that no further
    // slot is filled.
    c.read();
    EXPECT_FALSE(store.HasKey(std::string(c.key) + "~damaged2")) << "the same text is kept once";
  }
}

TEST(PrefsStore, EntriesListEveryKeySortedWithItsKindAndText) {
  PrefsStore store;
  ASSERT_TRUE(store.SetString("b", "two words"));
  ASSERT_TRUE(store.SetFloat("a", 0.1f));
  ASSERT_TRUE(store.SetInt("C", -5));
  ASSERT_TRUE(store.SetInt("a2", 0));

  const std::vector<tw::PrefEntry> entries = store.Entries();
  // Must stop the test on a mismatch, because the loop below indexes two arrays of exactly four
  // elements.
  ASSERT_EQ(entries.size(), 4u);
  // The order is by byte, not by alphabet: 'C' is 0x43 and 'a' is 0x61, so the capital comes
  // first, and "a" precedes "a2" as its prefix. The float 0.1f is listed as "0.1", not with the
  // digits of its exact binary value.
  const std::pair<std::string, std::string> expected[] = {{"C", "-5"}, {"a", "0.1"}, {"a2", "0"}, {"b", "two words"}};
  const PrefKind kinds[] = {PrefKind::Int, PrefKind::Float, PrefKind::Int, PrefKind::String};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, expected[i].first);
    EXPECT_EQ(entries[i].value, expected[i].second);
    EXPECT_EQ(entries[i].kind, kinds[i]);
  }
  EXPECT_EQ(tw::PrefKindName(PrefKind::Float), "float");
}

TEST(PrefsStore, BackupDamagedNeverOverwritesAnEarlierBackup) {
  PrefsStore store;
  ASSERT_TRUE(store.SetString("LastGameTime", "12x"));
  tw::LogCapture log;

  // The return value is the key that now holds the text, which may be a new slot or one filled
  // earlier.
  EXPECT_EQ(store.BackupDamaged("LastGameTime", "12x", "not a number"), "LastGameTime~damaged");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'LastGameTime'"));
  EXPECT_TRUE(log.Contains("LastGameTime~damaged"));
  EXPECT_TRUE(log.Contains("not a number"));
  EXPECT_EQ(store.GetString("LastGameTime~damaged"), "12x");
  EXPECT_EQ(store.GetString("LastGameTime"), "12x") << "backing up must not touch the original";

  // Reading the same damage again must not pile up copies.
  EXPECT_EQ(store.BackupDamaged("LastGameTime", "12x"), "LastGameTime~damaged");
  // The original and one copy, although the backup was asked for twice.
  EXPECT_EQ(store.Entries().size(), 2u);

  EXPECT_EQ(store.BackupDamaged("LastGameTime", "other damage"), "LastGameTime~damaged2");
  EXPECT_EQ(store.BackupDamaged("LastGameTime", "third"), "LastGameTime~damaged3");
  // Slot 3 is already in use, yet this returns slot 2: a slot with the same text wins over a free
  // one further on.
  EXPECT_EQ(store.BackupDamaged("LastGameTime", "other damage"), "LastGameTime~damaged2");
  EXPECT_EQ(store.GetString("LastGameTime~damaged"), "12x");
  EXPECT_EQ(store.GetString("LastGameTime~damaged2"), "other damage");
  EXPECT_EQ(store.GetString("LastGameTime~damaged3"), "third");

  // A slot holding something that is not text is not "the same text": skip it.
  ASSERT_TRUE(store.SetInt("Gold~damaged", 12));
  // The text matches the digits of the int 12 in the first slot, but the kinds differ, so the next
  // slot is taken. "Gold" itself was never written, so a backup does not need the original key to
  // exist.
  EXPECT_EQ(store.BackupDamaged("Gold", "12"), "Gold~damaged2");
  EXPECT_EQ(store.GetInt("Gold~damaged"), 12);
  // Five calls for LastGameTime and one for Gold. The two that found their text already kept
  // logged a line as well.
  EXPECT_EQ(log.Lines().size(), 6u) << "one line per call";
}

// Writes the database header's user_version (big-endian, offset 60) as a newer game would.
void StampFormatVersion(const std::string& file, std::uint32_t version) {
  // Opening with in and out together keeps the existing bytes. With out alone the file would be
  // emptied first.
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(60);
  // Highest byte first: version 3 is written as 0, 0, 0, 3.
  const char bytes[4] = {static_cast<char>(version >> 24), static_cast<char>(version >> 16),
                         static_cast<char>(version >> 8), static_cast<char>(version)};
  out.write(bytes, 4);
}

TEST(PrefsStore, AFailedOpenSaysWhyAndKeepsTheStoreAsItWas) {
  tw::test::TempDir dir;
  {
    // The stream is closed at the end of this block, so the text is on disk before a store tries
    // to open it.
    std::ofstream garbage(dir / "garbage.sqlite");
    garbage << "this is not a database, but it is long enough to have a header of one......"
               "..................................................................";
  }
  {
    PrefsStore newer;
    ASSERT_TRUE(newer.Open(dir / "newer.sqlite"));
    ASSERT_TRUE(newer.SetInt("x", 1));
  }
  // The store that made this file is closed by now. A connection still open could go on using its
  // own copy of the header page and hide the patched version.
  StampFormatVersion(dir / "newer.sqlite", 3);

  struct Case {
    std::string path;
    std::string errorMentions;
  };
  const Case cases[] = {
      {dir / "no-such-folder/prefs.sqlite", "no-such-folder"},
      {dir.Path().string(), dir.Path().string().c_str()},
      {dir / "garbage.sqlite", "not a database"},
      {dir / "newer.sqlite", "newer version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PrefsStore store;
    // Written before the failing open, so the checks below can tell whether Open threw away the
    // contents it was meant to replace.
    ASSERT_TRUE(store.SetInt("kept", 3));
    const tw::StorageResult result = store.Open(c.path);
    EXPECT_FALSE(result);
    // A substring is enough: each case needs its cause or its path somewhere in the message, not
    // an exact wording.
    EXPECT_NE(result.Error().find(c.errorMentions), std::string::npos) << result.Error();
    EXPECT_EQ(store.GetInt("kept"), 3);
    // No file may be recorded after a failure, and the store goes on taking writes in memory.
    EXPECT_TRUE(store.File().empty());
    EXPECT_TRUE(store.SetInt("still writable", 1));
  }
}

TEST(PrefsStore, ASecondConnectionSeesEveryCommittedWrite) {
  // The prefs dump tool reads the file while the game has it open.
  tw::test::TempDir dir;
  PrefsStore game;
  PrefsStore tool;
  ASSERT_TRUE(game.Open(dir / "prefs.sqlite"));
  ASSERT_TRUE(tool.Open(dir / "prefs.sqlite"));
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(game.SetInt("GoldCoinNum", i));
    // Read after each single write, so a connection that kept serving an older value would fail at
    // the first step it missed.
    ASSERT_EQ(tool.GetInt("GoldCoinNum", -1), i);
  }
  ASSERT_TRUE(tool.SetString("written by the tool", "ok"));
  EXPECT_EQ(game.GetString("written by the tool"), "ok");
}

TEST(PrefsStore, WritesAndReadsFromTwoThreadsAllLand) {
  // Ad callbacks write from their own thread while the game writes and reads on its own; run
  // under TSan (scripts/test-sanitized thread) this also checks that the store's lock covers both.
  tw::test::TempDir dir;
  PrefsStore store;
  ASSERT_TRUE(store.Open(dir / "prefs.sqlite"));
  constexpr int kWrites = 100;
  std::thread ads([&] {
    // The two threads use different key prefixes, so no write replaces another and all 200 must be
    // there at the end.
    for (int i = 0; i < kWrites; ++i) EXPECT_TRUE(store.SetInt("ad " + std::to_string(i), i));
  });
  for (int i = 0; i < kWrites; ++i) {
    // EXPECT rather than ASSERT: returning early would destroy a thread that has not been joined,
    // which terminates the process.
    EXPECT_TRUE(store.SetString("game " + std::to_string(i), std::to_string(i)));
    (void)store.Entries();
  }
  // The join has to come before the checks, or they could run ahead of the last writes.
  ads.join();
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(store.GetInt("ad " + std::to_string(i), -1), i);
    EXPECT_EQ(store.GetString("game " + std::to_string(i)), std::to_string(i));
  }
}

TEST(PrefsStore, BindingChoosesCurrentAndADestroyedStoreUnbindsItself) {
  PrefsStore first;
  // Bind returns the store bound until now, which is kept so that the end of the test can put it
  // back.
  PrefsStore* const before = PrefsStore::Bind(&first);
  EXPECT_EQ(&PrefsStore::Current(), &first);
  {
    // When this one is destroyed, nothing is bound. The store bound before it does not come back
    // by itself.
    PrefsStore second;
    EXPECT_EQ(PrefsStore::Bind(&second), &first);
    EXPECT_EQ(&PrefsStore::Current(), &second);
  }
  // Current() is not asked here: falling back would spend the once-per-process warning.
  EXPECT_EQ(PrefsStore::Bind(before), nullptr) << "the bound store was destroyed, so nothing is bound";
}

// The warning is once per process, so it is watched in a child that starts with none shown.
TEST(PrefsStore, WithNothingBoundCurrentIsAnInMemoryStoreAndSaysSoOnce) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    PrefsStore::Bind(nullptr);
    int lines = 0;
    {
      tw::LogCapture log;
      // The child leaves through _exit with a code of its own for each failure. A gtest assertion
      // would only mark the child's copy of the results, and returning would let it run on into
      // the remaining tests.
      if (!PrefsStore::Current().SetInt("a", 4)) _exit(100);
      if (PrefsStore::Current().GetInt("a") != 4) _exit(101);
      // Both calls must give the same object, or a value set through one would be missing in the
      // next.
      if (&PrefsStore::Current() != &PrefsStore::Current()) _exit(102);
      lines = static_cast<int>(log.Lines().size());
      if (!log.Contains("No preference store is bound")) _exit(103);
    }
    // The exit code carries the number of log lines, so 1 is success, 0 means no warning, and
    // codes from 100 up are the failures above.
    _exit(lines);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code only has a meaning if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "100+ means the fallback store misbehaved";
}

}  // namespace
