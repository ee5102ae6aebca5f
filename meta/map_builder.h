#pragma once
// Fills the map panel: one cell per ground, laid out as the grounds lie (north up), a sign for
// each shop counter and a travel button for each travel point, and puts the MapManager on the
// managers and a MapCheck on every ground's map volume. Travel points on the land are named
// "TravelPoint_N" after their travel id.

#include "platform/core/scene.h"

namespace tidewater {

class MapManager;
class UiManager;
class CameraManager;

namespace map_parts {
inline constexpr const char* kMap = "Map";  // under the panel's content: the cells, signs and buttons
}  // namespace map_parts

/// Also makes the map's camera, high over the middle of the island, for `cameras`.
MapManager* BuildMap(tw::Scene& scene, tw::GameObject& groundContent, tw::GameObject& managers, UiManager& ui,
                     CameraManager& cameras);

}  // namespace tidewater
