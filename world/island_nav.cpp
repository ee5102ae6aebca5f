/*
 * Fills graph 0 of the navigation system with the island's walkable cells. Scan sizes the grid
 * from min and max and probes each cell, and Rescan repeats the probing inside a box. Both use
 * Probe, which asks the land test first and physics second.
 */
#include "world/island_nav.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "world/player.h"

namespace tidewater {

tw::CellProbe IslandNav::Probe(tw::Vector3 cellCentre) const {
  tw::CellProbe found;
  found.height = surface;
  if (isLand && !isLand({cellCentre.x, cellCentre.z})) return found;
  // The walker's own body is not in its way.
  const tw::GameObject* avatar = Player::Instance() ? &Player::Instance()->GetGameObject() : nullptr;
  // The sphere's centre sits 0.35 above the surface, leaving its underside 0.05 clear so that the
  // land itself does not block the cell.
  const tw::Vector3 body{cellCentre.x, surface + kWalkerRadius + 0.05f, cellCentre.z};
  for (const tw::Collider* c :
       tw::Physics::OverlapSphere(body, kWalkerRadius, tw::LayerMask::All(), tw::QueryTriggers::Collide)) {
    // Land waiting for gold is paid into by walking onto its edge, so walkers keep off it unless
    // they mean to go there.
    if (c->IsTrigger() && !c->GetGameObject().CompareTag("Ground")) continue;
    bool own = false;
    // Climbs the parents, so colliders on the avatar's children count as its own.
    for (const tw::GameObject* g = &c->GetGameObject(); g && !own; g = g->Parent()) own = g == avatar;
    if (!own) return found;
  }
  found.walkable = true;
  return found;
}

void IslandNav::Scan() {
  tw::NavSystem* nav = tw::NavSystem::Find();
  if (!nav) return;
  // Rounds up to cover the far edge: 10.2 metres make 21 cells.
  const int width = static_cast<int>(std::ceil((max.x - min.x) / kCellSize));
  const int depth = static_cast<int>(std::ceil((max.y - min.y) / kCellSize));
  if (width <= 0 || depth <= 0) {
    tw::Log::Warning("The island's walkable map has no extent; walkers go straight");
    return;
  }
  nav->SetGraph(tw::GridGraph({min.x, surface, min.y}, kCellSize, width, depth), 0);
  nav->Scan([this](tw::Vector3 centre) { return Probe(centre); }, 0);
}

void IslandNav::Rescan(const tw::NavBounds& bounds) {
  tw::NavSystem* nav = tw::NavSystem::Find();
  // Needs the graph that Scan sets up.
  if (!nav || !nav->Graph(0)) return;
  nav->ScanBox(
      bounds, [this](tw::Vector3 centre) { return Probe(centre); }, 0);
}

}  // namespace tidewater
