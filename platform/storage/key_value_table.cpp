#include "platform/storage/key_value_table.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <mutex>

#include "platform/log/log.h"

namespace tw::storage_detail {
namespace {

// Bumped only when the table layout changes; a file from a newer game is refused, not misread.
constexpr int kFormatVersion = 1;
constexpr int kMaxBackupSlots = 10000;

struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (sqlite3_stmt* statement : {put, get, has, all, begin, commit, rollback}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Leaves a kept statement ready for its next use whatever path the caller takes out.
class Reset {
 public:
  explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
  ~Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Reset(const Reset&) = delete;
  Reset& operator=(const Reset&) = delete;

 private:
  sqlite3_stmt* statement_;
};

bool Exec(Connection& c, const char* sql) { return sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Prepare(Connection& c, const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
}

// A single-value pragma read; nullopt on error.
std::optional<std::string> QueryText(Connection& c, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(c.db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> result;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    result = text ? text : "";
  } else if (rc == SQLITE_DONE) {
    result = "";
  }
  sqlite3_finalize(statement);
  return result;
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

KeyValueTable::Value ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    default:
      return std::monostate{};
  }
}

std::unique_ptr<Connection> Connect(const std::string& target, bool inMemory, std::string& error) {
  auto c = std::make_unique<Connection>();
  // Our own mutex serialises every use of a connection, so SQLite's per-connection one is redundant.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(target.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
    error = c->Error();
    return nullptr;
  }
  sqlite3_extended_result_codes(c->db, 1);
  // Another process (the prefs dump tool) may hold the lock for a moment.
  sqlite3_busy_timeout(c->db, 2000);

  const std::optional<std::string> mode = QueryText(*c, "PRAGMA journal_mode=WAL");
  if (!mode) {
    error = c->Error();
    return nullptr;
  }
  if (!inMemory && *mode != "wal") {
    error = "the file system does not support the write-ahead log (journal mode '" + *mode + "')";
    return nullptr;
  }
  if (!Exec(*c, "PRAGMA synchronous=NORMAL")) {
    error = c->Error();
    return nullptr;
  }
  const std::optional<std::string> version = QueryText(*c, "PRAGMA user_version");
  if (!version) {
    error = c->Error();
    return nullptr;
  }
  const int fileVersion = std::atoi(version->c_str());
  if (fileVersion > kFormatVersion) {
    error = "written by a newer version of the game (format " + *version + ")";
    return nullptr;
  }
  if (!Exec(*c,
            "CREATE TABLE IF NOT EXISTS entries("
            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID") ||
      (fileVersion == 0 && !Exec(*c, "PRAGMA user_version=1"))) {
    error = c->Error();
    return nullptr;
  }
  const bool prepared = Prepare(*c,
                                "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                &c->put) &&
                        Prepare(*c, "SELECT kind, value FROM entries WHERE key = ?1", &c->get) &&
                        Prepare(*c, "SELECT 1 FROM entries WHERE key = ?1", &c->has) &&
                        Prepare(*c, "SELECT key, kind, value FROM entries ORDER BY key", &c->all) &&
                        Prepare(*c, "BEGIN IMMEDIATE", &c->begin) && Prepare(*c, "COMMIT", &c->commit) &&
                        Prepare(*c, "ROLLBACK", &c->rollback);
  if (!prepared) {
    error = c->Error();
    return nullptr;
  }
  return c;
}

bool StepDone(sqlite3_stmt* statement) {
  Reset reset(statement);
  return sqlite3_step(statement) == SQLITE_DONE;
}

bool PutRow(Connection& c, std::string_view key, int kind, const KeyValueTable::Value& value) {
  sqlite3_stmt* s = c.put;
  Reset reset(s);
  BindKey(s, key);
  sqlite3_bind_int(s, 2, kind);
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(s, 3, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(s, 3, *d);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    sqlite3_bind_text64(s, 3, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    sqlite3_bind_null(s, 3);
  }
  return sqlite3_step(s) == SQLITE_DONE;
}

// nullopt with `failed` set distinguishes an I/O error from a missing key.
std::optional<KeyValueTable::Row> GetRow(Connection& c, std::string_view key, bool& failed) {
  sqlite3_stmt* s = c.get;
  Reset reset(s);
  BindKey(s, key);
  const int rc = sqlite3_step(s);
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
  if (rc != SQLITE_ROW) return std::nullopt;
  return KeyValueTable::Row{std::string(key), sqlite3_column_int(s, 0), ColumnValue(s, 1)};
}

}  // namespace

struct KeyValueTable::Impl {
  mutable std::mutex mutex;
  std::unique_ptr<Connection> connection;
  std::filesystem::path file;
};

KeyValueTable::KeyValueTable() : impl_(std::make_unique<Impl>()) {
  // An in-memory database can only fail to open when memory is gone; there is nothing to fall back to.
  const StorageResult result = OpenInMemory();
  if (!result) Log::Error("Cannot create an in-memory store: ", result.Error());
}

KeyValueTable::~KeyValueTable() = default;

StorageResult KeyValueTable::Open(const std::filesystem::path& file) {
  std::string error;
  std::unique_ptr<Connection> connection = Connect(file.string(), false, error);
  if (!connection) return StorageResult::Failure("cannot open " + file.string() + ": " + error);
  std::lock_guard lock(impl_->mutex);
  impl_->connection = std::move(connection);
  impl_->file = file;
  return StorageResult::Success();
}

StorageResult KeyValueTable::OpenInMemory() {
  std::string error;
  std::unique_ptr<Connection> connection = Connect(":memory:", true, error);
  if (!connection) return StorageResult::Failure("cannot create an in-memory store: " + error);
  std::lock_guard lock(impl_->mutex);
  impl_->connection = std::move(connection);
  impl_->file.clear();
  return StorageResult::Success();
}

const std::filesystem::path& KeyValueTable::File() const { return impl_->file; }

StorageResult KeyValueTable::Put(std::string_view key, int kind, const Value& value) {
  std::lock_guard lock(impl_->mutex);
  Connection* c = impl_->connection.get();
  if (!c) return StorageResult::Failure("the store is not open");
  if (!PutRow(*c, key, kind, value)) {
    return StorageResult::Failure("cannot write '" + std::string(key) + "': " + c->Error());
  }
  return StorageResult::Success();
}

std::optional<KeyValueTable::Row> KeyValueTable::Get(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  Connection* c = impl_->connection.get();
  if (!c) return std::nullopt;
  bool failed = false;
  std::optional<Row> row = GetRow(*c, key, failed);
  if (failed) Log::Error("Cannot read '", key, "', using its default: ", c->Error());
  return row;
}

bool KeyValueTable::Has(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  Connection* c = impl_->connection.get();
  if (!c) return false;
  Reset reset(c->has);
  BindKey(c->has, key);
  return sqlite3_step(c->has) == SQLITE_ROW;
}

std::vector<KeyValueTable::Row> KeyValueTable::All() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Row> rows;
  Connection* c = impl_->connection.get();
  if (!c) return rows;
  Reset reset(c->all);
  int rc;
  while ((rc = sqlite3_step(c->all)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(c->all, 0));
    rows.push_back(Row{std::string(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(c->all, 0))),
                       sqlite3_column_int(c->all, 1), ColumnValue(c->all, 2)});
  }
  if (rc != SQLITE_DONE) Log::Error("Cannot list the store's entries: ", c->Error());
  return rows;
}

std::optional<std::string> KeyValueTable::PutBackup(std::string_view key, int kind, std::string_view text,
                                                    std::string& error) {
  std::lock_guard lock(impl_->mutex);
  Connection* c = impl_->connection.get();
  if (!c) {
    error = "the store is not open";
    return std::nullopt;
  }
  // Looking for a free slot and filling it must not interleave with another writer.
  if (!StepDone(c->begin)) {
    error = c->Error();
    return std::nullopt;
  }
  const std::string base = std::string(key) + "~damaged";
  std::string failure;
  for (int slot = 1; slot <= kMaxBackupSlots; ++slot) {
    std::string slotKey = slot == 1 ? base : base + std::to_string(slot);
    bool failed = false;
    const std::optional<Row> existing = GetRow(*c, slotKey, failed);
    if (failed) {
      failure = c->Error();
      break;
    }
    if (existing) {
      const auto* held = std::get_if<std::string>(&existing->value);
      if (!held || *held != text) continue;
    } else if (!PutRow(*c, slotKey, kind, std::string(text))) {
      failure = c->Error();
      break;
    }
    if (!StepDone(c->commit)) {
      failure = c->Error();
      break;
    }
    return slotKey;
  }
  error = failure.empty() ? "every backup slot is taken" : failure;
  StepDone(c->rollback);
  return std::nullopt;
}

std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tw::storage_detail
