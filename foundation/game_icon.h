#pragma once
// The game's icon for the window and for installers, painted from its recipe (assets/icon.json)
// by the sprite painter.

#include <string>

#include "platform/render/image.h"

namespace tidewater {

/// The icon at `size` x `size` pixels (1..2048), straight RGBA, from `recipeFile` (empty: the
/// game's own). A missing or broken recipe logs one line and paints a plain sea-blue rounded
/// square instead.
tw::Image PaintGameIcon(int size = 256, const std::string& recipeFile = {});

}  // namespace tidewater
