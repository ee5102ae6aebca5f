#include "app/storage_session.h"

#include "platform/storage/data_dir.h"

namespace tidewater::app {

StorageSession::~StorageSession() {
  if (!bound_) return;
  tw::PrefsStore::Bind(nullptr);
  tw::SaveFile::Bind(nullptr);
}

std::string StorageSession::Open(const std::string& dataDir) {
  const tw::DataDirResult folder = tw::DataDir::Resolve(dataDir);
  if (!folder.Ok()) return "cannot use the data folder: " + folder.Error();
  folder_ = folder.Path();
  if (const tw::StorageResult r = prefs_.Open(folder_ / tw::DataDir::kPrefsFile); !r.Ok()) {
    return "cannot open the preference store: " + r.Error();
  }
  if (const tw::StorageResult r = save_.Open(folder_ / tw::DataDir::kSaveFile); !r.Ok()) {
    return "cannot open the save file: " + r.Error();
  }
  tw::PrefsStore::Bind(&prefs_);
  tw::SaveFile::Bind(&save_);
  bound_ = true;
  return {};
}

}  // namespace tidewater::app
