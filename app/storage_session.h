#pragma once
// Opens the player's two stores for a run of the game and binds them, so PlayerPrefsUtils and the
// scene data store write to that folder. Unbinds and closes them when it goes.

#include <filesystem>
#include <string>

#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"

namespace tidewater::app {

class StorageSession {
 public:
  StorageSession() = default;
  ~StorageSession();
  StorageSession(const StorageSession&) = delete;
  StorageSession& operator=(const StorageSession&) = delete;

  /// Opens (creating) the folder `dataDir` (empty: the player's data folder) and both stores in it.
  /// Returns an error line, empty on success.
  [[nodiscard]] std::string Open(const std::string& dataDir);
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  tw::PrefsStore prefs_;
  tw::SaveFile save_;
  bool bound_ = false;
};

}  // namespace tidewater::app
