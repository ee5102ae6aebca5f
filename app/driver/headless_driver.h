#pragma once
// Runs a parsed script against the game in fixed 1/60 s frames and prints only what the script
// asks for. What needs the game's own objects goes through DriverHooks, which the game fills.

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/command_line.h"
#include "app/driver/script.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/time/utc_clock.h"

namespace tidewater::app {

/// The game-specific half of the driver. An unset hook answers "not available yet".
struct DriverHooks {
  /// Writes the game's members of the `state` line after the driver's own.
  std::function<void(tw::JsonWriter&)> stateMembers;
  /// Holds the joystick at (x, y) for one frame; false when there is no joystick.
  std::function<bool(float x, float y)> holdJoystick;
  /// Steers towards the named object for one frame; the answer says whether it has arrived, or
  /// holds an error message.
  std::function<std::variant<bool, std::string>(const std::string& name)> walkTowards;
  /// Clicks the UI element at the path; an error message when there is none. Unset: a press and
  /// release at the centre of the interface element at that path in the active scene.
  std::function<std::optional<std::string>(const std::string& path)> tap;
  /// Lets the bot decide and steer for the coming frame (the autoplay command); unset: not available.
  std::function<void()> autoplayStep;
  /// Taps the conversation showing on when its line is typed (the talk command); true once no
  /// conversation shows.
  std::function<bool()> talk;
  /// Renders the current frame to a PNG; an error message when it cannot.
  std::function<std::optional<std::string>(const std::string& path)> screenshot;
};

class HeadlessDriver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  /// Longest a walk-to may take before it gives up, in game seconds.
  static constexpr double kWalkTimeout = 120.0;

  HeadlessDriver(tw::Engine& engine, tw::HeadlessHost& host, tw::SimulatedUtcClock& clock, DriverHooks hooks,
                 std::ostream& out);

  /// Runs every line; stops early at `quit`, or at the first command that fails (a screenshot
  /// that cannot be written, a walk-to or a tap with no target, a clock set outside its years).
  /// Returns the process exit code: ExitCode::kOk, or ExitCode::kCommandFailed with Error() set.
  int Run(const ParsedScript& script);
  /// Why the last Run stopped early: "line N: <command> <argument>: <reason>"; empty when it did not.
  const std::string& Error() const { return error_; }
  /// One frame of the host: the engine's, the interface's, then the frame's input is cleared.
  void Frame();

 private:
  /// Runs one command; returns why it failed, empty when it did not.
  std::string Execute(const ScriptCommand& command, bool& quit);
  std::string StateLine() const;

  tw::Engine& engine_;
  tw::HeadlessHost& host_;
  tw::SimulatedUtcClock& clock_;
  DriverHooks hooks_;
  std::ostream& out_;
  std::string error_;
};

}  // namespace tidewater::app
