#include "platform/anim/animation_event_receiver.h"

#include <vector>

#include "platform/core/game_object.h"

namespace tw {

void DeliverAnimationEvent(GameObject& target, std::string_view name) {
  // Receivers may add components while they run; the ones present now hear this event.
  std::vector<Ref<Component>> receivers;
  for (Component* c : target.GetComponents<Component>()) {
    if (dynamic_cast<AnimationEventReceiver*>(c)) receivers.emplace_back(c);
  }
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    if (!c || !c->Enabled() || c->IsDestroyPending()) continue;
    dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(name);
  }
}

}  // namespace tw
