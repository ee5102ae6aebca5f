/*
 * Builds a fresh list on each call from the ground list's direct children, handing back the model
 * objects rather than the grounds, so the result holds just for the scene as it stands.
 */
#include "meta/event_manager.h"

#include "platform/core/game_object.h"
#include "world/ground.h"

namespace tidewater {

std::vector<tw::GameObject*> EventManager::OpenFreeGrounds() const {
  std::vector<tw::GameObject*> found;
  if (!grounds) return found;
  for (int i = 0; i < grounds->ChildCount(); ++i) {
    tw::GameObject* child = grounds->Child(i);
    const auto* ground = child->GetComponent<Ground>();
    tw::GameObject* model = child->FindChild(Ground::kModel);
    if (!ground || !model || !model->ActiveSelf() || ground->IsHaveBuild()) continue;
    found.push_back(model);
  }
  return found;
}

}  // namespace tidewater
