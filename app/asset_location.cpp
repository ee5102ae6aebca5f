/*
 * Turns the command line, the environment and the program's own path into one data folder or one
 * line of error. ProcessAssetSearch only gathers candidates and LocateAssets only chooses among
 * them, so the choice can be tried with made-up paths. The file-system calls here take an
 * error_code, so a missing or unreadable path is a failed check rather than an exception.
 */
#include "app/asset_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tidewater::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "palette.json";

bool HoldsData(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kMarker, error);
}

fs::path Absolute(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // Normalising is textual and folds the ".." of the install path: /usr/bin/../share/tidewater
  // becomes /usr/share/tidewater.
  return (error ? path : absolute).lexically_normal();
}

// Whether `path` lies inside `folder`, both taken with their links resolved.
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path p = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path f = fs::weakly_canonical(folder, error);
  if (error || f.empty()) return false;
  // Compares whole path components, not text, so /work/build2/game is not inside /work/build
  // although the string starts with it.
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // the trailing "" of a folder written with a final '/'
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

// A folder the player named: it must hold the data, or the run stops with a line saying why.
AssetLocation Named(const std::string& origin, const std::string& folder) {
  std::error_code error;
  const fs::path path = Absolute(folder);
  if (!fs::is_directory(path, error)) return {"", "", origin + " names " + folder + ", which is not a folder"};
  if (!HoldsData(path)) {
    return {"", "", origin + " names " + folder + ", which holds no game data (no " + kMarker + ")"};
  }
  return {path.string(), path.string(), ""};
}

}  // namespace

AssetSearch ProcessAssetSearch(const Options& options) {
  AssetSearch search;
  search.flag = options.assetsDir;
  if (const char* variable = std::getenv("TIDEWATER_ASSETS")) search.variable = variable;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // On failure the path stays empty, and LocateAssets then skips both places that depend on it.
  if (!error) search.executable = executable.string();
  search.installed = TIDEWATER_INSTALLED_ASSETS;
  search.buildTree = TIDEWATER_BUILD_TREE;
  search.sourceAssets = TIDEWATER_SOURCE_ASSETS;
  return search;
}

AssetLocation LocateAssets(const AssetSearch& search) {
  if (!search.flag.empty()) return Named("--assets", search.flag);
  if (!search.variable.empty()) return Named("TIDEWATER_ASSETS", search.variable);

  std::vector<fs::path> looked;
  if (!search.executable.empty()) {
    const fs::path installed = Absolute(fs::path(search.executable).parent_path() / search.installed);
    // Tried before the build tree, so data at the install place wins even for a program still in
    // its build folder.
    if (HoldsData(installed)) return {installed.string(), installed.string(), ""};
    looked.push_back(installed);
    if (!search.buildTree.empty() && !search.sourceAssets.empty() && IsInside(search.executable, search.buildTree)) {
      const fs::path source = Absolute(search.sourceAssets);
      // Only here do the two folders differ: data from the source tree, baked files from the build
      // folder.
      if (HoldsData(source)) return {source.string(), Absolute(search.buildTree).string(), ""};
      looked.push_back(source);
    }
  }
  std::string places;
  for (const fs::path& place : looked) places += (places.empty() ? "" : ", ") + place.string();
  // Reached only with an empty executable path, since otherwise the install folder has been added
  // to the list.
  if (places.empty()) places = "nowhere: the program's own path is unknown";
  return {"", "",
          "no game data found (looked in " + places + "; --assets DIR or TIDEWATER_ASSETS names another folder)"};
}

}  // namespace tidewater::app
