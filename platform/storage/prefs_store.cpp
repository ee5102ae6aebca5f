/*
 * Maps typed preferences onto the rows of one key-value table: a setter stores the PrefKind number
 * beside the value, and a getter returns the value only when both the kind and the value's type
 * fit. A row that does not fit goes through KeepDamaged to BackupDamaged, which copies its text to
 * another key and logs, and then the default is returned. The stores share one piece of state, the
 * atomic pointer that Bind swaps and Current reads.
 */
#include "platform/storage/prefs_store.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/log/log.h"

namespace tw {
namespace {

using storage_detail::KeyValueTable;

// The number comes from the database and may match no enumerator, so it is compared case by case,
// not cast: 7 gives nullopt. A new PrefKind needs a case here, or Kind and Entries treat its rows
// as unknown.
std::optional<PrefKind> KnownKind(int kind) {
  switch (kind) {
    case static_cast<int>(PrefKind::Int):
      return PrefKind::Int;
    case static_cast<int>(PrefKind::Float):
      return PrefKind::Float;
    case static_cast<int>(PrefKind::String):
      return PrefKind::String;
    default:
      return std::nullopt;
  }
}

// Goes by the type the value holds, not by the row's kind, so a row where the two disagree still
// yields text for its backup. NULL becomes "nan" for a Float row and empty text for other kinds.
std::string ValueText(const KeyValueTable::Row& row) {
  if (const auto* i = std::get_if<std::int64_t>(&row.value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&row.value)) return storage_detail::FloatText(static_cast<float>(*d));
  if (const auto* text = std::get_if<std::string>(&row.value)) return *text;
  return row.kind == static_cast<int>(PrefKind::Float) ? "nan" : "";
}

}  // namespace

std::atomic<PrefsStore*> PrefsStore::bound_{nullptr};

std::string_view PrefKindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::Float:
      return "float";
    case PrefKind::String:
      return "string";
  }
  return "?";
}

PrefsStore::PrefsStore() : table_("prefs") {}

PrefsStore::~PrefsStore() {
  // compare_exchange_strong needs a variable it can overwrite, hence the local copy. The pointer
  // is cleared only while it still names this store; a plain store of null would also unbind one
  // bound later.
  PrefsStore* self = this;
  bound_.compare_exchange_strong(self, nullptr);
}

StorageResult PrefsStore::Open(const std::filesystem::path& file) { return table_.Open(file); }

StorageResult PrefsStore::Attach(std::shared_ptr<storage_detail::Database> database) {
  return table_.Attach(std::move(database));
}

StorageResult PrefsStore::SetInt(std::string_view key, std::int32_t value) {
  return table_.Put(key, static_cast<int>(PrefKind::Int), static_cast<std::int64_t>(value));
}

StorageResult PrefsStore::SetFloat(std::string_view key, float value) {
  // Widening is exact, so the float reads back bit for bit.
  return table_.Put(key, static_cast<int>(PrefKind::Float), static_cast<double>(value));
}

StorageResult PrefsStore::SetString(std::string_view key, std::string_view value) {
  return table_.Put(key, static_cast<int>(PrefKind::String), std::string(value));
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto row = table_.Get(key);
  if (!row) return defaultValue;
  const auto* value = std::get_if<std::int64_t>(&row->value);
  using Limits = std::numeric_limits<std::int32_t>;
  // The range is checked on the 64-bit value before the cast. An Int row holding 2147483648, one
  // above the maximum, is therefore backed up and reads as the default instead of wrapping to a
  // negative number.
  if (row->kind == static_cast<int>(PrefKind::Int) && value && *value >= Limits::min() && *value <= Limits::max()) {
    return static_cast<std::int32_t>(*value);
  }
  KeepDamaged(*row, row->kind == static_cast<int>(PrefKind::Int) ? "not a 32-bit int" : "not an int");
  return defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto row = table_.Get(key);
  if (!row) return defaultValue;
  // Under kind Float a REAL, a NULL and an INTEGER are all accepted; only text falls through to
  // the backup.
  if (row->kind == static_cast<int>(PrefKind::Float)) {
    if (const auto* value = std::get_if<double>(&row->value)) return static_cast<float>(*value);
    // SQLite stores a NaN as NULL; a float entry can hold NULL for no other reason.
    if (std::holds_alternative<std::monostate>(row->value)) return std::numeric_limits<float>::quiet_NaN();
    // A whole-numbered REAL may come back as INTEGER if the file was edited by hand.
    if (const auto* whole = std::get_if<std::int64_t>(&row->value)) return static_cast<float>(*whole);
  }
  KeepDamaged(*row, "not a float");
  return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  // Not const, unlike the rows in the other getters, so that the string can be moved out instead
  // of copied.
  auto row = table_.Get(key);
  if (!row) return std::string(defaultValue);
  if (row->kind == static_cast<int>(PrefKind::String)) {
    if (auto* value = std::get_if<std::string>(&row->value)) return std::move(*value);
  }
  KeepDamaged(*row, "not text");
  return std::string(defaultValue);
}

// Lets the const getters reach BackupDamaged, which writes: reading a damaged key can therefore
// change the database.
void PrefsStore::KeepDamaged(const storage_detail::KeyValueTable::Row& row, std::string_view problem) const {
  // Reading never changes a value, but a damaged one is kept aside before the next write of the
  // key can replace it; the backup slot is reused while the text stays the same.
  const_cast<PrefsStore*>(this)->BackupDamaged(row.key, ValueText(row), problem);
}

bool PrefsStore::HasKey(std::string_view key) const { return table_.Has(key); }

// Gives nullopt for an unknown kind number as well as for a missing key, so HasKey can be true
// where this has no answer.
std::optional<PrefKind> PrefsStore::Kind(std::string_view key) const {
  const auto row = table_.Get(key);
  return row ? KnownKind(row->kind) : std::nullopt;
}

std::vector<PrefEntry> PrefsStore::Entries() const {
  std::vector<PrefEntry> entries;
  for (const KeyValueTable::Row& row : table_.All()) {
    // Rows of a kind this game never writes came from outside; they are not ours to show as prefs.
    if (const std::optional<PrefKind> kind = KnownKind(row.kind)) {
      // Backups are String rows themselves, so they are listed here beside the entries they came
      // from.
      entries.push_back(PrefEntry{row.key, *kind, ValueText(row)});
    }
  }
  return entries;
}

std::string PrefsStore::BackupDamaged(std::string_view key, std::string_view text, std::string_view problem) {
  std::string error;
  // The backup is stored as a String whatever the original's kind, so GetString can read it back.
  // The original row is left in place, so each later read of it comes here and logs again.
  const std::optional<std::string> backupKey = table_.PutBackup(key, static_cast<int>(PrefKind::String), text, error);
  const std::string_view why = problem.empty() ? std::string_view("damaged") : problem;
  if (!backupKey) {
    Log::Error("Preference '", key, "' is ", why, "; reading its default, and could not keep the text: ", error);
    return {};
  }
  Log::Warning("Preference '", key, "' is ", why, "; reading its default, the text is kept under '", *backupKey, "'");
  return *backupKey;
}

PrefsStore& PrefsStore::Current() {
  if (PrefsStore* store = bound_.load()) return *store;
  // Built on the first call made with nothing bound, then kept until the process ends. Values
  // written to it are not carried over to a store that is bound later.
  static PrefsStore fallback;
  static std::once_flag warned;
  std::call_once(warned,
                 [] { Log::Warning("No preference store is bound; using one in memory, nothing will be saved"); });
  return fallback;
}

// Swapping in one atomic step means the returned pointer is exactly the one replaced, even when
// two threads bind at once.
PrefsStore* PrefsStore::Bind(PrefsStore* store) { return bound_.exchange(store); }

}  // namespace tw
