#include "app/save_inspector.h"

#include <cstdlib>
#include <filesystem>

#include "platform/storage/data_dir.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"

namespace tidewater::app {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Opens a store only if its file exists: looking must never create a save.
template <class Store>
bool OpenExisting(Store& store, const std::filesystem::path& file, std::ostream& err) {
  if (!std::filesystem::exists(file)) return false;
  const tw::StorageResult opened = store.Open(file);
  if (!opened.Ok()) {
    err << "tidewater: cannot open " << file.string() << ": " << opened.Error() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& cmd = options.command;
  const bool dump = cmd.size() == 2 && cmd[1] == "dump";
  const bool get = cmd.size() == 3 && cmd[1] == "get";
  if (!dump && !get) {
    err << "tidewater: usage: tidewater prefs dump | tidewater prefs get KEY [--data-dir DIR]\n";
    return 2;
  }
  const std::filesystem::path folder = tw::DataDir::Choose(options.dataDir, Env("XDG_DATA_HOME"), Env("HOME"));
  tw::PrefsStore prefs;
  tw::SaveFile save;
  const bool havePrefs = OpenExisting(prefs, folder / tw::DataDir::kPrefsFile, err);
  const bool haveSave = OpenExisting(save, folder / tw::DataDir::kSaveFile, err);

  if (dump) {
    // One entry a line: store, key, kind, value (tab-separated; values never hold a newline
    // that matters to a reader, but escape them so every entry stays on one line).
    auto escape = [](std::string text) {
      std::string outText;
      for (char c : text) {
        if (c == '\n')
          outText += "\\n";
        else if (c == '\t')
          outText += "\\t";
        else
          outText += c;
      }
      return outText;
    };
    if (havePrefs) {
      for (const tw::PrefEntry& e : prefs.Entries()) {
        out << "prefs\t" << e.key << "\t" << tw::PrefKindName(e.kind) << "\t" << escape(e.value) << "\n";
      }
    }
    if (haveSave) {
      for (const tw::SaveEntry& e : save.Entries()) {
        out << "save\t" << e.key << "\t" << tw::SaveKindName(e.kind) << "\t" << escape(e.value) << "\n";
      }
    }
    return 0;
  }

  const std::string& key = cmd[2];
  if (havePrefs) {
    for (const tw::PrefEntry& e : prefs.Entries()) {
      if (e.key == key) {
        out << e.value << "\n";
        return 0;
      }
    }
  }
  if (haveSave) {
    if (auto e = save.Entry(key)) {
      out << e->value << "\n";
      return 0;
    }
  }
  err << "tidewater: no entry '" << key << "' in " << folder.string() << "\n";
  return 1;
}

}  // namespace tidewater::app
