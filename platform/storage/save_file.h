#pragma once
// The save file: a second table beside the preference store's, for the few large dictionaries
// (ids -> counts, ids -> records) that the scene saves as a whole. Each entry keeps its kind;
// the value is the dictionary as {"keys":[...],"values":[...]} JSON text (records as in json_record.h).
//
// Same durability as PrefsStore (see prefs_store.h): WAL, synchronous=NORMAL, each Save committed
// before it returns or as part of the open StorageTransaction, so a killed process never leaves a
// torn dictionary.
// Thread-safe.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ordered_map.h"
#include "platform/storage/json_record.h"
#include "platform/storage/key_value_table.h"
#include "platform/storage/record.h"
#include "platform/storage/storage_result.h"

namespace tw {

enum class SaveKind { IntMap = 1, RecordMap = 2, DamagedText = 3 };

/// "int map", "record map" or "damaged text".
std::string_view SaveKindName(SaveKind kind);

struct SaveEntry {
  std::string key;
  SaveKind kind = SaveKind::DamagedText;
  /// The stored text as it is in the file.
  std::string value;
};

class SaveFile {
 public:
  /// An empty in-memory save file; Open() moves it onto a file.
  SaveFile();
  /// Unbinds itself if it is the bound save file.
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  /// Opens (creating if missing) the database at `file`; on failure keeps what it had open.
  StorageResult Open(const std::filesystem::path& file);
  /// Keeps its entries in `database` (shared with the preference store: see storage.h); on
  /// failure keeps what it had open.
  StorageResult Attach(std::shared_ptr<storage_detail::Database> database);
  /// The open file; empty while in memory.
  const std::filesystem::path& File() const { return table_.File(); }
  /// The database the entries live in, for grouping writes (storage_transaction.h).
  const std::shared_ptr<storage_detail::Database>& Database() const { return table_.Db(); }

  /// Replaces the dictionary under `key`, keeping `map`'s order, as one committed transaction.
  StorageResult Save(std::string_view key, const OrderedMap<int, int>& map) {
    return SaveMap(key, SaveKind::IntMap, map);
  }
  template <Record R>
  StorageResult Save(std::string_view key, const OrderedMap<int, R>& map) {
    return SaveMap(key, SaveKind::RecordMap, map);
  }

  /// The dictionary under `key`, or `defaultMap` when missing. Stored text of another kind, that
  /// does not parse, or whose lists differ in length also reads as `defaultMap`: it is first kept
  /// by BackupDamaged (one log line), so the next Save cannot lose it.
  OrderedMap<int, int> Load(std::string_view key, const OrderedMap<int, int>& defaultMap) {
    return LoadMap(key, SaveKind::IntMap, defaultMap);
  }
  template <Record R>
  OrderedMap<int, R> Load(std::string_view key, const OrderedMap<int, R>& defaultMap) {
    return LoadMap(key, SaveKind::RecordMap, defaultMap);
  }

  bool HasKey(std::string_view key) const;
  /// The stored entry as text (for the save inspector); nullopt when missing or of a kind this
  /// game never writes.
  std::optional<SaveEntry> Entry(std::string_view key) const;
  /// Every entry sorted by key (byte order), for the prefs dump tool.
  std::vector<SaveEntry> Entries() const;
  /// Stores `text` as is under `key`: for repair tools and tests that need a damaged entry. Game code uses Save.
  StorageResult SaveText(std::string_view key, SaveKind kind, std::string_view text);

  /// Keeps damaged `text` of `key` under `key`~damaged (or ~damaged2, 3, ... when that holds a
  /// different text) and logs one line naming the key, the backup key and `problem`. Returns the
  /// backup key; empty when the backup could not be written (the log line says so).
  std::string BackupDamaged(std::string_view key, std::string_view text, std::string_view problem = {});

  /// The save file game code uses. With none bound, a process-wide in-memory one, and one log
  /// line the first time.
  static SaveFile& Current();
  /// Makes `file` (may be null) the one Current() returns; returns the one bound before.
  static SaveFile* Bind(SaveFile* file);

 private:
  friend class Storage;  // fills the tables with what a damaged database still held
  template <class V>
  struct StoredMap {
    std::vector<int> keys;
    std::vector<V> values;
    TW_RECORD_FIELDS(keys, values)
  };

  template <class V>
  StorageResult SaveMap(std::string_view key, SaveKind kind, const OrderedMap<int, V>& map) {
    StoredMap<V> stored;
    stored.keys.reserve(map.Size());
    stored.values.reserve(map.Size());
    for (const auto& [id, value] : map) {
      stored.keys.push_back(id);
      stored.values.push_back(value);
    }
    return SaveText(key, kind, ToJson(stored));
  }

  template <class V>
  OrderedMap<int, V> LoadMap(std::string_view key, SaveKind kind, const OrderedMap<int, V>& defaultMap) {
    int storedKind = 0;
    std::string text;
    if (!ReadStored(key, storedKind, text)) return defaultMap;
    if (storedKind != static_cast<int>(kind)) {
      ReportWrongKind(key, text, storedKind, kind);  // it reads as its default
      return defaultMap;
    }
    StoredMap<V> stored;
    std::string error;
    if (FromJson(text, stored, &error) && stored.keys.size() == stored.values.size()) {
      OrderedMap<int, V> map;
      map.Reserve(stored.keys.size());
      for (std::size_t i = 0; i < stored.keys.size(); ++i) map.Set(stored.keys[i], std::move(stored.values[i]));
      return map;
    }
    if (error.empty()) {
      error = std::to_string(stored.keys.size()) + " ids but " + std::to_string(stored.values.size()) + " values";
    }
    // One bad entry costs only itself: every entry that still reads is kept, and the others fall
    // back to their defaults (the caller's designer values), after the whole text is kept aside.
    OrderedMap<int, V> map;
    int total = 0;
    for (auto& [id, elementText] : SalvageEntries(text, total)) {
      V value{};
      if (ReadElement(elementText, value)) map.Set(id, std::move(value));
    }
    BackupDamaged(key, text,
                  map.Empty() ? "unreadable (" + error + "), so it reads as its default"
                              : "partly unreadable (" + error + "); " + std::to_string(map.Size()) + " of " +
                                    std::to_string(total) + " entries kept, the others read as their defaults");
    return map.Empty() ? defaultMap : map;
  }

  /// The (id, value as JSON text) pairs of a stored map's text whose id is a whole number that
  /// fits an int; `total` is the number of entries the text lists. Empty when it does not parse
  /// or its two lists differ in length.
  static std::vector<std::pair<int, std::string>> SalvageEntries(std::string_view text, int& total);
  static bool ReadElement(std::string_view text, int& value);
  template <Record R>
  static bool ReadElement(std::string_view text, R& value) {
    return FromJson(text, value);
  }

  /// False when `key` is missing; any stored value comes back as text.
  bool ReadStored(std::string_view key, int& kind, std::string& text) const;
  void ReportWrongKind(std::string_view key, std::string_view text, int storedKind, SaveKind wanted);

  storage_detail::KeyValueTable table_;
  static std::atomic<SaveFile*> bound_;
};

}  // namespace tw
