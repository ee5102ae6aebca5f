/*
 * Turns an override or the environment into one absolute, writable folder path. Resolve reads the
 * two variables, Choose ranks the candidates without touching the disk, and Ensure creates and
 * tests the winner. If that folder is rejected the caller gets an error; the next candidate is not
 * tried.
 */
#include "platform/storage/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tw {
namespace {

// getenv returns null for an unset variable, and a string_view must not be built from null. Unset
// and empty therefore look the same to Choose.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path DataDir::Choose(std::string_view overridePath, std::string_view xdgDataHome,
                                      std::string_view home) {
  if (!overridePath.empty()) return std::filesystem::path(overridePath);
  if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / kAppFolder;
  }
  if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
  return {};
}

DataDirResult DataDir::Resolve(std::string_view overridePath) {
  const std::filesystem::path chosen = Choose(overridePath, Env("XDG_DATA_HOME"), Env("HOME"));
  if (chosen.empty()) {
    return DataDirResult::Failed("no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR");
  }
  return Ensure(chosen);
}

DataDirResult DataDir::Ensure(const std::filesystem::path& folder) {
  std::error_code ec;
  // Made absolute first, so a later change of working directory cannot alter which folder the
  // result means.
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (ec) return DataDirResult::Failed("data folder " + folder.string() + ": " + ec.message());
  std::filesystem::create_directories(absolute, ec);
  if (ec) return DataDirResult::Failed("cannot create data folder " + absolute.string() + ": " + ec.message());
  if (!std::filesystem::is_directory(absolute, ec)) {
    return DataDirResult::Failed("data folder " + absolute.string() + " exists but is not a folder");
  }
  // Found out now rather than at the first save, when the player has already made progress.
  if (::access(absolute.c_str(), W_OK | X_OK) != 0) {
    return DataDirResult::Failed("data folder " + absolute.string() + " is not writable: " + std::strerror(errno));
  }
  // Tidies the text only, without asking the disk: "/a/./b" becomes "/a/b".
  return DataDirResult::Found(absolute.lexically_normal());
}

}  // namespace tw
