#include "app/driver/game_probe.h"

#include <cmath>
#include <sstream>

#include "economy/bag_manager.h"
#include "world/data_manager.h"
#include "world/gesture_controller.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater::app {

bool HoldJoystick(float x, float y) {
  GestureController* knob = GestureController::Instance();
  if (!knob) return false;
  if (x == 0 && y == 0) {
    knob->downType = DownType::Up;
    knob->GetTransform().SetLocalPosition(tw::Vector3::Zero());
    return true;
  }
  knob->downType = DownType::Move;
  const float length = std::hypot(x, y);
  const float scale = length > 1 ? knob->MaxRadius() / length : knob->MaxRadius();
  knob->GetTransform().SetLocalPosition({x * scale, y * scale, 0});
  return true;
}

std::string GameStateMembers() {
  std::ostringstream s;
  const BagManager* bag = BagManager::Instance();
  if (!bag) return {};
  const GuideManager* guide = GuideManager::Instance();
  s << "\"dialogue\":" << (guide && guide->IsShowing() ? "true" : "false") << ",";
  if (const Player* player = Player::Instance()) {
    const tw::Vector3 p = player->GetTransform().Position();
    s << "\"player\":[" << p.x << "," << p.y << "," << p.z << "],";
  }
  s << "\"gold\":" << bag->GoldCoinNum() << ",\"plots\":" << bag->PlotNum() << ",\"bag\":{";
  bool first = true;
  for (const ResourcesData& row : bag->GetBagData().resourcesData) {
    if (row.num == 0) continue;
    s << (first ? "" : ",") << "\"" << ResourceTypeName(row.type) << "\":" << row.num;
    first = false;
  }
  s << "}";
  // Grounds on offer or bought, as [state, gold still needed]; hidden ones are left out.
  if (const DataManager* data = DataManager::Instance(); data && data->groundContent) {
    s << ",\"grounds\":{";
    first = true;
    for (int i = 0; i < data->groundContent->ChildCount(); ++i) {
      const auto* ground = data->groundContent->Child(i)->GetComponent<Ground>();
      if (!ground || ground->Type() == GroundType::NotShow) continue;
      s << (first ? "" : ",") << "\"" << ground->Id() << "\":[" << static_cast<int>(ground->Type()) << ","
        << ground->RequiredCost() << "]";
      first = false;
    }
    s << "}";
  }
  // Ponds as [state, open grounds].
  if (const PoolManager* pools = PoolManager::Instance(); pools && pools->PoolContent()) {
    s << ",\"ponds\":{";
    first = true;
    for (int i = 0; i < pools->PoolContent()->ChildCount(); ++i) {
      const auto* pond = pools->PoolContent()->Child(i)->GetComponent<WholeFishPondController>();
      if (!pond) continue;
      s << (first ? "" : ",") << "\"" << pond->Id() << "\":[" << static_cast<int>(pond->States()) << ","
        << pond->PoolGroundNum() << "]";
      first = false;
    }
    s << "}";
  }
  return s.str();
}

}  // namespace tidewater::app
