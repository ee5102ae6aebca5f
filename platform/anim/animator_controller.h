#pragma once
// The data of an animation state machine: parameters (bool or int), states (a clip and a speed)
// and transitions guarded by conditions on the parameters, optionally waiting for an exit time.
// Built once (in code or from designer data) and shared by every Animator that uses it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace tw {

enum class AnimatorParameterKind { Bool, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  int defaultValue = 0;  // bools: 0 or 1
};

enum class ConditionMode {
  If,         // bool parameter is true
  IfNot,      // bool parameter is false
  Equals,     // int parameter == threshold
  NotEquals,  // int parameter != threshold
  Greater,    // int parameter > threshold
  Less,       // int parameter < threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  int threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // a state name, or AnimatorController::kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: only the exit time guards it
  bool hasExitTime = false;                   // named source states only; any-state transitions ignore it
  float exitTime = 1.0f;                      // normalised time of the source state (for looping clips, of each loop)
  float duration = 0.0f;                      // cross-fade in seconds; 0 cuts at once
  bool canTransitionToSelf = false;           // any-state transitions only

  /// Adds a bool condition (true: If, false: IfNot).
  AnimatorTransition& When(std::string parameter, bool value);
  /// Adds an int condition.
  AnimatorTransition& When(std::string parameter, ConditionMode mode, int threshold);
  /// Makes the transition wait until the source state reaches `normalizedTime`.
  AnimatorTransition& ExitTime(float normalizedTime);
  AnimatorTransition& CrossFade(float seconds);
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds the rest pose, lasting 1 s
  float speed = 1.0f;
};

class AnimatorController {
 public:
  static constexpr std::string_view kAnyState = "Any State";

  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  AnimatorController& AddInt(std::string name, int defaultValue = 0);
  /// Adds a state; the first state added is the default one unless SetDefaultState names another.
  AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  void SetDefaultState(std::string name);
  /// Adds a transition and returns it for its conditions. Transitions are tried in the order added,
  /// any-state ones before those of the current state. The returned reference is valid until the
  /// next AddTransition.
  AnimatorTransition& AddTransition(std::string from, std::string to);
  /// AddTransition from kAnyState: tried in every state (but not into itself unless allowed).
  AnimatorTransition& AddAnyStateTransition(std::string to) {
    return AddTransition(std::string(kAnyState), std::move(to));
  }

  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  /// Index of the named state or parameter, or -1.
  int StateIndex(std::string_view name) const;
  int ParameterIndex(std::string_view name) const;
  /// Index of the default state, or -1 when there are no states.
  int DefaultStateIndex() const;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;
};

}  // namespace tw
