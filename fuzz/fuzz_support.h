#pragma once
// What every fuzz target shares: log lines are still formatted (that code runs on bad data too)
// but not printed, so the fuzzer's own output stays readable and fast; a failed assert still
// says what failed before it aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw::fuzz {

/// Installs the silent log sink and a loud assert handler once; call at the top of
/// LLVMFuzzerTestOneInput.
inline void QuietLog() {
  static const bool installed = [] {
    Log::SetSink([](LogLevel, std::string_view) {});
    SetAssertHandler([](const AssertFailure& failure) {
      std::fprintf(stderr, "Assert failed: %.*s (%.*s) at %.*s:%d\n", static_cast<int>(failure.message.size()),
                   failure.message.data(), static_cast<int>(failure.condition.size()), failure.condition.data(),
                   static_cast<int>(failure.file.size()), failure.file.data(), failure.line);
      std::abort();
    });
    return true;
  }();
  (void)installed;
}

/// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A broken property: says which and stops, so the fuzzer keeps the input that broke it.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace tw::fuzz
