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
struct AutoplayCommand {
  double seconds;
};

using ScriptCommand = std::variant<WaitCommand, KeyCommand, PointerCommand, JoystickCommand, WalkToCommand, TapCommand,
                                   StateCommand, UtcCommand, ScreenshotCommand, QuitCommand, AutoplayCommand>;

struct ScriptLine {
  int number;  // 1-based line in the script
  ScriptCommand command;
};

struct ParsedScript {
  std::vector<ScriptLine> lines;
  std::string error;  // "line N: ...", empty when every line parsed
};

ParsedScript ParseScript(std::string_view text);
/// The command's first word, for messages ("walk-to").
std::string_view CommandName(const ScriptCommand& command);

}  // namespace tidewater::app
