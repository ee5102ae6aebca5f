#pragma once
// The driver's `state` members of the daily rewards and the two mini-games.

namespace tw {
class JsonWriter;
}

namespace tidewater::app {

/// Writes "tasks" (per row: [kind, progress, target, taken]), "signIn" ({"day": the cycle's
/// current day 1..7, "claimedToday", "saved": the stored day and whether it is taken}),
/// "gopher" ({"state", "coolDown": seconds left, "playing", "struck"}) and "fruitTrees" (per tree
/// "FruitTree_N": fruit grown), each only when the island has it.
void WriteDailyState(tw::JsonWriter& out);

}  // namespace tidewater::app
