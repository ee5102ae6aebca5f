#pragma once
// A run in a real window: the game in real-time frames, mouse as touch. Where no window can be
// opened (no display), it says so and runs headless instead.

#include "app/command_line.h"

namespace tw {
class AssetSource;
}

namespace tidewater::app {

/// Runs the game on the data in `assets`; returns the process exit code.
int RunWindow(const Options& options, const tw::AssetSource& assets);

}  // namespace tidewater::app
