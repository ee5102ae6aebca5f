#pragma once
// Where the game's data files are read from: one root folder, addressed by '/'-separated paths
// relative to it ("sounds/click.json"). Every loader reads and lists through this, so the root can
// be a source tree, an installed share folder or a phone's packaged files alike.
//
// Listings come from the root's file manifest (assets.manifest, one relative path a line) when
// the root has one, and from a walk of the folder otherwise. Installed and packaged trees carry a
// manifest written at build time; a source tree has none, so a file a developer adds shows up
// without a rebuild. A path that is absolute, climbs out of the root with "..", or is not plain
// (empty parts, ".", backslashes) is refused with one log line.
//
// Files the build bakes from the data (baked_file.h) are read from a second folder, the root
// itself unless told otherwise: an installed tree holds them beside its manifest, while a program
// run from its build tree reads the source tree's data and its build folder's baked files.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/mapped_file.h"

namespace tw {

class AssetSource {
 public:
  static constexpr std::string_view kManifestName = "assets.manifest";

  /// A source with no root: every read fails and every listing is empty.
  AssetSource() = default;
  /// Reads under `root`; listings use root/assets.manifest when it exists.
  explicit AssetSource(std::string root);
  /// Reads under `root`; listings use `manifestText` (the manifest's format) whatever the root holds.
  AssetSource(std::string root, std::string_view manifestText);

  const std::string& Root() const { return root_; }
  /// Where MapBaked looks: the root unless SetBakedRoot named another folder.
  const std::string& BakedRoot() const { return bakedRoot_.empty() ? root_ : bakedRoot_; }
  /// Makes MapBaked look in `folder` ("" restores the root).
  void SetBakedRoot(std::string folder) { bakedRoot_ = std::move(folder); }
  bool UsesManifest() const { return manifest_.has_value(); }

  /// Reads the whole file at `relativePath`. False when the path is refused (logged) or the file
  /// cannot be read (not logged: the caller says what is missing and what it falls back to).
  [[nodiscard]] bool ReadText(std::string_view relativePath, std::string& out) const;
  /// Maps the baked file `name` (a plain path) under BakedRoot(); not Ok() when the path is refused
  /// (logged) or the file cannot be read (not logged). Baked files are replaced, never rewritten
  /// in place, so a mapping stays whole.
  [[nodiscard]] MappedFile MapBaked(std::string_view name) const;
  /// The files directly in `folder` ("" is the root) whose names end in `extension` (e.g.
  /// ".json"; "" takes every file), as sorted paths relative to the root. Empty for a missing or
  /// refused folder.
  std::vector<std::string> List(std::string_view folder, std::string_view extension) const;
  /// Every file under the root except the manifest itself, sorted, as relative paths.
  std::vector<std::string> Files() const;
  /// Calls `each(path, text)` for every file List(folder, extension) names, in order; a file that
  /// cannot be read is logged under `owner` and skipped. Answers how many files were listed.
  std::size_t ForEachFile(std::string_view folder, std::string_view extension, std::string_view owner,
                          const std::function<void(const std::string& path, std::string_view text)>& each) const;

  /// Whether `relativePath` names a place inside the root (see the header's rule).
  static bool IsPlainPath(std::string_view relativePath);

 private:
  std::string root_;
  std::string bakedRoot_;
  std::optional<std::vector<std::string>> manifest_;  // sorted; unset: walk the folder
};

}  // namespace tw
