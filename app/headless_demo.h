#pragma once
// A small scene of bobbing buoys, shown until the island exists, and its short headless run.

#include "app/command_line.h"
#include "platform/core/engine.h"

namespace tidewater::app {

/// Registers the scene "Demo" and returns its name.
const char* RegisterDemoScene(tw::Engine& engine);
/// Plays the active scene for three seconds and prints a line every 0.75 s.
int RunHeadlessDemo(tw::Engine& engine);

}  // namespace tidewater::app
