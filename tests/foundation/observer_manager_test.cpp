/*
 * Tests the two observer lists of ObserverManager, one for the shop and one for plots. Observers
 * append their letter to a shared string, so one comparison checks who was called, how often and
 * in what order. The harder cases change the list from inside a callback, start a notify within a
 * notify, or destroy an observer that is still registered. The string is not reset between
 * notifies, so each expected text includes the earlier calls.
 */
#include "foundation/observer_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace tidewater {
namespace {

// Writes its name into a shared journal; `onNotify` lets a test act from inside the call.
struct Shop : ShopObserver {
  Shop(std::string* journal, char name) : journal(journal), name(name) {}
  bool BagChangeNotify() override {
    *journal += name;
    if (onNotify) onNotify();
    return true;
  }
  std::string* journal;
  char name;
  std::function<void()> onNotify;
};

struct Plot : PlotObserver {
  explicit Plot(std::string* journal, char name) : journal(journal), name(name) {}
  void PlatChangeNotify() override { *journal += name; }
  std::string* journal;
  char name;
};

// A scene component that forgets to unregister before it goes.
class ShopCounter : public tw::Component, public ShopObserver {
 public:
  int calls = 0;
  bool BagChangeNotify() override {
    ++calls;
    return true;
  }
};

class ObserverManagerTest : public ::testing::Test {
 protected:
  ObserverManagerTest() {
    tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
    manager = scene.CreateObject("Observers")->AddComponent<ObserverManager>();
  }

  tw::Engine engine;
  // Owned by its scene object, so it is valid only while that scene is loaded.
  ObserverManager* manager = nullptr;
  std::string calls;
};

TEST_F(ObserverManagerTest, ObserversAreCalledOnceEachInRegistrationOrder) {
  Shop a(&calls, 'a'), b(&calls, 'b'), c(&calls, 'c');
  manager->AddShopObserver(&b);
  manager->AddShopObserver(&a);
  // A repeated add neither moves b nor gives it a second call, and the null below is ignored, so
  // the order stays b, a, c.
  manager->AddShopObserver(&b);
  manager->AddShopObserver(&c);
  manager->AddShopObserver(nullptr);

  manager->NotifyShopChangeNotify();
  EXPECT_EQ(calls, "bac");

  manager->RemoveShopObserver(&a);
  // Removing an observer that is no longer listed does nothing. The second notify then adds "bc"
  // to "bac".
  manager->RemoveShopObserver(&a);
  manager->NotifyShopChangeNotify();
  EXPECT_EQ(calls, "bacbc");
}

TEST_F(ObserverManagerTest, ShopAndPlotObserversAreSeparateLists) {
  Shop shop(&calls, 's');
  Plot plot(&calls, 'p'), other(&calls, 'q');
  manager->AddShopObserver(&shop);
  manager->AddPlotObserver(&plot);
  manager->AddPlotObserver(&other);
  manager->AddPlotObserver(&plot);

  manager->NotifyPlotChangeNotify();
  EXPECT_EQ(calls, "pq");
  manager->RemovePlotObserver(&plot);
  manager->NotifyPlotChangeNotify();
  manager->NotifyShopChangeNotify();
  // After "pq", the plot notify reaches only q and the shop notify only s.
  EXPECT_EQ(calls, "pqqs");
}

TEST_F(ObserverManagerTest, ChangesDuringANotifyTakeEffectAsTheCallbackListRuleSays) {
  Shop a(&calls, 'a'), b(&calls, 'b'), c(&calls, 'c'), late(&calls, 'n');
  manager->AddShopObserver(&a);
  manager->AddShopObserver(&b);
  manager->AddShopObserver(&c);
  a.onNotify = [&] {
    manager->RemoveShopObserver(&a);  // itself
    manager->RemoveShopObserver(&b);  // one not yet called in this notify
    manager->AddShopObserver(&late);  // first called by the next notify
    manager->AddShopObserver(&c);     // already there: no second entry
  };

  // a removes itself and b, so b is skipped and c still runs: "ac". The next notify finds c
  // followed by late, which adds "cn".
  manager->NotifyShopChangeNotify();
  EXPECT_EQ(calls, "ac");
  manager->NotifyShopChangeNotify();
  EXPECT_EQ(calls, "accn");
}

TEST_F(ObserverManagerTest, ANotifyMayStartAnotherOne) {
  Shop a(&calls, 'a'), b(&calls, 'b');
  manager->AddShopObserver(&a);
  manager->AddShopObserver(&b);
  bool nested = false;
  a.onNotify = [&] {
    // Stops the recursion, since the inner notify calls a again. b is removed before the inner
    // notify starts, so neither the inner nor the outer one reaches it and the result is "aa".
    if (nested) return;
    nested = true;
    manager->RemoveShopObserver(&b);
    manager->NotifyShopChangeNotify();
  };

  manager->NotifyShopChangeNotify();
  EXPECT_EQ(calls, "aa");
}

TEST_F(ObserverManagerTest, AComponentObserverThatWasDestroyedIsSkippedAndForgotten) {
  tw::Scene& scene = *engine.ActiveScene();
  ShopCounter* gone = scene.CreateObject("Gone")->AddComponent<ShopCounter>();
  manager->AddShopObserver(gone);
  // The manager is not told, so its list still has an entry for this component when the memory is
  // released.
  tw::Scene::Destroy(gone);
  engine.Frame();

  // A new observer may be given the freed one's address; it must still register and be called.
  ShopCounter* fresh = scene.CreateObject("Fresh")->AddComponent<ShopCounter>();
  manager->AddShopObserver(fresh);
  manager->NotifyShopChangeNotify();
  EXPECT_EQ(fresh->calls, 1);
}

}  // namespace
}  // namespace tidewater
