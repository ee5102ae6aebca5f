/*
 * Turns the script's text into typed commands without running them. ParseScript cuts the text into
 * lines, strips the comments and hands the words of a line to ParseLine, which picks the command
 * by the first word and checks the number of arguments and the range of the numeric ones. Failures
 * travel as text: a helper returns either the value or the reason, and ParseScript puts the line
 * number before the first reason and stops there.
 */
#include "app/driver/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

namespace tidewater::app {
namespace {

// Splits at any white space, so tabs, repeated blanks and the carriage return of a Windows line
// end vanish, and no word is ever empty.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The shortest text that reads back as `value`: 86400, -1080, 0.5.
std::string Shown(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc{} ? std::string(text, end) : std::string();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal from `lowest` to `highest`: an optional minus, digits with an optional fraction and
// exponent. from_chars alone would also take "inf", "nan" and the digits before any junk.
std::variant<double, std::string> Decimal(std::string_view text, std::string_view what, double lowest, double highest,
                                          std::string_view note = {}) {
  const std::string notText = ", not '" + std::string(text) + "'";
  // Skips the minus, so that the test below sees the first character of the number itself: "-inf"
  // fails on its 'i', and a lone "-" has nothing left.
  const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool numeric = first < text.size() && (IsDigit(text[first]) || text[first] == '.');
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // `ptr` must have reached the end, or "5x" would pass as 5. An out-of-range number is let
  // through here because it is a number, and gets the message about the range below.
  if (!numeric || ptr != end || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
    return std::string(what) + " must be a number" + notText;
  }
  // The error code has to be tested as well as the value: from_chars leaves `v` at 0 when the
  // number does not fit, so 1e999 would otherwise pass as 0.
  if (ec == std::errc::result_out_of_range || !std::isfinite(v) || v < lowest || v > highest) {
    return std::string(what) + " must be from " + Shown(lowest) + " to " + Shown(highest) + std::string(note) + notText;
  }
  return v;
}

// Parses one non-empty line; on failure returns the reason.
std::variant<ScriptCommand, std::string> ParseLine(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  // The verb itself is one of the words, hence n + 1. Each branch asks this before it touches w[1]
  // and beyond, which keeps the indexing in range.
  auto args = [&](std::size_t n) { return w.size() == n + 1; };
  std::string error;
  // Reads word i into `out`; on failure leaves the reason in `error`.
  auto read = [&](std::variant<double, std::string> parsed, double& out) {
    if (auto* reason = std::get_if<std::string>(&parsed)) {
      error = std::move(*reason);
      return false;
    }
    out = std::get<double>(parsed);
    return true;
  };
  auto seconds = [&](std::size_t i, double& out) { return read(ParseSeconds(w[i], "SECONDS"), out); };
  auto number = [&](std::size_t i, const char* what, double lowest, double highest, double& out) {
    return read(Decimal(w[i], what, lowest, highest), out);
  };

  if (verb == "wait") {
    if (!args(1)) return "usage: wait SECONDS";
    double s = 0;
    if (!seconds(1, s)) return error;
    return WaitCommand{s};
  }
  if (verb == "key") {
    if (!args(1)) return "usage: key NAME";
    // The name is taken as it stands; parsing checks numbers and fixed words only.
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
    // One screen beyond each edge: X from -1080 to 2160, Y from -1920 to 3840. The || stops at the
    // first bad value, so `error` names that one.
    if (!number(2, "X", -kScreenWidth, 2 * kScreenWidth, x) || !number(3, "Y", -kScreenHeight, 2 * kScreenHeight, y)) {
      return error;
    }
    return PointerCommand{phase, static_cast<float>(x), static_cast<float>(y)};
  }
  if (verb == "joystick") {
    if (!args(3)) return "usage: joystick X Y SECONDS";
    double x = 0, y = 0, s = 0;
    if (!number(1, "X", -1, 1, x) || !number(2, "Y", -1, 1, y) || !seconds(3, s)) return error;
    return JoystickCommand{static_cast<float>(x), static_cast<float>(y), s};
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
    // The sign only chooses between moving the clock and setting it, and is cut off before the
    // digits are read. A lone "+" leaves an empty text, which ParseUtcSeconds refuses.
    const bool relative = w[1][0] == '+' || w[1][0] == '-';
    const auto s = ParseUtcSeconds(relative ? std::string_view(w[1]).substr(1) : w[1]);
    if (!s) {
      return "utc needs whole seconds from 0 to " + std::to_string(kMaxUtcSeconds) + ", as N, +N or -N, not '" + w[1] +
             "'";
    }
    // "-60" becomes {true, -60} and "60" becomes {false, 60}. The negation can't overflow, since
    // the value is at most kMaxUtcSeconds.
    return UtcCommand{relative, w[1][0] == '-' ? -*s : *s};
  }
  if (verb == "screenshot") {
    if (!args(1)) return "usage: screenshot FILE";
    return ScreenshotCommand{w[1]};
  }
  if (verb == "autoplay") {
    if (!args(1)) return "usage: autoplay SECONDS";
    double s = 0;
    if (!seconds(1, s)) return error;
    return AutoplayCommand{s};
  }
  if (verb == "talk") {
    if (!args(0)) return "talk takes no arguments";
    return TalkCommand{};
  }
  if (verb == "ad") {
    static constexpr std::pair<std::string_view, AdCommand::Kind> kinds[] = {{"finish", AdCommand::Kind::Finish},
                                                                             {"close", AdCommand::Kind::Close},
                                                                             {"break", AdCommand::Kind::Break},
                                                                             {"mend", AdCommand::Kind::Mend}};
    for (const auto& [word, kind] : kinds) {
      // A missing, extra or unknown word matches no row and ends at the usage text.
      if (args(1) && w[1] == word) return AdCommand{kind};
    }
    return "usage: ad finish | ad close | ad break | ad mend";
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
  // An empty text goes round once and gives no lines and no error.
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The last line has no newline. Without this test npos + 1 would wrap to 0 and the same line
    // would be read for ever.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // A '#' counts anywhere, even inside a word: "tap A#1" is read as "tap A".
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) {
      if (text.empty()) break;
      continue;
    }
    auto parsed = ParseLine(words);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      result.error = "line " + std::to_string(number) + ": " + *error;
      // The good lines before the bad one are dropped too, so a caller can't run half a script.
      result.lines.clear();
      return result;
    }
    // `number` has also counted blank and comment lines, so it matches what an editor shows.
    result.lines.push_back({number, std::get<ScriptCommand>(parsed)});
  }
  return result;
}

std::variant<double, std::string> ParseSeconds(std::string_view text, std::string_view what) {
  return Decimal(text, what, 0, kMaxSeconds, " (a day of game time)");
}

std::optional<long long> ParseUtcSeconds(std::string_view text) {
  // from_chars would accept a minus and stop quietly at the first stray character; this test rules
  // out both.
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  long long seconds = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Digits too many for a long long are reported through `ec`, so they end here like any other
  // value past the limit.
  if (ec != std::errc{} || seconds > kMaxUtcSeconds) return std::nullopt;
  return seconds;
}

std::string_view CommandName(const ScriptCommand& command) {
  // Indexed by the variant's position, so the order must be that of ScriptCommand's alternatives:
  // AdCommand is the thirteenth and "ad" stands at index 12. A new command goes to the same place
  // in both lists.
  static constexpr std::string_view names[] = {"wait", "key",        "pointer", "joystick", "walk-to", "tap", "state",
                                               "utc",  "screenshot", "quit",    "autoplay", "talk",    "ad"};
  return names[command.index()];
}

}  // namespace tidewater::app
