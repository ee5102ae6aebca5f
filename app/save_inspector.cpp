#include "app/save_inspector.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/storage/data_dir.h"
#include "platform/storage/storage.h"

namespace tidewater::app {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

constexpr int kNoSuchEntry = 1;

}  // namespace

int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& cmd = options.command;
  const bool dump = cmd.size() == 2 && cmd[1] == "dump";
  const bool get = cmd.size() == 3 && cmd[1] == "get";
  if (!dump && !get) {
    err << "tidewater: usage: tidewater prefs dump | tidewater prefs get KEY [--data-dir DIR]\n";
    return ExitCode::kBadInput;
  }
  const std::filesystem::path folder = tw::DataDir::Choose(options.dataDir, Env("XDG_DATA_HOME"), Env("HOME"));
  if (folder.empty()) {
    err << "tidewater: no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR\n";
    return ExitCode::kCommandFailed;
  }
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
    err << "tidewater: the data folder " << folder.string() << " is not a folder\n";
    return ExitCode::kCommandFailed;
  }
  // The stores are opened before anything is printed: a store that cannot be read is one line,
  // never half a dump, and never an answer the unread store might contradict.
  tw::Storage storage;
  bool found = false;
  if (const tw::StorageResult opened = storage.OpenForReading(folder, found); !opened) {
    err << "tidewater: cannot read the saves: " << opened.Error() << "\n";
    return ExitCode::kCommandFailed;
  }
  const bool havePrefs = found;
  const bool haveSave = found;
  tw::PrefsStore& prefs = storage.Prefs();
  tw::SaveFile& save = storage.Save();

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
    return ExitCode::kOk;
  }

  const std::string& key = cmd[2];
  if (havePrefs) {
    for (const tw::PrefEntry& e : prefs.Entries()) {
      if (e.key == key) {
        out << e.value << "\n";
        return ExitCode::kOk;
      }
    }
  }
  if (haveSave) {
    if (auto e = save.Entry(key)) {
      out << e->value << "\n";
      return ExitCode::kOk;
    }
  }
  err << "tidewater: no entry '" << key << "' in " << folder.string() << "\n";
  return kNoSuchEntry;
}

}  // namespace tidewater::app
