/*
 * Stores one frame's input in a bound InputState that the static Input calls read and change.
 * Presses and pointer events gather until EndFrame, while held keys and pointer state carry over.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/log/assert.h"

namespace tw {
namespace {
InputState* bound = nullptr;

bool Contains(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}
}  // namespace

bool InputState::GetKeyDown(std::string_view key) const { return Contains(pressedThisFrame_, key); }
bool InputState::GetKey(std::string_view key) const { return Contains(held_, key); }

void InputState::PressKey(std::string key) {
  if (!Contains(held_, key)) held_.push_back(key);
  // Recorded even when the key is already held, so a repeated press reads as down again.
  pressedThisFrame_.push_back(std::move(key));
}

void InputState::ReleaseKey(std::string_view key) {
  // The press record stays, so a key tapped within one frame still answers GetKeyDown.
  held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
}

void InputState::PushPointer(PointerEvent event) {
  pointerPosition_ = event.position;
  if (event.type == PointerEvent::Type::Down) pointerHeld_ = true;
  if (event.type == PointerEvent::Type::Up) pointerHeld_ = false;
  pointerEvents_.push_back(event);
}

void InputState::EndFrame() {
  pressedThisFrame_.clear();
  pointerEvents_.clear();
}

void Input::Bind(InputState* state) { bound = state; }
InputState* Input::Bound() { return bound; }

InputState& Input::State() {
  TW_ASSERT(bound, "Input used with no engine running");
  return *bound;
}

}  // namespace tw
