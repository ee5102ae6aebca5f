/*
 * Advances a clock in Update, writes the pose, then delivers the events passed and, at the end of
 * a one-off clip, raises `finished`. Play and Stop bump serial_, so a receiver that restarts or
 * stops playback ends the delivery loop of the old run.
 */
#include "platform/anim/clip_player.h"

#include <string>
#include <vector>

#include "platform/anim/animation_event_receiver.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"

namespace tw {

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Component(other), clip_(other.clip_), speed_(other.speed_), playOnEnable_(other.playOnEnable_) {}

void ClipPlayer::Awake() { rig_.Bind(&GetGameObject()); }

void ClipPlayer::OnEnable() {
  if (playOnEnable_ && clip_) Play();
}

// Unlike Stop, this leaves the children in the pose they last had.
void ClipPlayer::OnDisable() { playing_ = false; }

void ClipPlayer::Play(std::shared_ptr<const AnimationClip> clip) {
  clip_ = std::move(clip);
  Play();
}

void ClipPlayer::Play() {
  if (!clip_) {
    Log::Warning("Clip player on '", GetGameObject().Name(), "' has no clip to play");
    return;
  }
  // Covers a Play that arrives before Awake has bound the rig.
  if (!rig_.Root()) rig_.Bind(&GetGameObject());
  playing_ = true;
  time_ = 0;
  ++serial_;
  // Shows the first pose at once instead of waiting for the next Update.
  rig_.Begin();
  rig_.Accumulate(*clip_, 0);
  rig_.Apply();
}

void ClipPlayer::Stop() {
  playing_ = false;
  ++serial_;
  rig_.RestoreRest();
}

void ClipPlayer::Update() {
  if (!playing_ || !clip_) return;
  const double dt = static_cast<double>(tw::Time::DeltaTime()) * speed_;
  if (!(dt > 0)) return;
  const std::shared_ptr<const AnimationClip> clip = clip_;  // a receiver may swap the clip
  const double before = time_;
  double after = before + dt;
  const bool ends = !clip->Loop() && after >= clip->Duration();
  // The end of a one-off clip counts as reached, so an event placed exactly there fires.
  const double eventEnd = ends ? clip->Duration() + 1e-6 : after;
  // A 0.6 s clip at 0.58 s, stepped by 0.05 s, stops at 0.6 and not at 0.63.
  if (ends) after = clip->Duration();
  time_ = after;

  rig_.Begin();
  rig_.Accumulate(*clip, after);
  rig_.Apply();

  const uint64_t serial = serial_;
  std::vector<std::string> names;
  clip->ForEachEventIn(before, eventEnd, [&](const AnimationEvent& e) { names.push_back(e.name); });
  for (const std::string& name : names) {
    DeliverAnimationEvent(GetGameObject(), name);
    if (serial != serial_) return;
  }
  if (ends) {
    // Cleared before raising, so a handler that calls Play again is not undone.
    playing_ = false;
    finished.Raise(*this);
  }
}

}  // namespace tw
