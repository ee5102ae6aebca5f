/*
 * Builds the house and furniture parts of the island at set-up and hands them to the code that
 * runs them. BuildHouse adds the HouseManager first, because the book and its HUD button store
 * their widgets in it. The boxes, room, book and indoor interface follow, and the door and cameras
 * come last, once a building has been found among the grounds. What the interface and camera
 * managers need is written into the references held by HouseBuild. The helpers tolerate absent
 * optional content, mostly with a logged warning.
 */
#include "meta/house_builder.h"

#include <string>

#include "meta/animated_dialog.h"
#include "meta/house_controller.h"
#include "meta/house_manager.h"
#include "meta/hud.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/ground.h"
#include "world/model_kit.h"

namespace tidewater {
namespace {

using namespace house_parts;
using tw::Vector2;
using tw::Vector3;

// The room lies far under the sea, out of the island camera's reach; only the indoor camera sees it.
constexpr Vector3 kRoomAt{0, -80, 0};
// Book entries: five a row, three rows.
constexpr int kBookColumns = 5;

tw::UiImage* Picture(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 anchor,
                     Vector2 at, Vector2 size) {
  auto* image = Element(scene, parent, name, anchor, at, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

// With a null `term` the label gets no LocalizedText, so its text is left for other code to set;
// the book's progress counter is built this way.
tw::UiText* TermLabel(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* term, Vector2 at,
                      Vector2 size, float fontSize, tw::Color colour) {
  tw::UiText* text = AddText(Element(scene, parent, name, {0.5f, 0.5f}, at, size), fontSize, colour,
                             tw::TextAlign::Center, /*wrap=*/false);
  if (term) text->GetGameObject().AddComponent<LocalizedText>()->SetTerm(term);
  return text;
}

// The manager is looked up at each click instead of being captured here, so a click while there is
// no UiManager does nothing.
void AddClick(tw::GameObject* object, void (UiManager::*operation)()) {
  object->AddComponent<tw::Button>()->OnClick().Add([operation] {
    if (UiManager* ui = UiManager::Instance()) (ui->*operation)();
  });
}

// The position is set before LookAt because the aim depends on where the camera stands. The object
// starts inactive, so building a camera does not by itself bring it into play.
tw::VirtualCamera* SpecialCamera(tw::Scene& scene, const char* name, Vector3 at, Vector3 lookAt, int priority,
                                 float fieldOfView) {
  tw::GameObject* o = scene.CreateObject(name);
  o->GetTransform().SetPosition(at);
  o->GetTransform().LookAt(lookAt);
  auto* camera = o->AddComponent<tw::VirtualCamera>();
  camera->SetCameraPriority(priority);
  camera->SetFieldOfView(fieldOfView);
  o->SetActive(false);
  return camera;
}

// Scans the resources of every ground for boxes and turns each into a trigger. Grounds without a
// resources child are skipped.
void EquipBoxes(tw::GameObject& groundContent) {
  int boxes = 0;
  for (int g = 0; g < groundContent.ChildCount(); ++g) {
    tw::GameObject* resources = groundContent.Child(g)->FindChild(Ground::kResources);
    if (!resources) continue;
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* box = resources->Child(i);
      constexpr std::string_view kPrefix = "FurnitureBox_";
      if (!box->Name().starts_with(kPrefix)) continue;
      // The number after the prefix is the piece: "FurnitureBox_12" gives 12. std::stoi throws
      // when no number follows, so the model's box names must keep this form.
      const int type = std::stoi(box->Name().substr(kPrefix.size()));
      auto* controller = box->AddComponent<SceneFurnitureController>();
      controller->type = static_cast<FurnitureType>(type);
      box->SetTag("FurnitureBox");
      controller->trigger = box->AddComponent<tw::BoxCollider>(Vector3{0.8f, 1.0f, 0.8f}, Vector3{0, 0.5f, 0});
      controller->trigger->SetIsTrigger(true);
      ++boxes;
    }
  }
  // A wrong total is only logged, so the island still gets built. The check compares counts, not
  // which pieces are there.
  if (boxes != kFurnitureCount)
    tw::Log::Warning("The island holds ", boxes, " furniture boxes for ", kFurnitureCount, " pieces");
}

// Returns the first match in ground order, or null. It searches by the name "House", which
// EquipHouse takes away from the building, so it has to run before that.
tw::GameObject* FindHouse(tw::GameObject& groundContent) {
  for (int g = 0; g < groundContent.ChildCount(); ++g) {
    tw::GameObject* resources = groundContent.Child(g)->FindChild(Ground::kResources);
    if (tw::GameObject* house = resources ? resources->FindChild("House") : nullptr) return house;
  }
  return nullptr;
}

HouseController* EquipHouse(tw::Scene& scene, tw::GameObject& building) {
  building.SetName(kBuilding);
  // Solid walls; the door's volume lies on the step in front.
  tw::GameObject* walls = scene.CreateObject("Walls", &building);
  walls->AddComponent<tw::BoxCollider>(Vector3{4.2f, 2.5f, 3.2f}, Vector3{0, 1.25f, 0.4f});
  tw::GameObject* door = scene.CreateObject(kDoor, &building);
  // The walls' front face is at z = 0.4 - 1.6 = -1.2 and the door volume reaches from -2.0 to
  // -1.5. The 0.3 gap lets the player enter the trigger before the solid walls stop him.
  door->GetTransform().SetLocalPosition({0, 0, -1.75f});
  door->SetTag("House");
  door->AddComponent<tw::BoxCollider>(Vector3{0.5f, 1.5f, 0.5f}, Vector3{0, 0.75f, 0})->SetIsTrigger(true);
  auto* house = door->AddComponent<HouseController>();
  house->mode = building.FindChild("Mode");
  auto* effect = building.AddComponent<tw::ParticleSystem>();
  tw::ParticleSettings& p = effect->Settings();
  p.duration = 0.8f;
  p.loop = false;
  p.playOnEnable = false;
  // There is no steady emission: each Play gives one burst of 60 at time 0, below the cap of 80.
  // With playOnEnable off, the effect waits for HouseController::HouseUpgrade.
  p.emissionRate = 0;
  p.bursts = {{0, 60}};
  p.startLifetime = {0.6f, 1.1f};
  p.startSpeed = {3.0f, 6.0f};
  p.startSize = {0.15f, 0.3f};
  p.startColor = tw::Color::FromBytes(0xFF, 0xD2, 0x3F);
  p.gravity = 0.6f;
  p.shape.type = tw::ParticleShape::Sphere;
  p.shape.radius = 1.5f;
  p.maxParticles = 80;
  p.material = "spray";
  house->upgradeEffect = effect;
  return house;
}

void BuildRoom(tw::Scene& scene, const ModelKit& kit) {
  tw::GameObject* room = scene.CreateObject(kRoom);
  room->GetTransform().SetPosition(kRoomAt);
  kit.Build(scene, room, "houseRoom");
  for (int i = 0; i < kFurnitureCount; ++i) {
    // The kit must have built the room by now, since the pieces are looked up by the names in its
    // model, "Piece_0" to "Piece_14". A piece with no place is logged and skipped; the others
    // still work.
    tw::GameObject* piece = room->FindChild("Piece_" + std::to_string(i));
    if (!piece) {
      tw::Log::Warning("The house room has no place for piece ", i);
      continue;
    }
    // Furniture::Start reads the type to find its entry in the record, so it must be set before
    // Start runs.
    piece->AddComponent<Furniture>()->type = static_cast<FurnitureType>(i);
  }
}

void BuildBook(tw::Scene& scene, const HouseBuild& build, HouseManager& house) {
  tw::GameObject* dialog = build.ui.furnitureDialog;
  tw::GameObject* content = dialog ? dialog->FindChild(UiManager::kContent) : nullptr;
  // Without the dialog or its content no widgets are made, and the manager's progress fields and
  // entry list stay as they were.
  if (!content) return;
  // The counter and its bar under the title.
  tw::GameObject* bar = Element(scene, content, "Progress", {0.5f, 0.5f}, {0, 380}, {620, 44});
  auto* back = bar->AddComponent<tw::UiImage>();
  back->SetSprite("ProgressBack");
  back->SetSliced(true);
  auto* fill = Picture(scene, bar, "Fill", "ProgressFill", {0.5f, 0.5f}, {}, {620, 44});
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  house.progressImage = fill;
  house.progressText = TermLabel(scene, bar, "Num", nullptr, {}, {600, 44}, 34, tw::Color::White());
  // The area spans y from -450 to 330, which leaves 28 units below the progress bar, whose lower
  // edge is at 358.
  tw::GameObject* items = Element(scene, content, kItems, {0.5f, 0.5f}, {0, -60}, {800, 780});
  for (int i = 0; i < kFurnitureCount; ++i) {
    // Column is the remainder and row the quotient by five. Entry 7 is column 2, row 1, so it sits
    // at (0, 0); entry 14 is column 4, row 2, at (320, -250). The steps of 160 and 250 leave gaps
    // of 10 and 20 around entries of 150 by 230.
    const Vector2 at{-320.0f + 160.0f * static_cast<float>(i % kBookColumns),
                     250.0f - 250.0f * static_cast<float>(i / kBookColumns)};
    tw::GameObject* entry = Element(scene, items, ("Item_" + std::to_string(i)).c_str(), {0.5f, 0.5f}, at, {150, 230});
    auto* frame = entry->AddComponent<tw::UiImage>();
    frame->SetSprite("PanelDark");
    frame->SetSliced(true);
    // The view is not tied to piece `i` here. IllustrationItemView::Init decides which piece it
    // shows, and its Refresh fills in the icon, the title and the badge.
    auto* view = entry->AddComponent<IllustrationItemView>();
    view->icon = Picture(scene, entry, "Icon", "", {0.5f, 0.5f}, {0, 25}, {120, 120});
    view->title = AddText(Element(scene, entry, "Title", {0.5f, 0.5f}, {0, -75}, {146, 60}), 26, tw::Color::White(),
                          tw::TextAlign::Center);
    tw::GameObject* isNew = Element(scene, entry, "New", {0.5f, 0.5f}, {40, 95}, {90, 44});
    auto* badge = isNew->AddComponent<tw::UiImage>();
    badge->SetSprite("ButtonRoundYellow");
    TermLabel(scene, isNew, "Text", "Furniture_New", {}, {90, 40}, 26, kInk);
    isNew->SetActive(false);
    view->newText = isNew;
    house.bookItems.push_back(view);
  }
}

void BuildIndoorUi(tw::Scene& scene, const HouseBuild& build) {
  // The house front, covering the screen while the door opens, then fading away.
  tw::GameObject* picture = scene.CreateObject("HouseImage", build.canvas);
  picture->AddComponent<tw::RectTransform>()->SetStretch();
  auto* image = picture->AddComponent<tw::UiImage>();
  image->SetColor(build.kit.Colour("wallWarm"));
  // The picture covers the whole screen, so it must not catch touches meant for what lies under
  // it.
  image->SetRaycastTarget(false);
  picture->SetActive(false);
  build.ui.houseImage = picture;

  tw::GameObject* indoor = scene.CreateObject("IndoorUi", build.canvas);
  indoor->AddComponent<tw::RectTransform>()->SetStretch();
  // TermLabel anchors to the centre, so the title is moved to the top centre afterwards. Its
  // position is set after that, because it counts from the anchors: 160 below the top edge.
  TermLabel(scene, indoor, "Title", "House_Title", {0, 0}, {900, 100}, 64, tw::Color::White())
      ->GetGameObject()
      .GetComponent<tw::RectTransform>()
      ->SetAnchors({0.5f, 1}, {0.5f, 1});
  if (auto* rect = indoor->FindChild("Title")->GetComponent<tw::RectTransform>()) rect->SetAnchoredPosition({0, -160});
  auto* exit = Picture(scene, indoor, kExit, "ButtonRoundYellow", {0.5f, 0}, {0, 220}, {320, 130});
  AddClick(&exit->GetGameObject(), &UiManager::QuitIndoor);
  TermLabel(scene, &exit->GetGameObject(), "Text", "House_Exit", {}, {300, 110}, 48, kInk);
  indoor->SetActive(false);
  build.ui.indoorUi = indoor;
}

void BuildBookButton(tw::Scene& scene, const HouseBuild& build, HouseManager& house) {
  // With the HUD: hidden with it for the map, the house and the full-screen moments.
  tw::GameObject* hud = build.ui.ui ? build.ui.ui : build.canvas;
  auto* button = Picture(scene, hud, kBookButton, "ButtonRound", {0.5f, 0}, {0, 180}, {150, 150});
  AddClick(&button->GetGameObject(), &UiManager::ShowFurnitureDialog);
  Picture(scene, &button->GetGameObject(), UiManager::kIcon, "FurnitureBox", {0.5f, 0.5f}, {0, 4}, {96, 96});
  tw::GameObject* dot =
      &Picture(scene, &button->GetGameObject(), kRemind, "ButtonRoundYellow", {0.5f, 0.5f}, {55, 55}, {40, 40})
           ->GetGameObject();
  // The dot starts hidden; the manager gets the pointer so that it can be shown later.
  dot->SetActive(false);
  house.remind = dot;
  // A HUD without a button row leaves the button at its own place, 180 above the bottom centre.
  if (auto* row = hud->GetComponent<HudButtonRow>()) row->Add(&button->GetGameObject());
}

}  // namespace

// Returns the new HouseManager, also when the island has no house. `managers` and `groundContent`
// are used unchecked and must not be null.
HouseManager* BuildHouse(tw::Scene& scene, const HouseBuild& build) {
  auto* house = build.managers->AddComponent<HouseManager>();
  EquipBoxes(*build.groundContent);
  BuildRoom(scene, build.kit);
  BuildBook(scene, build, *house);
  BuildBookButton(scene, build, *house);
  BuildIndoorUi(scene, build);
  tw::GameObject* building = FindHouse(*build.groundContent);
  // Without a building there is no door to enter by, and the three camera fields are left
  // unassigned. The boxes and the book are already in place by then.
  if (!building) {
    tw::Log::Warning("The island has no house; its furniture can be found but not shown");
    return house;
  }
  EquipHouse(scene, *building);
  // The point the outdoor cameras are placed from, at door height just in front of the walls. For
  // a house at the origin it is (0, 1.2, -1.6), which puts the house camera at (0, 3.2, -7.1).
  const Vector3 front = building->GetTransform().Position() + Vector3{0, 1.2f, -1.6f};
  build.cameras.houseCamera =
      SpecialCamera(scene, "HouseCamera", front + Vector3{0, 2.0f, -5.5f}, front, 12, build.fieldOfView);
  build.cameras.houseUpgradeCamera = SpecialCamera(scene, "HouseUpgradeCamera", front + Vector3{0, 6.0f, -11.0f},
                                                   front + Vector3{0, 0.6f, 1.5f}, 12, build.fieldOfView);
  // Placed from kRoomAt and not from the building, so moving the house on the island leaves this
  // view alone. Its priority of 13 ranks above the 12 of the two outdoor cameras, and OpenDoor
  // asks for the house camera and this one in the same call.
  build.cameras.indoorCamera = SpecialCamera(scene, "IndoorCamera", kRoomAt + Vector3{0, 12.0f, -10.5f},
                                             kRoomAt + Vector3{0, 0.4f, 0.6f}, 13, build.fieldOfView);
  return house;
}

}  // namespace tidewater
