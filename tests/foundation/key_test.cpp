#include "foundation/key.h"

#include <gtest/gtest.h>

namespace tidewater {
namespace {

// These texts are what old saves were written under; the run-time families are built, so they
// are where a slip would go unnoticed.
TEST(Key, RunTimeKeyFamilies) {
  EXPECT_EQ(Key::Event(EventsType::Investor), "EventInvestor");
  EXPECT_EQ(Key::Event(EventsType::TheProtagonistAccelerates), "EventTheProtagonistAccelerates");
  EXPECT_EQ(Key::Event(EventsType::BigWaveOfTourists), "EventBigWaveOfTourists");
  EXPECT_EQ(Key::Event(static_cast<EventsType>(7)), "Event7");
  EXPECT_EQ(Key::Warehouse(1), "Warehouse1");
  EXPECT_EQ(Key::Warehouse(12), "Warehouse12");
}

}  // namespace
}  // namespace tidewater
