#pragma once
// The cannery's upgrade dialog: inside the HUD's "FactoryDialog" frame, a panel low on the screen
// (the hall camera frames the machine above it) with "Content/ListContent" holding the rate row
// (child 0) and the capacity row (child 1). Each row has "Name", "Message/SpeedValue" and an
// "Upgrade" button with "Level", "Text", "Cost" and "Max".

#include <functional>

#include "commerce/cannery_upgrades.h"
#include "platform/core/scene.h"

namespace tidewater {

// The children the dialog is built with and filled by, by name.
namespace cannery_dialog {
inline constexpr const char* kListContent = "ListContent";
inline constexpr const char* kUpgrade = "Upgrade";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kText = "Text";
inline constexpr const char* kCost = "Cost";
inline constexpr const char* kMax = "Max";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kValue = "SpeedValue";
}  // namespace cannery_dialog

/// Lays the two rows into `dialog` (the frame's root) and makes its close button `onLeave`;
/// call while the scene is built.
void BuildCanneryDialog(tw::Scene& scene, tw::GameObject& dialog, std::function<void()> onLeave);

/// Fills both rows: level, value and gain, price, "Max", and each button enabled exactly when its
/// row is buyable, calling `onSpeed` or `onStorage` (any earlier handler removed). Rows missing from
/// `dialog` are skipped.
void FillCanneryDialog(tw::GameObject& dialog, const UpgradeRowView& speed, const UpgradeRowView& storage,
                       std::function<void()> onSpeed, std::function<void()> onStorage);

}  // namespace tidewater
