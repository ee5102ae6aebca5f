#pragma once
// The `state` members of the house, the map and the animals.

namespace tw {
class JsonWriter;
}

namespace tidewater::app {

/// "house": {"level", "pieces" (found), "reveals" (showing or waiting), "indoor", "boxes" (lying on
/// the land), "found" (the pieces' numbers)}; nothing without a house manager.
void WriteHouseState(tw::JsonWriter& out);
/// "map": {"ground" (where the player stands, -1 before the first report), "open" (the panel),
/// "camera" (the map's view is wanted), "travel" (the travel buttons shown)}.
void WriteMapState(tw::JsonWriter& out);
/// "animals": {"count" (out on bought land), "eggs" (waiting to be collected)}.
void WriteAnimalState(tw::JsonWriter& out);

}  // namespace tidewater::app
