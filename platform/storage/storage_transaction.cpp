/*
 * Opens one scope over the databases of the bound stores and closes it once, by End or by the
 * destructor. The constructors list only databases whose Begin succeeded, and End walks that list,
 * so each Begin is matched by one End.
 */
#include "platform/storage/storage_transaction.h"

#include "platform/log/log.h"
#include "platform/storage/key_value_table.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"

namespace tw {

StorageTransaction::StorageTransaction() {
  for (const std::shared_ptr<storage_detail::Database>& db :
       {PrefsStore::Current().Database(), SaveFile::Current().Database()}) {
    // When both stores share a database the second pass is skipped, so it is begun once and later
    // ended once.
    if (!db || (!databases_.empty() && databases_.front() == db)) continue;
    if (const StorageResult began = db->Begin(); !began) {
      Log::Error("A save step cannot start: ", began.Error());
      continue;
    }
    databases_.push_back(db);
  }
}

// A failed step is told through StorageHealth, which logs when the stores stop and start writing.
StorageTransaction::StorageTransaction(std::shared_ptr<storage_detail::Database> database) {
  if (!database) return;
  if (const StorageResult began = database->Begin(); !began) {
    Log::Error("A save step cannot start: ", began.Error());
    return;
  }
  databases_.push_back(std::move(database));
}

StorageTransaction::~StorageTransaction() { (void)End(); }

StorageResult StorageTransaction::End() {
  if (ended_) return StorageResult::Success();
  // Set before the commits, so the destructor does nothing after an explicit End.
  ended_ = true;
  StorageResult result = StorageResult::Success();
  // The later database first, so the one that holds the preference store commits last.
  for (auto it = databases_.rbegin(); it != databases_.rend(); ++it) {
    // The first failure is the one returned, but the remaining databases are still ended.
    if (StorageResult ended = (*it)->End(); !ended && result) result = std::move(ended);
  }
  return result;
}

StorageResult CheckpointStores() {
  StorageResult result = StorageResult::Success();
  std::shared_ptr<storage_detail::Database> done;
  for (const std::shared_ptr<storage_detail::Database>& db :
       {PrefsStore::Current().Database(), SaveFile::Current().Database()}) {
    // A shared database is checkpointed once.
    if (!db || db == done) continue;
    done = db;
    if (StorageResult checkpointed = db->Checkpoint(); !checkpointed && result) result = std::move(checkpointed);
  }
  return result;
}

}  // namespace tw
