#pragma once
// Catches failed TW_ASSERTs for the lifetime of the object: each failure is recorded, then the
// handler either throws AssertCaught (leaving the failing call at once, for code that would go
// on to crash) or returns (for code that falls back safely after its assert). The previous
// handler comes back when the object goes. One capture at a time.
// A test of what an assert catches starts with TW_TEST_NEEDS_ASSERTS(): in a build whose asserts
// are off (an explicit Release build) there is nothing to catch, so it is skipped.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/assert.h"

#define TW_TEST_NEEDS_ASSERTS()                                               \
  do {                                                                        \
    if (!TW_ASSERTS_ENABLED) GTEST_SKIP() << "asserts are off in this build"; \
  } while (false)

namespace tw::test {

struct CaughtAssert {
  std::string condition, message, file;
  int line = 0;
};

/// Thrown by a throwing capture out of the failing TW_ASSERT.
struct AssertCaught : std::runtime_error {
  explicit AssertCaught(const CaughtAssert& failure) : std::runtime_error(failure.message), failure(failure) {}
  CaughtAssert failure;
};

class AssertCapture {
 public:
  enum class Then { Throw, Return };

  explicit AssertCapture(Then then = Then::Throw) : then_(then) {
    Active() = this;
    previous_ = SetAssertHandler(&Handle);
  }
  ~AssertCapture() {
    SetAssertHandler(previous_);
    Active() = nullptr;
  }
  AssertCapture(const AssertCapture&) = delete;
  AssertCapture& operator=(const AssertCapture&) = delete;

  const std::vector<CaughtAssert>& Failures() const { return failures_; }
  /// Whether a recorded failure's message contains `text`.
  bool Caught(std::string_view text) const {
    for (const CaughtAssert& f : failures_) {
      if (f.message.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  static AssertCapture*& Active() {
    static AssertCapture* active = nullptr;
    return active;
  }
  static void Handle(const AssertFailure& failure) {
    AssertCapture& self = *Active();
    self.failures_.push_back(
        {std::string(failure.condition), std::string(failure.message), std::string(failure.file), failure.line});
    if (self.then_ == Then::Throw) throw AssertCaught(self.failures_.back());
  }

  Then then_;
  AssertHandler previous_ = nullptr;
  std::vector<CaughtAssert> failures_;
};

}  // namespace tw::test
