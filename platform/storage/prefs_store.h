#pragma once
// The preference store: string keys -> 32-bit int, 32-bit float or string, each value kept with
// its kind, in one SQLite database in the data folder (or in memory, for tests and as fallback).
//
// Durability: every Set* is one transaction committed before it returns, or part of the open
// StorageTransaction that groups one game step (storage_transaction.h); there is no flush. The database runs in WAL
// mode with synchronous=NORMAL, so a process killed at any moment leaves a file that opens with every committed value
// (SQLite replays the log and drops a half-written transaction). Only an OS crash or power cut may roll back the last
// few commits, never corrupting the file; FULL would fsync on every write, which a game writing several times a second
// pays for in battery and flash wear.
//
// Thread-safe: operations may be called from any thread (ad callbacks arrive on their own).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/key_value_table.h"
#include "platform/storage/storage_result.h"

namespace tw {

enum class PrefKind { Int = 1, Float = 2, String = 3 };

/// "int", "float" or "string".
std::string_view PrefKindName(PrefKind kind);

struct PrefEntry {
  std::string key;
  PrefKind kind = PrefKind::String;
  /// The value as text: decimal int, shortest round-trip float, or the string itself.
  std::string value;
};

class PrefsStore {
 public:
  /// An empty in-memory store; Open() moves it onto a file.
  PrefsStore();
  /// Unbinds itself if it is the bound store.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Opens (creating if missing) the database at `file`. On failure the store keeps what it had
  /// open before and the result says why (missing folder, not a database, newer format, ...).
  StorageResult Open(const std::filesystem::path& file);
  /// Keeps its entries in `database` (shared with the save file: see storage.h); on failure
  /// keeps what it had open.
  StorageResult Attach(std::shared_ptr<storage_detail::Database> database);
  /// The open file; empty while in memory.
  const std::filesystem::path& File() const { return table_.File(); }
  /// The database the entries live in, for grouping writes (storage_transaction.h).
  const std::shared_ptr<storage_detail::Database>& Database() const { return table_.Db(); }

  /// Each write replaces the key's value and kind, as one committed transaction.
  StorageResult SetInt(std::string_view key, std::int32_t value);
  StorageResult SetFloat(std::string_view key, float value);
  StorageResult SetString(std::string_view key, std::string_view value);

  /// A missing key reads as `defaultValue`. So does a key holding another kind or a value out of
  /// range, which is first kept by BackupDamaged (one log line).
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  /// The kind stored under `key`; nullopt when missing.
  std::optional<PrefKind> Kind(std::string_view key) const;
  /// Every entry sorted by key (byte order), for the prefs dump tool.
  std::vector<PrefEntry> Entries() const;

  /// Keeps damaged `text` read from `key` as a string under `key`~damaged (or ~damaged2, 3, ...
  /// when that holds a different text) before anything can overwrite the original, and logs one
  /// line naming the key, the backup key and `problem`. Returns the backup key; empty when even
  /// the backup could not be written (the log line says so).
  std::string BackupDamaged(std::string_view key, std::string_view text, std::string_view problem = {});

  /// The store game code uses. With none bound, a process-wide in-memory store (nothing survives
  /// a restart), and one log line the first time.
  static PrefsStore& Current();
  /// Makes `store` (may be null) the one Current() returns; returns the one bound before.
  /// The caller keeps ownership and must keep it alive while bound.
  static PrefsStore* Bind(PrefsStore* store);

 private:
  friend class Storage;  // fills the tables with what a damaged database still held
  void KeepDamaged(const storage_detail::KeyValueTable::Row& row, std::string_view problem) const;

  storage_detail::KeyValueTable table_;
  static std::atomic<PrefsStore*> bound_;
};

}  // namespace tw
