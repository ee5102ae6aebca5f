/*
 * Polls the player each frame to hide or show a world-space canvas, and separately builds such
 * canvases; AddWorldCanvas attaches no WorldPanel, so a caller wanting the hiding adds one.
 */
#include "world/world_panel.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "world/player.h"

namespace tidewater {

// Looked up only here: a canvas added after Awake is never driven.
void WorldPanel::Awake() { canvas_ = GetComponent<tw::Canvas>(); }

void WorldPanel::LateUpdate() {
  if (!canvas_) return;
  const Player* player = Player::Instance();
  // Without a player the canvas stays shown.
  const bool shown = !(player && player->IsGame());
  if (canvas_->Enabled() != shown) canvas_->SetEnabled(shown);
}

tw::Canvas* AddWorldCanvas(tw::GameObject& object, tw::Vector2 size, float scale, int sortOrder) {
  object.AddComponent<tw::RectTransform>()->SetSizeDelta(size);
  auto* canvas = object.AddComponent<tw::Canvas>();
  canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
  canvas->SetWorldSize(size);
  // A width of 200 units at scale 0.01 spans 2 metres.
  canvas->SetWorldScale(scale);
  canvas->SetSortOrder(sortOrder);
  return canvas;
}

}  // namespace tidewater
