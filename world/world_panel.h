#pragma once
// A badge or board over the island (a world-space canvas) that steps aside while the islander is
// held: a conversation, a dialog, a sale's camera or a ship crossing has the player's attention,
// and a price floating over it would read as part of it. Put it on the canvas's object.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {
class Canvas;
class GameObject;
}  // namespace tw

namespace tidewater {

class WorldPanel : public tw::Component {
 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  tw::Canvas* canvas_ = nullptr;
};

/// Makes `object` a canvas in the world, `size` interface units across, `scale` metres each.
tw::Canvas* AddWorldCanvas(tw::GameObject& object, tw::Vector2 size, float scale, int sortOrder = 0);

}  // namespace tidewater
