#pragma once
// The tutorial's and the scene events' members of the driver's `state` line.

namespace tw {
class JsonWriter;
}

namespace tidewater {
class Tourist;
}

namespace tidewater::app {

/// Writes "conversation" (the conversation showing: its id, its line from 0, the characters typed
/// of that line and how many wait behind it; null when none shows) and "sceneEvent" (the running
/// lost-property event: kind, the tourist's state, whether its item is placed and where it lies,
/// the items carried; null when none runs).
void WriteGuideState(tw::JsonWriter& out);
/// The tourist ashore whose scene event runs (waiting, followed or thanking), or null.
Tourist* SceneEventTourist();

}  // namespace tidewater::app
