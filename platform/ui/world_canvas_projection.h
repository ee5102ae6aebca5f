#pragma once
// Where a camera-facing world-space canvas lands on the screen. Kept apart so that the canvas
// depends on the camera in exactly one place.

#include <optional>

#include "platform/math/vector.h"

namespace tw {

struct WorldCanvasView {
  Vector2 center;           // the canvas's world position, in screen pixels
  float pixelsPerUnit = 0;  // screen pixels covered by one world unit at the canvas's depth
};

/// Projects `worldPosition` with the main camera; nullopt when there is no main camera or the
/// point is behind it.
std::optional<WorldCanvasView> ProjectWorldCanvas(Vector3 worldPosition);

}  // namespace tw
