#pragma once
// A sound the mixer can play: mono float samples at the mixer's rate, with a name for logs and
// recordings. Clips are shared immutably (std::shared_ptr<const AudioClip>), so the audio thread can
// keep reading one while the game drops its last reference.

#include <memory>
#include <string>
#include <vector>

namespace tw {

struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  std::vector<float> samples;  // mono, nominally within [-1, 1]
  /// Whether the clip was made to loop seamlessly (a hint; the source decides whether it loops).
  bool loopable = false;

  double Duration() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tw
