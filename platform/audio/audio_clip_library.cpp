#include "platform/audio/audio_clip_library.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/asset_source.h"
#include "platform/audio/sound_synthesizer.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tw {

AudioClipLibrary::AudioClipLibrary() {
  AudioClip silence;
  silence.name = "silence";
  silence.samples.assign(AudioClip::kSampleRate / 20, 0.0f);
  silence_ = std::make_shared<const AudioClip>(std::move(silence));
}

bool AudioClipLibrary::LoadFolder(const AssetSource& assets, std::string_view folder) {
  return assets.ForEachFile(folder, ".json", "AudioClipLibrary",
                            [this](const std::string& file, std::string_view text) {
                              AddRecipe(text, std::filesystem::path(file).stem().string());
                            }) > 0;
}

bool AudioClipLibrary::AddRecipe(std::string_view jsonText, std::string_view fallbackName) {
  const JsonParseResult parsed = ParseJson(jsonText);
  if (!parsed.Ok()) {
    Log::Warning("AudioClipLibrary: recipe ", fallbackName, ": ", parsed.error);
    return false;
  }
  Add(SynthesizeSound(parsed.value, fallbackName));
  return true;
}

void AudioClipLibrary::Add(AudioClip clip) {
  std::string name = clip.name;
  clips_.insert_or_assign(std::move(name), std::make_shared<const AudioClip>(std::move(clip)));
}

AudioClipPtr AudioClipLibrary::Get(std::string_view name) const {
  const auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (warned_.insert(std::string(name)).second)
    Log::Warning("AudioClipLibrary: no sound named '", name, "'; playing silence");
  return silence_;
}

std::vector<std::string> AudioClipLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : clips_) names.push_back(entry.first);
  return names;
}

}  // namespace tw
