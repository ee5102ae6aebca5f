#include "platform/log/assert.h"

#include <atomic>
#include <cstdlib>

#include "platform/log/log.h"

namespace tw {
namespace {
// Atomic because an assert may fail on the audio thread while the main thread swaps handlers.
std::atomic<AssertHandler> installed{nullptr};
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = installed.exchange(handler);
  return previous ? previous : &DefaultAssertHandler;
}

void DefaultAssertHandler(const AssertFailure& failure) {
  Log::Error("Assert failed: ", failure.message, " (", failure.condition, ") at ", failure.file, ":", failure.line);
  std::abort();
}

namespace detail {
void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
  const AssertHandler handler = installed.load();
  (handler ? handler : &DefaultAssertHandler)({condition, message, file, line});
}
}  // namespace detail

}  // namespace tw
