#pragma once
// Inside storage only: a SQLite database (Database) holding tables of key -> (kind, value)
// (KeyValueTable). The preference store and the save file are two tables; on the player's disk
// they share one database, so a transaction can hold writes to both.
// Durability (WAL, synchronous=NORMAL, every write inside a committed transaction) is explained in
// prefs_store.h; grouping writes into one transaction in storage_transaction.h.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage/storage_result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw::storage_detail {

struct Connection;

/// One SQLite connection and its transaction depth. Every use goes through its mutex.
class Database {
 public:
  /// Bumped only when the layout changes; a file from a newer game is refused, not misread.
  /// 1: one table "entries" per file. 2: the tables "prefs" and "save" in one file.
  static constexpr int kFormatVersion = 2;

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Opens (creating if missing) the file; nullptr with the reason in `error` on failure.
  static std::shared_ptr<Database> OpenFile(const std::filesystem::path& file, std::string& error);
  /// A fresh, empty in-memory database; nullptr only when memory is gone.
  static std::shared_ptr<Database> OpenInMemory(std::string& error);

  const std::filesystem::path& File() const { return file_; }
  /// Creates `table` when missing (same columns in every table).
  StorageResult EnsureTable(std::string_view table);

  /// Starts a transaction, or joins the one that is open. Every Begin needs its End.
  StorageResult Begin();
  /// Ends what Begin started: the outermost End commits, unless a write inside failed, in which
  /// case everything since the outermost Begin is rolled back and the result says why.
  StorageResult End();
  /// Copies the write-ahead log into the database file and empties it; outside a transaction.
  StorageResult Checkpoint();
  /// Marks the open transaction failed (SQLite's result code `code`, 0 for none): its End rolls
  /// it back.
  void Fail(std::string reason, int code = 0);

  /// For the owner of the connection's lock only.
  Connection& Raw() { return *connection_; }
  /// The SQLite handle, for the owner of the connection's lock only (storage.cpp's moves).
  sqlite3* Handle();
  std::mutex& Mutex() { return mutex_; }
  /// Locked by the thread that opened the outermost transaction, so no other thread's writes
  /// slip into it; recursive, so that thread's own calls go on.
  std::recursive_mutex& TransactionMutex() { return transactionMutex_; }

 private:
  Database() = default;
  static std::shared_ptr<Database> Connect(const std::string& target, bool inMemory, std::string& error);

  std::mutex mutex_;
  std::recursive_mutex transactionMutex_;
  std::unique_ptr<Connection> connection_;
  std::filesystem::path file_;
  int depth_ = 0;
  std::string failure_;  // the first failed write of the open transaction
  int failureCode_ = 0;  // its SQLite result code
};

class KeyValueTable {
 public:
  /// What SQLite holds in a value column; monostate is SQL NULL.
  using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
  struct Row {
    std::string key;
    int kind = 0;
    Value value;
  };

  /// Table `name` of its own, empty in-memory database.
  explicit KeyValueTable(std::string name);
  ~KeyValueTable();
  KeyValueTable(const KeyValueTable&) = delete;
  KeyValueTable& operator=(const KeyValueTable&) = delete;

  /// Opens (creating if missing) the database file on its own; on failure the table keeps what it had.
  StorageResult Open(const std::filesystem::path& file);
  /// Uses `database` (shared with other tables); on failure keeps what it had.
  StorageResult Attach(std::shared_ptr<Database> database);
  /// Replaces the database with a fresh, empty in-memory one.
  StorageResult OpenInMemory();
  /// The open file; empty when in memory.
  const std::filesystem::path& File() const;
  const std::shared_ptr<Database>& Db() const { return database_; }

  /// Inserts or replaces one row, inside the open transaction or as one of its own.
  StorageResult Put(std::string_view key, int kind, const Value& value);
  std::optional<Row> Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  /// Every row, sorted by key (byte order).
  std::vector<Row> All() const;

  /// Stores `text` under `key`~damaged, or `key`~damaged2, 3, ... when the slot holds a different
  /// value; a slot already holding `text` is reused. One transaction (or part of the open one).
  /// Returns the key used, or nullopt (with the reason in `error`) when it could not be written.
  std::optional<std::string> PutBackup(std::string_view key, int kind, std::string_view text, std::string& error);

 private:
  std::string name_;
  std::shared_ptr<Database> database_;
};

/// The value in `column` of the row `statement` is on; a blob reads as text.
KeyValueTable::Value ColumnValue(sqlite3_stmt* statement, int column);

/// Shortest decimal text that reads back as the same float (also used for dumps).
std::string FloatText(float value);

}  // namespace tw::storage_detail
