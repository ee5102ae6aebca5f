/*
 * Assembles two object trees in code: the player's avatar and the on-screen joystick. The avatar
 * is a root object holding the collider, mover and Player component, with the animated figure and
 * the props hung beneath it, so they all move with the root. The figure gets a state machine whose
 * parameters choose between idling, walking and casting. The joystick nests a knob in a base in a
 * touch area, and its two gesture components are linked once all three exist.
 */
#include "world/avatar_builder.h"

#include <cmath>
#include <utility>
#include <vector>

#include "meta/ui_builder.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/procedural_clips.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/gesture_controller.h"
#include "world/model_kit.h"
#include "world/player.h"
#include "world/world_panel.h"

namespace tidewater {
namespace {

// The islander's moves: idle, walking and casting (whose clip raises "Sprinkle" as the net leaves
// the hand); casting wins over walking.
std::shared_ptr<tw::AnimatorController> AvatarController() {
  auto controller = std::make_shared<tw::AnimatorController>();
  controller->AddBool("Move").AddBool("Sprinkle").AddBool("Shake").AddInt("ShakeId").AddBool("Gopher");
  controller->AddState("Idle", tw::ProceduralClips::Idle());
  controller->AddState("Walk", tw::ProceduralClips::Walk());
  controller->AddState("Cast", tw::ProceduralClips::Cast());
  controller->SetDefaultState("Idle");
  // Requiring "Sprinkle" to be false keeps this transition from competing with the one into "Cast"
  // when both flags are set.
  controller->AddTransition("Idle", "Walk").When("Move", true).When("Sprinkle", false).CrossFade(0.1f);
  controller->AddTransition("Walk", "Idle").When("Move", false).CrossFade(0.15f);
  controller->AddAnyStateTransition("Cast").When("Sprinkle", true).CrossFade(0.1f);
  // Leaves by way of "Idle" even if "Move" is still set; the walk then resumes through the
  // ordinary "Idle" to "Walk" transition.
  controller->AddTransition("Cast", "Idle").When("Sprinkle", false).CrossFade(0.15f);
  return controller;
}

// What the islander carries besides its body: the probe's origin at the hips, the raft it stands
// on over water, the spot casts leave from, the panel above its head and the ship of the first
// landing (both hidden until needed).
void AddAvatarProps(tw::Scene& scene, tw::GameObject* avatar, const ModelKit& kit) {
  tw::GameObject* ray = scene.CreateObject(Player::kRay, avatar);
  ray->GetTransform().SetLocalPosition({0, 1.0f, 0});
  tw::GameObject* raft = scene.CreateObject(Player::kRaft, avatar);
  kit.Build(scene, raft, "raft");
  raft->SetActive(false);
  tw::GameObject* effect = scene.CreateObject(Player::kEffect, avatar);
  effect->GetTransform().SetLocalPosition({0, 1.3f, 0.5f});
  tw::GameObject* panel = scene.CreateObject(Player::kCanvas, avatar);
  panel->GetTransform().SetLocalPosition({0, 2.3f, 0});
  // At a scale of 0.006, the 400 by 300 canvas measures 2.4 by 1.8 world units.
  AddWorldCanvas(*panel, {400, 300}, 0.006f);
  tw::GameObject* ship = scene.CreateObject(Player::kShip, avatar);
  kit.Build(scene, ship, "arrivalShip");
  ship->SetActive(false);
}

}  // namespace

tw::GameObject* BuildAvatar(tw::Scene& scene, const ModelKit& kit, tw::Vector3 spawn) {
  tw::GameObject* avatar = scene.CreateObject("Player");
  avatar->SetTag("Player");
  avatar->GetTransform().SetPosition(spawn);
  // The centre at 0.6 is half the height of 1.2, which puts the capsule's bottom at the avatar's
  // origin, so `spawn` is where the feet go.
  avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
  avatar->AddComponent<tw::CharacterMover>();
  avatar->AddComponent<Player>();
  tw::GameObject* model = BuildFigure(scene, avatar, Player::kMode, IslanderLook(), AvatarController());
  // Goes on the figure that was given the controller, not on the avatar's root.
  model->AddComponent<PlayerModeStates>();
  AddAvatarProps(scene, avatar, kit);

  return avatar;
}

void BuildJoystick(tw::Scene& scene, tw::GameObject* canvas) {
  tw::GameObject* area = scene.CreateObject("TouchArea", canvas);
  area->SetSiblingIndex(0);  // under everything else, so the HUD's buttons still get their taps
  area->AddComponent<tw::RectTransform>()->SetStretch();
  // Fully transparent but still a raycast target, unlike the base and knob below, so touches land
  // on the area itself.
  area->AddComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
  tw::GameObject* base = Element(scene, area, "Gesture", {0.5f, 0}, {0, 420}, {260, 260});
  base->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
  base->GetComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0.45f));
  base->GetComponent<tw::UiImage>()->SetRaycastTarget(false);
  // The group's zero alpha hides base and knob together, while the base image keeps its own 0.45
  // for when the group is shown.
  base->AddComponent<tw::OpacityGroup>()->SetAlpha(0);
  tw::GameObject* core = Element(scene, base, "Core", {0.5f, 0.5f}, {}, {120, 120});
  core->AddComponent<tw::UiImage>()->SetSprite("ButtonRoundYellow");
  core->GetComponent<tw::UiImage>()->SetRaycastTarget(false);
  auto* knob = core->AddComponent<GestureController>();
  auto* touch = area->AddComponent<GestureBaseController>();
  touch->drag = knob;
  touch->gesture = base;
}

}  // namespace tidewater
