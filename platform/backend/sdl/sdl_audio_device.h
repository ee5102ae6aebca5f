#pragma once
// The AudioDevice of the SDL backend: float stereo at 44.1 kHz, pulled from the mixer by SDL's
// audio thread. Without an audio device (none present, or SDL_AUDIODRIVER=dummy where that fails)
// it logs one line and stays closed; the mixer then keeps time itself and the game runs silent.

#include <cstdint>
#include <mutex>

#include "platform/audio/audio_device.h"

namespace tw {

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  /// Initialises SDL's audio subsystem and opens the default output; false (logged) without one.
  bool Open(AudioMixer& mixer) override;
  /// Stops the callback (SDL waits for a running one to return) and releases the output.
  void Close() override;
  bool PullsOnItsOwn() const override { return deviceId_ != 0; }
  /// Pausing stops SDL pulling, so voices hold their place until focus returns.
  void SetPaused(bool paused) override;

  /// The rate SDL granted (44100 unless the driver insisted otherwise; the mixer assumes 44100).
  int ObtainedRate() const { return obtainedRate_; }

 private:
  static void Callback(void* self, uint8_t* stream, int length);

  std::mutex mutex_;  // guards mixer_ against Close racing the callback
  AudioMixer* mixer_ = nullptr;
  uint32_t deviceId_ = 0;
  int obtainedRate_ = 0;
  bool ownsSubsystem_ = false;
};

}  // namespace tw
