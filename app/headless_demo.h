#pragma once
// A short headless run of the engine, shown until the window backend exists.

#include "app/command_line.h"

namespace tidewater::app {

int RunHeadlessDemo(const Options& options);

}  // namespace tidewater::app
