#pragma once
// Opens the player's stores for a run of the game (one database holding the preference store and
// the save file) and binds them, so PlayerPrefsUtils and the scene data store write to that
// folder. Unbinds and closes them when it goes.

#include <filesystem>
#include <string>

#include "platform/storage/storage.h"

namespace tidewater::app {

class StorageSession {
 public:
  StorageSession() = default;
  ~StorageSession();
  StorageSession(const StorageSession&) = delete;
  StorageSession& operator=(const StorageSession&) = delete;

  /// Opens (creating) the folder `dataDir` (empty: the player's data folder) and the stores in it.
  /// Returns an error line, empty on success.
  [[nodiscard]] std::string Open(const std::string& dataDir);
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  tw::Storage storage_;
  bool bound_ = false;
};

}  // namespace tidewater::app
