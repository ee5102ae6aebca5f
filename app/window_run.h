#pragma once
// A run in a real window: the game in real-time frames, mouse as touch. Where no window can be
// opened (no display), it says so and runs headless instead.

#include "app/command_line.h"

namespace tidewater::app {

/// Returns the process exit code.
int RunWindow(const Options& options);

}  // namespace tidewater::app
