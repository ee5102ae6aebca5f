#pragma once
// Raises the cannery's working parts inside its building (the model kit's "cannery"): the two
// shelves with their piles, the belt and miniature-line paths, the intake and outlet pads and the
// hall, solid walls, the hall camera, the outside progress panel and the fish and can models, and
// puts the CanneryController on it.

#include "platform/core/scene.h"

namespace tidewater {

class CanneryController;
class ModelKit;

// The parts BuildCannery makes under the building, by name.
namespace cannery_parts {
inline constexpr const char* kIntakePad = "IntakePad";  // tagged "FactoryEntrance"
inline constexpr const char* kOutletPad = "OutletPad";  // tagged "FactoryExit"
inline constexpr const char* kHall = "Hall";            // tagged "Factory"
inline constexpr const char* kFishContent = "FishContent";
inline constexpr const char* kCanContent = "CanContent";
inline constexpr const char* kHallCamera = "HallCamera";
inline constexpr int kPiles = 6;
}  // namespace cannery_parts

/// Equips `building` (built from the kit's "cannery", not yet started) as a working cannery.
CanneryController* BuildCannery(tw::Scene& scene, tw::GameObject& building, const ModelKit& kit);

/// Equips every building named "Factory" under `root`; returns how many.
int BuildCanneries(tw::Scene& scene, tw::GameObject& root, const ModelKit& kit);

}  // namespace tidewater
