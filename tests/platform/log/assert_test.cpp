/*
 * Checks what a failed TW_ASSERT hands to the installed handler and how the handler decides what
 * follows: returning resumes the code, throwing leaves it, and the default one ends the process.
 * The handler is shared by the whole program, so AssertCapture installs its own and puts the
 * previous one back when it goes out of scope.
 */
#include "platform/log/assert.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "tests/support/assert_capture.h"

namespace tw {
namespace {

using test::AssertCapture;
using test::AssertCaught;

int CheckedHalf(int even) {
  TW_ASSERT(even % 2 == 0, "CheckedHalf needs an even number");
  return even / 2;
}

TEST(Assert, AFailureReachesTheHandlerWithMessageFileAndLine) {
  TW_TEST_NEEDS_ASSERTS();
  AssertCapture capture(AssertCapture::Then::Return);
  // Must stay directly above the assert, because the expected line is computed as the next one.
  const int line = __LINE__ + 1;
  TW_ASSERT(1 + 1 == 3, "arithmetic is broken");
  ASSERT_EQ(capture.Failures().size(), 1u);
  const auto& failure = capture.Failures()[0];
  EXPECT_EQ(failure.message, "arithmetic is broken");
  EXPECT_EQ(failure.condition, "1 + 1 == 3");
  EXPECT_EQ(failure.line, line);
  EXPECT_NE(failure.file.find("assert_test.cpp"), std::string::npos) << failure.file;
}

TEST(Assert, AHandlerThatReturnsLetsTheCallGoOn) {
  TW_TEST_NEEDS_ASSERTS();
  AssertCapture capture(AssertCapture::Then::Return);
  // 7 % 2 is 1, so the assert fails; the handler returns and the integer division still runs,
  // giving 3.
  EXPECT_EQ(CheckedHalf(7), 3);
  EXPECT_TRUE(capture.Caught("even number"));
}

TEST(Assert, AThrowingHandlerLeavesTheFailingCall) {
  TW_TEST_NEEDS_ASSERTS();
  AssertCapture capture;
  int reached = 0;
  const auto call = [&] {
    CheckedHalf(5);
    ++reached;
  };
  EXPECT_THROW(call(), AssertCaught);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(capture.Failures().size(), 1u);
}

TEST(Assert, AHoldingConditionIsEvaluatedOnceAndReportsNothing) {
  TW_TEST_NEEDS_ASSERTS();
  AssertCapture capture;
  int evaluations = 0;
  // A second evaluation would compare 2 with 1 and fail, so double evaluation would show up as a
  // report as well as in the counter.
  TW_ASSERT(++evaluations == 1, "evaluated once");
  EXPECT_EQ(evaluations, 1);
  EXPECT_TRUE(capture.Failures().empty());
}

TEST(Assert, SetAssertHandlerHandsBackThePreviousOne) {
  TW_TEST_NEEDS_ASSERTS();
  // Passing null selects the default handler, as the last expectation of this test confirms.
  const AssertHandler original = SetAssertHandler(nullptr);
  EXPECT_EQ(original, &DefaultAssertHandler);
  {
    AssertCapture outer(AssertCapture::Then::Return);
    const AssertHandler capturing = SetAssertHandler(original);
    EXPECT_NE(capturing, &DefaultAssertHandler);
    // Puts the capturing handler back before the failing assert below; under the default handler
    // that assert would abort the test program.
    EXPECT_EQ(SetAssertHandler(capturing), original);
    TW_ASSERT(false, "still captured");
    EXPECT_EQ(outer.Failures().size(), 1u);
  }
  // The capture put the default back on its way out.
  EXPECT_EQ(SetAssertHandler(nullptr), &DefaultAssertHandler);
}

TEST(AssertDeathTest, TheDefaultHandlerLogsWhereAndAborts) {
  TW_TEST_NEEDS_ASSERTS();
  // The threadsafe style runs the death test in a freshly started copy of the test program instead
  // of carrying on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CheckedHalf(3),
               "Assert failed: CheckedHalf needs an even number \\(even % 2 == 0\\) at .*assert_test.cpp:[0-9]+");
}

}  // namespace
}  // namespace tw
