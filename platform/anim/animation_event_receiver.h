#pragma once
// How clip events and timeline signals reach game code: a component that also derives from one of
// these interfaces hears the names raised on its object.

#include <string_view>

namespace tw {

class GameObject;
class Animator;

/// Implemented by components that react to clip events ("Sprinkle", "StartShake", ...) and timeline
/// signals. Called from the player's update, on the main thread, in event order; the receiver may
/// change parameters, play states or destroy objects (destruction is deferred as always).
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(std::string_view name) = 0;
};

/// Implemented by components on an Animator's object that want to hear every state it enters
/// (they filter by name). Called after the state became current, before its first frame advances.
class StateEnterListener {
 public:
  virtual ~StateEnterListener() = default;
  virtual void OnStateEnter(Animator& animator, std::string_view state) = 0;
};

/// Calls OnAnimationEvent on every enabled receiver component of `target`, in component order.
void DeliverAnimationEvent(GameObject& target, std::string_view name);

}  // namespace tw
