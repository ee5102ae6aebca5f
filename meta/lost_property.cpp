/*
 * Builds the hidden templates for lost things and the entrance marker, and hands both to the
 * EventManager. The templates sit under an inactive holder, so none shows in the scene itself.
 */
#include "meta/lost_property.h"

#include <string>

#include "meta/event_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "world/model_kit.h"

namespace tidewater {
namespace {

struct ItemLook {
  const char* name;
  tw::Vector3 size;
  tw::Color colour;
};

// Small enough to read as a lost thing, bright enough to be seen from the camera's height.
constexpr ItemLook kLooks[] = {
    {"Briefcase", {0.7f, 0.5f, 0.2f}, {0.45f, 0.28f, 0.15f, 1}},
    {"Handbag", {0.55f, 0.45f, 0.25f}, {0.85f, 0.25f, 0.45f, 1}},
    {"Wallet", {0.45f, 0.12f, 0.35f}, {0.2f, 0.2f, 0.2f, 1}},
    {"Phone", {0.25f, 0.06f, 0.45f}, {0.15f, 0.45f, 0.95f, 1}},
};

}  // namespace

void BuildSceneEvents(tw::Scene& scene, EventManager& events, tw::Vector3 entranceAt) {
  tw::GameObject* holder = scene.CreateObject("LostPropertyTemplates");
  holder->SetActive(false);
  // Cleared first so that the list holds just the four items of this call.
  events.lostPropertyTemplates.clear();
  for (int i = 0; i < 4; ++i) {
    const ItemLook& look = kLooks[i];
    tw::GameObject* item = scene.CreateObject(look.name, holder);
    item->SetTag(LostProperty::kTag);
    // The loop index becomes the type, so the order of kLooks must match SceneEventType.
    item->AddComponent<LostProperty>()->type = static_cast<SceneEventType>(i);
    // Two units high and centred at height 1, so the trigger reaches from the ground to 2, much
    // larger than the item.
    item->AddComponent<tw::BoxCollider>(tw::Vector3{1.6f, 2, 1.6f}, tw::Vector3{0, 1, 0})->SetIsTrigger(true);
    // Half the height plus 0.05 lifts the underside above the disc: the briefcase's centre is at
    // 0.25 + 0.05 = 0.3.
    AddMeshPart(scene, item, "Model", tw::MeshShape::Box(look.size), look.colour, {0, look.size.y / 2 + 0.05f, 0});
    // A pale disc under it, so it shows against grass and sand alike.
    AddMeshPart(scene, item, "Glow", tw::MeshShape::Cylinder(0.6f, 0.03f, 16), {1, 0.95f, 0.6f, 1}, {0, 0.02f, 0});
    events.lostPropertyTemplates.push_back(item);
  }
  tw::GameObject* entrance = scene.CreateObject("Entrance");
  entrance->GetTransform().SetPosition(entranceAt);
  AddMeshPart(scene, entrance, "Ring", tw::MeshShape::Cylinder(1.2f, 0.04f, 24), {1, 0.85f, 0.2f, 1}, {0, 0.03f, 0});
  AddMeshPart(scene, entrance, "Post", tw::MeshShape::Cylinder(0.08f, 2.2f, 8), {1, 1, 1, 1}, {0, 1.1f, 0});
  // Centred at x = 0.3 with width 0.6, so the flag starts at the post's axis.
  AddMeshPart(scene, entrance, "Flag", tw::MeshShape::Box({0.6f, 0.4f, 0.04f}), {1, 0.3f, 0.2f, 1}, {0.3f, 2.0f, 0});
  entrance->SetActive(false);
  events.entrance = entrance;
}

}  // namespace tidewater
