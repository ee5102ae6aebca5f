#pragma once
// Plays one clip at a time on its object, for one-off animations (a hammer strike, a box opening)
// that need no state machine. Scaled time; events reach the object's AnimationEventReceivers.

#include <memory>

#include "platform/anim/animation_clip.h"
#include "platform/anim/pose_rig.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tw {

class ClipPlayer : public Component {
 public:
  ClipPlayer() = default;
  ClipPlayer(const ClipPlayer& other);

  /// The clip Play() (and playing on enable) uses.
  void SetClip(std::shared_ptr<const AnimationClip> clip) { clip_ = std::move(clip); }
  const AnimationClip* Clip() const { return clip_.get(); }
  /// Starts the set clip from its beginning (restarts it when playing). Without a clip, logs one line.
  void Play();
  /// Makes `clip` the set clip and starts it from its beginning.
  void Play(std::shared_ptr<const AnimationClip> clip);
  /// Ends playback and puts the animated children back in their rest pose; raises no event.
  void Stop();
  bool IsPlaying() const { return playing_; }
  /// Seconds played since the last Play (unwrapped for looping clips).
  double Time() const { return time_; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
  /// Whether the set clip starts each time the component is enabled (off by default).
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool on) { playOnEnable_ = on; }

  /// Raised when a non-looping clip has played to its end (the last pose is held). Not raised by Stop.
  CallbackList<ClipPlayer&> finished;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::shared_ptr<const AnimationClip> clip_;
  PoseRig rig_;
  double time_ = 0;
  float speed_ = 1;
  bool playing_ = false;
  bool playOnEnable_ = false;
  uint64_t serial_ = 0;
};

}  // namespace tw
