#include "platform/ui/world_canvas_projection.h"

#include "platform/camera/camera.h"
#include "platform/core/transform.h"

namespace tw {

std::optional<WorldCanvasView> ProjectWorldCanvas(Vector3 worldPosition) {
  const Camera* camera = Camera::Main();
  if (!camera) return std::nullopt;
  const Vector3 center = camera->WorldToScreenPoint(worldPosition);
  if (center.z <= camera->NearClipPlane()) return std::nullopt;
  // One world unit across the view at the same depth: the canvas faces the camera.
  const Vector3 side = camera->WorldToScreenPoint(worldPosition + camera->GetTransform().Right());
  const float pixels = Vector2::Distance({center.x, center.y}, {side.x, side.y});
  return WorldCanvasView{{center.x, center.y}, pixels};
}

}  // namespace tw
