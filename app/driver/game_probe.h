#pragma once
// What the driver reads from and does to the running game: the game's members of the `state`
// line and the joystick it holds on a script's behalf.

namespace tw {
class JsonWriter;
}

namespace tidewater {
class BoothController;
class TouristWharfController;
}  // namespace tidewater

namespace tidewater::app {

/// Writes the game's members of the driver's `state` line into `out`: the dialogue, the player,
/// gold, plots, the bag rows held, what is saved (stored gold and plots, and any problem writing),
/// the grounds on offer or bought, the ponds, the booth (stock per can type, waiting gold, what is
/// stored), the tourists (ashore, queued at the booth) and the boats per berth (phase and tourists
/// aboard). Nothing before the island has started.
void WriteGameState(tw::JsonWriter& out);
/// Writes the members "warehouses" (per warehouse, per slot: fish, stock, capacity and drone level,
/// null without a drone) and "drones" (per "warehouse/slot": state and fish carried).
void WriteWarehouseState(tw::JsonWriter& out);
/// Holds the joystick towards (x, y) (screen right and up, length at most 1) for the next frame;
/// (0, 0) lets go. False when there is no joystick.
bool HoldJoystick(float x, float y);
/// The island's booth and wharf ("Booth" and "Wharf" with their controllers); null when the active
/// scene has none.
BoothController* FindBooth();
TouristWharfController* FindWharf();

}  // namespace tidewater::app
