#pragma once
// Groups the writes of one game step (both sides of a transfer: a sale's goods and gold, a
// payment's gold and the ground it lowered, a purchase's ground, plot and counters) into one
// transaction of the database the bound stores live in, so a kill at any moment leaves the state
// before the step or after it. Scopes nest: only the outermost commits. A write that fails inside
// a scope rolls the whole step back when the scope ends, so nothing stored holds half a step.
//
// Main thread in practice; a write from another thread waits until the scope ends.

#include <memory>
#include <vector>

#include "platform/storage/storage_result.h"

namespace tw {

namespace storage_detail {
class Database;
}

class StorageTransaction {
 public:
  /// Begins (or joins) a transaction on the databases of PrefsStore::Current() and
  /// SaveFile::Current(): one when they share a database, as on the player's disk.
  StorageTransaction();
  /// Begins (or joins) a transaction on `database` alone.
  explicit StorageTransaction(std::shared_ptr<storage_detail::Database> database);
  /// Ends the scope as End() does; a failure shows in StorageHealth (storage_hooks.h).
  ~StorageTransaction();
  StorageTransaction(const StorageTransaction&) = delete;
  StorageTransaction& operator=(const StorageTransaction&) = delete;

  /// Ends the scope now: the outermost commits. Success when nothing failed (or when an outer
  /// scope will decide); a failure says why the step was rolled back. Later calls do nothing.
  StorageResult End();

 private:
  std::vector<std::shared_ptr<storage_detail::Database>> databases_;
  bool ended_ = false;
};

/// Moves what the write-ahead log holds into the database files of the bound stores, so the
/// main files hold all progress (focus lost, paused, quitting). Outside any StorageTransaction.
StorageResult CheckpointStores();

}  // namespace tw
