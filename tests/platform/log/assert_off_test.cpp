// This file is built as a Release build would build it, whatever the configuration.
#undef TW_ASSERTS_ENABLED
#define TW_ASSERTS_ENABLED 0
#include <gtest/gtest.h>

#include "platform/log/assert.h"

namespace tw {
namespace {

int reported = 0;

TEST(AssertOff, TheConditionIsNotEvaluatedAndNothingIsReported) {
  const AssertHandler previous = SetAssertHandler([](const AssertFailure&) { ++reported; });
  int evaluations = 0;
  TW_ASSERT(++evaluations < 0, "never checked");
  SetAssertHandler(previous);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace tw
