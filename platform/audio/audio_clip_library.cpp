/*
 * Turns recipe files into immutable clips held by name, either by synthesising them or by reading
 * samples baked earlier. Both ways start in Load, which hashes the recipes, tries the baked file
 * under that hash if allowed, and falls back to AddRecipe for each text. Bake and LoadBaked write
 * and read the same field order, so a change to one needs the same change to the other and a new
 * kBakedVersion. Clips from either way end in Add, which keys a clip by its own name.
 */
#include "platform/audio/audio_clip_library.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>

#include "platform/assets/asset_source.h"
#include "platform/assets/baked_file.h"
#include "platform/audio/sound_synthesizer.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tw {

AudioClipLibrary::AudioClipLibrary() {
  AudioClip silence;
  silence.name = "silence";
  // 44100 / 20 is 2205 zero samples, 50 ms. The clip must not be empty, because
  // AudioMixer::StartVoice refuses an empty one. It stays outside clips_, so Names and Bake leave
  // it out.
  silence.pcm.assign(AudioClip::kSampleRate / 20, 0);
  silence_ = std::make_shared<const AudioClip>(std::move(silence));
}

bool AudioClipLibrary::LoadFolder(const AssetSource& assets, std::string_view folder) {
  return Load(assets, folder, /*takeBaked=*/true);
}

bool AudioClipLibrary::SynthesizeFolder(const AssetSource& assets, std::string_view folder) {
  return Load(assets, folder, /*takeBaked=*/false);
}

bool AudioClipLibrary::Load(const AssetSource& assets, std::string_view folder, bool takeBaked) {
  const BakeSources sources = BakeSources::Read(assets, folder, ".json", "AudioClipLibrary");
  sourceHash_ = sources.Hash();
  const auto load = [&](std::string_view file, std::string& problem) { return LoadBaked(file, sourceHash_, problem); };
  if (takeBaked && sources.listed > 0 &&
      LoadBakedFile(assets, std::string(folder) + std::string(kBakedExtension), "AudioClipLibrary",
                    "synthesising the sounds", load)) {
    return true;
  }
  for (const auto& [path, text] : sources.files) AddRecipe(text, std::filesystem::path(path).stem().string());
  return sources.listed > 0;
}

std::string AudioClipLibrary::Bake() const {
  BakedWriter out;
  out.U32(static_cast<uint32_t>(clips_.size()));
  for (const auto& [name, clip] : clips_) {
    out.String(clip->name);
    out.U8(clip->loopable ? 1 : 0);
    out.U64(clip->pcm.size());
    for (int16_t s : clip->pcm) {
      // Low byte first on any machine: -2 is 0xfffe and goes out as fe, ff.
      const auto bits = static_cast<uint16_t>(s);
      out.U8(static_cast<uint8_t>(bits & 0xff));
      out.U8(static_cast<uint8_t>(bits >> 8));
    }
  }
  return out.File(kBakedKind, kBakedVersion, sourceHash_);
}

bool AudioClipLibrary::LoadBaked(std::string_view file, uint64_t sourceHash, std::string& problem) {
  BakedReader in(file, kBakedKind, kBakedVersion, sourceHash);
  uint32_t count = 0;
  in.U32(count);
  // Clips gather here and reach clips_ only once the whole file has passed, so a refused file
  // leaves the library as it was.
  std::vector<AudioClip> clips;
  for (uint32_t i = 0; in.Ok() && i < count; ++i) {
    AudioClip clip;
    uint8_t loopable = 0;
    uint64_t size = 0;
    std::string_view bytes;
    // In the check after these reads, dividing the file size keeps the multiplication from
    // wrapping: a damaged size of 2^63 would otherwise come out as 0 bytes and pass.
    if (!in.String(clip.name) || !in.U8(loopable) || !in.U64(size)) break;
    // The size is checked against what the file holds before anything is allocated for it.
    if (size > file.size() / sizeof(int16_t) || !in.Bytes(size * sizeof(int16_t), bytes)) {
      in.Fail("a clip runs past the end");
      break;
    }
    clip.loopable = loopable != 0;
    clip.pcm.resize(size);
    if constexpr (std::endian::native == std::endian::little) {
      if (size > 0) std::memcpy(clip.pcm.data(), bytes.data(), bytes.size());
    } else {
      for (std::size_t s = 0; s < size; ++s) {
        const auto lo = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * s]));
        const auto hi = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * s + 1]));
        clip.pcm[s] = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
      }
    }
    clips.push_back(std::move(clip));
  }
  if (in.Ok() && !in.AtEnd()) in.Fail("it runs on past its last clip");
  if (!in.Ok()) {
    problem = in.Problem();
    return false;
  }
  for (AudioClip& clip : clips) Add(std::move(clip));
  return true;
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
  // Copied out first, since the clip is moved from in the same call that needs its name as the
  // key. Replacing an entry leaves holders of the old clip with their own reference.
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
