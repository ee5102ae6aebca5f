/*
 * Builds the tables an Animator reads: parameters, states and transitions, each in the order
 * added. Entries are only appended, so an index found by name stays valid. Add all parameters
 * before handing the controller to an Animator, which sizes its value list once, in SetController.
 */
#include "platform/anim/animator_controller.h"

#include "platform/log/assert.h"

namespace tw {

AnimatorTransition& AnimatorTransition::When(std::string parameter, bool value) {
  conditions.push_back({std::move(parameter), value ? ConditionMode::If : ConditionMode::IfNot, 0});
  return *this;
}

AnimatorTransition& AnimatorTransition::When(std::string parameter, ConditionMode mode, int threshold) {
  conditions.push_back({std::move(parameter), mode, threshold});
  return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

AnimatorTransition& AnimatorTransition::CrossFade(float seconds) {
  duration = seconds;
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
  // Lookup returns the first match, so a second entry of the same name could never be reached. The
  // check has to precede the move that empties `name`.
  TW_ASSERT(ParameterIndex(name) < 0, "animator parameter declared twice");
  parameters_.push_back({std::move(name), AnimatorParameterKind::Bool, defaultValue ? 1 : 0});
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
  TW_ASSERT(ParameterIndex(name) < 0, "animator parameter declared twice");
  parameters_.push_back({std::move(name), AnimatorParameterKind::Int, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
  TW_ASSERT(StateIndex(name) < 0, "animator state declared twice");
  states_.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

void AnimatorController::SetDefaultState(std::string name) { defaultState_ = std::move(name); }

// The names are not checked here, so a transition may be added before its states. An unknown
// target is only noticed when an Animator tries the transition.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A default name that matches no state falls back to the first state without a warning.
int AnimatorController::DefaultStateIndex() const {
  if (states_.empty()) return -1;
  const int named = defaultState_.empty() ? -1 : StateIndex(defaultState_);
  return named >= 0 ? named : 0;
}

}  // namespace tw
