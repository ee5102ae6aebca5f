#pragma once
// Runs an AnimatorController on its object: keeps the parameter values, plays the current state's
// clip in scaled time (time scale 0 freezes it), takes the first transition whose conditions hold,
// raises clip events on the object's AnimationEventReceiver components and tells state-enter
// listeners. Clip tracks name children of this object (see procedural_clips.h for the rig).

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/pose_rig.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tw {

class Animator : public Component {
 public:
  using EnterHandler = std::function<void(Animator&, std::string_view state)>;

  Animator() = default;
  Animator(const Animator& other);

  /// Installs the state machine: parameters take their defaults and the default state becomes
  /// current at once; its enter hooks run on the next frame, so listeners added in Start hear it.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  /// Parameter access. An unknown name or a kind mismatch logs one line (once per name) and is
  /// ignored; getters then answer false or 0.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  int GetInt(std::string_view name) const;

  /// Makes `state` current now at `normalizedTime`, with no cross-fade, and runs its enter hooks.
  /// An unknown state logs one line and changes nothing. Safe to call from an event receiver: the
  /// rest of the old state's events of this frame are dropped.
  void Play(std::string_view state, float normalizedTime = 0.0f);

  /// Name of the current state (empty before a controller is set).
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const { return current_ >= 0 && CurrentStateName() == state; }
  /// Time in the current state in clip lengths: 0.5 is half-way through; looping states go past 1.
  float NormalizedTime() const { return static_cast<float>(normalizedTime_); }
  bool IsInTransition() const { return fadeFrom_ >= 0; }

  /// Playback rate on top of each state's own speed and the time scale.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

  /// Runs `handler` whenever `state` is entered (an empty name: any state). Handlers run after the
  /// StateEnterListener components of the object.
  CallbackId AddStateEnterListener(std::string state, EnterHandler handler);
  bool RemoveStateEnterListener(CallbackId id);

  /// Advances by `seconds` of animation time now (Update calls it with the scaled frame time).
  /// Exposed for tools and previews; do not call it from inside an event receiver.
  void Step(float seconds);

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Listener {
    CallbackId id;
    std::string state;
    EnterHandler handler;
  };

  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, double before, double after) const;
  void Enter(int state, float normalizedTime, float fadeSeconds);
  void RunEnterHooks();
  void ApplyPose();
  const AnimationClip* ClipOf(int state) const;
  double LengthOf(int state) const;
  int Parameter(std::string_view name, AnimatorParameterKind kind) const;
  void WarnOnce(std::string_view name, const char* why) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<int> values_;
  int current_ = -1;
  double normalizedTime_ = 0;
  uint64_t stateSerial_ = 0;  // bumped on every state change, so event loops notice a jump
  bool enterPending_ = false;
  int fadeFrom_ = -1;
  double fadeFromTime_ = 0;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  float speed_ = 1;
  PoseRig rig_;
  std::vector<Listener> listeners_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace tw
