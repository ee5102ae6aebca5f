#pragma once
// The observer interfaces of the game. Each is registered with one holder, which calls its
// observers in registration order, on the main thread, from inside the change that fired it; an
// observer may register or unregister observers from inside the call (see ObserverList).

#include "foundation/types/ground_type.h"
#include "foundation/types/pool_states.h"

namespace tidewater {

/// Hears that the bag was saved (ObserverManager, after every bag save).
class ShopObserver {
 public:
  virtual ~ShopObserver() = default;
  /// The result is not used.
  virtual bool BagChangeNotify() = 0;
};

/// Hears that the number of plots changed (ObserverManager, on every plot change).
class PlotObserver {
 public:
  virtual ~PlotObserver() = default;
  virtual void PlatChangeNotify() = 0;
};

/// Hears a fish pond's state changes (registered with that pond).
class PoolObserver {
 public:
  virtual ~PoolObserver() = default;
  virtual void PoolStatesChangeNotify(PoolStates states) = 0;
};

/// Follows grounds and the player's position on the land map (MapManager).
class MapObserver {
 public:
  virtual ~MapObserver() = default;
  /// Ground `id` has applied state `type`.
  virtual void GroundChangeNotify(int id, GroundType type) = 0;
  /// The player has left land `id`.
  virtual void OldPositionHide(int id) = 0;
  /// The player has arrived on land `id`.
  virtual void NewPositionShow(int id) = 0;
};

/// Shows or hides the buy message of a shop on the map (MapManager).
class MapBuyMessageObserver {
 public:
  virtual ~MapBuyMessageObserver() = default;
  virtual void ShopBugChange(int id, bool isShow) = 0;
};

/// Hears that travel to land `id` changed (MapManager).
class TravelObserver {
 public:
  virtual ~TravelObserver() = default;
  virtual void OnTravelChange(int id) = 0;
};

}  // namespace tidewater
