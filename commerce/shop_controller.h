#pragma once
// A shop counter: a shopkeeper ("Man") and a trigger volume. Walking in with goods it buys sells
// them all; walking in without any pops up a price board above the shopkeeper. A gold badge shows
// whenever the bag holds something this counter buys, with the icons of those goods.
//
// Scene layout: "Man" (the shopkeeper; a sale's goods fly here) with "Man/Canvas" holding "Gold"
// (the badge: "Coin", and "Goods" with one icon slot per good it buys) and "Panel" (the price board) whose
// "Content" rows each have "IconBg/Icon" and "Text".

#include <vector>

#include "foundation/observers.h"
#include "foundation/types/resource_type.h"
#include "platform/core/component.h"

namespace tidewater {

class ShopController : public tw::Component, public ShopObserver {
 public:
  /// Seconds the price board takes to pop up or shrink away.
  static constexpr float kBoardTime = 0.35f;
  // The children the island builder makes and Start looks up, by name.
  static constexpr const char* kMan = "Man";            // the shopkeeper, where goods fly
  static constexpr const char* kCanvas = "Canvas";      // under kMan
  static constexpr const char* kGoldRemind = "Gold";    // under kCanvas: the sale badge
  static constexpr const char* kBadgeCoin = "Coin";     // under kGoldRemind: the coin icon
  static constexpr const char* kRemindGoods = "Goods";  // under kGoldRemind: the icon slots
  static constexpr const char* kPanel = "Panel";        // under kCanvas: the price board
  static constexpr const char* kContent = "Content";    // under kPanel: one row per good
  static constexpr const char* kRowIconBg = "IconBg";   // under each row
  static constexpr const char* kRowIcon = "Icon";       // under kRowIconBg
  static constexpr const char* kRowText = "Text";       // under each row: the unit price
  // The price board's layout in canvas pixels: rows from the top, one pitch apart.
  static constexpr float kBoardWidth = 360;
  static constexpr float kBoardRowPitch = 100;
  static constexpr float kBoardPadding = 30;
  static constexpr float kBoardLift = 60;  // how far over the canvas's centre the board's foot stands
  // The badge's layout: the coin at its left, then one icon per good held.
  static constexpr float kBadgeHeight = 90;
  static constexpr float kBadgeCoinWidth = 90;
  static constexpr float kBadgeIconPitch = 70;

  // Scene settings (island data).
  std::vector<ResourceType> sellType;  // in display order
  int shopId = 0;

  int ShopId() const { return shopId; }
  /// Whether the bag holds any good this counter buys; shows the badge exactly then, holding the
  /// icons of those goods in sell-list order. Called at start, on every entry of the player and
  /// after every bag save.
  bool BagChangeNotify() override;
  /// Fills the price board's rows from the sell list (icons and unit prices), hides the rest and
  /// sizes the board to the rows it lists, standing just above the canvas's centre (clear of the
  /// islander at the counter); called once at start.
  void InitSellList();

  tw::GameObject* ShopMan() const { return shopMan; }
  tw::GameObject* GoldRemind() const { return goldRemind; }
  tw::GameObject* ResourcePanel() const { return resourcePanel; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void ScaleBoard(float from, float to, bool popUp);
  void ShowHeldGoods(const std::vector<ResourceType>& held);

  tw::GameObject* shopMan = nullptr;
  tw::GameObject* goldRemind = nullptr;
  tw::GameObject* resourcePanel = nullptr;
};

}  // namespace tidewater
