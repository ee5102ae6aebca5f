#pragma once
// A component that plays one clip at a time through the engine's AudioMixer; add it to any object
// at run time. Playing again restarts the clip; disabling or destroying the component stops it.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace tw {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // A copy (of a template) takes the settings, not the sound the original is playing.
  AudioSource(const AudioSource& other)
      : Component(other), clip_(other.clip_), volume_(other.volume_), loop_(other.loop_) {}

  const AudioClipPtr& Clip() const { return clip_; }
  /// Takes effect at the next Play; the current sound keeps playing.
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float Volume() const { return volume_; }
  /// Clamped to [0, 1]; applies at once to the sound playing.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  /// Applies at once to the sound playing.
  void SetLoop(bool loop);

  /// Starts the clip from its beginning (stopping this source's current sound). Logs and does
  /// nothing without a clip or while the component is inactive.
  void Play();
  void Stop();
  /// True from Play until Stop or, when not looping, the end of the clip.
  bool IsPlaying() const;
  /// Seconds into the clip (0 when not playing).
  double PlaybackTime() const;

 protected:
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  static AudioMixer* Mixer();

  AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace tw
