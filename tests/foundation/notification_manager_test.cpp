/*
 * Exercises the callback slots that NotificationManager offers to the rest of the game. Raising a
 * slot nobody listens to must be harmless, and arguments must reach a handler unchanged. One test
 * puts the component into a running scene by hand; the other lets a registered builder create it
 * on each load and reaches it through Instance().
 */
#include "foundation/notification_manager.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace tidewater {
namespace {

TEST(NotificationManager, RaisingASlotWithoutHandlersDoesNothing) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto* hub = scene.CreateObject("Hub")->AddComponent<NotificationManager>();

  hub->audioChangeAction.Raise(AudiosType::CLICK, true);
  hub->stopHouseTimeLineAction.Raise();
  hub->refreshSceneEventAction.Raise(nullptr);
  hub->eventHoldAddTimeAction.Raise(EventsType::TheProtagonistAccelerates, int64_t{180});

  int raised = 0;
  hub->eventHoldAddTimeAction.Add([&](EventsType type, int64_t seconds) {
    EXPECT_EQ(type, EventsType::TheProtagonistAccelerates);
    EXPECT_EQ(seconds, int64_t{1} << 40);  // 64-bit seconds pass through whole
    ++raised;
  });
  hub->eventHoldAddTimeAction.Raise(EventsType::TheProtagonistAccelerates, int64_t{1} << 40);
  EXPECT_EQ(raised, 1);
}

TEST(NotificationManager, EverySceneStartsWithEmptySlots) {
  tw::Engine engine;
  auto build = [](tw::Scene& scene) { scene.CreateObject("Hub")->AddComponent<NotificationManager>(); };
  engine.Scenes().Register("Game", build);
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  int calls = 0;
  NotificationManager::Instance()->createBigBoatAction.Add([&] { ++calls; });

  // Loading the same name again must leave Instance() on a hub with empty slots. A handler carried
  // over from the first load would take calls to 1.
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  ASSERT_NE(NotificationManager::Instance(), nullptr);
  EXPECT_TRUE(NotificationManager::Instance()->createBigBoatAction.Empty());
  NotificationManager::Instance()->createBigBoatAction.Raise();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tidewater
