#pragma once
// `tidewater prefs dump` and `tidewater prefs get KEY`: every stored entry of both stores, as a
// player's support request and our end-to-end tests read them.

#include <ostream>

#include "app/command_line.h"

namespace tidewater::app {

/// Runs a "prefs ..." command; returns the process exit code (0 ok, 1 no such entry, 2 bad usage,
/// 3 a data folder or store that cannot be read, which is one line on `err` and nothing on `out`).
int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tidewater::app
