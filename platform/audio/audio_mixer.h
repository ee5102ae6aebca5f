#pragma once
// Mixes every playing voice into stereo float frames at 44.1 kHz for the installed AudioDevice.
// An engine system (Engine::Current().System<AudioMixer>()); AudioSource components start and stop
// voices through it. Voice calls come from the main thread; Mix may run on the device's audio
// thread, so both sides share one mutex, held only for O(voices) work or one buffer's mix.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"

namespace tw {

class AudioMixer : public EngineSystem {
 public:
  static constexpr int kSampleRate = AudioClip::kSampleRate;
  static constexpr int kChannels = 2;
  using VoiceId = uint64_t;  // 0 is never a voice

  AudioMixer() = default;
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// After the scene's update, so sounds started this frame already advance with it.
  int Order() const override { return 1000; }
  /// Without a real-time device, renders this frame's share of unscaled time and hands it to the
  /// device; with no device, or one that does not want the samples, it only advances the voices
  /// by that share, so voices end on time in headless runs too.
  void Update() override;

  /// Closes the current device and opens `device` (nullptr: none). Main thread only.
  void SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice* Device() const { return device_.get(); }

  /// Pausing (focus loss) silences every voice where it is; resuming carries on from there.
  void Pause(bool paused);
  bool IsPaused() const;
  /// Scales the whole mix; clamped to [0, 1].
  void SetMasterVolume(float volume);
  float MasterVolume() const;

  /// Starts `clip` from its beginning at `volume` (clamped to [0, 1]); 0 when `clip` is null or empty.
  VoiceId StartVoice(AudioClipPtr clip, float volume, bool loop);
  /// Ends the voice at once; unknown or finished ids are ignored.
  void StopVoice(VoiceId id);
  /// False once the voice was stopped or (not looping) reached the end of its clip.
  bool IsVoicePlaying(VoiceId id) const;
  void SetVoiceVolume(VoiceId id, float volume);
  void SetVoiceLoop(VoiceId id, bool loop);
  /// Seconds into its clip the voice has played (0 for unknown voices).
  double VoiceTime(VoiceId id) const;
  int PlayingVoiceCount() const;

  /// Writes `frames` interleaved stereo frames of the mix (silence while paused) and advances the
  /// voices. Called by devices, from any thread; never from inside a voice call.
  void Mix(float* out, int frames);
  /// Advances the voices by `frames` exactly as Mix would, without mixing them (nothing while
  /// paused). Same threading as Mix.
  void Advance(int frames);

  /// The limiter applied to every mixed sample: unchanged below 0.8, then bending smoothly
  /// towards (never past) 1.
  static float SoftLimit(float sample);

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    float volume;
    bool loop;
    std::size_t position;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  /// Ends the voices that played to the end without looping; the mutex must be held.
  void DropFinished();

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool paused_ = false;
  float masterVolume_ = 1;

  std::unique_ptr<AudioDevice> device_;  // touched on the main thread only
  bool devicePulls_ = false;
  double pendingFrames_ = 0;  // fraction of a frame carried between engine frames
  std::vector<float> scratch_;
};

}  // namespace tw
