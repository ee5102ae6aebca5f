#pragma once
// Equips the island's house and furniture: the boxes on the grounds ("FurnitureBox_N", N the
// piece), the house building (its door, walls, upgrade effect and the three cameras of the house
// moment), the room inside with its pieces, the furniture book's entries and its HUD button, the
// indoor HUD and the house picture, and the HouseManager that owns the record.

#include "platform/core/scene.h"

namespace tidewater {

class HouseManager;
class ModelKit;
class UiManager;
class CameraManager;

struct HouseBuild {
  const ModelKit& kit;
  tw::GameObject* groundContent;  // the grounds, whose resources hold the boxes and the house
  tw::GameObject* managers;       // where the HouseManager goes
  tw::GameObject* canvas;         // the HUD's canvas
  UiManager& ui;
  CameraManager& cameras;
  float fieldOfView;
};

/// The names the builder gives, for the driver and the tests.
namespace house_parts {
inline constexpr const char* kDoor = "House";  // the door's volume, under the building; walk-to House
inline constexpr const char* kBuilding = "HouseBuilding";
inline constexpr const char* kRoom = "Room";
inline constexpr const char* kBookButton = "FurnitureButton";  // on the HUD
inline constexpr const char* kRemind = "Remind";               // under kBookButton
inline constexpr const char* kItems = "Items";                 // under the book's content
inline constexpr const char* kExit = "Exit";                   // under the indoor HUD
}  // namespace house_parts

HouseManager* BuildHouse(tw::Scene& scene, const HouseBuild& build);

}  // namespace tidewater
