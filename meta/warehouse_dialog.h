#pragma once
// The rows of the HUD's warehouse dialog, built into its frame: one row per slot (buy the slot's
// drone, then speed it up) and the storage row (raise every slot's capacity), and the short
// "while you were away" note. The entered warehouse fills them (WarehouseController).

#include "platform/core/scene.h"

namespace tidewater {

class UiManager;

/// The names the dialog's rows are found by, under the dialog's "Content/ListContent".
struct WarehouseDialogLayout {
  static constexpr int kSlotRows = 4;  // the most slots a warehouse of the island has
  static constexpr const char* kListContent = "ListContent";
  static constexpr const char* kSlotRow = "Slot_";  // followed by 0..kSlotRows-1
  static constexpr const char* kStorageRow = "Storage";
  static constexpr const char* kTitle = "Title";
  static constexpr const char* kMask = "Mask";        // covers a slot whose pond is closed
  static constexpr const char* kUpgrade = "Upgrade";  // the buy button
  static constexpr const char* kLevel = "Level";      // under kUpgrade
  static constexpr const char* kMax = "Max";          // under kUpgrade
  static constexpr const char* kText = "Text";        // under kUpgrade: "Unlock" or "Upgrade"
  static constexpr const char* kCost = "Cost";        // under kUpgrade
  static constexpr const char* kMessage = "Message";
  static constexpr const char* kSpeed = "Speed";             // under kMessage
  static constexpr const char* kSpeedValue = "SpeedValue";   // under kMessage
  static constexpr const char* kUnlockNote = "Unlock";       // under kMessage
  static constexpr const char* kIcon = "Icon";               // under kMessage, and under each storage item
  static constexpr const char* kStorageContent = "Content";  // under kStorageRow: one item per slot
};

/// Builds the rows into `ui.warehouseDialog` (built by BuildHudDialogs before) and returns the
/// away note, hidden, under the HUD canvas `canvas` (its "Text" child holds the words).
tw::GameObject* BuildWarehouseDialog(tw::Scene& scene, UiManager& ui, tw::GameObject* canvas);
/// Moves the storage row of the dialog's `list` up under the last of `slots` slot rows shown.
void PlaceWarehouseStorageRow(tw::GameObject& list, int slots);

}  // namespace tidewater
