#pragma once
// Where the game's data is found at run time. The first of these that holds the data wins:
//   1. the folder given with --assets DIR,
//   2. the folder in the TIDEWATER_ASSETS environment variable,
//   3. <the program's folder>/../share/tidewater, where an install puts it,
//   4. the source tree's assets/, only for a program that runs from inside its own build tree
//      (an installed or copied program never reads the source tree).
// A folder holds the data when it has palette.json. A folder named by the flag or the variable
// that is missing or lacks it is an error rather than a reason to look further. The files the
// build bakes from the data lie in the data's folder, except for the source tree's data, whose
// are in the build folder.

#include <string>

#include "app/command_line.h"

namespace tidewater::app {

struct AssetSearch {
  std::string flag;          // --assets; "" when not given
  std::string variable;      // TIDEWATER_ASSETS; "" when unset or empty
  std::string executable;    // the running program's path; "" when it cannot be known
  std::string installed;     // the install folder, relative to the program's folder
  std::string buildTree;     // a developer build's build folder; "" for none
  std::string sourceAssets;  // a developer build's source-tree data
};

struct AssetLocation {
  std::string root;   // the folder found, absolute; "" when none was
  std::string baked;  // where the baked files are read: root, or the build folder for the source tree
  std::string error;  // one line saying what is wrong; "" when a folder was found
};

/// The search this process makes: the flag from `options`, the environment, /proc/self/exe and
/// the paths the build was configured with.
AssetSearch ProcessAssetSearch(const Options& options);
/// Applies the order above to `search`; touches nothing but the file system's metadata.
AssetLocation LocateAssets(const AssetSearch& search);

}  // namespace tidewater::app
