#pragma once
// The player's stores on disk: the preference store and the save file, two stores for the code
// with their own keys and encodings, kept as two tables of one database in the data folder, so
// one transaction (storage_transaction.h) can hold writes to both.
//
// Older games kept them in two files (DataDir::kPrefsFile and kSaveFile). The first Open of a
// folder that still has them moves their entries into the database in one transaction and then
// renames the old files to <name>.migrated, kept for support. A kill during the move leaves the
// old files in charge and the move is made again at the next start.
//
// A database that is damaged (not a database, empty, failing its check, a table gone) is renamed
// to <name>.damaged (never deleted), and the game starts from a new one holding every row that
// could still be read from it; StorageHealth::Recovery() names the copy for the player.
//
// Every Open that finds the database sound keeps a copy of it as <name>.lastgood (written aside
// and renamed over the old copy, so a kill leaves one whole copy). When nothing at all can be read
// from a damaged database, the game starts from that copy: the progress of the last start.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/storage/storage_result.h"

namespace tw {

class Storage {
 public:
  /// The database's file name inside the data folder.
  static constexpr std::string_view kFile = "tidewater.sqlite";
  /// What a migrated file of an older game is renamed with.
  static constexpr std::string_view kMigratedSuffix = ".migrated";
  /// What the copy of the database as the last start found it is named with.
  static constexpr std::string_view kLastGoodSuffix = ".lastgood";

  Storage() = default;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  /// Opens (creating) the database in `folder`, moving an older game's two files into it first.
  StorageResult Open(const std::filesystem::path& folder);
  /// Reads the stores of `folder` without creating, moving or changing anything (the save
  /// inspector): the database when there is one, else an older game's files, copied into memory.
  /// `found` says whether there was anything to read.
  StorageResult OpenForReading(const std::filesystem::path& folder, bool& found);

  PrefsStore& Prefs() { return prefs_; }
  SaveFile& Save() { return save_; }
  /// Where Open kept a damaged database it found (and started from what could be read of it);
  /// empty when it found none.
  const std::filesystem::path& Recovery() const { return recovery_; }

 private:
  PrefsStore prefs_;
  SaveFile save_;
  std::filesystem::path recovery_;
};

}  // namespace tw
