#pragma once
// The bag list of the HUD: a column of rows at the left of the screen, under the gold counter, one
// per bag position (a row shows a good's icon and count, or in the price view its unit and total
// price), and above it the bar that switches the list between counts and prices.

#include "platform/core/scene.h"

namespace tidewater {

/// What the composition root hands to the managers, as built.
struct BagList {
  /// The column: child i shows bag position i, with "Num", "Icon" and "MoneyContent" holding
  /// "UnitPrice" and "TotalPrice". For BagManager::bagContent and UiManager::bagContent.
  tw::GameObject* bagContent = nullptr;
  /// The price-list bar with the buttons "PriceList" and "Close", which press
  /// UiManager::ClickPriceList. For UiManager::bagListChange (before the scene starts).
  tw::GameObject* bagListChange = nullptr;
};

/// Where the list sits and how big its rows are, in pixels of the 1080x1920 reference screen,
/// measured from the top-left corner of `parent`.
struct BagListLayout {
  static constexpr float kLeft = 40;
  static constexpr float kToggleTop = 156, kToggleWidth = 256, kToggleHeight = 72;  // under the gold
  // Below the land-unlock bar that crosses the top of the screen.
  static constexpr float kRowsTop = 304;
  static constexpr float kRowWidth = 200, kPriceRowWidth = 292, kRowHeight = 84, kRowGap = 8;
};

/// Builds the list and its bar under `parent` (a full-screen element of the HUD canvas), every
/// row and the bar hidden until the bag shows them. Needs no manager to exist yet.
BagList BuildBagList(tw::Scene& scene, tw::GameObject* parent);

}  // namespace tidewater
