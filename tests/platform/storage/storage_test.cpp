// One database for both stores: writes of one step commit together or not at all, and an older
// game's two files move into it once, whole.

#include "platform/storage/storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/storage_hooks.h"
#include "platform/storage/storage_transaction.h"
#include "tests/support/temp_dir.h"

namespace tw {
namespace {

struct LegacyRow {
  std::string key;
  int kind;
  std::string value;
  bool integer = false;  // stored as an INTEGER, as the preference store keeps ints
};

// A file laid out as an older game wrote it: one table "entries", format 1.
void WriteLegacy(const std::filesystem::path& file, const std::vector<LegacyRow>& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA user_version=1; CREATE TABLE entries(key TEXT PRIMARY KEY "
                         "NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (const auto& [key, kind, value, integer] : rows) {
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?1, ?2, ?3)", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, kind);
    if (integer) {
      sqlite3_bind_int64(s, 3, std::stoll(value));
    } else {
      sqlite3_bind_text(s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
}

// What another process sees in the folder right now.
std::string Seen(const std::filesystem::path& folder, std::string_view prefsKey, std::string_view saveKey) {
  Storage reader;
  bool found = false;
  EXPECT_TRUE(reader.OpenForReading(folder, found).Ok());
  std::string seen = std::to_string(reader.Prefs().GetInt(prefsKey, -1));
  const auto entry = reader.Save().Entry(saveKey);
  return seen + "/" + (entry ? entry->value : "-");
}

class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    EXPECT_TRUE(storage.Open(dir.Path()).Ok());
    previousPrefs = PrefsStore::Bind(&storage.Prefs());
    previousSave = SaveFile::Bind(&storage.Save());
  }
  ~StorageTest() override {
    PrefsStore::Bind(previousPrefs);
    SaveFile::Bind(previousSave);
    StorageHooks::SetBeforeCommit({});
  }

  test::TempDir dir;
  Storage storage;
  PrefsStore* previousPrefs = nullptr;
  SaveFile* previousSave = nullptr;
};

TEST_F(StorageTest, BothStoresLiveInOneFileAndAStepCommitsThemTogether) {
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / Storage::kFile));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / DataDir::kPrefsFile));
  {
    StorageTransaction sale;
    ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 120).Ok());
    ASSERT_TRUE(storage.Save().Save("GroundData", OrderedMap<int, int>{{4, 0}}).Ok());
    {
      StorageTransaction inner;  // a step inside a step commits with the outer one
      ASSERT_TRUE(storage.Prefs().SetInt("PlotNum", 1).Ok());
    }
    EXPECT_EQ(Seen(dir.Path(), "GoldCoinNum", "GroundData"), "-1/-") << "nothing shows before the step ends";
    ASSERT_TRUE(sale.End().Ok());
  }
  EXPECT_EQ(Seen(dir.Path(), "GoldCoinNum", "GroundData"), "120/{\"keys\":[4],\"values\":[0]}");
  EXPECT_EQ(Seen(dir.Path(), "PlotNum", "GroundData").substr(0, 2), "1/");
}

TEST_F(StorageTest, AStepWhoseCommitFailsLeavesTheStateBeforeIt) {
  ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 50).Ok());
  StorageHooks::SetBeforeCommit([](std::int64_t) { return true; });  // the disk is full
  {
    StorageTransaction payment;
    EXPECT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 10).Ok()) << "inside a step the write only waits";
    EXPECT_TRUE(storage.Save().Save("GroundData", OrderedMap<int, int>{{4, 40}}).Ok());
    EXPECT_FALSE(payment.End().Ok());
  }
  EXPECT_FALSE(storage.Prefs().SetInt("PlotNum", 3).Ok()) << "a write of its own fails as well";
  StorageHooks::SetBeforeCommit({});
  EXPECT_EQ(storage.Prefs().GetInt("GoldCoinNum"), 50);
  EXPECT_FALSE(storage.Save().HasKey("GroundData"));
  EXPECT_FALSE(storage.Prefs().HasKey("PlotNum"));
  EXPECT_TRUE(storage.Prefs().SetInt("PlotNum", 3).Ok()) << "the next write goes through";
}

TEST_F(StorageTest, ACheckpointLeavesAllProgressInTheMainFile) {
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", i).Ok());
  const std::filesystem::path log = dir.Path() / (std::string(Storage::kFile) + "-wal");
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_GT(std::filesystem::file_size(log), 0u);
  ASSERT_TRUE(CheckpointStores().Ok());
  EXPECT_EQ(std::filesystem::file_size(log), 0u) << "the log is moved into the main file and emptied";
  EXPECT_EQ(Seen(dir.Path(), "GoldCoinNum", "-").substr(0, 2), "49");
}

// Overwrites the start of `file` (its header and first pages) so that nothing can be read.
void Scramble(const std::filesystem::path& file) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(0x5a ^ i));
}

// Opens `folder` as a start of the game does, writes gold, and closes it again.
void StartWithGold(const std::filesystem::path& folder, int gold) {
  Storage storage;
  ASSERT_TRUE(storage.Open(folder).Ok());
  if (gold >= 0) {
    ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", gold).Ok());
  }
}

TEST(StorageLastGood, NothingReadableStartsFromTheCopyOfTheLastStart) {
  test::TempDir dir;
  const std::filesystem::path file = dir.Path() / Storage::kFile;
  StartWithGold(dir.Path(), 700);  // played; the copy is still of the empty first start
  StartWithGold(dir.Path(), 900);  // this start copied 700, then played on
  ASSERT_TRUE(std::filesystem::exists(file.string() + std::string(Storage::kLastGoodSuffix)));
  std::filesystem::remove(file.string() + "-wal");
  Scramble(file);

  LogCapture log;
  Storage storage;
  ASSERT_TRUE(storage.Open(dir.Path()).Ok());
  EXPECT_EQ(storage.Prefs().GetInt("GoldCoinNum", -1), 700) << "the progress of the last start, not a new game";
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged")) << "the damaged file is still kept";
  EXPECT_EQ(storage.Recovery(), file.string() + ".damaged") << "and the player is told";
  EXPECT_TRUE(log.Contains(Storage::kLastGoodSuffix));
}

TEST(StorageLastGood, ReadableRowsWinOverTheCopyAndADamagedCopyIsNotUsed) {
  test::TempDir dir;
  const std::filesystem::path file = dir.Path() / Storage::kFile;
  const std::string copy = file.string() + std::string(Storage::kLastGoodSuffix);
  StartWithGold(dir.Path(), 700);
  StartWithGold(dir.Path(), 900);
  {
    // A table gone: the other one is still read, and it is newer than the copy.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE save", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    LogCapture log;
    Storage storage;
    ASSERT_TRUE(storage.Open(dir.Path()).Ok());
    EXPECT_EQ(storage.Prefs().GetInt("GoldCoinNum", -1), 900);
    EXPECT_FALSE(log.Contains("Started from the copy"));
  }
  // Both the saves and their copy unreadable: a new game, said so, and both files kept.
  std::filesystem::remove(file.string() + "-wal");
  Scramble(file);
  std::filesystem::remove(copy + "-wal");
  Scramble(copy);
  LogCapture log;
  Storage storage;
  ASSERT_TRUE(storage.Open(dir.Path()).Ok());
  EXPECT_EQ(storage.Prefs().GetInt("GoldCoinNum", -1), -1);
  EXPECT_TRUE(log.Contains("is damaged too"));
  EXPECT_FALSE(storage.Recovery().empty());
}

TEST(StorageLastGood, SavesDeletedOnPurposeStartANewGameAndTheCopyFollowsIt) {
  test::TempDir dir;
  const std::filesystem::path file = dir.Path() / Storage::kFile;
  StartWithGold(dir.Path(), 300);
  StartWithGold(dir.Path(), -1);  // copies 300
  for (const char* part : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + part);
  {
    Storage storage;
    ASSERT_TRUE(storage.Open(dir.Path()).Ok());
    EXPECT_FALSE(storage.Prefs().HasKey("GoldCoinNum")) << "the copy does not bring deleted saves back";
    EXPECT_TRUE(storage.Recovery().empty());
  }
  // The new game's start replaced the copy: damage now loses nothing the player still had.
  Scramble(file);
  std::filesystem::remove(file.string() + "-wal");
  Storage storage;
  ASSERT_TRUE(storage.Open(dir.Path()).Ok());
  EXPECT_FALSE(storage.Prefs().HasKey("GoldCoinNum"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + std::string(Storage::kLastGoodSuffix) + ".partial"));
}

TEST(StorageMigration, AnOlderGamesTwoFilesMoveInOnceWhole) {
  test::TempDir dir;
  WriteLegacy(dir.Path() / DataDir::kPrefsFile, {{"GoldCoinNum", 1, "900", true}, {"IsGuideBool", 3, "False"}});
  WriteLegacy(dir.Path() / DataDir::kSaveFile, {{"PoolsData", 1, "{\"keys\":[1],\"values\":[2]}"}});
  {
    Storage storage;
    ASSERT_TRUE(storage.Open(dir.Path()).Ok());
    EXPECT_EQ(storage.Prefs().GetInt("GoldCoinNum"), 900);
    EXPECT_EQ(storage.Prefs().GetString("IsGuideBool"), "False");
    const OrderedMap<int, int> pools = storage.Save().Load("PoolsData", OrderedMap<int, int>{});
    ASSERT_NE(pools.Find(1), nullptr);
    EXPECT_EQ(*pools.Find(1), 2);
    ASSERT_TRUE(storage.Prefs().SetInt("GoldCoinNum", 950).Ok());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / DataDir::kPrefsFile));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / (std::string(DataDir::kPrefsFile) + ".migrated")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / (std::string(DataDir::kSaveFile) + ".migrated")));

  // Killed after the move but before the renames: the old files are back at the next start, and
  // must not overwrite what was played since.
  std::filesystem::rename(dir.Path() / (std::string(DataDir::kPrefsFile) + ".migrated"),
                          dir.Path() / DataDir::kPrefsFile);
  Storage again;
  ASSERT_TRUE(again.Open(dir.Path()).Ok());
  EXPECT_EQ(again.Prefs().GetInt("GoldCoinNum"), 950);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / DataDir::kPrefsFile));
}

TEST(StorageMigration, ReadingAnOlderGamesFilesChangesNothing) {
  test::TempDir dir;
  WriteLegacy(dir.Path() / DataDir::kPrefsFile, {{"GoldCoinNum", 1, "900", true}});
  Storage reader;
  bool found = false;
  ASSERT_TRUE(reader.OpenForReading(dir.Path(), found).Ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(reader.Prefs().GetInt("GoldCoinNum"), 900);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / DataDir::kPrefsFile));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / Storage::kFile));

  test::TempDir empty;
  Storage none;
  ASSERT_TRUE(none.OpenForReading(empty.Path(), found).Ok());
  EXPECT_FALSE(found);
  EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

}  // namespace
}  // namespace tw
