#pragma once
// Keys and pointers as the game sees them in one frame. A backend (window or script) feeds events
// in before the frame and clears the per-frame part after it.
// Screen positions are in pixels with the origin at the bottom-left corner and y pointing up.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // 0 for the mouse and the first finger
  Vector2 position;
};

/// One engine's keys and pointers. The engine owns one and binds it to Input, so a new engine
/// starts with nothing held.
class InputState {
 public:
  bool GetKeyDown(std::string_view key) const;
  bool GetKey(std::string_view key) const;
  const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }
  bool PointerHeld() const { return pointerHeld_; }
  Vector2 PointerPosition() const { return pointerPosition_; }

  void PressKey(std::string key);
  void ReleaseKey(std::string_view key);
  void PushPointer(PointerEvent event);
  void EndFrame();

 private:
  std::vector<std::string> pressedThisFrame_;
  std::vector<std::string> held_;
  std::vector<PointerEvent> pointerEvents_;
  bool pointerHeld_ = false;
  Vector2 pointerPosition_;
};

/// Static access to the current engine's InputState; using it with no engine running asserts.
class Input {
 public:
  /// Whether the key went down during this frame. Keys are named by their character ("0", "a")
  /// or by a word ("escape", "space", "left").
  static bool GetKeyDown(std::string_view key) { return State().GetKeyDown(key); }
  /// Whether the key is held.
  static bool GetKey(std::string_view key) { return State().GetKey(key); }
  /// Pointer events of this frame, in the order they happened.
  static const std::vector<PointerEvent>& PointerEvents() { return State().PointerEvents(); }
  /// Whether a pointer is down, and where the last pointer event put it.
  static bool PointerHeld() { return State().PointerHeld(); }
  static Vector2 PointerPosition() { return State().PointerPosition(); }

  // Backend-facing.
  static void PressKey(std::string key) { State().PressKey(std::move(key)); }
  static void ReleaseKey(std::string_view key) { State().ReleaseKey(key); }
  static void PushPointer(PointerEvent event) { State().PushPointer(event); }
  /// Forgets this frame's key presses and pointer events (held keys stay held).
  static void EndFrame() { State().EndFrame(); }
  /// Forgets everything: nothing held, no events.
  static void Reset() { State() = InputState{}; }

  /// The engine binds its state here on construction and unbinds it on destruction.
  static void Bind(InputState* state);
  static InputState* Bound();

 private:
  static InputState& State();
};

}  // namespace tw
