/*
 * Moves dictionary text in and out of one table and deals with text that does not read as
 * expected. LoadMap in the header fetches the text with ReadStored and passes a wrong kind to
 * ReportWrongKind. If the text as a whole cannot be read, it collects what it can through
 * SalvageEntries and ReadElement, then has BackupDamaged keep the original. The stored kind number
 * tells int maps, record maps and backups apart.
 */
#include "platform/storage/save_file.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tw {
namespace {

using storage_detail::KeyValueTable;

// An unknown number gives nullopt: Entry and Entries then leave the row out, while ReportWrongKind
// names it by its number.
std::optional<SaveKind> KnownKind(int kind) {
  switch (kind) {
    case static_cast<int>(SaveKind::IntMap):
      return SaveKind::IntMap;
    case static_cast<int>(SaveKind::RecordMap):
      return SaveKind::RecordMap;
    case static_cast<int>(SaveKind::DamagedText):
      return SaveKind::DamagedText;
    default:
      return std::nullopt;
  }
}

// SaveText and BackupDamaged write only text, so the number branches serve rows that were written
// some other way. NULL gives empty text.
std::string ValueText(const KeyValueTable::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return {};
}

}  // namespace

std::atomic<SaveFile*> SaveFile::bound_{nullptr};

std::string_view SaveKindName(SaveKind kind) {
  switch (kind) {
    case SaveKind::IntMap:
      return "int map";
    case SaveKind::RecordMap:
      return "record map";
    case SaveKind::DamagedText:
      return "damaged text";
  }
  return "?";
}

// Keys [1, 2.5, 3] with values [10, 20, 30] set `total` to 3 and return the pairs for 1 and 3, as
// 2.5 is no whole number. With three keys and two values `total` is still 3, but no pair is
// returned; text that does not parse leaves it at 0.
std::vector<std::pair<int, std::string>> SaveFile::SalvageEntries(std::string_view text, int& total) {
  std::vector<std::pair<int, std::string>> entries;
  total = 0;
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.Ok()) return entries;
  const JsonValue& keys = parsed.value["keys"];
  const JsonValue& values = parsed.value["values"];
  total = static_cast<int>(std::max(keys.Size(), values.Size()));
  // Lists of different length no longer say which value is whose: nothing is guessed.
  if (keys.Size() != values.Size()) return entries;
  for (std::size_t i = 0; i < keys.Size() && i < values.Size(); ++i) {
    const JsonValue& id = keys[i];
    // Without the range check an id such as 4294967297 would wrap to 1 in the cast below and pass
    // for the entry with id 1.
    if (!id.IsInteger() || id.AsInt64() < std::numeric_limits<int>::min() ||
        id.AsInt64() > std::numeric_limits<int>::max()) {
      continue;
    }
    // Each value is written back to JSON text because its type is known only to the caller, which
    // parses every element on its own, so a bad one does not spoil the rest.
    JsonWriter element;
    element.Element(values[i]);
    entries.emplace_back(static_cast<int>(id.AsInt64()), element.Text());
  }
  return entries;
}

// `value` is set only on success. 3000000000 is a whole number but does not fit an int, so it
// returns false and LoadMap leaves that id out of the map.
bool SaveFile::ReadElement(std::string_view text, int& value) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.Ok() || !parsed.value.IsInteger()) return false;
  const std::int64_t n = parsed.value.AsInt64();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(n);
  return true;
}

SaveFile::SaveFile() : table_("save") {}

SaveFile::~SaveFile() {
  // As a local copy it can be overwritten by the exchange, which clears the binding only if this
  // save file is still the bound one.
  SaveFile* self = this;
  bound_.compare_exchange_strong(self, nullptr);
}

StorageResult SaveFile::Open(const std::filesystem::path& file) { return table_.Open(file); }

StorageResult SaveFile::Attach(std::shared_ptr<storage_detail::Database> database) {
  return table_.Attach(std::move(database));
}

bool SaveFile::HasKey(std::string_view key) const { return table_.Has(key); }

std::optional<SaveEntry> SaveFile::Entry(std::string_view key) const {
  const std::optional<KeyValueTable::Row> row = table_.Get(key);
  if (!row) return std::nullopt;
  const std::optional<SaveKind> kind = KnownKind(row->kind);
  if (!kind) return std::nullopt;
  return SaveEntry{row->key, *kind, ValueText(row->value)};
}

std::vector<SaveEntry> SaveFile::Entries() const {
  std::vector<SaveEntry> entries;
  for (const KeyValueTable::Row& row : table_.All()) {
    if (const std::optional<SaveKind> kind = KnownKind(row.kind)) {
      entries.push_back(SaveEntry{row.key, *kind, ValueText(row.value)});
    }
  }
  return entries;
}

// Save ends here too. The text is not parsed on the way in, so malformed text is noticed only when
// the key is loaded.
StorageResult SaveFile::SaveText(std::string_view key, SaveKind kind, std::string_view text) {
  return table_.Put(key, static_cast<int>(kind), std::string(text));
}

// Hands back the raw kind number, not a SaveKind, so that LoadMap can compare and report numbers
// no enumerator has. Both outputs stay untouched when the key is missing.
bool SaveFile::ReadStored(std::string_view key, int& kind, std::string& text) const {
  std::optional<KeyValueTable::Row> row = table_.Get(key);
  if (!row) return false;
  kind = row->kind;
  text = ValueText(row->value);
  return true;
}

void SaveFile::ReportWrongKind(std::string_view key, std::string_view text, int storedKind, SaveKind wanted) {
  const std::optional<SaveKind> stored = KnownKind(storedKind);
  const std::string storedName = stored ? std::string(SaveKindName(*stored)) : "kind " + std::to_string(storedKind);
  BackupDamaged(
      key, text,
      "of kind '" + storedName + "', expected '" + std::string(SaveKindName(wanted)) + "', so it reads as its default");
}

std::string SaveFile::BackupDamaged(std::string_view key, std::string_view text, std::string_view problem) {
  std::string error;
  // Storing the copy as DamagedText keeps it from being taken for a dictionary: a Load of the
  // backup key fails the kind check.
  const std::optional<std::string> backupKey =
      table_.PutBackup(key, static_cast<int>(SaveKind::DamagedText), text, error);
  const std::string_view why = problem.empty() ? std::string_view("damaged") : problem;
  if (!backupKey) {
    Log::Error("Save entry '", key, "' is ", why, "; could not keep the text: ", error);
    // LoadMap ignores the returned key, so a failed backup does not stop the load; the error line
    // is then the only trace.
    return {};
  }
  Log::Warning("Save entry '", key, "' is ", why, "; the text is kept under '", *backupKey, "'");
  return *backupKey;
}

SaveFile& SaveFile::Current() {
  if (SaveFile* file = bound_.load()) return *file;
  // Shared by all callers while nothing is bound; its entries do not move to a save file bound
  // afterwards.
  static SaveFile fallback;
  static std::once_flag warned;
  std::call_once(warned, [] { Log::Warning("No save file is bound; using one in memory, nothing will be saved"); });
  return fallback;
}

SaveFile* SaveFile::Bind(SaveFile* file) { return bound_.exchange(file); }

}  // namespace tw
