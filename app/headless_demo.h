#pragma once
// The short headless run shown until the island exists: a few seconds of the demo scene.

#include "platform/backend/headless/headless_host.h"

namespace tidewater::app {

/// Plays the active scene for three seconds and prints a line every 0.75 s.
int RunHeadlessDemo(tw::HeadlessHost& host);

}  // namespace tidewater::app
