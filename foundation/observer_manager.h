#pragma once
// Holds the shop and plot observers, so the bag can tell every shop counter and every ground of
// a change without knowing them. Lists have no duplicates and keep registration order.

#include "foundation/observer_list.h"
#include "foundation/observers.h"
#include "foundation/singleton.h"

namespace tidewater {

class ObserverManager : public Singleton<ObserverManager> {
 public:
  /// Registers `o` unless it is null or already registered.
  void AddShopObserver(ShopObserver* o);
  /// Unregisters `o`; one that is not registered is ignored.
  void RemoveShopObserver(ShopObserver* o);
  /// Calls BagChangeNotify on every shop observer, in registration order.
  void NotifyShopChangeNotify();

  void AddPlotObserver(PlotObserver* o);
  void RemovePlotObserver(PlotObserver* o);
  /// Calls PlatChangeNotify on every plot observer, in registration order.
  void NotifyPlotChangeNotify();

 private:
  ObserverList<ShopObserver> shopObservers;
  ObserverList<PlotObserver> plotsObservers;
};

}  // namespace tidewater
