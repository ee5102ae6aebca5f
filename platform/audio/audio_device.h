#pragma once
// Where the mixed sound goes. A real-time device (SDL) pulls frames from AudioMixer::Mix on its own
// thread; a non-real-time one (headless recording) is handed each frame's worth by the mixer on the
// main thread. Either way the mixer owns the device and opens and closes it.

#include <string>

namespace tw {

class AudioMixer;

/// One start of a voice, as devices and tests see it.
struct AudioPlayRecord {
  std::string clip;  // the clip's name
  float volume = 1;  // after clamping
  double time = 0;   // unscaled engine seconds since start when Play was called
  bool loop = false;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  /// Called by the mixer when installed (main thread). A real-time device starts calling
  /// `mixer.Mix` from its thread; false (after one log line) when no output could be opened, and
  /// the game carries on silently.
  virtual bool Open(AudioMixer& mixer) = 0;
  /// Called before the device is dropped; once it returns, Mix is never called from its thread.
  virtual void Close() = 0;
  /// True while a device thread pulls frames by itself; otherwise the mixer renders each engine
  /// frame's share in its update and passes it to Consume.
  virtual bool PullsOnItsOwn() const = 0;
  /// Focus loss and return (main thread).
  virtual void SetPaused(bool /*paused*/) {}
  /// A voice started (main thread, inside the Play call).
  virtual void OnPlay(const AudioPlayRecord& /*record*/) {}
  /// Frames rendered for a non-real-time device: `frames` stereo frames, interleaved L R.
  virtual void Consume(const float* /*interleaved*/, int /*frames*/) {}
  /// Whether a non-real-time device looks at the mixed samples. When it does not, the mixer
  /// only moves its voices on (they end exactly when they would have) and calls Skip instead of
  /// Consume, so a run that nobody listens to mixes nothing.
  virtual bool WantsSamples() const { return true; }
  /// `frames` stereo frames passed without being mixed, because WantsSamples() was false.
  virtual void Skip(int /*frames*/) {}
};

}  // namespace tw
