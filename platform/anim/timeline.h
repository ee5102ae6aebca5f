#pragma once
// An authored sequence on its object: tracks of timed actions (objects switched on over a range,
// clips or moves over a range, callbacks at a time) and signal markers, played in scaled time.
// Signals reach the AnimationEventReceiver components of the timeline's object and of every bound
// signal target, like clip events. Tracks name their objects by Ref, so a destroyed target is
// skipped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/pose_rig.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace tw {

enum class TimelineWrap {
  None,  // at the end: evaluate the last moment, restore activation tracks, stop, raise `stopped`
  Hold,  // at the end: keep the last moment and keep playing until Stop
  Loop,  // at the end: start over; markers and callbacks fire once per pass
};

class Timeline : public Component {
 public:
  Timeline() = default;
  Timeline(const Timeline& other);

  float Duration() const { return duration_; }
  void SetDuration(float seconds);
  TimelineWrap Wrap() const { return wrap_; }
  void SetWrap(TimelineWrap wrap) { wrap_ = wrap; }
  /// Whether the timeline starts each time the component is enabled (off by default).
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool on) { playOnEnable_ = on; }

  /// `target` is active exactly while the time lies in [start, end); outside it, inactive. When
  /// playback stops, the target gets back the active state it had when Play began.
  void AddActivation(GameObject* target, float start, float end);
  /// Plays `clip` on `target`'s rig from `start` to `end`, the clip stretched over the range.
  void AddClip(GameObject* target, float start, float end, std::shared_ptr<const AnimationClip> clip);
  /// Moves `target`'s local position from `from` to `to` over [start, end], held at the ends.
  void AddLocalMove(GameObject* target, float start, float end, Vector3 from, Vector3 to,
                    CurveInterpolation interpolation = CurveInterpolation::Smooth);
  /// Calls `action` when playback passes `time` (once per pass).
  void AddCallback(float time, std::function<void()> action);
  /// Delivers `name` to the receivers when playback passes `time` (once per pass).
  void AddSignal(float time, std::string name);
  /// Also delivers signals to the receivers on `target` (the timeline's own object always hears them).
  void BindSignalTarget(GameObject* target);

  /// Starts from time 0 (restarts when already playing).
  void Play();
  /// Ends playback: activation tracks are restored, the time goes back to 0 and `stopped` is
  /// raised (only when it was playing).
  void Stop();
  bool IsPlaying() const { return playing_; }
  double Time() const { return time_; }

  /// Raised when playback ends, by Stop or by reaching the end with TimelineWrap::None.
  CallbackList<Timeline&> stopped;
  /// Raised for every signal marker passed, after the receivers.
  CallbackList<std::string_view> signaled;

  /// Advances by `seconds` now (Update calls it with the scaled frame time).
  void Step(double seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Activation {
    Ref<GameObject> target;
    float start, end;
    bool activeBefore = false;
  };
  struct ClipTrack {
    Ref<GameObject> target;
    float start, end;
    std::shared_ptr<const AnimationClip> clip;
    std::shared_ptr<PoseRig> rig;  // shared by copies of the track list until Play rebinds
  };
  struct Move {
    Ref<GameObject> target;
    float start, end;
    Vector3 from, to;
    CurveInterpolation interpolation;
  };
  struct Marker {
    float time;
    std::string signal;            // empty for a callback
    std::function<void()> action;  // empty for a signal
  };

  void Evaluate(double time);
  /// Fires markers with times in (from, to]; false when a marker ended or restarted playback.
  bool FireMarkers(double from, double to);
  void RestoreActivations();
  void Finish();

  float duration_ = 1.0f;
  TimelineWrap wrap_ = TimelineWrap::None;
  bool playOnEnable_ = false;
  bool playing_ = false;
  double time_ = 0;
  uint64_t serial_ = 0;
  std::vector<Activation> activations_;
  std::vector<ClipTrack> clips_;
  std::vector<Move> moves_;
  std::vector<Marker> markers_;
  std::vector<Ref<GameObject>> signalTargets_;
};

}  // namespace tw
