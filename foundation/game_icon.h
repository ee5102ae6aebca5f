#pragma once
// The game's icon for the window and for installers, painted from its recipe (icon.json of the
// game's data) by the sprite painter.

#include <string_view>

#include "platform/render/image.h"

namespace tw {
class AssetSource;
}

namespace tidewater {

/// The icon at `size` x `size` pixels (1..2048), straight RGBA, from the recipe at `recipe` in
/// `assets`. A missing or broken recipe logs one line and paints a plain sea-blue rounded square
/// instead.
tw::Image PaintGameIcon(const tw::AssetSource& assets, int size = 256, std::string_view recipe = "icon.json");

}  // namespace tidewater
