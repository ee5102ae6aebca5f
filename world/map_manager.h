#pragma once
// The island map: MapManager is the hub grounds and shops report to; the map panel's cells
// (MapGround), shop signs (ShopBuyMessage) and travel buttons (TravelController) observe it.
// MapCheck is the volume on each bought ground that reports where the player stands.
//
// The map panel is built switched off, so its parts would not wake before the grounds announce
// themselves: the builder binds each part to the hub (Bind) as it makes it. A part that goes
// drops out of the hub, so the hub never calls one that is gone. The ground under the player is reported once when the
// island starts, so the map knows where the player is before any volume has been entered.

#include <vector>

#include "foundation/observers.h"
#include "foundation/singleton.h"
#include "foundation/types/ground_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace tw {
class OpacityGroup;
class UiImage;
}  // namespace tw

namespace tidewater {

class MapManager : public Singleton<MapManager> {
 public:
  static constexpr int StartupPriority = -103;

  void RegisterMapObserver(MapObserver* o);
  void RegisterMapBuyMessageObserver(MapBuyMessageObserver* o);
  void RegisterTravelObserver(TravelObserver* o);
  void RemoveObserver(const void* o);
  /// A ground applied its state: every cell hears it.
  void NotifyMapGroundChange(int id, GroundType type);
  /// The player walked onto bought ground `id`: the old marker goes, the new one shows.
  void NotifyPlayerPositionChange(int id);
  /// A shop's ground was shown (`unlock`) or hidden: its sign follows.
  void NotifyShopUnlock(int id, bool unlock);
  /// A bought ground with travel point `id` announced itself: its button shows.
  void NotifyTravelChange(int id);
  /// The ground id of the player's last position; -1 before the first report.
  int LastId() const { return lastId; }
  /// The map entry of the cell where the player stands (the panel scrolls to it); null before
  /// the first report.
  tw::GameObject* Item() const { return item.Get(); }
  void SetItem(tw::GameObject* entry) { item = entry; }

 protected:
  void Update() override;

 private:
  void ReportGroundUnderPlayer();
  std::vector<MapObserver*> mapObservers;
  std::vector<MapBuyMessageObserver*> mapBuyMessageObservers;
  std::vector<TravelObserver*> travelObservers;
  int lastId = -1;
  bool isFirst = true;
  tw::Ref<tw::GameObject> item;
};

/// The volume of a bought ground (a child of the ground): the player entering reports its id.
class MapCheck : public tw::Component {
 protected:
  void OnTriggerEnter(tw::Collider& other) override;
};

/// One cell of the map panel: hidden, offered (pulsing "What" while it takes gold) or bought.
class MapGround : public tw::Component, public MapObserver {
 public:
  static constexpr int StartupPriority = -102;
  int groundId = 0;
  tw::UiImage* background = nullptr;
  /// Finds the children and registers with `map`.
  void Bind(MapManager& map);
  void GroundChangeNotify(int id, GroundType type) override;
  void OldPositionHide(int id) override;
  void NewPositionShow(int id) override;
  GroundType Shown() const { return shown; }

 protected:
  void OnDestroy() override;

 private:
  tw::GameObject *icon = nullptr, *what = nullptr, *gun = nullptr, *player = nullptr;
  tw::Tween whatPulse;
  GroundType shown = GroundType::NotShow;
};

/// A shop's price sign on the map: seen once the shop's ground is bought.
class ShopBuyMessage : public tw::Component, public MapBuyMessageObserver {
 public:
  static constexpr int StartupPriority = -102;
  int messageId = 0;
  /// Starts unseen and registers with `map`.
  void Bind(MapManager& map);
  void ShopBugChange(int id, bool isShow) override;

 protected:
  void OnDestroy() override;

 private:
  tw::OpacityGroup* group = nullptr;
};

/// A travel button on the map: shown once its ground is bought; a click takes the player there.
class TravelController : public tw::Component, public TravelObserver {
 public:
  static constexpr int StartupPriority = -102;
  /// The player lands this far in front (towards the camera) of the travel point.
  static constexpr float kLandingBack = 1.5f;
  int travelId = -1;
  tw::GameObject* target = nullptr;
  /// Hides the button and registers with `map`.
  void Bind(MapManager& map);
  void OnTravelChange(int id) override;
  /// The click: the player moves at once, the map closes, the picture comes back from black.
  /// Nothing while the player is indoors, in the cannery's hall or paying for land.
  void Travel();

 protected:
  void OnDestroy() override;
};

}  // namespace tidewater
