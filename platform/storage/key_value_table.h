#pragma once
// Inside storage only: one SQLite database holding one table of key -> (kind, value), shared by
// the preference store and the save file so both get the same durability and locking.
// Durability (WAL, synchronous=NORMAL, one transaction per write) is explained in prefs_store.h.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage/storage_result.h"

namespace tw::storage_detail {

class KeyValueTable {
 public:
  /// What SQLite holds in a value column; monostate is SQL NULL.
  using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
  struct Row {
    std::string key;
    int kind = 0;
    Value value;
  };

  /// Starts as an empty in-memory database.
  KeyValueTable();
  ~KeyValueTable();
  KeyValueTable(const KeyValueTable&) = delete;
  KeyValueTable& operator=(const KeyValueTable&) = delete;

  /// Opens (creating if missing) the database file; on failure the table keeps what it had.
  StorageResult Open(const std::filesystem::path& file);
  /// Replaces the database with a fresh, empty in-memory one.
  StorageResult OpenInMemory();
  /// The open file; empty when in memory.
  const std::filesystem::path& File() const;

  /// Inserts or replaces one row, as one transaction.
  StorageResult Put(std::string_view key, int kind, const Value& value);
  std::optional<Row> Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  /// Every row, sorted by key (byte order).
  std::vector<Row> All() const;

  /// Stores `text` under `key`~damaged, or `key`~damaged2, 3, ... when the slot holds a different
  /// value; a slot already holding `text` is reused. One transaction. Returns the key used, or
  /// nullopt (with the reason in `error`) when it could not be written.
  std::optional<std::string> PutBackup(std::string_view key, int kind, std::string_view text, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Shortest decimal text that reads back as the same float (also used for dumps).
std::string FloatText(float value);

}  // namespace tw::storage_detail
