/*
 * Opens the two player stores as tables of one SQLite database, and repairs, migrates or backs up
 * that database on the way. Open works in a fixed order: DamageOf judges the file, a damaged one
 * is renamed aside and its rows are read into memory, a usable database is opened, CopyLegacy
 * moves old files in, and both stores attach to the same Database. Last, either the salvaged rows
 * are written back or KeepLastGood refreshes the copy. OpenForReading takes a shorter path with no
 * salvage and no renames.
 */
#include "platform/storage/storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/log/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_table.h"
#include "platform/storage/storage_hooks.h"
#include "platform/storage/storage_transaction.h"

namespace tw {
namespace {

using storage_detail::Database;

// DamageOf's query spells these two names out again and expects a count of 2, so a renamed or
// added table must be changed there as well. They also go into SQL unquoted, so they must stay
// plain identifiers.
constexpr const char* kPrefsTable = "prefs";
constexpr const char* kSaveTable = "save";

struct LegacyFile {
  std::string_view name;
  const char* table;   // the table its entries move into
  const char* schema;  // its name while attached
};
constexpr LegacyFile kLegacy[] = {{DataDir::kPrefsFile, kPrefsTable, "old_prefs"},
                                  {DataDir::kSaveFile, kSaveTable, "old_save"}};

// `error` is written only on failure. A caller that must keep an earlier message passes another
// string, as Open does for the ROLLBACK after a failed move.
bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// The path is bound as a parameter, so a quote or space in the folder's name needs no escaping.
// The schema name is joined into the text unquoted and comes from kLegacy.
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
    // OR REPLACE lets the old file's entry win where its key collides with a row already there.
    // Open therefore runs this copy only while the 'migrated' mark is missing; repeated later, it
    // would put old values over newer progress.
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

// A failed rename is only logged. The entries are already committed and marked as moved, so a main
// file left under its old name makes the next Open skip the copy and try the rename again.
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

// Why the database in `file` cannot be used as it is; empty when it can, or when there is none.
std::string DamageOf(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  if (!std::filesystem::is_regular_file(file, ec)) return {};  // Open says what is wrong with it
  // SQLite takes a file of zero bytes for a valid new database, so the check below would pass it
  // and lost progress would look like a first start.
  if (std::filesystem::file_size(file, ec) == 0) return "the file is empty";
  sqlite3* db = nullptr;
  std::string damage;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    damage = sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* s = nullptr;
    // quick_check answers a sound file with the single row "ok", and any other with rows of
    // problems, of which the first becomes the reason.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK) {
      damage = sqlite3_errmsg(db);
    } else if (sqlite3_step(s) != SQLITE_ROW) {
      damage = sqlite3_errmsg(db);
    } else if (const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
               !verdict || std::string(verdict) != "ok") {
      damage = verdict ? verdict : "damaged";
    }
    sqlite3_finalize(s);
    if (damage.empty()) {
      // A database of this layout always holds both tables; one gone is damage, not a new game.
      sqlite3_stmt* t = nullptr;
      int version = 0, tables = 0;
      if (sqlite3_prepare_v2(db,
                             "SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM sqlite_master "
                             "WHERE type = 'table' AND name IN ('prefs', 'save')",
                             -1, &t, nullptr) == SQLITE_OK &&
          sqlite3_step(t) == SQLITE_ROW) {
        version = sqlite3_column_int(t, 0);
        tables = sqlite3_column_int(t, 1);
      }
      sqlite3_finalize(t);
      // A sound file with this version and only `prefs` gives tables = 1 and counts as damaged. A
      // file with another version passes here whatever tables it has.
      if (version == Database::kFormatVersion && tables < 2) damage = "a table of the saves is missing";
    }
  }
  // sqlite3_close refuses while a statement is open, so both statements are finalized first;
  // finalizing a null one does nothing. The handle is closed even after a failed open.
  sqlite3_close(db);
  return damage;
}

// The rows of `table` that can still be read from a damaged file, up to the first that cannot.
std::vector<storage_detail::KeyValueTable::Row> Salvage(const std::filesystem::path& file, const char* table) {
  std::vector<storage_detail::KeyValueTable::Row> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT key, kind, value FROM ") + table;
    // A missing table makes the prepare fail, which yields an empty list and not an error. Open
    // adds up the row counts to decide whether to turn to the last good copy.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key) continue;
        rows.push_back({key, sqlite3_column_int(s, 1), storage_detail::ColumnValue(s, 2)});
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// A free name beside `file` for keeping a damaged copy: file.damaged, file.damaged2, ...
std::filesystem::path AsideName(const std::filesystem::path& file) {
  for (int n = 1;; ++n) {
    std::filesystem::path aside = file.string() + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec)) return aside;
  }
}

// Copies the open database `db` to `file`.lastgood through a temporary file renamed over the old
// copy. A copy that cannot be made is logged; the game plays on without a fresher one.
void KeepLastGood(Database& db, const std::filesystem::path& file) {
  const std::filesystem::path copy = file.string() + std::string(Storage::kLastGoodSuffix);
  const std::filesystem::path partial = copy.string() + ".partial";
  std::error_code ec;
  std::filesystem::remove(partial, ec);
  sqlite3* target = nullptr;
  bool ok = sqlite3_open(partial.string().c_str(), &target) == SQLITE_OK;
  if (ok) {
    std::lock_guard lock(db.Mutex());
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", db.Handle(), "main");
    ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    // Finish also reports errors met while copying, and it must run before `target` is closed. It
    // accepts the null that a failed init returns.
    if (sqlite3_backup_finish(backup) != SQLITE_OK) ok = false;
  }
  if (!ok) Log::Warning("Cannot keep a copy of the saves as ", copy.string(), ": ", sqlite3_errmsg(target));
  sqlite3_close(target);
  if (ok) std::filesystem::rename(partial, copy, ec);
  if (!ok || ec) {
    if (ec) Log::Warning("Cannot keep a copy of the saves as ", copy.string(), ": ", ec.message());
    std::filesystem::remove(partial, ec);
  }
}

}  // namespace

StorageResult Storage::Open(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFile;
  std::string error;
  // A damaged database is kept aside, never deleted, and the game starts from what can still be
  // read of it; the player is told where the copy is (StorageHealth::Recovery()).
  std::vector<std::pair<const char*, std::vector<storage_detail::KeyValueTable::Row>>> salvaged;
  if (const std::string damage = DamageOf(file); !damage.empty()) {
    const std::filesystem::path aside = AsideName(file);
    // The log files move along because SQLite looks for them under the database's name plus the
    // ending. The kept copy thus keeps commits still in its log (tidewater.sqlite.damaged-wal
    // beside tidewater.sqlite.damaged), and the new database does not meet a log that is not its
    // own.
    for (const char* part : {"", "-wal", "-shm"}) {
      std::error_code ec;
      const std::filesystem::path from = file.string() + part;
      if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, aside.string() + part, ec);
      if (ec) return StorageResult::Failure("cannot keep the damaged " + from.string() + " aside: " + ec.message());
    }
    // Fills `salvaged` anew from one file and returns the total of rows. It adds one entry per
    // table even when no row was read, so `salvaged` is non-empty after any damage, which is what
    // the end of Open tests.
    const auto salvage = [&](const std::filesystem::path& from) {
      std::size_t rows = 0;
      salvaged.clear();
      for (const char* table : {kPrefsTable, kSaveTable}) {
        salvaged.emplace_back(table, Salvage(from, table));
        rows += salvaged.back().second.size();
      }
      return rows;
    };
    std::size_t rows = salvage(aside);
    std::string reason = damage;
    std::replace(reason.begin(), reason.end(), '\n', ' ');  // a check's report runs over lines
    Log::Error("The saves in ", file.string(), " are damaged (", reason, "); kept as ", aside.string(), ", ", rows,
               " entries read back from it");
    const std::filesystem::path lastGood = file.string() + std::string(kLastGoodSuffix);
    std::error_code ec;
    if (rows == 0 && std::filesystem::exists(lastGood, ec)) {
      if (const std::string copyDamage = DamageOf(lastGood); copyDamage.empty()) {
        rows = salvage(lastGood);
        Log::Warning("Started from the copy of the saves kept at the last start, ", lastGood.string(), " (", rows,
                     " entries)");
      } else {
        Log::Error("The copy of the saves ", lastGood.string(), " is damaged too (", copyDamage, ")");
      }
    }
    recovery_ = aside;
  }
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
      // The || chain stops at the first failure, so COMMIT runs only with the copies and the mark
      // in place. Otherwise the ROLLBACK undoes them together, and the old files keep their names
      // for the next start.
      if (copied < 0 || !Exec(raw, "INSERT INTO storage_meta(key, kind, value) VALUES('migrated', 1, 1)", error) ||
          !Exec(raw, "COMMIT", error)) {
        std::string ignored;
        Exec(raw, "ROLLBACK", ignored);
        return StorageResult::Failure("cannot move the old saves into " + file.string() + ": " + error);
      }
      Log::Info("Moved the saves of ", copied, " older file(s) into ", file.string());
    }
    // This also runs when the move was made before: a kill between COMMIT and the renames leaves
    // the files behind, and the mark keeps them from being copied twice.
    RenameMigrated(folder);
  }
  if (const StorageResult attached = prefs_.Attach(db); !attached) return attached;
  if (const StorageResult attached = save_.Attach(db); !attached) return attached;
  if (!salvaged.empty()) {
    StorageTransaction restore(db);
    for (const auto& [table, rows] : salvaged) {
      storage_detail::KeyValueTable& target = std::string_view(table) == kPrefsTable ? prefs_.table_ : save_.table_;
      for (const auto& row : rows) (void)target.Put(row.key, row.kind, row.value);
    }
    if (const StorageResult restored = restore.End(); !restored) return restored;
    StorageHealth::SetRecovery(recovery_.string());
  } else {
    // After a salvage the previous copy is left alone, since it may hold more than what was read
    // back.
    KeepLastGood(*db, file);
  }
  return StorageResult::Success();
}

StorageResult Storage::OpenForReading(const std::filesystem::path& folder, bool& found) {
  // `found` stays false on a failure before the stores attach, and also on the Success for a
  // folder with nothing in it, where the stores are left unattached. A caller must check both the
  // result and `found`.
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
