/*
 * Finds the buildings named "Factory" under a root and fits each out as a working cannery. A
 * building gets its trigger pads and blocking boxes first, then the controller, which is filled
 * with shelves, item paths, colours, templates, the hall camera and the progress bar. Pads, boxes
 * and shelves are placed in the building's own space, so the layout follows it wherever it stands.
 * The model's parts must exist beforehand, because the roof, chimney and sign are looked up by
 * name.
 */
#include "commerce/cannery_builder.h"

#include <string>

#include "commerce/cannery_controller.h"
#include "platform/camera/virtual_camera.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/model_kit.h"
#include "world/world_panel.h"

namespace tidewater {
namespace {

using namespace cannery_parts;
using tw::Vector3;

// Clownfish, purple, pink, yellow and red fish: the colours of the fish and of their can labels.
const tw::Color kFishColours[] = {tw::Color::FromBytes(0xF2, 0x7A, 0x1F), tw::Color::FromBytes(0x8E, 0x5B, 0xC8),
                                  tw::Color::FromBytes(0xF0, 0x8C, 0xB4), tw::Color::FromBytes(0xF5, 0xD0, 0x2C),
                                  tw::Color::FromBytes(0xD8, 0x3A, 0x2E)};

tw::GameObject* Child(tw::Scene& scene, tw::GameObject* parent, const char* name, Vector3 at) {
  tw::GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(at);
  return o;
}

// The position marks the bottom of the box, and the collider is raised by half its height: a size
// of 1.6 puts the centre at 0.8, covering 0 to 1.6.
void Trigger(tw::Scene& scene, tw::GameObject& building, const char* name, const char* tag, Vector3 at, Vector3 size) {
  tw::GameObject* pad = Child(scene, &building, name, at);
  pad->SetTag(tag);
  pad->AddComponent<tw::BoxCollider>(size, Vector3{0, size.y / 2, 0})->SetIsTrigger(true);
}

void Solid(tw::Scene& scene, tw::GameObject& building, Vector3 at, Vector3 size) {
  Child(scene, &building, "Solid", at)->AddComponent<tw::BoxCollider>(size, Vector3{0, size.y / 2, 0});
}

// A shelf of kPiles piles in two rows of three on the table top at `centre`.
tw::GameObject* Shelf(tw::Scene& scene, tw::GameObject& building, const char* name, Vector3 centre) {
  tw::GameObject* shelf = Child(scene, &building, name, centre);
  for (int i = 0; i < kPiles; ++i) {
    // The index modulo 3 gives the column and the first three form the front row: pile 4 lands at
    // x 0, z 0.25. From index 6 on the spots would repeat, so more piles need another row.
    const float x = -0.5f + 0.5f * static_cast<float>(i % 3);
    const float z = i < 3 ? -0.25f : 0.25f;
    Child(scene, shelf, ("Pile_" + std::to_string(i)).c_str(), {x, 0, z});
  }
  return shelf;
}

void Tint(tw::GameObject& model, const char* part, tw::Color colour) {
  for (auto* mesh : model.GetComponentsInChildren<tw::MeshRenderer>(true)) {
    // The name must match exactly; meshes of other parts keep their colour.
    if (mesh->GetGameObject().Name() == part) mesh->SetColor(colour);
  }
}

}  // namespace

// Meant to run once per building, since each call adds another controller and another set of
// children. The returned controller is a component of the building.
CanneryController* BuildCannery(tw::Scene& scene, tw::GameObject& building, const ModelKit& kit) {
  // The roof and the sign lie on the indoor layer: in the hall they give way to the view inside.
  for (int i = 0; i < building.ChildCount(); ++i) {
    tw::GameObject* part = building.Child(i);
    if (part->Name() == "Roof" || part->Name() == "Chimney" || part->Name() == "Sign") {
      part->SetLayer(CameraManager::kIndoorLayer);
      // The part and the mesh objects at any depth below it are set one by one, so nested pieces
      // change layer too.
      for (auto* mesh : part->GetComponentsInChildren<tw::MeshRenderer>(true)) {
        mesh->GetGameObject().SetLayer(CameraManager::kIndoorLayer);
      }
    }
  }
  kit.Build(scene, Child(scene, &building, "Pads", {}), "canneryPads");

  // The pads stay clear of each other: intake covers x -2.75 to -1.45, the hall -0.6 to 0.6, and
  // the outlet mirrors the intake.
  Trigger(scene, building, kIntakePad, "FactoryEntrance", {-2.1f, 0, -3.2f}, {1.3f, 1.6f, 1.1f});
  Trigger(scene, building, kOutletPad, "FactoryExit", {2.1f, 0, -3.2f}, {1.3f, 1.6f, 1.1f});
  Trigger(scene, building, kHall, "Factory", {0, 0, -1.3f}, {1.2f, 1.6f, 1.0f});
  // The player walks in only through the doorway to the hall, and never into the machinery.
  Solid(scene, building, {0, 0, 1.35f}, {6.4f, 3, 2.3f});
  // This block ends at x -1.1 and its twin starts at 1.1, leaving a lane 2.2 wide to the hall pad.
  // The block behind closes the lane at z 0.2.
  Solid(scene, building, {-2.15f, 0, -1.55f}, {2.1f, 1.2f, 1.9f});
  Solid(scene, building, {2.15f, 0, -1.55f}, {2.1f, 1.2f, 1.9f});
  Solid(scene, building, {-3.1f, 0, 0}, {0.2f, 3, 5});
  Solid(scene, building, {3.1f, 0, 0}, {0.2f, 3, 5});

  auto* cannery = building.AddComponent<CanneryController>();
  cannery->fishContent = Shelf(scene, building, kFishContent, {-2.1f, 0.72f, -1.2f});
  cannery->canContent = Shelf(scene, building, kCanContent, {2.1f, 0.72f, -1.2f});
  // The four paths run from the fish side at negative x to the can side: up from 0.7 to 1.45,
  // level at 1.4 with a break between x -0.1 and 0.1, then out low at 0.75. Moving an end point
  // means checking the neighbouring path too.
  cannery->pathEntrance = {{-1.45f, 0.7f, -0.85f}, {-1.2f, 0.7f, 0}, {-1.0f, 0.75f, 0.6f}, {-0.9f, 1.45f, 1.2f}};
  cannery->pathInside1 = {{-0.9f, 1.4f, 1.2f}, {-0.5f, 1.4f, 1.2f}, {-0.1f, 1.4f, 1.2f}};
  cannery->pathInside2 = {{0.1f, 1.4f, 1.2f}, {0.5f, 1.4f, 1.2f}, {0.9f, 1.4f, 1.2f}};
  cannery->pathExit = {{0.9f, 0.75f, 0.6f}, {1.1f, 0.7f, 0}, {1.35f, 0.7f, -0.6f}};
  // The controller's array must not be longer than the five colours here. The can labels below use
  // the same index, which keeps fish and can matching.
  for (std::size_t i = 0; i < cannery->fishColors.size(); ++i) cannery->fishColors[i] = kFishColours[i];

  tw::GameObject* templates = Child(scene, &building, "Templates", {});
  // The inactive parent keeps the templates out of the running scene.
  templates->SetActive(false);
  tw::GameObject* fish = Child(scene, templates, "CanneryFish", {});
  kit.Build(scene, fish, "canneryFish");
  cannery->fishTemplate = fish;
  for (std::size_t i = 0; i < cannery->canTemplates.size(); ++i) {
    tw::GameObject* can = Child(scene, templates, ("CanneryCan" + std::to_string(i)).c_str(), {});
    // Each can gets a model of its own, so tinting one label leaves the other types alone.
    kit.Build(scene, can, "canneryCan");
    Tint(*can, "Label", kFishColours[i]);
    cannery->canTemplates[i] = can;
  }

  // Framing the machine in the upper half of the screen, above the upgrade dialog.
  // A phone's narrow width decides the distance: the whole front of the hall fits across.
  tw::GameObject* view = Child(scene, &building, kHallCamera, {0, 13, -15});
  // LookAt takes a world point, so the local one is converted first. Aiming below the floor, at y
  // -2.6, lifts the building in the picture.
  view->GetTransform().LookAt(building.GetTransform().TransformPoint({0, -2.6f, -2.6f}));
  cannery->hallCamera = view->AddComponent<tw::VirtualCamera>();
  cannery->hallCamera->SetCameraPriority(CameraManager::kShownPriority);
  cannery->hallCamera->SetFieldOfView(42);
  // Starts switched off, so the hall view does not claim the screen at its shown priority from the
  // beginning.
  view->SetActive(false);

  tw::GameObject* canvasObject = Child(scene, &building, "Canvas", {0, 4.2f, 2.0f});
  cannery->canvas = canvasObject;
  AddWorldCanvas(*canvasObject, {300, 80}, 0.008f);
  tw::GameObject* bar = scene.CreateObject("ProgressBg", canvasObject);
  // The bar stretches over the canvas, and the fill and text over the bar, so the canvas size
  // governs all three.
  bar->AddComponent<tw::RectTransform>()->SetStretch();
  bar->AddComponent<tw::UiImage>()->SetSprite("ProgressBack");
  tw::GameObject* fill = scene.CreateObject("Progress", bar);
  fill->AddComponent<tw::RectTransform>()->SetStretch();
  cannery->progressFill = fill->AddComponent<tw::UiImage>();
  cannery->progressFill->SetSprite("ProgressFill");
  // Progress shows as the filled share of the image, growing from the left, while the rectangle
  // keeps its full width.
  cannery->progressFill->SetFillMethod(tw::FillMethod::Horizontal);
  cannery->progressFill->SetFillOrigin(tw::FillOrigin::Left);
  tw::GameObject* label = scene.CreateObject("Text", bar);
  label->AddComponent<tw::RectTransform>()->SetStretch();
  cannery->progressText = label->AddComponent<tw::UiText>();
  tw::TextStyle style;
  style.fontSize = 52;
  style.align = tw::TextAlign::Center;
  style.color = tw::Color::White();
  cannery->progressText->SetStyle(style);
  return cannery;
}

// Returns how many were built, 0 if none. The root itself counts when it bears the name.
int BuildCanneries(tw::Scene& scene, tw::GameObject& root, const ModelKit& kit) {
  int built = 0;
  std::vector<tw::GameObject*> found;
  std::vector<tw::GameObject*> open{&root};
  while (!open.empty()) {
    tw::GameObject* at = open.back();
    open.pop_back();
    if (at->Name() == "Factory") {
      // Collected first and built after the walk, because building adds children to the tree being
      // searched. The search does not go below a match.
      found.push_back(at);
      continue;
    }
    for (int i = 0; i < at->ChildCount(); ++i) open.push_back(at->Child(i));
  }
  for (tw::GameObject* building : found) {
    BuildCannery(scene, *building, kit);
    ++built;
  }
  return built;
}

}  // namespace tidewater
