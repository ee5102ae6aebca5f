/*
 * Opens the stores in the resolved folder and binds them as the current ones, returning the first
 * failure as text.
 */
#include "app/storage_session.h"

#include "platform/storage/data_dir.h"

namespace tidewater::app {

StorageSession::~StorageSession() {
  // A session whose Open failed never bound anything, so it leaves the current bindings alone.
  if (!bound_) return;
  tw::PrefsStore::Bind(nullptr);
  tw::SaveFile::Bind(nullptr);
}

std::string StorageSession::Open(const std::string& dataDir) {
  const tw::DataDirResult folder = tw::DataDir::Resolve(dataDir);
  if (!folder.Ok()) return "cannot use the data folder: " + folder.Error();
  folder_ = folder.Path();
  if (const tw::StorageResult r = storage_.Open(folder_); !r.Ok()) return "cannot open the saves: " + r.Error();
  tw::PrefsStore::Bind(&storage_.Prefs());
  tw::SaveFile::Bind(&storage_.Save());
  bound_ = true;
  return {};
}

}  // namespace tidewater::app
