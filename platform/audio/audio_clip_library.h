#pragma once
// The game's sounds by name: every recipe in a folder (assets/sounds/*.json) synthesised once at
// start. A missing name logs once and answers a short silent clip, so callers never hold null.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace tw {

class AssetSource;

class AudioClipLibrary {
 public:
  AudioClipLibrary();

  /// Synthesises every *.json recipe in `folder` of `assets` (name: its "name", else the file name
  /// without extension). Bad files log a line and are skipped; false when the folder holds none.
  [[nodiscard]] bool LoadFolder(const AssetSource& assets, std::string_view folder);
  /// Synthesises one recipe given as JSON text; false (logged) when the text is not valid JSON.
  bool AddRecipe(std::string_view jsonText, std::string_view fallbackName);
  /// Adds or replaces a ready clip.
  void Add(AudioClip clip);

  /// The clip called `name`, or (logged once per name) a short silence.
  AudioClipPtr Get(std::string_view name) const;
  bool Contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  /// Clip names in alphabetical order.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  AudioClipPtr silence_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace tw
