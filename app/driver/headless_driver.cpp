#include "app/driver/headless_driver.h"

#include <cmath>
#include <sstream>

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
  host.Pointer(tw::PointerEvent::Type::Down, at);
  host.Pointer(tw::PointerEvent::Type::Up, at);
  return std::nullopt;
}

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

HeadlessDriver::HeadlessDriver(tw::Engine& engine, tw::HeadlessHost& host, tw::SimulatedUtcClock& clock,
                               DriverHooks hooks, std::ostream& out)
    : engine_(engine), host_(host), clock_(clock), hooks_(std::move(hooks)), out_(out) {}

void HeadlessDriver::Frame() { host_.Step(); }

int HeadlessDriver::Run(const ParsedScript& script) {
  bool quit = false;
  for (const ScriptLine& line : script.lines) {
    Execute(line.command, line.number, quit);
    out_.flush();
    if (quit) break;
  }
  return 0;
}

void HeadlessDriver::NotAvailable(std::string_view what, int line) {
  out_ << "line " << line << ": " << what << " is not available yet\n";
}

std::string HeadlessDriver::StateLine() const {
  tw::JsonWriter out;
  const tw::Scene* scene = engine_.ActiveScene();
  out.Member("scene", scene ? scene->Name() : std::string())
      .Member("time", std::round(tw::Time::TimeSinceStart() * 1000) / 1000)  // to the millisecond
      .Member("timeScale", tw::Time::TimeScale())
      .Member("utc", clock_.NowMilliseconds() / 1000);
  if (hooks_.stateMembers) hooks_.stateMembers(out);
  return out.Text();
}

void HeadlessDriver::Execute(const ScriptCommand& command, int line, bool& quit) {
  const auto frames = [](double seconds) { return static_cast<long long>(std::llround(seconds / kFrame)); };
  std::visit(Overloaded{
                 [&](const WaitCommand& c) {
                   for (long long i = 0, n = frames(c.seconds); i < n; ++i) Frame();
                 },
                 [&](const KeyCommand& c) {
                   host_.TapKey(c.key);
                   Frame();
                 },
                 [&](const PointerCommand& c) {
                   using Phase = PointerCommand::Phase;
                   // Script coordinates are pixels of the 1080x1920 reference screen.
                   const float sx = static_cast<float>(tw::Screen::Width()) / 1080.0f;
                   const float sy = static_cast<float>(tw::Screen::Height()) / 1920.0f;
                   const auto type = c.phase == Phase::Down   ? tw::PointerEvent::Type::Down
                                     : c.phase == Phase::Move ? tw::PointerEvent::Type::Move
                                                              : tw::PointerEvent::Type::Up;
                   host_.Pointer(type, {c.x * sx, c.y * sy});
                   Frame();
                 },
                 [&](const JoystickCommand& c) {
                   if (!hooks_.holdJoystick) return NotAvailable("joystick", line);
                   for (long long i = 0, n = frames(c.seconds); i < n; ++i) {
                     if (!hooks_.holdJoystick(c.x, c.y)) return NotAvailable("joystick", line);
                     Frame();
                   }
                   hooks_.holdJoystick(0, 0);
                   Frame();
                 },
                 [&](const WalkToCommand& c) {
                   if (!hooks_.walkTowards) return NotAvailable("walk-to", line);
                   for (long long i = 0, n = frames(kWalkTimeout); i < n; ++i) {
                     auto step = hooks_.walkTowards(c.name);
                     if (auto* error = std::get_if<std::string>(&step)) {
                       out_ << "line " << line << ": walk-to " << c.name << ": " << *error << "\n";
                       return;
                     }
                     if (std::get<bool>(step)) return;
                     Frame();
                   }
                   out_ << "line " << line << ": walk-to " << c.name << ": did not arrive within " << kWalkTimeout
                        << " s\n";
                 },
                 [&](const TapCommand& c) {
                   const auto error = hooks_.tap ? hooks_.tap(c.path) : TapElement(host_, c.path);
                   if (error) out_ << "line " << line << ": tap " << c.path << ": " << *error << "\n";
                   Frame();
                 },
                 [&](const StateCommand&) { out_ << StateLine() << "\n"; },
                 [&](const UtcCommand& c) {
                   const long long ms = c.seconds * 1000;
                   if (c.relative)
                     clock_.Advance(ms);
                   else
                     clock_.Set(ms);
                 },
                 [&](const ScreenshotCommand& c) {
                   if (!hooks_.screenshot) return NotAvailable("screenshot", line);
                   if (auto error = hooks_.screenshot(c.path)) {
                     out_ << "line " << line << ": screenshot " << c.path << ": " << *error << "\n";
                   }
                 },
                 [&](const QuitCommand&) { quit = true; },
                 [&](const AutoplayCommand& c) {
                   if (!hooks_.autoplayStep) return NotAvailable("autoplay", line);
                   for (long long i = 0, n = frames(c.seconds); i < n; ++i) {
                     hooks_.autoplayStep();
                     Frame();
                   }
                   hooks_.holdJoystick ? (void)hooks_.holdJoystick(0, 0) : (void)0;
                 },
             },
             command);
}

}  // namespace tidewater::app
