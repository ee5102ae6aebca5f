#include "world/figure_builder.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/procedural_clips.h"
#include "platform/math/mathf.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "world/model_kit.h"

namespace tidewater {
namespace {

// The meshes every figure is made of: the same for all, so they are shared and drawn instanced.
struct Figure {
  tw::MeshShape leg, shoe, body, head, eye, smile, hair, hat, arm, hand;
};

// A crescent open at the top, as the mouth of a smile seen from the front.
std::vector<tw::Vector2> SmileOutline() {
  std::vector<tw::Vector2> outline;
  constexpr int kSteps = 6;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = (200.0f + 140.0f * static_cast<float>(i) / kSteps) * tw::Mathf::Deg2Rad;
    outline.push_back(tw::Vector2{std::cos(a), std::sin(a)} * 0.065f + tw::Vector2{0, 0.055f});
  }
  for (int i = kSteps; i >= 0; --i) {
    const float a = (205.0f + 130.0f * static_cast<float>(i) / kSteps) * tw::Mathf::Deg2Rad;
    outline.push_back(tw::Vector2{std::cos(a), std::sin(a)} * 0.045f + tw::Vector2{0, 0.058f});
  }
  return outline;
}

const Figure& FigureShapes() {
  static const Figure figure{
      tw::MeshShape::BevelBox({0.16f, 0.33f, 0.18f}, 0.035f, 1),
      tw::MeshShape::BevelBox({0.17f, 0.09f, 0.25f}, 0.035f, 1),
      tw::MeshShape::Capsule(0.24f, 0.62f, 10),
      tw::MeshShape::Sphere(0.2f, 10, 8, true),
      tw::MeshShape::Sphere(0.032f, 6, 4, true),
      tw::MeshShape::Extrusion(SmileOutline(), 0.03f),
      // A dome over the crown, its rim a little below the head's middle.
      tw::MeshShape::Lathe({{0.212f, 0.0f}, {0.214f, 0.06f}, {0.19f, 0.14f}, {0.12f, 0.2f}, {0, 0.225f}}, 12, true),
      // A sun hat: a wide brim turned up at its edge and a round crown.
      tw::MeshShape::Lathe({{0.3f, 0.03f}, {0.27f, 0.0f}, {0.2f, 0.02f}, {0.19f, 0.12f}, {0.15f, 0.17f}, {0, 0.18f}},
                           12, true),
      tw::MeshShape::Capsule(0.07f, 0.42f, 8),
      tw::MeshShape::Sphere(0.068f, 8, 5, true),
  };
  return figure;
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
  auto mesh = [&](tw::GameObject* at, const char* partName, const tw::MeshShape& shape, tw::Color color,
                  tw::Vector3 offset, tw::Vector3 euler = {}, tw::Vector3 scale = tw::Vector3::One()) {
    AddMeshPart(scene, at, partName, shape, color, offset, euler, scale);
  };
  const Figure& f = FigureShapes();
  for (const auto& [side, x] : {std::pair{"LegL", -0.11f}, std::pair{"LegR", 0.11f}}) {
    tw::GameObject* leg = joint(side, {x, 0.4f, 0});
    mesh(leg, "Mesh", f.leg, look.trousers, {0, -0.33f, 0});
    mesh(leg, "Shoe", f.shoe, look.shoes, {0, -0.4f, 0.03f});
  }
  mesh(joint("Body", {0, 0.4f, 0}), "Mesh", f.body, look.shirt, {0, -0.02f, 0});
  // The head's sphere sits on the neck joint: its centre is a radius above it, the face towards +z.
  tw::GameObject* head = joint("Head", {0, 0.98f, 0});
  mesh(head, "Mesh", f.head, look.skin, {});
  const tw::Color dark = tw::Color::FromBytes(0x2B, 0x22, 0x24);
  const tw::Color blush = tw::Color::LerpUnclamped(look.skin, tw::Color::FromBytes(0xF0, 0x70, 0x70), 0.45f);
  const tw::Color nose = tw::Color::LerpUnclamped(look.skin, tw::Color::FromBytes(0xC8, 0x78, 0x58), 0.35f);
  for (const float x : {-0.075f, 0.075f}) {
    mesh(head, "Eye", f.eye, dark, {x, 0.2f, 0.168f});
    // The eyes' ball flattened: one mesh fewer for the renderer to batch.
    mesh(head, "Cheek", f.eye, blush, {x * 1.55f, 0.135f, 0.148f}, {0, x * 400, 0}, {1.2f, 0.8f, 0.6f});
  }
  mesh(head, "Nose", f.eye, nose, {0, 0.14f, 0.185f}, {}, tw::Vector3::One() * 1.1f);
  // Tipped with the face's curve below the nose.
  mesh(head, "Smile", f.smile, dark, {0, 0.14f, 0.178f}, {-18, 0, 0});
  // Hair covers the crown and the back of the head, clear of the eyes.
  mesh(head, "Hair", f.hair, look.hair, {0, 0.2f, -0.01f}, {-24, 0, 0});
  if (look.hasHat) {
    // Pushed back on the head, so the face shows under the brim from the camera's height.
    mesh(head, "Hat", f.hat, look.hat, {0, 0.31f, -0.03f}, {-16, 0, 0});
  }
  for (const auto& [side, x] : {std::pair{"ArmL", -0.3f}, std::pair{"ArmR", 0.3f}}) {
    tw::GameObject* arm = joint(side, {x, 0.88f, 0});
    mesh(arm, "Mesh", f.arm, look.shirt, {0, -0.42f, 0});
    mesh(arm, "Hand", f.hand, look.skin, {0, -0.5f, 0});
  }
  model->AddComponent<tw::Animator>()->SetController(controller ? std::move(controller) : WalkerController());
  // Every walking figure stands on its contact shadow, whatever the look quality.
  model->AddComponent<tw::BlobShadow>()->SetRadius(0.42f);
  return model;
}

void PoseOnlyWhenSeen(tw::Animator* animator, tw::Vector3 at, float radius) {
  if (!animator) return;
  const tw::RenderSystem& render = tw::RenderSystem::Current();
  const bool seen = render.DrawnLately() && render.SeenLately(at, radius);
  if (animator->Enabled() != seen) animator->SetEnabled(seen);
}

}  // namespace tidewater
