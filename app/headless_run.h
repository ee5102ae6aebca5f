#pragma once
// A run without a window: the real game in fixed 1/60 s frames, driven by a script, a bot or
// nothing (the short demo).

#include <ostream>

#include "app/command_line.h"

namespace tw {
class AssetSource;
class HeadlessHost;
}  // namespace tw

namespace tidewater::app {

/// Runs the game on the data in `assets`; returns the process exit code (see ExitCode): a script
/// that cannot be read or parsed, or a command that fails, is one line on standard error.
int RunHeadless(const Options& options, const tw::AssetSource& assets);
/// Lets the bot play for `seconds` of game time on `host`, printing one progress line a game
/// minute to `out`, and the finished line once the whole game is done; with `untilFinished` the
/// run ends there.
int RunAutoplay(tw::HeadlessHost& host, double seconds, std::ostream& out, bool untilFinished = false);

}  // namespace tidewater::app
