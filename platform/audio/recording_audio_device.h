#pragma once
// The headless audio device: nothing is heard, but every play is recorded (clip, volume, time) for
// tests and the headless driver. The mixed frames are asked for, kept and measured only on
// request (KeepFrames); otherwise the mixer just moves its voices on, and only their time counts.

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"

namespace tw {

class RecordingAudioDevice : public AudioDevice {
 public:
  bool Open(AudioMixer& /*mixer*/) override { return true; }
  void Close() override {}
  bool PullsOnItsOwn() const override { return false; }
  void SetPaused(bool paused) override;
  void OnPlay(const AudioPlayRecord& record) override;
  void Consume(const float* interleaved, int frames) override;
  bool WantsSamples() const override;
  void Skip(int frames) override;

  /// Every play since the start or the last Clear, in order.
  std::vector<AudioPlayRecord> Plays() const;
  /// Plays of the clip called `clip`.
  int PlayCount(std::string_view clip) const;
  void Clear();

  /// Has the sound mixed and kept from now on (off by default: nobody listens, and a long run
  /// would grow without bound).
  void KeepFrames(bool keep);
  /// The kept frames, interleaved stereo.
  std::vector<float> Frames() const;
  /// Largest absolute sample mixed while frames were kept, since the last Clear.
  float Peak() const;
  /// Seconds of sound that passed since the last Clear, mixed or not.
  double RenderedSeconds() const;
  bool Paused() const;

 private:
  mutable std::mutex mutex_;
  std::vector<AudioPlayRecord> plays_;
  std::vector<float> frames_;
  bool keep_ = false;
  bool paused_ = false;
  float peak_ = 0;
  long long renderedFrames_ = 0;
};

}  // namespace tw
