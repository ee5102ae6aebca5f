#pragma once
// Finds (and creates) the folder that holds the player's saves. Linux convention first; the
// command line's --data-dir wins so tests, bots and support can point the game anywhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

/// A resolved data folder, or why there is none.
class [[nodiscard]] DataDirResult {
 public:
  static DataDirResult Found(std::filesystem::path path) { return DataDirResult(std::move(path), {}); }
  static DataDirResult Failed(std::string error) { return DataDirResult({}, std::move(error)); }

  bool Ok() const { return error_.empty(); }
  explicit operator bool() const { return Ok(); }
  /// Absolute path of an existing, writable folder; empty when !Ok().
  const std::filesystem::path& Path() const { return path_; }
  /// Empty when Ok().
  const std::string& Error() const { return error_; }

 private:
  DataDirResult(std::filesystem::path path, std::string error) : path_(std::move(path)), error_(std::move(error)) {}
  std::filesystem::path path_;
  std::string error_;
};

class DataDir {
 public:
  static constexpr std::string_view kAppFolder = "tidewater";
  /// File names of the two stores inside the data folder.
  static constexpr std::string_view kPrefsFile = "prefs.sqlite";
  static constexpr std::string_view kSaveFile = "save.sqlite";

  /// Pure choice, no disk access: `overridePath` when not empty; else `xdgDataHome`/tidewater when
  /// it is absolute (a relative XDG_DATA_HOME is invalid and ignored); else `home`/.local/share/tidewater.
  /// Empty when none applies.
  static std::filesystem::path Choose(std::string_view overridePath, std::string_view xdgDataHome,
                                      std::string_view home);

  /// Chooses from the environment ($XDG_DATA_HOME, $HOME) and makes sure the folder exists and is writable.
  static DataDirResult Resolve(std::string_view overridePath = {});

  /// Creates `folder` (and its parents) if missing; fails when it is a file or cannot be written.
  static DataDirResult Ensure(const std::filesystem::path& folder);
};

}  // namespace tw
