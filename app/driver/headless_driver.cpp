/*
 * Plays a parsed script against the engine one command at a time: Run passes each line to Execute,
 * which picks the handler by command type and lets game time pass through Frame. Input has to be
 * set before the Frame that should see it, because a host step clears the frame's input at its
 * end. Failures travel as text: an empty string is success, and anything else stops the script and
 * becomes Error(). Work on game objects goes through the hooks; a command whose hook is unset
 * fails, except for a tap, which falls back to TapElement.
 */
#include "app/driver/headless_driver.h"

#include <cmath>
#include <sstream>

#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/rect_transform.h"

namespace tidewater::app {
namespace {

// Clicks an interface element: a press and a release at its centre, in one frame.
std::optional<std::string> TapElement(tw::HeadlessHost& host, const std::string& path) {
  tw::Scene* scene = tw::Engine::Current().ActiveScene();
  tw::GameObject* target = scene ? scene->Find(path) : nullptr;
  if (!target) return "no element at that path";
  if (!target->ActiveInHierarchy()) return "the element is hidden";
  const auto* rect = target->GetComponent<tw::RectTransform>();
  if (!rect) return "not an interface element";
  const tw::Vector2 at = rect->ScreenCenter();
  // Both events are only handed to the host here. The caller has to run a Frame afterwards for the
  // click to be handled.
  host.Pointer(tw::PointerEvent::Type::Down, at);
  host.Pointer(tw::PointerEvent::Type::Up, at);
  return std::nullopt;
}

// Inherits the call operator of each lambda, so std::visit chooses the handler by the command's
// type. With no catch-all among them, a new command type without a handler does not compile.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

// Engine, host, clock and output are kept as references and must outlive the driver; the hooks are
// moved in and owned.
HeadlessDriver::HeadlessDriver(tw::Engine& engine, tw::HeadlessHost& host, tw::SimulatedUtcClock& clock,
                               DriverHooks hooks, std::ostream& out)
    : engine_(engine), host_(host), clock_(clock), hooks_(std::move(hooks)), out_(out) {}

void HeadlessDriver::Frame() { host_.Step(); }

int HeadlessDriver::Run(const ParsedScript& script) {
  error_.clear();
  bool quit = false;
  for (const ScriptLine& line : script.lines) {
    std::string failed = Execute(line.command, quit);
    // Flushed after each command, failed ones included, so a process reading the output gets a
    // state line before the next command runs.
    out_.flush();
    if (!failed.empty()) {
      error_ = "line " + std::to_string(line.number) + ": " + std::string(CommandName(line.command)) + failed;
      return ExitCode::kCommandFailed;
    }
    if (quit) break;
  }
  return ExitCode::kOk;
}

std::string HeadlessDriver::StateLine() const {
  tw::JsonWriter out;
  const tw::Scene* scene = engine_.ActiveScene();
  out.Member("scene", scene ? scene->Name() : std::string())
      .Member("time", std::round(tw::Time::TimeSinceStart() * 1000) / 1000)  // to the millisecond
      .Member("timeScale", tw::Time::TimeScale())
      .Member("utc", clock_.NowMilliseconds() / 1000);
  // The hook writes into the same object, so its member names must not repeat the four above.
  if (hooks_.stateMembers) hooks_.stateMembers(out);
  return out.Text();
}

// Each command's failure reads as the rest of "<command><failure>": " NAME: reason", or
// ": reason" for a command with nothing worth repeating.
std::string HeadlessDriver::Execute(const ScriptCommand& command, bool& quit) {
  // Rounds because kFrame as a float is slightly more than 1/60: 0.5 s divides to just under 30,
  // which truncation would turn into 29 frames. Durations below half a frame give none.
  const auto frames = [](double seconds) { return static_cast<long long>(std::llround(seconds / kFrame)); };
  const std::string notAvailable = ": not available in this run";
  return std::visit(Overloaded{
                        [&](const WaitCommand& c) {
                          for (long long i = 0, n = frames(c.seconds); i < n; ++i) Frame();
                          return std::string();
                        },
                        [&](const KeyCommand& c) {
                          host_.TapKey(c.key);
                          Frame();
                          return std::string();
                        },
                        [&](const PointerCommand& c) {
                          using Phase = PointerCommand::Phase;
                          // Script coordinates are in a kScreenWidth by kScreenHeight space and
                          // are scaled to the actual screen: on one twice as wide, x = 100 becomes
                          // 200.
                          const float sx = static_cast<float>(tw::Screen::Width() / kScreenWidth);
                          const float sy = static_cast<float>(tw::Screen::Height() / kScreenHeight);
                          const auto type = c.phase == Phase::Down   ? tw::PointerEvent::Type::Down
                                            : c.phase == Phase::Move ? tw::PointerEvent::Type::Move
                                                                     : tw::PointerEvent::Type::Up;
                          host_.Pointer(type, {c.x * sx, c.y * sy});
                          Frame();
                          return std::string();
                        },
                        [&](const JoystickCommand& c) {
                          if (!hooks_.holdJoystick) return notAvailable;
                          // The hook holds for one frame only, so it is called again before each.
                          // A joystick that disappears midway fails the command.
                          for (long long i = 0, n = frames(c.seconds); i < n; ++i) {
                            if (!hooks_.holdJoystick(c.x, c.y)) return std::string(": there is no joystick on screen");
                            Frame();
                          }
                          // The release gets a frame of its own, so the game sees it before the
                          // next command.
                          hooks_.holdJoystick(0, 0);
                          Frame();
                          return std::string();
                        },
                        [&](const WalkToCommand& c) {
                          if (!hooks_.walkTowards) return notAvailable;
                          // At most 7200 frames. Arrival is tested before the frame runs, so a
                          // walk that is already at its goal takes no game time.
                          for (long long i = 0, n = frames(kWalkTimeout); i < n; ++i) {
                            auto step = hooks_.walkTowards(c.name);
                            // The error has to be ruled out first: std::get<bool> throws when the
                            // answer holds a string.
                            if (auto* error = std::get_if<std::string>(&step)) return " " + c.name + ": " + *error;
                            if (std::get<bool>(step)) return std::string();
                            Frame();
                          }
                          std::ostringstream timeout;
                          timeout << " " << c.name << ": did not arrive within " << kWalkTimeout << " s";
                          return timeout.str();
                        },
                        [&](const TapCommand& c) {
                          const auto error = hooks_.tap ? hooks_.tap(c.path) : TapElement(host_, c.path);
                          if (error) return " " + c.path + ": " + *error;
                          Frame();
                          return std::string();
                        },
                        [&](const StateCommand&) {
                          out_ << StateLine() << "\n";
                          return std::string();
                        },
                        [&](const UtcCommand& c) {
                          // Worked out ahead so that a refused jump leaves the clock untouched:
                          // -10 s with the clock at 5000 ms gives -5000 and is turned down.
                          const int64_t ms = (c.relative ? clock_.NowMilliseconds() : 0) + c.seconds * 1000;
                          // Negative numbers bring their own sign, so only the plus is added: 60
                          // shows as "+60", -60 as "-60".
                          const std::string shown = c.relative ? (c.seconds < 0 ? "" : "+") + std::to_string(c.seconds)
                                                               : std::to_string(c.seconds);
                          if (ms < 0) return " " + shown + ": the clock would go back before 1970";
                          if (ms > kMaxUtcSeconds * 1000)
                            return " " + shown + ": the clock would go past the year 9999";
                          // A jump keeps the part of a millisecond the frames have added.
                          if (c.relative) {
                            clock_.Advance(c.seconds * 1000);
                          } else {
                            clock_.Set(ms);
                          }
                          return std::string();
                        },
                        [&](const ScreenshotCommand& c) {
                          if (!hooks_.screenshot) return notAvailable;
                          // No frame is run first, so the picture shows the game as the previous
                          // command left it.
                          if (auto error = hooks_.screenshot(c.path)) return " " + c.path + ": " + *error;
                          return std::string();
                        },
                        [&](const QuitCommand&) {
                          // Passed back through the reference, since a non-empty return would
                          // count as a failure.
                          quit = true;
                          return std::string();
                        },
                        [&](const TalkCommand&) {
                          if (!hooks_.talk) return notAvailable;
                          for (long long i = 0, n = frames(kWalkTimeout); i < n; ++i) {
                            if (hooks_.talk()) return std::string();
                            Frame();
                          }
                          return std::string(": the conversations did not end");
                        },
                        [&](const AutoplayCommand& c) {
                          if (!hooks_.autoplayStep) return notAvailable;
                          for (long long i = 0, n = frames(c.seconds); i < n; ++i) {
                            hooks_.autoplayStep();
                            Frame();
                          }
                          // Releases whatever the bot last held. No frame follows, so the game
                          // sees the release in the next command's first frame.
                          if (hooks_.holdJoystick) hooks_.holdJoystick(0, 0);
                          return std::string();
                        },
                        [&](const AdCommand& c) {
                          tw::AdService* ads = engine_.FindService<tw::AdService>();
                          tw::StandInAdNetwork* network = ads ? ads->StandIn() : nullptr;
                          if (!network) return std::string(": there is no stand-in ad network");
                          // These two set how later shows behave and need no video on screen, so
                          // they are handled before the check for one. Mend simply sets failToShow
                          // back to false.
                          if (c.kind == AdCommand::Kind::Break || c.kind == AdCommand::Kind::Mend) {
                            network->SetFaults({.failToShow = c.kind == AdCommand::Kind::Break});
                            return std::string();
                          }
                          if (!network->CurrentShow().active) return std::string(": no video is showing");
                          if (c.kind == AdCommand::Kind::Finish) {
                            network->Finish();
                          } else {
                            network->Close();
                          }
                          // Gives the game a frame to react to the video's end before the next
                          // command.
                          Frame();
                          return std::string();
                        },
                    },
                    command);
}

}  // namespace tidewater::app
