/*
 * Plays timed tracks against one clock. Step advances the clock, Evaluate puts the targets in the
 * state for that moment, and FireMarkers then runs the callbacks and signals just passed.
 * Switching an object or firing a marker can stop or restart this same timeline, so Play, Stop,
 * Finish and OnDisable each raise serial_, and Play, Step and FireMarkers compare it with the
 * value they began with before going on. Play records the active states and binds the rigs that
 * RestoreActivations later puts back.
 */
#include "platform/anim/timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_event_receiver.h"
#include "platform/core/game_object.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"

namespace tw {

// Playback state is left out: the copy starts stopped at time 0, with no listeners on stopped or
// signaled.
Timeline::Timeline(const Timeline& other)
    : Component(other),
      duration_(other.duration_),
      wrap_(other.wrap_),
      playOnEnable_(other.playOnEnable_),
      activations_(other.activations_),
      moves_(other.moves_),
      markers_(other.markers_),
      signalTargets_(other.signalTargets_) {
  // A copy animates the same targets, but keeps rest poses of its own.
  for (const ClipTrack& c : other.clips_)
    clips_.push_back({c.target, c.start, c.end, c.clip, std::make_shared<PoseRig>()});
}

void Timeline::SetDuration(float seconds) {
  // The negated test also refuses NaN, which fails every comparison. Step relies on a positive
  // duration: with zero, a looping pass would use up no time and its loop would not end.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Warning("Timeline on '", GetGameObject().Name(), "' given duration ", seconds, "; keeping ", duration_);
    return;
  }
  duration_ = seconds;
}

void Timeline::AddActivation(GameObject* target, float start, float end) {
  TW_ASSERT(target, "activation track without a target");
  activations_.push_back({target, start, end, target->ActiveSelf()});
}

void Timeline::AddClip(GameObject* target, float start, float end, std::shared_ptr<const AnimationClip> clip) {
  TW_ASSERT(target && clip, "clip track needs a target and a clip");
  clips_.push_back({target, start, end, std::move(clip), std::make_shared<PoseRig>()});
}

void Timeline::AddLocalMove(GameObject* target, float start, float end, Vector3 from, Vector3 to,
                            CurveInterpolation interpolation) {
  TW_ASSERT(target, "move track without a target");
  moves_.push_back({target, start, end, from, to, interpolation});
}

void Timeline::AddCallback(float time, std::function<void()> action) {
  TW_ASSERT(action, "timeline callback is empty");
  markers_.push_back({time, {}, std::move(action)});
  // The stable sort keeps markers with equal times in the order they were added, and FireMarkers
  // runs them in that order.
  std::stable_sort(markers_.begin(), markers_.end(), [](const Marker& a, const Marker& b) { return a.time < b.time; });
}

void Timeline::AddSignal(float time, std::string name) {
  markers_.push_back({time, std::move(name), {}});
  std::stable_sort(markers_.begin(), markers_.end(), [](const Marker& a, const Marker& b) { return a.time < b.time; });
}

void Timeline::BindSignalTarget(GameObject* target) {
  if (target) signalTargets_.emplace_back(target);
}

void Timeline::OnEnable() {
  if (playOnEnable_) Play();
}

void Timeline::OnDisable() {
  // Like a stop, but quiet: a deactivated sequence must not call back into the game.
  if (!playing_) return;
  // Cleared before the objects are switched back, so a nested Stop or OnDisable caused by
  // SetActive returns at once.
  playing_ = false;
  ++serial_;
  RestoreActivations();
  time_ = 0;
}

void Timeline::Play() {
  // On a restart the objects go back first; otherwise the loop below would record states this
  // sequence had set itself.
  if (playing_) RestoreActivations();
  for (Activation& a : activations_) {
    if (GameObject* t = a.target.Get()) a.activeBefore = t->ActiveSelf();
  }
  for (ClipTrack& c : clips_) c.rig->Bind(c.target.Get());
  playing_ = true;
  time_ = 0;
  ++serial_;
  // Kept so that a restart or stop caused by Evaluate leaves the markers at 0 to whichever call
  // took over. The range (-1, 0] is needed because the first Step fires from just after 0.
  const uint64_t serial = serial_;
  Evaluate(0);
  // Markers at time 0 belong to the start of the pass.
  if (serial == serial_) FireMarkers(-1, 0);
}

void Timeline::Stop() {
  if (!playing_) return;
  playing_ = false;
  ++serial_;
  RestoreActivations();
  time_ = 0;
  stopped.Raise(*this);
}

// Also returns the clip rigs to rest. Local moves are not undone: a moved target stays where the
// last Evaluate put it.
void Timeline::RestoreActivations() {
  for (const Activation& a : activations_) {
    if (GameObject* t = a.target.Get()) t->SetActive(a.activeBefore);
  }
  for (ClipTrack& c : clips_) c.rig->RestoreRest();
}

void Timeline::Update() { Step(tw::Time::DeltaTime()); }

// With duration 1, Loop and time 0.75, a step of 1.5 fires (0.75, 1], then the markers at 0, then
// all of (0, 1] and those at 0 again, and ends at time 0.25.
void Timeline::Step(double seconds) {
  if (!playing_ || !(seconds > 0)) return;
  const uint64_t serial = serial_;
  double remaining = seconds;
  // A long step may cross the end more than once when looping; each pass fires its markers.
  while (remaining > 0 && serial == serial_) {
    const double before = time_;
    const double after = before + remaining;
    if (after < duration_) {
      time_ = after;
      remaining = 0;
      Evaluate(time_);
      if (serial == serial_) FireMarkers(before, after);
      return;
    }
    remaining = after - duration_;
    time_ = duration_;
    Evaluate(duration_);
    if (serial != serial_ || !FireMarkers(before, duration_)) return;
    // The time stays at the duration, so later steps fire the empty range (duration, duration] and
    // no marker repeats.
    if (wrap_ == TimelineWrap::Hold) return;
    if (wrap_ == TimelineWrap::None) {
      Finish();
      return;
    }
    time_ = 0;
    Evaluate(0);
    // Markers at exactly 0 of the next pass: the end of this pass already fired those at duration.
    if (serial != serial_ || !FireMarkers(-1, 0)) return;
    if (remaining <= 0) return;
  }
}

// Unlike Stop, leaves time_ at the duration, so listeners of stopped read the end time.
void Timeline::Finish() {
  playing_ = false;
  ++serial_;
  RestoreActivations();
  stopped.Raise(*this);
}

bool Timeline::FireMarkers(double from, double to) {
  const uint64_t serial = serial_;
  // Copied: a callback may add markers or stop the timeline.
  const std::vector<Marker> markers = markers_;
  for (const Marker& m : markers) {
    // Open on the left, so a step that ends exactly on a marker fires it and the next step,
    // starting there, does not.
    if (!(m.time > from && m.time <= to)) continue;
    if (m.action) {
      m.action();
    } else {
      DeliverAnimationEvent(GetGameObject(), m.signal);
      for (const Ref<GameObject>& target : signalTargets_) {
        // The timeline's own object was served above; skipping it here keeps a signal from
        // reaching it twice when it is also bound.
        if (GameObject* t = target.Get(); t && t != &GetGameObject()) DeliverAnimationEvent(*t, m.signal);
      }
      signaled.Raise(m.signal);
    }
    if (serial != serial_) return false;
  }
  return true;
}

void Timeline::Evaluate(double time) {
  for (const Activation& a : activations_) {
    GameObject* t = a.target.Get();
    if (!t) continue;
    // Half-open, so of two tracks that meet at 2.0 just the later one is on at that moment.
    const bool on = time >= a.start && time < a.end;
    if (t->ActiveSelf() != on) t->SetActive(on);
  }
  for (ClipTrack& c : clips_) {
    if (!c.target) continue;
    // The floor avoids a division by zero when start equals end. For a range from 2 to 4, time 2.5
    // gives u = 0.25, which samples a 3 s clip at 0.75 s.
    const double span = std::max(1e-6, static_cast<double>(c.end - c.start));
    const double u = std::clamp((time - c.start) / span, 0.0, 1.0);
    c.rig->Begin();
    // Stretched onto the range; a looping clip plays one pass over it.
    const double d = c.clip->Duration();
    c.rig->Accumulate(*c.clip, c.clip->Loop() ? std::min(u, 0.999999) * d : u * d);
    c.rig->Apply();
  }
  // Each move writes its position even outside its range, so when two moves share a target, the
  // one added last decides.
  for (const Move& m : moves_) {
    GameObject* t = m.target.Get();
    if (!t) continue;
    const double span = std::max(1e-6, static_cast<double>(m.end - m.start));
    float u = static_cast<float>(std::clamp((time - m.start) / span, 0.0, 1.0));
    // Eases in and out while keeping 0 and 1 fixed: 0.25 becomes 0.0625 * 2.5 = 0.15625. Other
    // interpolation values move linearly.
    if (m.interpolation == CurveInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    t->GetTransform().SetLocalPosition(Vector3::LerpUnclamped(m.from, m.to, u));
  }
}

}  // namespace tw
