#include "platform/storage/save_file.h"

#include <mutex>

#include "platform/log/log.h"

namespace tw {
namespace {

using storage_detail::KeyValueTable;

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

SaveFile::SaveFile() : table_("save") {}

SaveFile::~SaveFile() {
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

StorageResult SaveFile::SaveText(std::string_view key, SaveKind kind, std::string_view text) {
  return table_.Put(key, static_cast<int>(kind), std::string(text));
}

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
  BackupDamaged(key, text, "of kind '" + storedName + "', expected '" + std::string(SaveKindName(wanted)) + "'");
}

std::string SaveFile::BackupDamaged(std::string_view key, std::string_view text, std::string_view problem) {
  std::string error;
  const std::optional<std::string> backupKey =
      table_.PutBackup(key, static_cast<int>(SaveKind::DamagedText), text, error);
  const std::string_view why = problem.empty() ? std::string_view("damaged") : problem;
  if (!backupKey) {
    Log::Error("Save entry '", key, "' is ", why, "; reading its default, and could not keep the text: ", error);
    return {};
  }
  Log::Warning("Save entry '", key, "' is ", why, "; reading its default, the text is kept under '", *backupKey, "'");
  return *backupKey;
}

SaveFile& SaveFile::Current() {
  if (SaveFile* file = bound_.load()) return *file;
  static SaveFile fallback;
  static std::once_flag warned;
  std::call_once(warned, [] { Log::Warning("No save file is bound; using one in memory, nothing will be saved"); });
  return fallback;
}

SaveFile* SaveFile::Bind(SaveFile* file) { return bound_.exchange(file); }

}  // namespace tw
