/*
 * Clamps the group's alpha as it is stored, and checks interactability by walking from an object
 * to the root until an enabled, non-interactable group refuses.
 */
#include "platform/ui/opacity_group.h"

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"

namespace tw {

void OpacityGroup::SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }

bool OpacityGroup::InteractableAt(const GameObject& object) {
  for (const GameObject* g = &object; g; g = g->Parent()) {
    const OpacityGroup* group = g->GetComponent<OpacityGroup>();
    if (group && group->Enabled() && !group->interactable_) return false;
  }
  return true;
}

}  // namespace tw
