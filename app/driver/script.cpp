#include "app/driver/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace tidewater::app {
namespace {

// Longer waits are typos: run in fixed frames they would never end.
constexpr double kMaxSeconds = 1e7;
// Clock moves in milliseconds must fit a 64-bit count, however many follow each other.
constexpr long long kMaxUtcSeconds = 1'000'000'000'000;

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::optional<double> Number(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc{} || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Parses one non-empty line; on failure returns the reason.
std::variant<ScriptCommand, std::string> ParseLine(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  auto args = [&](std::size_t n) { return w.size() == n + 1; };
  std::string error;
  // Reads word i as a number into `out`; on failure leaves the reason in `error`.
  auto number = [&](std::size_t i, const char* what, double& out) {
    if (auto v = Number(w[i])) {
      out = *v;
      return true;
    }
    error = std::string(what) + " must be a number, not '" + w[i] + "'";
    return false;
  };
  // The same for a screen coordinate or a joystick push, which the game holds as a float.
  auto coordinate = [&](std::size_t i, const char* what, double& out) {
    if (!number(i, what, out)) return false;
    if (std::fabs(out) <= std::numeric_limits<float>::max()) return true;
    error = std::string(what) + " is too large: '" + w[i] + "'";
    return false;
  };
  // The same for a length of time: never negative, never longer than kMaxSeconds.
  auto seconds = [&](std::size_t i, double& out) {
    if (!number(i, "SECONDS", out)) return false;
    if (out < 0) {
      error = "SECONDS cannot be negative";
      return false;
    }
    if (out > kMaxSeconds) {
      error = "SECONDS cannot be more than " + std::to_string(static_cast<long long>(kMaxSeconds));
      return false;
    }
    return true;
  };

  if (verb == "wait") {
    if (!args(1)) return "usage: wait SECONDS";
    double time = 0;
    if (!seconds(1, time)) return error;
    return WaitCommand{time};
  }
  if (verb == "key") {
    if (!args(1)) return "usage: key NAME";
    return KeyCommand{w[1]};
  }
  if (verb == "pointer") {
    if (!args(3)) return "usage: pointer down|move|up X Y";
    PointerCommand::Phase phase;
    if (w[1] == "down")
      phase = PointerCommand::Phase::Down;
    else if (w[1] == "move")
      phase = PointerCommand::Phase::Move;
    else if (w[1] == "up")
      phase = PointerCommand::Phase::Up;
    else
      return "pointer takes down, move or up, not '" + w[1] + "'";
    double x = 0, y = 0;
    if (!coordinate(2, "X", x) || !coordinate(3, "Y", y)) return error;
    return PointerCommand{phase, static_cast<float>(x), static_cast<float>(y)};
  }
  if (verb == "joystick") {
    if (!args(3)) return "usage: joystick X Y SECONDS";
    double x = 0, y = 0, time = 0;
    if (!coordinate(1, "X", x) || !coordinate(2, "Y", y) || !seconds(3, time)) return error;
    return JoystickCommand{static_cast<float>(x), static_cast<float>(y), time};
  }
  if (verb == "walk-to") {
    if (!args(1)) return "usage: walk-to NAME";
    return WalkToCommand{w[1]};
  }
  if (verb == "tap") {
    if (!args(1)) return "usage: tap PATH";
    return TapCommand{w[1]};
  }
  if (verb == "state") {
    if (!args(0)) return "state takes no arguments";
    return StateCommand{};
  }
  if (verb == "utc") {
    if (!args(1)) return "usage: utc SECONDS | utc +SECONDS | utc -SECONDS";
    const bool relative = w[1][0] == '+' || w[1][0] == '-';
    const std::string digits = w[1][0] == '+' ? w[1].substr(1) : w[1];
    long long seconds = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, seconds);
    if (ec != std::errc{} || ptr != end) return "utc needs whole seconds, not '" + w[1] + "'";
    if (seconds < -kMaxUtcSeconds || seconds > kMaxUtcSeconds) {
      return "utc takes at most " + std::to_string(kMaxUtcSeconds) + " seconds either way, not '" + w[1] + "'";
    }
    return UtcCommand{relative, seconds};
  }
  if (verb == "screenshot") {
    if (!args(1)) return "usage: screenshot FILE";
    return ScreenshotCommand{w[1]};
  }
  if (verb == "autoplay") {
    if (!args(1)) return "usage: autoplay SECONDS";
    double time = 0;
    if (!seconds(1, time)) return error;
    return AutoplayCommand{time};
  }
  if (verb == "quit") {
    if (!args(0)) return "quit takes no arguments";
    return QuitCommand{};
  }
  return "unknown command '" + verb + "'";
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) {
      if (text.empty()) break;
      continue;
    }
    auto parsed = ParseLine(words);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      result.error = "line " + std::to_string(number) + ": " + *error;
      result.lines.clear();
      return result;
    }
    result.lines.push_back({number, std::get<ScriptCommand>(parsed)});
  }
  return result;
}

std::string_view CommandName(const ScriptCommand& command) {
  static constexpr std::string_view names[] = {"wait",  "key", "pointer",    "joystick", "walk-to", "tap",
                                               "state", "utc", "screenshot", "quit",     "autoplay"};
  return names[command.index()];
}

}  // namespace tidewater::app
