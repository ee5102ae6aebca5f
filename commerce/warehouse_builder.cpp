/*
 * Fits out the island's warehouses from the "Warehouses" table, along with the parts they share.
 * BuildWarehouses creates the manager, its dialog and the camera, reads the table and builds one
 * drone template. For each entry it then finds the ground by id and the building among that
 * ground's resources, and Equip adds the unloading light, crates, drone panel, trigger and
 * controller. The manager must be on site.managers before Equip runs, since Equip looks it up
 * there to register the controller. Most child names come from constants of WarehouseController
 * and DroneController, so the two sides have to agree.
 */
#include "commerce/warehouse_builder.h"

#include <string>

#include "commerce/drone_controller.h"
#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_data.h"
#include "commerce/warehouse_manager.h"
#include "foundation/designer_assets.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "meta/warehouse_dialog.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/storage/json_record.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/ground.h"
#include "world/model_kit.h"
#include "world/world_panel.h"

namespace tidewater {
namespace {

using tw::Vector2;
using tw::Vector3;

constexpr int kCrates = 5;
constexpr Vector3 kUnloadPoint{0, 0.02f, -3.0f};  // in front of the shutter
constexpr Vector3 kDronePad{1.8f, 3.4f, 0.6f};    // over the roof's landing pad
constexpr Vector3 kTriggerSize{5.4f, 2.6f, 5.0f};

// Serves both the drone's message and the warehouse's panel, so both canvases carry the same
// object name; their parents tell them apart.
tw::GameObject* WorldCanvas(tw::Scene& scene, tw::GameObject* parent, Vector3 at, Vector2 size) {
  tw::GameObject* o = scene.CreateObject(WarehouseController::kCanvas, parent);
  o->GetTransform().SetLocalPosition(at);
  AddWorldCanvas(*o, size, 0.01f, 2);
  o->AddComponent<WorldPanel>();
  return o;
}

tw::UiImage* Image(tw::Scene& scene, tw::GameObject* parent, const char* name, std::string_view sprite, Vector2 at,
                   Vector2 size) {
  auto* image = Element(scene, parent, name, {0.5f, 0.5f}, at, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

// The drone as every drone starts: the model, and the message it shows while it waits.
tw::GameObject* BuildDroneTemplate(tw::Scene& scene, const WarehouseSite& site) {
  tw::GameObject* drone = scene.CreateObject("DroneTemplate", site.managers);
  site.kit.Build(scene, drone, "drone");
  // Set after Build, so the object ends up with this name whatever Build leaves on it. Equip does
  // the same for the light and crates.
  drone->SetName("Drone");
  tw::GameObject* canvas = WorldCanvas(scene, drone, {0, 1.3f, 0}, {420, 120});
  tw::UiImage* plate = Image(scene, canvas, DroneController::kMessage, "Panel", {}, {420, 110});
  plate->SetSliced(true);
  tw::UiText* text = AddText(Element(scene, &plate->GetGameObject(), "Text", {0.5f, 0.5f}, {}, {400, 90}), 36, kInk,
                             tw::TextAlign::Center);
  text->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Drone_Full");
  // Switched off once complete, so the template itself does not appear in the scene.
  drone->SetActive(false);
  return drone;
}

// Looks only at direct children of the resources object and returns the first that carries either
// spelling, or null when there is none.
tw::GameObject* FindShell(tw::GameObject* ground) {
  tw::GameObject* resources = ground->FindChild(Ground::kResources);
  if (!resources) return nullptr;
  for (int i = 0; i < resources->ChildCount(); ++i) {
    tw::GameObject* child = resources->Child(i);
    if (child->Name() == "Warehouse" || child->Name() == "warehouse") return child;
  }
  return nullptr;
}

// Turns a bare building into a working warehouse. Positions are local to the shell, so the
// fittings follow wherever the ground places it.
void Equip(tw::Scene& scene, const WarehouseSite& site, tw::GameObject* shell, const WarehouseTableEntry& entry) {
  const int id = entry.data.warehouseId;
  // The new name no longer matches FindShell, so a second table entry for the same ground cannot
  // take this building again. It gets another unclaimed one or is skipped with a warning.
  shell->SetName("Warehouse_" + std::to_string(id));
  tw::GameObject* light = scene.CreateObject(WarehouseController::kCircleLight, shell);
  site.kit.Build(scene, light, "warehouseUnload");
  light->SetName(WarehouseController::kCircleLight);
  light->GetTransform().SetLocalPosition(kUnloadPoint);

  tw::GameObject* crates = scene.CreateObject(WarehouseController::kBoxContent, shell);
  for (int i = 0; i < kCrates; ++i) {
    tw::GameObject* crate = scene.CreateObject("Crate_" + std::to_string(i), crates);
    site.kit.Build(scene, crate, "warehouseCrate");
    crate->SetName("Crate_" + std::to_string(i));
    // Crates stack in layers of three along z: i / 3 is the layer and i % 3 the place in it. Crate
    // 4 is in layer 1, place 1, at (-2.1, 0.52, -1.95).
    crate->GetTransform().SetLocalPosition(
        {-2.1f + 0.0f, 0.02f + 0.5f * static_cast<float>(i / 3), -2.5f + 0.55f * static_cast<float>(i % 3)});
    // All crates are made up front and start hidden.
    crate->SetActive(false);
  }

  const int slots = static_cast<int>(entry.data.warehouseDronesData.size());
  // The panel grows by 90 for each drone slot, the same step as the rows below, plus 20 of margin.
  // Three slots give a height of 290 and rows at -55, -145 and -235 from the top edge; changing
  // one 90 means changing the other.
  const float height = 90.0f * static_cast<float>(slots) + 20;
  tw::GameObject* canvas = WorldCanvas(scene, shell, {0, 4.4f, 0}, {420, height});
  tw::GameObject* dialog = Element(scene, canvas, WarehouseController::kDialog, {0.5f, 0.5f}, {}, {420, height});
  dialog->AddComponent<tw::UiImage>()->SetSprite("PanelDark");
  dialog->GetComponent<tw::UiImage>()->SetSliced(true);
  tw::GameObject* rows = Element(scene, dialog, WarehouseController::kContent, {0.5f, 0.5f}, {}, {420, height});
  for (int i = 0; i < slots; ++i) {
    tw::GameObject* row = Element(scene, rows, ("Row_" + std::to_string(i)).c_str(), {0.5f, 1},
                                  {0, -55 - 90.0f * static_cast<float>(i)}, {400, 80});
    Image(scene, row, WarehouseController::kRowIcon, "Clownfish", {-160, 0}, {70, 70});
    tw::UiImage* bg = Image(scene, row, WarehouseController::kRowProgressBg, "ProgressBack", {40, 0}, {300, 56});
    bg->SetSliced(true);
    tw::UiImage* fill =
        Image(scene, &bg->GetGameObject(), WarehouseController::kRowProgress, "ProgressFill", {}, {300, 56});
    // The bar fills from the left and starts empty, so a row shows no progress until an amount is
    // set.
    fill->SetFillMethod(tw::FillMethod::Horizontal);
    fill->SetFillOrigin(tw::FillOrigin::Left);
    fill->SetFillAmount(0);
    AddText(Element(scene, row, WarehouseController::kRowMessage, {0.5f, 0.5f}, {40, 0}, {300, 56}), 32,
            tw::Color::White(), tw::TextAlign::Center, false);
  }

  // The centre is raised by half the height, 1.3, so the box stands on the shell's origin and
  // reaches from 0 to 2.6.
  auto* trigger = shell->AddComponent<tw::BoxCollider>(kTriggerSize, Vector3{0, kTriggerSize.y / 2, 0});
  trigger->SetIsTrigger(true);
  auto* controller = shell->AddComponent<WarehouseController>();
  controller->warehouseId = id;
  controller->warehouseData = entry.data;
  controller->createDronePos = kDronePad;
  if (WarehouseManager* manager = site.managers->GetComponent<WarehouseManager>())
    manager->RegisterWarehouse(controller);
}

}  // namespace

void BuildWarehouses(tw::Scene& scene, const WarehouseSite& site) {
  // Added first, because Equip fetches this component from site.managers later.
  auto* manager = site.managers->AddComponent<WarehouseManager>();
  manager->propellerClip = site.propellerClip;
  manager->awayNote = BuildWarehouseDialog(scene, site.ui, site.hudCanvas);
  tw::GameObject* view = scene.CreateObject("WarehouseCamera");
  auto* camera = view->AddComponent<tw::VirtualCamera>();
  camera->SetCameraPriority(CameraManager::kHiddenPriority);
  camera->SetFieldOfView(site.fieldOfView);
  // The same camera goes to the shared camera set and to the manager, so both refer to one object.
  site.cameras.warehouseCamera = camera;
  manager->warehouseCamera = camera;

  WarehouseTable table;
  const std::string& text = DesignerAssets::Text("Warehouses");
  std::string error;
  // The empty check comes first, so a missing table is not parsed and is logged as "missing",
  // while a malformed one logs the parser's error. On either failure the manager, dialog and
  // camera already exist, but no drone template is made.
  if (text.empty() || !tw::FromJson(text, table, &error)) {
    tw::Log::Warning("The warehouse table cannot be read (", text.empty() ? std::string("missing") : error,
                     "); the island has no warehouses");
    return;
  }
  manager->droneTemplate = BuildDroneTemplate(scene, site);
  for (const WarehouseTableEntry& entry : table.warehouses) {
    tw::GameObject* groundObject = nullptr;
    Ground* ground = nullptr;
    // A null groundContent ends the loop at once, leaving the entry to be skipped below. The scan
    // does not stop at a match, so if two grounds share an id the later one is used.
    for (int i = 0; site.groundContent && i < site.groundContent->ChildCount(); ++i) {
      auto* g = site.groundContent->Child(i)->GetComponent<Ground>();
      if (g && g->Id() == entry.ground) {
        groundObject = site.groundContent->Child(i);
        ground = g;
      }
    }
    tw::GameObject* shell = groundObject ? FindShell(groundObject) : nullptr;
    if (!shell) {
      tw::Log::Warning("Warehouse ", entry.data.warehouseId, ": ground ", entry.ground,
                       " has no warehouse on it; skipped");
      // One bad entry costs only its own warehouse; the rest of the table is still built.
      continue;
    }
    Equip(scene, site, shell, entry);
    // ground is set together with groundObject, so it cannot be null once a shell has been found.
    ground->warehouseContent.push_back(shell);
  }
}

}  // namespace tidewater
