#pragma once
// The short headless run of a plain `--headless` start: a few seconds of the game, one line each.

#include "platform/backend/headless/headless_host.h"

namespace tidewater::app {

/// Plays the active scene for three seconds and prints a line every 0.75 s.
int RunHeadlessDemo(tw::HeadlessHost& host);

}  // namespace tidewater::app
