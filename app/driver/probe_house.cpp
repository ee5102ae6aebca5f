// The house's members of the driver's `state` line.

#include "app/driver/probe_house.h"

#include "app/driver/avatar_walker.h"
#include "meta/house_controller.h"
#include "meta/house_manager.h"
#include "meta/ui_manager.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/data/json.h"
#include "services/camera_manager.h"
#include "world/animal.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/map_manager.h"
#include "world/player.h"

namespace tidewater::app {

void WriteHouseState(tw::JsonWriter& out) {
  const HouseManager* house = HouseManager::Instance();
  if (!house) return;
  // A reference into the manager's own data: nothing is copied, and the values are those of this
  // moment.
  const HouseOS& data = house->HouseData();
  const Player* player = Player::Instance();
  out.BeginObject("house")
      .Member("level", data.houseLevel)
      .Member("pieces", data.furnitureNum)
      .Member("reveals", static_cast<int>(house->PendingReveals()))
      .Member("indoor", player && player->IsIndoor());
  // Boxes lying on the land to be opened.
  int boxes = 0;
  // Without the grounds the count stays 0 and "boxes" is still written.
  if (const DataManager* grounds = DataManager::Instance(); grounds && grounds->groundContent) {
    for (int g = 0; g < grounds->groundContent->ChildCount(); ++g) {
      const tw::GameObject* resources = grounds->groundContent->Child(g)->FindChild(Ground::kResources);
      // A ground without a resources child gives null here, and the loop's condition then skips it
      // before ChildCount is called.
      for (int i = 0; resources && i < resources->ChildCount(); ++i) {
        const tw::GameObject* piece = resources->Child(i);
        // A piece counts only if its parents are active too, so a box on a hidden ground is left
        // out.
        if (piece->GetComponent<SceneFurnitureController>() && piece->ActiveInHierarchy()) ++boxes;
      }
    }
  }
  out.Member("boxes", boxes);
  out.BeginArray("found");
  for (const FurnitureData& entry : data.furnitureData) {
    // Lists the pieces by the number of their type. "pieces" above is the stored counter and is
    // not worked out from this list.
    if (entry.isHave) out.Element(static_cast<int>(entry.type));
  }
  out.End();
  out.End();
}

void WriteMapState(tw::JsonWriter& out) {
  const MapManager* map = MapManager::Instance();
  if (!map) return;
  const UiManager* ui = UiManager::Instance();
  out.BeginObject("map")
      .Member("ground", map->LastId())
      .Member("open", ui && ui->mapPanel && ui->mapPanel->ActiveSelf());
  const CameraManager* cameras = CameraManager::Instance();
  // Compares the priority with the one given to a shown view, so it tells that the map's view is
  // asked for, not that the blend to it has ended.
  out.Member("camera",
             cameras && cameras->mapCamera && cameras->mapCamera->CameraPriority() == CameraManager::kShownPriority);
  out.BeginArray("travel");
  // Without an interface or a map content the array is still written, empty.
  if (tw::GameObject* cells = ui ? ui->mapContent : nullptr) {
    for (int i = 0; i < cells->ChildCount(); ++i) {
      const tw::GameObject* button = cells->Child(i);
      const auto* travel = button->GetComponent<TravelController>();
      // Asks for the button's own switch only. A button that is on is listed even while something
      // above it is hidden, so the list can be read with the map closed.
      if (travel && button->ActiveSelf()) out.Element(travel->travelId);
    }
  }
  out.End();
  out.End();
}

void WriteAnimalState(tw::JsonWriter& out) {
  // The holder is looked up by its name in the scene; if it is not there, no "animals" member is
  // written at all.
  const tw::GameObject* animals = AvatarWalker::FindNamed("Animals");
  if (!animals) return;
  int count = 0, eggs = 0, npcs = 0;
  for (int i = 0; i < animals->ChildCount(); ++i) {
    const tw::GameObject* o = animals->Child(i);
    const auto* animal = o->GetComponent<Animal>();
    // Comes before the split into people and animals, so "npcs" too counts only those that are
    // out.
    if (!animal || !animal->IsOut()) continue;
    if (o->GetComponent<Npc>()) {
      ++npcs;
      continue;
    }
    ++count;
    const auto* chick = o->GetComponent<Chick>();
    // Each chick with an egg adds kEggs, not one. Two such chicks, a third without and one Npc
    // give count 3, eggs 2 * kEggs and npcs 1.
    if (chick && chick->States() == ChickStates::HaveEgg) eggs += Chick::kEggs;
  }
  out.BeginObject("animals").Member("count", count).Member("eggs", eggs).Member("npcs", npcs).End();
}

}  // namespace tidewater::app
