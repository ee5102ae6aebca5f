#include "world/world_panel.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "world/player.h"

namespace tidewater {

void WorldPanel::Awake() { canvas_ = GetComponent<tw::Canvas>(); }

void WorldPanel::LateUpdate() {
  if (!canvas_) return;
  const Player* player = Player::Instance();
  const bool shown = !(player && player->IsGame());
  if (canvas_->Enabled() != shown) canvas_->SetEnabled(shown);
}

}  // namespace tidewater
