/*
 * Builds the map in two passes over the grounds: the first measures them, the second places
 * widgets. Each ground is reduced to a rectangle seen from above, and the union of the rectangles
 * gives one scale and one midpoint. Cells, shop signs and travel buttons go through the same
 * conversion, which keeps them lined up with each other. The manager is created first because the
 * cells, signs and buttons are all bound to it.
 */
#include "meta/map_builder.h"

#include <algorithm>
#include <string>

#include "commerce/shop_controller.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/ground.h"
#include "world/map_manager.h"

namespace tidewater {
namespace {

using tw::Vector2;

constexpr Vector2 kMapSize{780, 760};  // the area the island fills inside the panel
// Taken off a cell's width and height while its centre stays put, so neighbours that touch on the
// land show a 4-unit line between them.
constexpr float kCellGap = 4;

tw::UiImage* Picture(tw::Scene& scene, tw::GameObject* parent, const std::string& name, const char* sprite, Vector2 at,
                     Vector2 size) {
  auto* image = Element(scene, parent, name.c_str(), {0.5f, 0.5f}, at, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

// A ground's footprint in world units, with world z held in y. The two sides may differ.
struct Square {
  Vector2 centre, size;
};

// The centre is the ground's own position and the collider gives only the size. A ground without a
// path collider, or whose path collider has no box, counts as 8 by 8.
Square GroundSquare(const Ground& ground) {
  const tw::Vector3 p = ground.GetTransform().Position();
  Vector2 size{8, 8};
  if (const auto* box = ground.aPathCollider ? ground.aPathCollider->GetComponent<tw::BoxCollider>() : nullptr) {
    const tw::Aabb b = box->Bounds();
    size = {b.max.x - b.min.x, b.max.z - b.min.z};
  }
  return {{p.x, p.z}, size};
}

}  // namespace

// The manager is returned even when there is no panel or no ground. In that case no camera or map
// is made, and `cameras.mapCamera` and `ui.mapContent` keep what they held.
MapManager* BuildMap(tw::Scene& scene, tw::GameObject& groundContent, tw::GameObject& managers, UiManager& ui,
                     CameraManager& cameras) {
  auto* manager = managers.AddComponent<MapManager>();
  tw::GameObject* content = ui.mapPanel ? ui.mapPanel->FindChild(UiManager::kContent) : nullptr;
  std::vector<Ground*> grounds;
  for (int i = 0; i < groundContent.ChildCount(); ++i) {
    if (auto* ground = groundContent.Child(i)->GetComponent<Ground>()) grounds.push_back(ground);
  }
  // Done before the early return below, so the volumes get their MapCheck even when there is no
  // panel to fill.
  for (Ground* ground : grounds) {
    if (ground->checkMapTrigger) ground->checkMapTrigger->AddComponent<MapCheck>();
  }
  // An empty list must not go further: the bounds would keep their starting values and the scale
  // would come out negative.
  if (!content || grounds.empty()) return manager;

  // The bounds start inside out, so the first ground replaces all four values.
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  for (const Ground* ground : grounds) {
    const Square s = GroundSquare(*ground);
    min = {std::min(min.x, s.centre.x - s.size.x / 2), std::min(min.y, s.centre.y - s.size.y / 2)};
    max = {std::max(max.x, s.centre.x + s.size.x / 2), std::max(max.y, s.centre.y + s.size.y / 2)};
  }
  // The tighter direction decides, which keeps the proportions. An island of 60 by 80 gives 780/60
  // = 13 and 760/80 = 9.5, so 9.5 is used and the map is 570 wide and 760 high.
  const float scale = std::min(kMapSize.x / (max.x - min.x), kMapSize.y / (max.y - min.y));
  const Vector2 middle{(min.x + max.x) / 2, (min.y + max.y) / 2};
  // World z becomes map y, and the island's midpoint lands on the map's centre. With the midpoint
  // at {10, 20} and a scale of 9.5, the world point {14, 18} goes to {38, -19}.
  const auto toMap = [&](Vector2 world) { return Vector2{(world.x - middle.x) * scale, (world.y - middle.y) * scale}; };
  // The view behind the panel: the whole island from high above, a little from the south.
  tw::GameObject* view = scene.CreateObject("MapCamera");
  const tw::Vector3 centre{middle.x, 2, middle.y};
  view->GetTransform().SetPosition(centre + tw::Vector3{0, 110, -45});
  // Aimed after it is placed, since the direction depends on the position.
  view->GetTransform().LookAt(centre);
  auto* mapCamera = view->AddComponent<tw::VirtualCamera>();
  mapCamera->SetCameraPriority(CameraManager::kHiddenPriority);
  mapCamera->SetFieldOfView(42);
  cameras.mapCamera = mapCamera;
  tw::GameObject* map = Element(scene, content, map_parts::kMap, {0.5f, 0.5f}, {0, -50}, kMapSize);
  ui.mapContent = map;
  const tw::Color grass = tw::Color::FromBytes(0x7C, 0xC5, 0x5A);

  for (Ground* ground : grounds) {
    const Square s = GroundSquare(*ground);
    // At a scale of 9.5 an 8-unit side becomes 8 * 9.5 - 4 = 72.
    const Vector2 size{s.size.x * scale - kCellGap, s.size.y * scale - kCellGap};
    tw::GameObject* cell =
        Element(scene, map, ("Cell_" + std::to_string(ground->Id())).c_str(), {0.5f, 0.5f}, toMap(s.centre), size);
    auto* background = cell->AddComponent<tw::UiImage>();
    background->SetColor(grass);
    background->SetEnabled(false);
    auto* cellView = cell->AddComponent<MapGround>();
    cellView->groundId = ground->Id();
    cellView->background = background;
    // Bought: a lighter field; on offer: a question mark; the marker: where the player stands.
    auto* icon = Picture(scene, cell, "Icon", "", {}, {size.x - 12, size.y - 12});
    icon->SetColor(tw::Color::FromBytes(0x9A, 0xD8, 0x72));
    icon->GetGameObject().SetActive(false);
    tw::GameObject* what = Element(scene, cell, "What", {0.5f, 0.5f}, {}, size);
    auto* whatBack = what->AddComponent<tw::UiImage>();
    whatBack->SetColor(tw::Color::FromBytes(0xE8, 0xD9, 0xB0));
    AddText(Element(scene, what, "Text", {0.5f, 0.5f}, {}, size), size.y * 0.6f, kInk, tw::TextAlign::Center, false)
        ->SetText("?");
    what->SetActive(false);
    Element(scene, cell, "Gun", {0.5f, 0.5f}, {}, size)->SetActive(false);
    // The width is used for both sides, so the marker stays round in a cell that is not square.
    auto* marker = Picture(scene, cell, "Player", "ButtonRoundYellow", {}, {size.x * 0.55f, size.x * 0.55f});
    marker->GetGameObject().SetActive(false);
    // Bound last, when the id, the background and the named children are all in place.
    cellView->Bind(*manager);
  }
  // The signs above the cells, the travel buttons above everything.
  for (const Ground* ground : grounds) {
    const Square s = GroundSquare(*ground);
    for (const tw::GameObject* shopObject : ground->shopContent) {
      const auto* shop = shopObject ? shopObject->GetComponent<ShopController>() : nullptr;
      // Empty entries and shop content without a ShopController get no sign.
      if (!shop) continue;
      const tw::Vector3 at = shopObject->GetTransform().Position();
      auto* sign =
          Picture(scene, map, "Shop_" + std::to_string(shop->shopId), "GoldCoin", toMap({at.x, at.z}), {34, 34});
      // The sign takes no presses, so it does not block what lies beneath it.
      sign->SetRaycastTarget(false);
      sign->GetGameObject().AddComponent<tw::OpacityGroup>();
      auto* message = sign->GetGameObject().AddComponent<ShopBuyMessage>();
      message->messageId = shop->shopId;
      message->Bind(*manager);
    }
    (void)s;
  }
  for (Ground* ground : grounds) {
    // A negative id marks a ground that cannot be travelled to.
    if (ground->travelId < 0) continue;
    tw::GameObject* resources = ground->GetGameObject().FindChild(Ground::kResources);
    tw::GameObject* point = resources ? resources->FindChild("TravelPoint") : nullptr;
    // No point means no button, so each button made below has a target.
    if (!point) continue;
    // The lookup by the plain name has to come before this; afterwards the point is found only
    // under its numbered name.
    point->SetName("TravelPoint_" + std::to_string(ground->travelId));
    const Square s = GroundSquare(*ground);
    auto* button = Picture(scene, map, "Travel_" + std::to_string(ground->travelId), "ButtonRoundYellow",
                           toMap(s.centre) + Vector2{0, 18}, {120, 56});
    tw::UiText* label = AddText(Element(scene, &button->GetGameObject(), "Text", {0.5f, 0.5f}, {}, {116, 50}), 28, kInk,
                                tw::TextAlign::Center, false);
    label->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Map_Travel");
    auto* travel = button->GetGameObject().AddComponent<TravelController>();
    travel->travelId = ground->travelId;
    travel->target = point;
    travel->Bind(*manager);
    // The click holds a Ref and not the pointer, so a press after the controller is gone does
    // nothing.
    button->GetGameObject().AddComponent<tw::Button>()->OnClick().Add([ref = tw::Ref<TravelController>(travel)] {
      if (TravelController* t = ref.Get()) t->Travel();
    });
  }
  return manager;
}

}  // namespace tidewater
