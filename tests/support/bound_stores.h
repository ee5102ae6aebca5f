#pragma once
// A preference store and a save file of a test's own, bound as the game's current ones while it
// lives, with the ones bound before put back when it goes.

#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"

namespace tw::test {

struct BoundStores {
  BoundStores() : previousStore(PrefsStore::Bind(&store)), previousSave(SaveFile::Bind(&save)) {}
  ~BoundStores() {
    PrefsStore::Bind(previousStore);
    SaveFile::Bind(previousSave);
  }
  BoundStores(const BoundStores&) = delete;
  BoundStores& operator=(const BoundStores&) = delete;

  PrefsStore store;
  SaveFile save;
  PrefsStore* previousStore;
  SaveFile* previousSave;
};

}  // namespace tw::test
