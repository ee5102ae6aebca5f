#include "world/avatar_builder.h"

#include "meta/ui_builder.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/procedural_clips.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/gesture_controller.h"
#include "world/model_kit.h"
#include "world/player.h"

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
  controller->AddTransition("Idle", "Walk").When("Move", true).When("Sprinkle", false).CrossFade(0.1f);
  controller->AddTransition("Walk", "Idle").When("Move", false).CrossFade(0.15f);
  controller->AddAnyStateTransition("Cast").When("Sprinkle", true).CrossFade(0.1f);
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
  panel->AddComponent<tw::RectTransform>()->SetSizeDelta({400, 300});
  auto* canvas = panel->AddComponent<tw::Canvas>();
  canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
  canvas->SetWorldSize({400, 300});
  canvas->SetWorldScale(0.006f);
  tw::GameObject* ship = scene.CreateObject(Player::kShip, avatar);
  kit.Build(scene, ship, "ship");
  ship->SetActive(false);
}

}  // namespace

FigureLook IslanderLook() {
  FigureLook look;
  look.shirt = tw::Color::FromBytes(0x2F, 0x7F, 0xD8);
  look.trousers = tw::Color::FromBytes(0x2B, 0x3A, 0x67);
  look.skin = tw::Color::FromBytes(0xF6, 0xC7, 0x9B);
  look.hat = tw::Color::White();
  return look;
}

std::shared_ptr<tw::AnimatorController> WalkerController() {
  auto controller = std::make_shared<tw::AnimatorController>();
  controller->AddBool("Move");
  controller->AddState("Idle", tw::ProceduralClips::Idle());
  controller->AddState("Walk", tw::ProceduralClips::Walk());
  controller->SetDefaultState("Idle");
  controller->AddTransition("Idle", "Walk").When("Move", true).CrossFade(0.1f);
  controller->AddTransition("Walk", "Idle").When("Move", false).CrossFade(0.15f);
  return controller;
}

tw::GameObject* BuildFigure(tw::Scene& scene, tw::GameObject* parent, const char* name, const FigureLook& look,
                            std::shared_ptr<tw::AnimatorController> controller) {
  // The rig the ready-made clips move: six parts, each pivoting at its joint, limbs hanging down.
  tw::GameObject* model = scene.CreateObject(name, parent);
  auto joint = [&](const char* jointName, tw::Vector3 at) {
    tw::GameObject* g = scene.CreateObject(jointName, model);
    g->GetTransform().SetLocalPosition(at);
    return g;
  };
  auto mesh = [&](tw::GameObject* at, const tw::MeshShape& shape, tw::Color color, tw::Vector3 offset) {
    tw::GameObject* g = scene.CreateObject("Mesh", at);
    g->GetTransform().SetLocalPosition(offset);
    auto* renderer = g->AddComponent<tw::MeshRenderer>();
    renderer->SetShape(shape);
    renderer->SetColor(color);
  };
  mesh(joint("LegL", {-0.11f, 0.4f, 0}), tw::MeshShape::Box({0.16f, 0.4f, 0.18f}), look.trousers, {0, -0.4f, 0});
  mesh(joint("LegR", {0.11f, 0.4f, 0}), tw::MeshShape::Box({0.16f, 0.4f, 0.18f}), look.trousers, {0, -0.4f, 0});
  mesh(joint("Body", {0, 0.4f, 0}), tw::MeshShape::Capsule(0.24f, 0.62f, 8), look.shirt, {0, -0.02f, 0});
  tw::GameObject* head = joint("Head", {0, 0.98f, 0});
  mesh(head, tw::MeshShape::Sphere(0.2f, 8, 6), look.skin, {0, 0.0f, 0});
  if (look.hasHat) mesh(head, tw::MeshShape::Cylinder(0.22f, 0.08f, 8), look.hat, {0, 0.36f, 0});
  mesh(head, tw::MeshShape::Box({0.06f, 0.06f, 0.08f}), tw::Color::FromBytes(0xE8, 0xA8, 0x80), {0, 0.18f, 0.19f});
  mesh(joint("ArmL", {-0.3f, 0.88f, 0}), tw::MeshShape::Capsule(0.07f, 0.42f, 6), look.shirt, {0, -0.42f, 0});
  mesh(joint("ArmR", {0.3f, 0.88f, 0}), tw::MeshShape::Capsule(0.07f, 0.42f, 6), look.shirt, {0, -0.42f, 0});
  model->AddComponent<tw::Animator>()->SetController(controller ? std::move(controller) : WalkerController());
  // Every walking figure stands on its contact shadow, whatever the look quality.
  model->AddComponent<tw::BlobShadow>()->SetRadius(0.42f);
  return model;
}

tw::GameObject* BuildAvatar(tw::Scene& scene, const ModelKit& kit, tw::Vector3 spawn) {
  tw::GameObject* avatar = scene.CreateObject("Player");
  avatar->SetTag("Player");
  avatar->GetTransform().SetPosition(spawn);
  avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
  avatar->AddComponent<tw::CharacterMover>();
  avatar->AddComponent<Player>();
  tw::GameObject* model = BuildFigure(scene, avatar, Player::kMode, IslanderLook(), AvatarController());
  model->AddComponent<PlayerModeStates>();
  AddAvatarProps(scene, avatar, kit);

  return avatar;
}

void BuildJoystick(tw::Scene& scene, tw::GameObject* canvas) {
  tw::GameObject* area = scene.CreateObject("TouchArea", canvas);
  area->SetSiblingIndex(0);  // under everything else, so the HUD's buttons still get their taps
  area->AddComponent<tw::RectTransform>()->SetStretch();
  area->AddComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
  tw::GameObject* base = Element(scene, area, "Gesture", {0.5f, 0}, {0, 420}, {260, 260});
  base->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
  base->GetComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0.45f));
  base->GetComponent<tw::UiImage>()->SetRaycastTarget(false);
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
