/*
 * Forwards registering, unregistering and notifying to two separate lists, one per observer kind,
 * so firing one never calls the other; the lists' own answers are dropped, so callers learn
 * nothing of a refused registration.
 */
#include "foundation/observer_manager.h"

namespace tidewater {

void ObserverManager::AddShopObserver(ShopObserver* o) { shopObservers.Add(o); }

void ObserverManager::RemoveShopObserver(ShopObserver* o) { shopObservers.Remove(o); }

void ObserverManager::NotifyShopChangeNotify() {
  shopObservers.Notify([](ShopObserver& o) { static_cast<void>(o.BagChangeNotify()); });
}

void ObserverManager::AddPlotObserver(PlotObserver* o) { plotsObservers.Add(o); }

void ObserverManager::RemovePlotObserver(PlotObserver* o) { plotsObservers.Remove(o); }

void ObserverManager::NotifyPlotChangeNotify() {
  plotsObservers.Notify([](PlotObserver& o) { o.PlatChangeNotify(); });
}

}  // namespace tidewater
