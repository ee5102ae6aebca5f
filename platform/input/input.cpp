#include "platform/input/input.h"

#include <algorithm>

namespace tw {
namespace {
struct InputState {
  std::vector<std::string> pressedThisFrame;
  std::vector<std::string> held;
  std::vector<PointerEvent> pointerEvents;
  bool pointerHeld = false;
  Vector2 pointerPosition;
};

InputState& State() {
  static InputState state;
  return state;
}

bool Contains(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}
}  // namespace

bool Input::GetKeyDown(std::string_view key) { return Contains(State().pressedThisFrame, key); }
bool Input::GetKey(std::string_view key) { return Contains(State().held, key); }
const std::vector<PointerEvent>& Input::PointerEvents() { return State().pointerEvents; }
bool Input::PointerHeld() { return State().pointerHeld; }
Vector2 Input::PointerPosition() { return State().pointerPosition; }

void Input::PressKey(std::string key) {
  InputState& s = State();
  if (!Contains(s.held, key)) s.held.push_back(key);
  s.pressedThisFrame.push_back(std::move(key));
}

void Input::ReleaseKey(std::string_view key) {
  auto& held = State().held;
  held.erase(std::remove(held.begin(), held.end(), key), held.end());
}

void Input::PushPointer(PointerEvent event) {
  InputState& s = State();
  s.pointerPosition = event.position;
  if (event.type == PointerEvent::Type::Down) s.pointerHeld = true;
  if (event.type == PointerEvent::Type::Up) s.pointerHeld = false;
  s.pointerEvents.push_back(event);
}

void Input::EndFrame() {
  State().pressedThisFrame.clear();
  State().pointerEvents.clear();
}

void Input::Reset() { State() = InputState{}; }

}  // namespace tw
