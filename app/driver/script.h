#pragma once
// The headless driver's script: one command a line, '#' starts a comment. Parsed whole before
// anything runs, so a bad line stops the run before it changes a save.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidewater::app {

struct WaitCommand {
  double seconds;
};
struct KeyCommand {
  std::string key;
};
struct PointerCommand {
  enum class Phase { Down, Move, Up } phase;
  float x, y;
};
struct JoystickCommand {
  float x, y;
  double seconds;
};
struct WalkToCommand {
  std::string name;
};
struct TapCommand {
  std::string path;
};
struct StateCommand {};
struct UtcCommand {
  bool relative;
  long long seconds;
};
struct ScreenshotCommand {
  std::string path;
};
struct QuitCommand {};
/// Reads every conversation showing through, tapping each line once it is typed.
struct TalkCommand {};
struct AutoplayCommand {
  double seconds;
};
struct AdCommand {
  enum class Kind {
    Finish,  // the video on show plays to its end
    Close,   // its close button is pressed
    Break,   // from now on every show the stand-in is asked for fails to show
    Mend,    // shows open again
  };
  Kind kind;
};

using ScriptCommand =
    std::variant<WaitCommand, KeyCommand, PointerCommand, JoystickCommand, WalkToCommand, TapCommand, StateCommand,
                 UtcCommand, ScreenshotCommand, QuitCommand, AutoplayCommand, TalkCommand, AdCommand>;

struct ScriptLine {
  int number;  // 1-based line in the script
  ScriptCommand command;
};

struct ParsedScript {
  std::vector<ScriptLine> lines;
  std::string error;  // "line N: ...", empty when every line parsed
};

/// Longest a `wait`, `joystick`, `autoplay` or --autoplay may run: a day of game time. Anything
/// longer is a typo or an overflow, and would hold the run for hours.
inline constexpr double kMaxSeconds = 86'400;
/// The simulated UTC clock stays from 1970 to the last second of the year 9999.
inline constexpr long long kMaxUtcSeconds = 253'402'300'799;
/// Script coordinates are pixels of this reference screen; a pointer may leave it by at most one
/// screen's width or height.
inline constexpr double kScreenWidth = 1080, kScreenHeight = 1920;

ParsedScript ParseScript(std::string_view text);
/// Reads game seconds: a plain decimal (no hex, no inf or nan) from 0 to kMaxSeconds. Otherwise
/// returns one line saying why, naming the value `what`.
std::variant<double, std::string> ParseSeconds(std::string_view text, std::string_view what);
/// Reads whole seconds of the UTC clock: digits only, no sign, from 0 to kMaxUtcSeconds; nothing
/// when the text is anything else.
std::optional<long long> ParseUtcSeconds(std::string_view text);
/// The command's first word, for messages ("walk-to").
std::string_view CommandName(const ScriptCommand& command);

}  // namespace tidewater::app
