// ParseScript on any text: a script either parses whole, its lines in order with every time
// finite and never negative, or gives an error and no line at all.

#include <cmath>

#include "app/driver/script.h"
#include "fuzz/fuzz_support.h"

namespace {

// What the driver can run in fixed frames before anyone gives up on it.
bool UsableSeconds(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds <= 1e7; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  using namespace tidewater::app;
  const ParsedScript script = ParseScript(tw::fuzz::Text(data, size));
  if (!script.error.empty()) {
    if (!script.lines.empty()) tw::fuzz::Fail("a script with an error kept lines");
    if (!script.error.starts_with("line ")) tw::fuzz::Fail("an error that names no line");
    return 0;
  }
  int previous = 0;
  for (const ScriptLine& line : script.lines) {
    if (line.number <= previous) tw::fuzz::Fail("line numbers out of order");
    previous = line.number;
    if (CommandName(line.command).empty()) tw::fuzz::Fail("a command without a name");
    if (const auto* wait = std::get_if<WaitCommand>(&line.command); wait && !UsableSeconds(wait->seconds)) {
      tw::fuzz::Fail("a wait that cannot be waited");
    }
    if (const auto* joystick = std::get_if<JoystickCommand>(&line.command);
        joystick && (!UsableSeconds(joystick->seconds) || !std::isfinite(joystick->x) || !std::isfinite(joystick->y))) {
      tw::fuzz::Fail("a joystick push that cannot be held");
    }
    if (const auto* pointer = std::get_if<PointerCommand>(&line.command);
        pointer && (!std::isfinite(pointer->x) || !std::isfinite(pointer->y))) {
      tw::fuzz::Fail("a pointer off every screen");
    }
    if (const auto* utc = std::get_if<UtcCommand>(&line.command);
        utc && (utc->seconds < -1'000'000'000'000 || utc->seconds > 1'000'000'000'000)) {
      tw::fuzz::Fail("a clock move whose milliseconds may not fit");
    }
    if (const auto* autoplay = std::get_if<AutoplayCommand>(&line.command);
        autoplay && !UsableSeconds(autoplay->seconds)) {
      tw::fuzz::Fail("an autoplay that cannot be played");
    }
  }
  return 0;
}
