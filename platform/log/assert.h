#pragma once
// Checks for programmer mistakes: TW_ASSERT(condition, message) reports the message with its file
// and line to the assert handler when the condition is false. Bad data is never asserted on: it
// logs one line and falls back. Asserts are on in every build but an explicit Release one
// (CMake defines TW_ASSERTS_ENABLED to 0 there, 1 elsewhere; NDEBUG plays no part). When off,
// the condition is not evaluated but must still compile.

#include <string_view>

#ifndef TW_ASSERTS_ENABLED
#define TW_ASSERTS_ENABLED 1
#endif

namespace tw {

/// What a failed assert reports; the views live as long as the handler call.
struct AssertFailure {
  std::string_view condition;  // the expression as written
  std::string_view message;
  std::string_view file;
  int line = 0;
};

/// Called on a failed assert, from whatever thread failed it. A handler ends the program
/// (the default), throws (a test escapes the failing call this way; an assert inside a destructor
/// or a noexcept function then terminates), or returns: the code after the assert then runs as
/// if the condition had held, which only a test that knows that code stays safe may rely on.
using AssertHandler = void (*)(const AssertFailure& failure);

/// Installs `handler` (nullptr puts the default back) and returns the one it replaces, so a test
/// can restore it. Call it while no other thread can fail an assert.
AssertHandler SetAssertHandler(AssertHandler handler);
/// The default handler: logs "Assert failed: <message> (<condition>) at <file>:<line>" as an error
/// through tw::Log, then aborts.
[[noreturn]] void DefaultAssertHandler(const AssertFailure& failure);

namespace detail {
/// TW_ASSERT's slow path: hands the failure to the installed handler.
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace detail

}  // namespace tw

#if TW_ASSERTS_ENABLED
#define TW_ASSERT(condition, message)                                                        \
  do {                                                                                       \
    if (!(condition)) ::tw::detail::AssertFailed(#condition, (message), __FILE__, __LINE__); \
  } while (false)
#else
#define TW_ASSERT(condition, message)        \
  do {                                       \
    static_cast<void>(sizeof(!(condition))); \
    static_cast<void>(sizeof(message));      \
  } while (false)
#endif
