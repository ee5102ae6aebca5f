#pragma once
// Where a desktop window sits and whether it fills its display, as the window host reports it
// and the preference store keeps it between runs. The caller names the key, so the store and the
// window know nothing of the game.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/storage/prefs_store.h"
#include "platform/storage/record.h"

namespace tw {

/// A rectangle in desktop points: a window's client area, or a display's bounds.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
  /// Sizes outside this range are no window a player made: the record is taken as damaged.
  static constexpr int kMinSize = 64;
  static constexpr int kMaxSize = 16384;

  int x = 0, y = 0;  // the client area's top-left corner on the desktop
  int width = 0, height = 0;
  bool fullscreen = false;  // desktop fullscreen; the rect is where the window returns to
  TW_RECORD_FIELDS(x, y, width, height, fullscreen)

  WindowRect Rect() const { return {x, y, width, height}; }
  bool operator==(const WindowPlacement&) const = default;
};

/// The placement saved under `key`; nullopt when there is none, or when it is damaged (not a
/// string, not the record, or a size no window has), which logs one line and keeps the text aside.
std::optional<WindowPlacement> LoadWindowPlacement(PrefsStore& store, std::string_view key);
/// Stores `placement` under `key`.
[[nodiscard]] StorageResult SaveWindowPlacement(PrefsStore& store, std::string_view key,
                                                const WindowPlacement& placement);

/// Whether a player could see and grab the window at `rect`: a square of kMinSize points of it
/// (all of it, when it is smaller) lies on one of `displays`.
bool OnSomeDisplay(const WindowRect& rect, const std::vector<WindowRect>& displays);

}  // namespace tw
