/*
 * Keeps the pointer to the bound screen size, which must be set before sizes are read or written.
 */
#include "platform/input/screen.h"

#include "platform/log/assert.h"

namespace tw {
namespace {
ScreenState* bound = nullptr;
}

void Screen::Bind(ScreenState* size) { bound = size; }
ScreenState* Screen::Bound() { return bound; }

ScreenState& Screen::Size() {
  TW_ASSERT(bound, "Screen used with no engine running");
  return *bound;
}

}  // namespace tw
