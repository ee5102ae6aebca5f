/*
 * Keeps typed key-value rows in SQLite tables. Tables can share one Database, whose connection is
 * guarded by one mutex, while a second is held from Begin to End so that one thread at a time has
 * a transaction open. Put and PutBackup work inside a WriteStep: Begin opens or joins a
 * transaction, Fail records a row that could not be written, and End commits or rolls back at the
 * outermost level. A KeyValueTable starts on an in-memory database and moves to another one
 * through Open or Attach.
 */
#include "platform/storage/key_value_table.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>

#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/storage/storage_hooks.h"

namespace tw::storage_detail {

struct Connection {
  sqlite3* db = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Closing a null handle does nothing. SQLite refuses to close while statements are unfinalised,
  // so a Statement must not outlive its Connection.
  ~Connection() { sqlite3_close(db); }

  // A failed open usually still leaves a handle that carries the message; db stays null when
  // SQLite could not allocate one.
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

// Bounds the search in PutBackup, which reads one row for each slot it tries.
constexpr int kMaxBackupSlots = 10000;

WriteProblem ProblemOf(int code) {
  // Connect turns on extended codes, whose low byte is the primary code: SQLITE_IOERR_WRITE is 778
  // = 3 * 256 + 10, and 778 & 0xff gives 10, SQLITE_IOERR, which falls to the default case.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return WriteProblem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return WriteProblem::ReadOnly;
    default:
      return WriteProblem::DiskError;
  }
}

// A statement prepared for one use and finalised on every way out. Writes are a few a second and
// reads happen at load, so preparing each time costs nothing worth a cache.
class Statement {
 public:
  Statement(Connection& c, const std::string& sql) {
    // A failed prepare leaves null, so callers must test the object before binding or stepping.
    // Finalising null does nothing.
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_; }
  int Step() { return sqlite3_step(statement_); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

bool Exec(Connection& c, const std::string& sql) {
  // Rows the SQL may return are dropped; on failure the message stays on the connection for
  // Error().
  return sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A single-value query; nullopt on error.
std::optional<std::string> QueryText(Connection& c, const char* sql) {
  Statement statement(c, sql);
  if (!statement) return std::nullopt;
  const int rc = statement.Step();
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return std::string(text ? text : "");
  }
  // Finishing without a row is not an error: the caller gets an empty string, not nullopt.
  if (rc == SQLITE_DONE) return std::string();
  return std::nullopt;
}

// Table names come from code, never from data; quoting keeps them plain identifiers all the same.
std::string Quoted(std::string_view table) {
  std::string out = "\"";
  for (char ch : table) {
    // Doubling is how SQL escapes a quote inside a quoted name: a"b becomes "a""b".
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

bool PutRow(Connection& c, const std::string& table, std::string_view key, int kind,
            const KeyValueTable::Value& value) {
  // Table names cannot be bound as parameters, so `table` is spliced in and must arrive quoted. On
  // an existing key the row is updated in place; `excluded` stands for the values the insert tried
  // to add.
  Statement s(c, "INSERT INTO " + table +
                     "(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  if (!s) return false;
  BindKey(s.get(), key);
  sqlite3_bind_int(s.get(), 2, kind);
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(s.get(), 3, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(s.get(), 3, *d);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    sqlite3_bind_text64(s.get(), 3, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else {
    // An empty value is stored as NULL, which ColumnValue turns back into monostate.
    sqlite3_bind_null(s.get(), 3);
  }
  return s.Step() == SQLITE_DONE;
}

// nullopt with `failed` set distinguishes an I/O error from a missing key.
std::optional<KeyValueTable::Row> GetRow(Connection& c, const std::string& table, std::string_view key, bool& failed) {
  Statement s(c, "SELECT kind, value FROM " + table + " WHERE key = ?1");
  failed = !s;
  if (!s) return std::nullopt;
  BindKey(s.get(), key);
  const int rc = s.Step();
  // SQLITE_DONE here means the key has no row, which is a normal answer. Other codes besides
  // SQLITE_ROW are errors.
  failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
  if (rc != SQLITE_ROW) return std::nullopt;
  return KeyValueTable::Row{std::string(key), sqlite3_column_int(s.get(), 0), ColumnValue(s.get(), 1)};
}

// Holds the database's lock and, for writes, a transaction of its own or a part in the open one.
class WriteStep {
 public:
  explicit WriteStep(Database& db) : db_(db) { began_ = db_.Begin(); }
  ~WriteStep() {
    // A step left without Finish must still balance its Begin, or transactionMutex_ would stay
    // locked. This commits too, unless Fail was called. A Begin that failed has already let go of
    // the mutex.
    if (began_.Ok()) (void)db_.End();
  }
  WriteStep(const WriteStep&) = delete;
  WriteStep& operator=(const WriteStep&) = delete;

  /// Why the step could not start; empty when it did.
  const StorageResult& Began() const { return began_; }
  /// Ends the step now; a commit that fails says so here.
  StorageResult Finish() {
    if (!began_.Ok()) return began_;
    // Overwriting began_ keeps the destructor from calling End again, and makes a second Finish
    // return an error instead of upsetting depth_.
    began_ = StorageResult::Failure("already finished");
    return db_.End();
  }

 private:
  Database& db_;
  StorageResult began_ = StorageResult::Success();
};

}  // namespace

// Goes by the storage class of the value in this row, because the value column is declared without
// a type.
KeyValueTable::Value ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // The byte count is asked for after the text, since fetching the text may convert it. The
      // explicit length keeps embedded zero bytes.
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      // SQLite returns a null pointer for a zero-length blob, hence the fallback to "".
      return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    default:
      return std::monostate{};
  }
}

Database::~Database() = default;

sqlite3* Database::Handle() { return connection_->db; }

// An early return drops `database`, which closes the connection, so the message is copied into
// `error` before that.
std::shared_ptr<Database> Database::Connect(const std::string& target, bool inMemory, std::string& error) {
  std::shared_ptr<Database> database(new Database());
  database->connection_ = std::make_unique<Connection>();
  Connection& c = *database->connection_;
  // Our own mutex serialises every use of a connection, so SQLite's per-connection one is redundant.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(target.c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
    error = c.Error();
    return nullptr;
  }
  sqlite3_extended_result_codes(c.db, 1);
  // Another process (the prefs dump tool) may hold the lock for a moment.
  sqlite3_busy_timeout(c.db, 2000);

  const std::optional<std::string> mode = QueryText(c, "PRAGMA journal_mode=WAL");
  if (!mode) {
    error = c.Error();
    return nullptr;
  }
  if (!inMemory && *mode != "wal") {
    error = "the file system does not support the write-ahead log (journal mode '" + *mode + "')";
    return nullptr;
  }
  // With the write-ahead log, NORMAL skips the sync at each commit: a power cut may lose the
  // latest commits but does not corrupt the file.
  if (!Exec(c, "PRAGMA synchronous=NORMAL")) {
    error = c.Error();
    return nullptr;
  }
  const std::optional<std::string> version = QueryText(c, "PRAGMA user_version");
  if (!version) {
    error = c.Error();
    return nullptr;
  }
  const int fileVersion = std::atoi(version->c_str());
  // Tested before the stamp below, so a newer file never has its number lowered. SQLite reports 0
  // where the number was never set.
  if (fileVersion > kFormatVersion) {
    error = "written by a newer version of the game (format " + *version + ")";
    return nullptr;
  }
  if (fileVersion < kFormatVersion && !Exec(c, "PRAGMA user_version=" + std::to_string(kFormatVersion))) {
    error = c.Error();
    return nullptr;
  }
  // Stays empty for an in-memory database, which tells Checkpoint that there is no log to move.
  if (!inMemory) database->file_ = target;
  return database;
}

std::shared_ptr<Database> Database::OpenFile(const std::filesystem::path& file, std::string& error) {
  return Connect(file.string(), false, error);
}

std::shared_ptr<Database> Database::OpenInMemory(std::string& error) { return Connect(":memory:", true, error); }

StorageResult Database::EnsureTable(std::string_view table) {
  std::lock_guard lock(mutex_);
  // `value` has no declared type, so SQLite converts nothing on the way in: the integer 1, the
  // double 1.0 and the text "1" each come back as they were stored. WITHOUT ROWID keeps the rows
  // in the primary key's own tree.
  if (!Exec(*connection_, "CREATE TABLE IF NOT EXISTS " + Quoted(table) +
                              "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")) {
    return StorageResult::Failure("cannot make the table " + std::string(table) + ": " + connection_->Error());
  }
  return StorageResult::Success();
}

StorageResult Database::Begin() {
  // Stays locked until the matching End, so other threads wait here for the whole transaction. It
  // is taken before mutex_, the same order as in Checkpoint; reversing it in one place could
  // deadlock.
  transactionMutex_.lock();
  std::lock_guard lock(mutex_);
  // Another thread would still be waiting above, so a depth over zero means this thread already
  // has a transaction open. The call joins it, and needs its own End.
  if (depth_ > 0) {
    ++depth_;
    return StorageResult::Success();
  }
  // IMMEDIATE takes the write lock at once, so a conflict with another process shows up here,
  // after the busy timeout, and not halfway through the writes.
  if (!Exec(*connection_, "BEGIN IMMEDIATE")) {
    std::string error = connection_->Error();
    // After a failure the caller must not call End, so the lock is given back here.
    transactionMutex_.unlock();
    return StorageResult::Failure("cannot start a write: " + error);
  }
  depth_ = 1;
  failure_.clear();
  return StorageResult::Success();
}

StorageResult Database::Checkpoint() {
  std::lock_guard transaction(transactionMutex_);
  std::lock_guard lock(mutex_);
  if (file_.empty()) return StorageResult::Success();
  int logFrames = 0, copied = 0;
  // TRUNCATE copies the whole log into the database file and then cuts the log to zero bytes. The
  // two counts are not used.
  if (sqlite3_wal_checkpoint_v2(connection_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied) !=
      SQLITE_OK) {
    return StorageResult::Failure("cannot move the log into " + file_.string() + ": " + connection_->Error());
  }
  return StorageResult::Success();
}

void Database::Fail(std::string reason, int code) {
  std::lock_guard lock(mutex_);
  // The first reason is kept, as later errors are often its consequences. Nothing is undone yet:
  // the note makes the outermost End roll back, even if later writes succeed. Without an open
  // transaction the call has no effect.
  if (depth_ > 0 && failure_.empty()) {
    failure_ = std::move(reason);
    failureCode_ = code;
  }
}

StorageResult Database::End() {
  StorageResult result = StorageResult::Success();
  bool committed = false;
  WriteProblem problem = WriteProblem::None;
  {
    std::lock_guard lock(mutex_);
    TW_ASSERT(depth_ > 0, "a storage transaction ended that was never begun");
    // After two Begins depth_ is 2. The inner End lowers it to 1, drops its own hold on the mutex
    // and returns success even if Fail was called; the outer End reaches 0 and decides for both.
    if (--depth_ > 0) {
      transactionMutex_.unlock();
      return result;
    }
    // Asked only when the commit would otherwise go ahead. SQLITE_FULL sends the refusal down the
    // same path as a real full disk, ending in WriteProblem::DiskFull.
    if (failure_.empty() && StorageHooks::BeforeCommit()) {
      failure_ = "a write was refused on purpose, as a full disk would refuse it";
      failureCode_ = SQLITE_FULL;
    }
    if (failure_.empty() && Exec(*connection_, "COMMIT")) {
      committed = true;
    } else {
      // Message and code are read before the ROLLBACK below, which would replace them on the
      // connection.
      if (failure_.empty()) {
        failure_ = "cannot commit: " + connection_->Error();
        failureCode_ = sqlite3_extended_errcode(connection_->db);
      }
      // Whatever part of the step reached the file is taken back, so the store keeps the state
      // before the step rather than half of it.
      if (!sqlite3_get_autocommit(connection_->db)) Exec(*connection_, "ROLLBACK");
      result = StorageResult::Failure(failure_);
    }
    if (!committed) problem = ProblemOf(failureCode_);
    failure_.clear();
    failureCode_ = 0;
  }
  // Let go before the reports and the hook, so those do not run under this transaction's lock.
  transactionMutex_.unlock();
  if (committed) {
    if (StorageHealth::Report(WriteProblem::None)) Log::Info("The saves are written again");
    StorageHooks::AfterCommit();
  } else if (StorageHealth::Report(problem)) {
    Log::Error("Progress cannot be saved (", result.Error(), "); the game goes on and tries again at the next save");
  }
  return result;
}

KeyValueTable::KeyValueTable(std::string name) : name_(std::move(name)) {
  // An in-memory database can only fail to open when memory is gone; there is nothing to fall back to.
  const StorageResult result = OpenInMemory();
  if (!result) Log::Error("Cannot create an in-memory store: ", result.Error());
}

KeyValueTable::~KeyValueTable() = default;

StorageResult KeyValueTable::Attach(std::shared_ptr<Database> database) {
  if (!database) return StorageResult::Failure("no database");
  // The table is made before database_ is replaced, so a failure leaves the store on its former
  // database. Rows held there are not copied over.
  if (const StorageResult made = database->EnsureTable(name_); !made) return made;
  database_ = std::move(database);
  return StorageResult::Success();
}

StorageResult KeyValueTable::Open(const std::filesystem::path& file) {
  std::string error;
  std::shared_ptr<Database> database = Database::OpenFile(file, error);
  if (!database) return StorageResult::Failure("cannot open " + file.string() + ": " + error);
  // The error is worded again to name the file, which Attach does not know.
  if (const StorageResult attached = Attach(std::move(database)); !attached) {
    return StorageResult::Failure("cannot open " + file.string() + ": " + attached.Error());
  }
  return StorageResult::Success();
}

StorageResult KeyValueTable::OpenInMemory() {
  std::string error;
  std::shared_ptr<Database> database = Database::OpenInMemory(error);
  if (!database) return StorageResult::Failure("cannot create an in-memory store: " + error);
  return Attach(std::move(database));
}

const std::filesystem::path& KeyValueTable::File() const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::filesystem::path none;
  return database_ ? database_->File() : none;
}

StorageResult KeyValueTable::Put(std::string_view key, int kind, const Value& value) {
  if (!database_) return StorageResult::Failure("the store is not open");
  // Inside an open transaction this joins it, so the row is committed with the outer step;
  // otherwise the row gets a transaction of its own.
  WriteStep step(*database_);
  if (!step.Began()) return step.Began();
  std::string error;
  int code = 0;
  {
    // Write, message and error code share one lock, so another thread cannot replace the error in
    // between. The scope ends before Fail and Finish, which lock the database themselves.
    std::lock_guard lock(database_->Mutex());
    if (!PutRow(database_->Raw(), Quoted(name_), key, kind, value)) {
      error = "cannot write '" + std::string(key) + "': " + database_->Raw().Error();
      code = sqlite3_extended_errcode(database_->Handle());
    }
  }
  if (!error.empty()) {
    // Marks the whole transaction: if this Put is nested, rows written earlier in the outer step
    // are rolled back as well.
    database_->Fail(error, code);
    (void)step.Finish();
    return StorageResult::Failure(error);
  }
  return step.Finish();
}

std::optional<KeyValueTable::Row> KeyValueTable::Get(std::string_view key) const {
  if (!database_) return std::nullopt;
  std::lock_guard lock(database_->Mutex());
  bool failed = false;
  std::optional<Row> row = GetRow(database_->Raw(), Quoted(name_), key, failed);
  // The caller sees nullopt for a failed read and for a missing key alike; the log is what tells
  // them apart.
  if (failed) Log::Error("Cannot read '", key, "', using its default: ", database_->Raw().Error());
  return row;
}

bool KeyValueTable::Has(std::string_view key) const {
  if (!database_) return false;
  std::lock_guard lock(database_->Mutex());
  Statement s(database_->Raw(), "SELECT 1 FROM " + Quoted(name_) + " WHERE key = ?1");
  if (!s) return false;
  BindKey(s.get(), key);
  // A failed read also gives false, here without a log entry.
  return s.Step() == SQLITE_ROW;
}

std::vector<KeyValueTable::Row> KeyValueTable::All() const {
  std::vector<Row> rows;
  if (!database_) return rows;
  std::lock_guard lock(database_->Mutex());
  Statement s(database_->Raw(), "SELECT key, kind, value FROM " + Quoted(name_) + " ORDER BY key");
  if (!s) {
    Log::Error("Cannot list the store's entries: ", database_->Raw().Error());
    return rows;
  }
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    // Braced initialisers run left to right and `key` was fetched above, so the byte count belongs
    // to the converted text.
    rows.push_back(Row{std::string(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0))),
                       sqlite3_column_int(s.get(), 1), ColumnValue(s.get(), 2)});
  }
  // The loop also ends on an error; the rows read up to then are still returned.
  if (rc != SQLITE_DONE) Log::Error("Cannot list the store's entries: ", database_->Raw().Error());
  return rows;
}

// Stores `text` under a free key derived from `key` and returns the key used. Existing entries are
// never overwritten, so earlier backups survive.
std::optional<std::string> KeyValueTable::PutBackup(std::string_view key, int kind, std::string_view text,
                                                    std::string& error) {
  if (!database_) {
    error = "the store is not open";
    return std::nullopt;
  }
  // Looking for a free slot and filling it must not interleave with another writer.
  WriteStep step(*database_);
  if (!step.Began()) {
    error = step.Began().Error();
    return std::nullopt;
  }
  const std::string base = std::string(key) + "~damaged";
  const std::string table = Quoted(name_);
  std::optional<std::string> used;
  {
    std::lock_guard lock(database_->Mutex());
    Connection& c = database_->Raw();
    for (int slot = 1; slot <= kMaxBackupSlots && !used; ++slot) {
      // For the key "a" the slots are "a~damaged", "a~damaged2", "a~damaged3" and so on; the first
      // has no number.
      std::string slotKey = slot == 1 ? base : base + std::to_string(slot);
      bool failed = false;
      const std::optional<Row> existing = GetRow(c, table, slotKey, failed);
      if (failed) {
        error = c.Error();
        break;
      }
      if (existing) {
        const auto* held = std::get_if<std::string>(&existing->value);
        // A slot that already holds the same text is reused, so backing up the same damage
        // repeatedly does not fill more slots. `kind` is not compared.
        if (!held || *held != text) continue;
      } else if (!PutRow(c, table, slotKey, kind, std::string(text))) {
        error = c.Error();
        break;
      }
      used = std::move(slotKey);
    }
    if (!used && error.empty()) error = "every backup slot is taken";
  }
  if (!used) {
    database_->Fail(error);
    (void)step.Finish();
    return std::nullopt;
  }
  // The key is handed out only after Finish succeeds, because a refused commit takes the copy
  // back.
  if (const StorageResult done = step.Finish(); !done) {
    error = done.Error();
    return std::nullopt;
  }
  return used;
}

std::string FloatText(float value) {
  char buffer[32];
  // to_chars writes the shortest text that reads back as the same float, so 0.1f gives "0.1". It
  // adds no terminator, hence the length from result.ptr; 32 characters are ample for a float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tw::storage_detail
