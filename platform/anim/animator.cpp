/*
 * Runs a shared AnimatorController on one object. Each frame Update passes the frame time to Step,
 * which runs pending enter hooks, advances the state clock, delivers the clip events it crossed,
 * tries the transitions and writes the pose through the rig. Play and transitions both change
 * state through Enter, which only records the change; RunEnterHooks then tells the listeners. A
 * hook or event receiver may change the state again, so the loops that call out compare
 * stateSerial_ with a saved copy and stop once it differs.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {
// CurrentStateName returns a reference, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;
// A state without a clip still needs a length for its normalised time and exit times.
constexpr double kEmptyStateLength = 1.0;
}  // namespace

// The copy starts the same state from time 0 with no fade, and its enter hooks run again on its
// first advancing Step. Handlers and the rig are not copied: the rig must look up the new object's
// own children.
Animator::Animator(const Animator& other)
    : Component(other),
      controller_(other.controller_),
      values_(other.values_),
      current_(other.current_),
      enterPending_(other.current_ >= 0),
      speed_(other.speed_) {}

void Animator::Awake() { rig_.Bind(&GetGameObject()); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  current_ = -1;
  fadeFrom_ = -1;
  normalizedTime_ = 0;
  // Stops an event or hook loop that is running while its receiver swaps the controller.
  ++stateSerial_;
  // Must come before Bind, which forgets the rest poses; otherwise the next lookup would record a
  // half-animated pose as the rest.
  rig_.RestoreRest();
  rig_.Bind(&GetGameObject());
  if (!controller_) return;
  // values_ runs parallel to Parameters(), so a parameter's index serves for both.
  for (const AnimatorParameter& p : controller_->Parameters()) values_.push_back(p.defaultValue);
  current_ = controller_->DefaultStateIndex();
  enterPending_ = current_ >= 0;
}

// Keyed by name alone: after one warning about a name, a second problem with the same name stays
// silent. Transition targets share this set.
void Animator::WarnOnce(std::string_view name, const char* why) const {
  if (warned_.find(name) != warned_.end()) return;
  warned_.emplace(name);
  Log::Warning("Animator on '", GetGameObject().Name(), "': parameter '", name, "' ", why, "; ignored");
}

// Returns an index valid in values_, or -1 after warning, so callers only have to check the sign.
// Without a controller every name counts as missing.
int Animator::Parameter(std::string_view name, AnimatorParameterKind kind) const {
  const int index = controller_ ? controller_->ParameterIndex(name) : -1;
  if (index < 0) {
    WarnOnce(name, "does not exist");
    return -1;
  }
  if (controller_->Parameters()[static_cast<std::size_t>(index)].kind != kind) {
    WarnOnce(name, "is of another kind");
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = Parameter(name, AnimatorParameterKind::Bool);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterKind::Bool);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

void Animator::SetInt(std::string_view name, int value) {
  const int i = Parameter(name, AnimatorParameterKind::Int);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

int Animator::GetInt(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterKind::Int);
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}

const std::string& Animator::CurrentStateName() const {
  if (!controller_ || current_ < 0) return kNoState;
  return controller_->States()[static_cast<std::size_t>(current_)].name;
}

const AnimationClip* Animator::ClipOf(int state) const {
  return controller_->States()[static_cast<std::size_t>(state)].clip.get();
}

double Animator::LengthOf(int state) const {
  const AnimationClip* clip = ClipOf(state);
  return clip ? clip->Duration() : kEmptyStateLength;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = controller_ ? controller_->StateIndex(state) : -1;
  if (index < 0) {
    Log::Warning("Animator on '", GetGameObject().Name(), "' has no state '", state, "'");
    return;
  }
  Enter(index, normalizedTime, 0.0f);
  // Hooks go before the pose, so if one of them changes the state, the pose written is that of the
  // final state.
  RunEnterHooks();
  ApplyPose();
}

// Does not call hooks or write the pose; the caller does both. Only one fade source is kept: when
// a fade from A to B is cut short by a fade to C, B becomes the source and A drops out at once.
void Animator::Enter(int state, float normalizedTime, float fadeSeconds) {
  if (fadeSeconds > 0 && current_ >= 0) {
    fadeFrom_ = current_;
    fadeFromTime_ = normalizedTime_;
    fadeElapsed_ = 0;
    fadeDuration_ = fadeSeconds;
  } else {
    fadeFrom_ = -1;
  }
  current_ = state;
  normalizedTime_ = normalizedTime;
  ++stateSerial_;
  enterPending_ = true;
}

void Animator::RunEnterHooks() {
  if (!enterPending_ || current_ < 0) return;
  // Cleared before calling out, so a hook that re-enters this method does not announce the same
  // entry twice; Enter sets it again for a new state.
  enterPending_ = false;
  const uint64_t serial = stateSerial_;
  const std::string state = CurrentStateName();  // a hook may change the state
  for (Component* c : GetGameObject().GetComponents<Component>()) {
    auto* listener = dynamic_cast<StateEnterListener*>(c);
    if (listener && c->Enabled()) listener->OnStateEnter(*this, state);
    // A hook that called Play has already had the new state announced inside that call, so the
    // remaining listeners must not hear of the old one.
    if (serial != stateSerial_) return;
  }
  // Iterates over a copy because a handler may add or remove listeners; such a change takes effect
  // from the next entry.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners) {
    if (l.state.empty() || l.state == state) l.handler(*this, state);
    if (serial != stateSerial_) return;
  }
}

CallbackId Animator::AddStateEnterListener(std::string state, EnterHandler handler) {
  const CallbackId id = detail::CallbackCore::NextId();
  listeners_.push_back({id, std::move(state), std::move(handler)});
  return id;
}

bool Animator::RemoveStateEnterListener(CallbackId id) {
  return std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }) > 0;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const bool isBool = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
    const int i = Parameter(c.parameter, isBool ? AnimatorParameterKind::Bool : AnimatorParameterKind::Int);
    // A missing or mistyped parameter blocks the transition, even for IfNot. An empty condition
    // list passes.
    if (i < 0) return false;
    const int v = values_[static_cast<std::size_t>(i)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEquals:
        ok = v != c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double before, double after) const {
  if (!t.hasExitTime) return true;
  const AnimationClip* clip = ClipOf(current_);
  // Without looping, the exit stays open once passed, so a condition that becomes true later can
  // still fire.
  if (!clip || !clip->Loop()) return after >= t.exitTime;
  // A looping state offers its exit once per loop, at the moment that loop passes the exit time.
  const double e = t.exitTime;
  // Counts how often the exit time has been passed. With e = 0.75, a step from 1.5 to 1.8 goes
  // from floor(0.75) = 0 to floor(1.05) = 1 and fires; the next, from 1.8 to 1.9, stays at 1 and
  // does not.
  const double loopsAfter = std::floor(after - e);
  // The >= 0 test matters for exit times above 1: with e = 1.5, a step from 0.4 to 0.6 rises from
  // -2 to -1 although the exit is still ahead.
  return loopsAfter >= 0 && loopsAfter > std::floor(before - e);
}

void Animator::Update() { Step(Time::DeltaTime()); }

void Animator::Step(float seconds) {
  if (!controller_ || current_ < 0) return;
  const double dt = static_cast<double>(seconds) * speed_;
  // Written as a negation so that NaN is rejected too. A frozen frame runs no hooks, events, fades
  // or transitions.
  if (!(dt > 0)) return;
  RunEnterHooks();
  // A hook may have removed the controller or installed one without states.
  if (current_ < 0) return;

  const AnimatorState& state = controller_->States()[static_cast<std::size_t>(current_)];
  const double length = LengthOf(current_);
  const double before = normalizedTime_;
  // Normalised time is never wrapped here: 0.03 s at state speed 2 in a 1.5 s clip adds 0.04.
  const double after = before + dt * state.speed / length;
  normalizedTime_ = after;
  if (fadeFrom_ >= 0) {
    const AnimatorState& from = controller_->States()[static_cast<std::size_t>(fadeFrom_)];
    // The outgoing state keeps moving at its own speed while it fades. The fade itself counts dt,
    // so the animator's speed scales it but a state's speed does not.
    fadeFromTime_ += dt * from.speed / LengthOf(fadeFrom_);
    fadeElapsed_ += static_cast<float>(dt);
    if (fadeElapsed_ >= fadeDuration_) fadeFrom_ = -1;
  }

  const uint64_t serial = stateSerial_;
  if (const AnimationClip* clip = ClipOf(current_)) {
    // Collected first: a receiver may play another state, which ends this state's events.
    std::vector<std::string> names;
    clip->ForEachEventIn(before * length, after * length, [&](const AnimationEvent& e) { names.push_back(e.name); });
    for (const std::string& name : names) {
      DeliverAnimationEvent(GetGameObject(), name);
      if (serial != stateSerial_) break;
    }
  }

  // After a jump, `state`, `before` and `after` describe a state that is no longer current, so no
  // transition may be judged by them.
  if (serial == stateSerial_) {
    for (const AnimatorTransition& t : controller_->Transitions()) {
      const bool any = t.from == AnimatorController::kAnyState;
      if (!any && t.from != state.name) continue;
      const int target = controller_->StateIndex(t.to);
      if (target < 0) {
        WarnOnce(t.to, "names no state as a transition target");
        continue;
      }
      // Without this, an any-state transition whose conditions stay true would restart its target
      // on every step.
      if (any && target == current_ && !t.canTransitionToSelf) continue;
      if (!any && !ExitTimeReached(t, before, after)) continue;
      if (!ConditionsHold(t)) continue;
      Enter(target, 0.0f, t.duration);
      RunEnterHooks();
      // At most one transition is taken per step, and the first match in list order wins. The new
      // state starts at 0; time left over from the old one is not carried across.
      break;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  if (!controller_ || current_ < 0) return;
  rig_.Begin();
  float weight = 1.0f;
  if (fadeFrom_ >= 0) {
    // The two weights add up to 1: 0.05 s into a 0.2 s fade the new clip gets 0.25 and the old one
    // 0.75. A state without a clip adds nothing, so fading to it eases towards the rest pose.
    weight = fadeDuration_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
    if (const AnimationClip* from = ClipOf(fadeFrom_))
      rig_.Accumulate(*from, fadeFromTime_ * from->Duration(), 1 - weight);
  }
  if (const AnimationClip* clip = ClipOf(current_)) rig_.Accumulate(*clip, normalizedTime_ * clip->Duration(), weight);
  rig_.Apply();
}

}  // namespace tw
