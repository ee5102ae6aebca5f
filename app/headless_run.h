#pragma once
// A run without a window: the real game in fixed 1/60 s frames, driven by a script, a bot or
// nothing (the short demo).

#include "app/command_line.h"

namespace tidewater::app {

/// Returns the process exit code (2 for a bad script).
int RunHeadless(const Options& options);

}  // namespace tidewater::app
