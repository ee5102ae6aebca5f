#pragma once
// The game's sounds by name: every recipe in a folder (assets/sounds/*.json) synthesised once at
// start. A missing name logs once and answers a short silent clip, so callers never hold null.
//
// Synthesis takes a while, so the build bakes the clips (baked_file.h, "sounds.clips") and
// LoadFolder reads those when they were made from the very recipes in hand; the samples are the
// same to the bit either way.

#include <cstdint>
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

  /// Extension of baked clips: the ones for folder "sounds" are in "sounds.clips".
  static constexpr std::string_view kBakedExtension = ".clips";
  /// The kind and format version in the header of baked clips (baked_file.h).
  static constexpr std::string_view kBakedKind = "clips";
  static constexpr uint32_t kBakedVersion = 2;  // 2: 16-bit samples

  /// Adds the clip of every *.json recipe in `folder` of `assets` (name: its "name", else the file
  /// name without extension): read from the folder's baked clips when they match the recipes, else
  /// synthesised (one log line saying why the baked file was not used). Bad files log a line and
  /// are skipped; false when the folder holds none.
  [[nodiscard]] bool LoadFolder(const AssetSource& assets, std::string_view folder);
  /// As LoadFolder, but always synthesises: what the build bakes, and what baked clips must equal.
  [[nodiscard]] bool SynthesizeFolder(const AssetSource& assets, std::string_view folder);
  /// The baked file of every clip held, stamped with the hash of the last folder loaded.
  std::string Bake() const;
  /// Adds every clip of `file`, baked clips of recipes whose BakeSources hash is `sourceHash`.
  /// False when it does not match or is damaged: `problem` says why in a phrase and no clip is added.
  bool LoadBaked(std::string_view file, uint64_t sourceHash, std::string& problem);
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
  bool Load(const AssetSource& assets, std::string_view folder, bool takeBaked);

  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  uint64_t sourceHash_ = 0;
  AudioClipPtr silence_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace tw
