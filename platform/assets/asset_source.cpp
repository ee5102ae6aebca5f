/*
 * Reads and lists data files below a root folder. Relative paths from callers go through
 * IsPlainPath before they are joined to a folder. Listings take one of two routes that give the
 * same form of path: filtering the manifest loaded at construction, or walking the disk on each
 * call and sorting the result. ForEachFile combines List and ReadText, so it works the same over
 * both.
 */
#include "platform/assets/asset_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/log.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending. An empty ending matches everything.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A folder argument may end in one '/'; "" and "/" alike mean the root.
std::string_view TrimFolder(std::string_view folder) {
  // Just one slash goes: "sounds//" becomes "sounds/", which IsPlainPath then refuses for its
  // empty last part.
  if (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

std::string Join(std::string_view folder, std::string_view name) {
  return folder.empty() ? std::string(name) : std::string(folder) + "/" + std::string(name);
}

std::vector<std::string> ParseManifest(std::string_view text, std::string_view source) {
  std::vector<std::string> files;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    // getline splits at '\n' and leaves the '\r' of a Windows line ending, which would otherwise
    // become part of the file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (!AssetSource::IsPlainPath(line)) {
      Log::Warning("Assets: ", source, " lists '", line, "', which is not a plain relative path; skipped");
      continue;
    }
    files.push_back(std::move(line));
  }
  // unique drops only neighbouring duplicates, so the sort has to come first. List and Files also
  // rely on this order, as they return manifest entries unsorted by themselves.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// Reads in one piece at the size the file has: baked files run to megabytes. Only regular files
// are read (a folder opens as a stream on Linux, with no sensible size).
bool ReadWholeFile(const fs::path& path, std::string& out) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // A file that shrank since its size was taken sets the end and fail bits but not the bad bit; it
  // is accepted and cut to the bytes really read. `out` changes only on success.
  if (in.bad()) return false;
  text.resize(static_cast<std::size_t>(in.gcount()));
  out = std::move(text);
  return true;
}

}  // namespace

AssetSource::AssetSource(std::string root) : root_(std::move(root)) {
  std::string text;
  const fs::path manifest = fs::path(root_) / kManifestName;
  // A manifest that exists but is empty still counts: listings are then empty instead of walking
  // the folder.
  if (ReadWholeFile(manifest, text)) manifest_ = ParseManifest(text, manifest.string());
}

AssetSource::AssetSource(std::string root, std::string_view manifestText)
    : root_(std::move(root)), manifest_(ParseManifest(manifestText, kManifestName)) {}

bool AssetSource::IsPlainPath(std::string_view path) {
  // A NUL is refused because system calls would take it as the end of the path and open a
  // different name.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  // The test is <= so that a trailing slash yields one more, empty part: "a/b/" gives "a", "b" and
  // "", and is refused. For "a/b" the start ends up at 4, past the size of 3, and the loop stops.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool AssetSource::ReadText(std::string_view relativePath, std::string& out) const {
  if (!IsPlainPath(relativePath)) {
    Log::Warning("Assets: refused to read '", relativePath, "': not a plain path inside the game's data");
    return false;
  }
  // Joined to an empty root, the path would be looked up in the process's working directory.
  if (root_.empty()) return false;
  return ReadWholeFile(fs::path(root_) / relativePath, out);
}

MappedFile AssetSource::MapBaked(std::string_view name) const {
  if (!IsPlainPath(name)) {
    Log::Warning("Assets: refused to read baked '", name, "': not a plain path inside the baked data");
    return {};
  }
  // Tests the baked folder, not root_, so a source without a root can still map files once
  // SetBakedRoot has named a folder.
  if (BakedRoot().empty()) return {};
  return MappedFile((fs::path(BakedRoot()) / name).string());
}

std::vector<std::string> AssetSource::List(std::string_view folder, std::string_view extension) const {
  folder = TrimFolder(folder);
  std::vector<std::string> found;
  if (!folder.empty() && !IsPlainPath(folder)) {
    Log::Warning("Assets: refused to list '", folder, "': not a plain path inside the game's data");
    return found;
  }
  if (manifest_) {
    // The slash keeps the folder "sound" from matching "sounds/click.json".
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const std::string& file : *manifest_) {
      if (file.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string_view name = std::string_view(file).substr(prefix.size());
      // A slash left in the name means a deeper folder: listing "sounds" skips
      // "sounds/ui/tap.json".
      if (name.find('/') == std::string_view::npos && EndsWith(name, extension)) found.push_back(file);
    }
    return found;
  }
  if (root_.empty()) return found;
  std::error_code error;
  // A missing folder sets the error code instead of throwing, so the loop does not run and the
  // listing is empty.
  for (fs::directory_iterator it(fs::path(root_) / folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(error) && EndsWith(name, extension) && !(folder.empty() && name == kManifestName)) {
      found.push_back(Join(folder, name));
    }
  }
  // Directory order is unspecified; sorting gives the order the manifest route has.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> AssetSource::Files() const {
  if (manifest_) return *manifest_;
  std::vector<std::string> files;
  if (root_.empty()) return files;
  std::error_code error;
  const fs::path root(root_);
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    // generic_string uses '/' on every platform, as manifest paths do.
    std::string path = it->path().lexically_relative(root).generic_string();
    // Compares the whole relative path, so a file of the same name in a subfolder is kept.
    if (path != kManifestName) files.push_back(std::move(path));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t AssetSource::ForEachFile(
    std::string_view folder, std::string_view extension, std::string_view owner,
    const std::function<void(const std::string& path, std::string_view text)>& each) const {
  const std::vector<std::string> files = List(folder, extension);
  for (const std::string& file : files) {
    std::string text;
    if (!ReadText(file, text)) {
      Log::Warning(owner, ": cannot read ", file, " under ", root_);
      continue;
    }
    each(file, text);
  }
  // Counts unreadable files too, so a caller can compare it with the number of calls to `each`.
  return files.size();
}

}  // namespace tw
