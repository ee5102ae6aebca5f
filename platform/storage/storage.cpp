#include "platform/storage/storage.h"

#include <sqlite3.h>

#include <string>
#include <system_error>

#include "platform/log/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_table.h"

namespace tw {
namespace {

using storage_detail::Database;

constexpr const char* kPrefsTable = "prefs";
constexpr const char* kSaveTable = "save";

struct LegacyFile {
  std::string_view name;
  const char* table;   // the table its entries move into
  const char* schema;  // its name while attached
};
constexpr LegacyFile kLegacy[] = {{DataDir::kPrefsFile, kPrefsTable, "old_prefs"},
                                  {DataDir::kSaveFile, kSaveTable, "old_save"}};

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

bool Attach(sqlite3* db, const std::filesystem::path& file, const char* schema, std::string& error) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = std::string("ATTACH DATABASE ?1 AS ") + schema;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  const std::string path = file.string();
  sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
  const bool ok = sqlite3_step(statement) == SQLITE_DONE;
  if (!ok) error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return ok;
}

// Copies the entries of the older game's files present in `folder` into `db`'s tables, inside
// the caller's transaction when there is one. Answers how many files were read.
int CopyLegacy(sqlite3* db, const std::filesystem::path& folder, std::string& error) {
  int copied = 0;
  for (const LegacyFile& legacy : kLegacy) {
    const std::filesystem::path file = folder / legacy.name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    if (!std::filesystem::is_regular_file(file, ec)) {
      error = file.string() + " is not a file";
      return -1;
    }
    if (!Attach(db, file, legacy.schema, error)) {
      error = file.string() + ": " + error;
      return -1;
    }
    const bool ok = Exec(db,
                         std::string("INSERT OR REPLACE INTO ") + legacy.table +
                             "(key, kind, value) SELECT key, kind, value FROM " + legacy.schema + ".entries",
                         error);
    std::string ignored;
    Exec(db, std::string("DETACH DATABASE ") + legacy.schema, ignored);
    if (!ok) {
      error = file.string() + ": " + error;
      return -1;
    }
    ++copied;
  }
  return copied;
}

bool AnyLegacy(const std::filesystem::path& folder) {
  for (const LegacyFile& legacy : kLegacy) {
    std::error_code ec;
    if (std::filesystem::exists(folder / legacy.name, ec)) return true;
  }
  return false;
}

void RenameMigrated(const std::filesystem::path& folder) {
  for (const LegacyFile& legacy : kLegacy) {
    for (const char* part : {"", "-wal", "-shm"}) {
      const std::filesystem::path from = folder / (std::string(legacy.name) + part);
      std::error_code ec;
      if (!std::filesystem::exists(from, ec)) continue;
      std::filesystem::rename(from, folder / (std::string(legacy.name) + part + std::string(Storage::kMigratedSuffix)),
                              ec);
      if (ec) Log::Warning("Cannot rename the migrated store ", from.string(), ": ", ec.message());
    }
  }
}

}  // namespace

StorageResult Storage::Open(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFile;
  std::string error;
  std::shared_ptr<Database> db = Database::OpenFile(file, error);
  if (!db) return StorageResult::Failure("cannot open " + file.string() + ": " + error);
  for (const char* table : {kPrefsTable, kSaveTable, "storage_meta"}) {
    if (const StorageResult made = db->EnsureTable(table); !made) return made;
  }
  if (AnyLegacy(folder)) {
    std::lock_guard lock(db->Mutex());
    sqlite3* raw = db->Handle();
    // Whether the move was made before: the mark is written in the move's own transaction.
    sqlite3_stmt* check = nullptr;
    bool moved = false;
    if (sqlite3_prepare_v2(raw, "SELECT 1 FROM storage_meta WHERE key = 'migrated'", -1, &check, nullptr) ==
        SQLITE_OK) {
      moved = sqlite3_step(check) == SQLITE_ROW;
    }
    sqlite3_finalize(check);
    if (!moved) {
      // ATTACH cannot happen inside a transaction, so each file is attached by CopyLegacy between
      // the statements of one: BEGIN, copy both, mark, COMMIT.
      if (!Exec(raw, "BEGIN IMMEDIATE", error)) return StorageResult::Failure("cannot move the old saves: " + error);
      const int copied = CopyLegacy(raw, folder, error);
      if (copied < 0 || !Exec(raw, "INSERT INTO storage_meta(key, kind, value) VALUES('migrated', 1, 1)", error) ||
          !Exec(raw, "COMMIT", error)) {
        std::string ignored;
        Exec(raw, "ROLLBACK", ignored);
        return StorageResult::Failure("cannot move the old saves into " + file.string() + ": " + error);
      }
      Log::Info("Moved the saves of ", copied, " older file(s) into ", file.string());
    }
    RenameMigrated(folder);
  }
  if (const StorageResult attached = prefs_.Attach(db); !attached) return attached;
  return save_.Attach(db);
}

StorageResult Storage::OpenForReading(const std::filesystem::path& folder, bool& found) {
  found = false;
  const std::filesystem::path file = folder / kFile;
  std::error_code ec;
  std::string error;
  std::shared_ptr<Database> db;
  if (std::filesystem::exists(file, ec)) {
    if (!std::filesystem::is_regular_file(file, ec)) return StorageResult::Failure(file.string() + " is not a file");
    db = Database::OpenFile(file, error);
    if (!db) return StorageResult::Failure("cannot open " + file.string() + ": " + error);
  } else if (AnyLegacy(folder)) {
    db = Database::OpenInMemory(error);
    if (!db) return StorageResult::Failure(error);
    for (const char* table : {kPrefsTable, kSaveTable}) {
      if (const StorageResult made = db->EnsureTable(table); !made) return made;
    }
    std::lock_guard lock(db->Mutex());
    if (CopyLegacy(db->Handle(), folder, error) < 0) return StorageResult::Failure("cannot read " + error);
  } else {
    return StorageResult::Success();
  }
  found = true;
  if (const StorageResult attached = prefs_.Attach(db); !attached) return attached;
  return save_.Attach(db);
}

}  // namespace tw
