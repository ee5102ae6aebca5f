// This file is built as a Release build would build it, whatever the configuration.
#undef TW_ASSERTS_ENABLED
#define TW_ASSERTS_ENABLED 0
#include "platform/log/assert.h"

#include <gtest/gtest.h>

#include "tests/support/assert_capture.h"

namespace tw {
namespace {

TEST(AssertOff, TheConditionIsNotEvaluatedAndNothingIsReported) {
  test::AssertCapture capture;
  int evaluations = 0;
  TW_ASSERT(++evaluations < 0, "never checked");
  EXPECT_EQ(evaluations, 0);
  EXPECT_TRUE(capture.Failures().empty());
}

}  // namespace
}  // namespace tw
