#pragma once
// Keys and pointers as the game sees them in one frame. A backend (window or script) feeds events
// in before the frame; the engine clears the per-frame part after it.
// Screen positions are in pixels with the origin at the bottom-left corner and y pointing up.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // 0 for the mouse and the first finger
  Vector2 position;
};

class Input {
 public:
  /// Whether the key went down during this frame. Keys are named by their character ("0", "a")
  /// or by a word ("escape", "space", "left").
  static bool GetKeyDown(std::string_view key);
  /// Whether the key is held.
  static bool GetKey(std::string_view key);
  /// Pointer events of this frame, in the order they happened.
  static const std::vector<PointerEvent>& PointerEvents();
  /// Whether a pointer is down, and where the last pointer event put it.
  static bool PointerHeld();
  static Vector2 PointerPosition();

  // Backend-facing.
  static void PressKey(std::string key);
  static void ReleaseKey(std::string_view key);
  static void PushPointer(PointerEvent event);
  /// Forgets this frame's key presses and pointer events (held keys stay held).
  static void EndFrame();
  /// Forgets everything (a new engine starts clean).
  static void Reset();
};

}  // namespace tw
