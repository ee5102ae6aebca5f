#pragma once
// The `state` line's "events" (the offer on the HUD, the boost's seconds left, the unlock counter
// and its milestones) and "ads" (video loaded, what is showing, the stand-in's video, seconds to
// the next automatic interstitial).

namespace tw {
class JsonWriter;
}

namespace tidewater::app {

void WriteEventsState(tw::JsonWriter& out);

}  // namespace tidewater::app
