#pragma once
// A sound the mixer can play: mono 16-bit samples at the mixer's rate, with a name for logs and
// recordings. Sixteen bits are all a speaker is given anyway and take half the memory of floats.
// Clips are shared immutably (std::shared_ptr<const AudioClip>), so the audio thread can keep
// reading one while the game drops its last reference.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

struct AudioClip {
  static constexpr int kSampleRate = 44100;
  /// Full scale of a stored sample: pcm / kFullScale is the sample, in [-1, 1).
  static constexpr float kFullScale = 32768.0f;

  std::string name;
  std::vector<int16_t> pcm;  // mono
  /// Whether the clip was made to loop seamlessly (a hint; the source decides whether it loops).
  bool loopable = false;

  std::size_t Frames() const { return pcm.size(); }
  double Duration() const { return static_cast<double>(pcm.size()) / kSampleRate; }
  /// Sample `i`, in [-1, 1).
  float Sample(std::size_t i) const { return static_cast<float>(pcm[i]) / kFullScale; }
  /// Every sample, in [-1, 1) (a copy: for tools and checks, not for the mixer).
  std::vector<float> Samples() const {
    std::vector<float> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = Sample(i);
    return out;
  }
  /// The stored sample nearest `sample`; past full scale it is the loudest one (NaN reads as silence).
  static int16_t ToPcm(float sample) {
    if (!(sample == sample)) return 0;
    return static_cast<int16_t>(std::clamp(std::lround(std::clamp(sample, -1.0f, 1.0f) * kFullScale), -32768L, 32767L));
  }
  /// Replaces the samples with `samples` (nominally in [-1, 1]) stored to the nearest step.
  void SetSamples(const std::vector<float>& samples) {
    pcm.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = ToPcm(samples[i]);
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tw
