/*
 * Loads, saves and judges a desktop window's saved position and size. Loading passes a stored
 * value through three gates in order: its kind, its JSON and its size. A value that fails one is
 * handed to the store as damaged and the caller gets nullopt, the same answer as for an absent
 * key. The position is not checked on loading; OnSomeDisplay tests a rectangle against the
 * displays it is given.
 */
#include "platform/backend/sdl/window_placement.h"

#include <algorithm>
#include <string>

#include "platform/storage/json_record.h"

namespace tw {

std::optional<WindowPlacement> LoadWindowPlacement(PrefsStore& store, std::string_view key) {
  const std::optional<PrefKind> kind = store.Kind(key);
  if (!kind) return std::nullopt;
  if (*kind != PrefKind::String) {
    // The entry's value as text is what the backup keeps, whatever kind it was written as.
    for (const PrefEntry& entry : store.Entries()) {
      if (entry.key == key) store.BackupDamaged(key, entry.value, "not a window placement record");
    }
    return std::nullopt;
  }
  const std::string text = store.GetString(key);
  WindowPlacement placement;
  std::string error;
  if (!FromJson(text, placement, &error)) {
    store.BackupDamaged(key, text, "unreadable (" + error + ")");
    return std::nullopt;
  }
  // Both ends are allowed: 64 and 16384 pass, 63 and 16385 do not.
  const auto sane = [](int size) { return size >= WindowPlacement::kMinSize && size <= WindowPlacement::kMaxSize; };
  if (!sane(placement.width) || !sane(placement.height)) {
    store.BackupDamaged(key, text, "a window size no display has");
    return std::nullopt;
  }
  return placement;
}

StorageResult SaveWindowPlacement(PrefsStore& store, std::string_view key, const WindowPlacement& placement) {
  return store.SetString(key, ToJson(placement));
}

bool OnSomeDisplay(const WindowRect& rect, const std::vector<WindowRect>& displays) {
  const int needX = std::min(rect.width, WindowPlacement::kMinSize);
  const int needY = std::min(rect.height, WindowPlacement::kMinSize);
  if (needX <= 0 || needY <= 0) return false;
  // 64-bit sums: a damaged position near the int limits must not wrap onto a display.
  const auto overlap = [](long long a0, long long a1, long long b0, long long b1) {
    return std::min(a1, b1) - std::max(a0, b0);
  };
  // One display must meet both needs by itself, as overlaps are not added up. With a display
  // spanning x 0 to 1920, an 800-wide window at x = -736 shows 64 points and passes, while at -737
  // it shows 63 and fails. A gap gives a negative overlap, which fails too.
  return std::any_of(displays.begin(), displays.end(), [&](const WindowRect& d) {
    const long long ox = overlap(rect.x, 0LL + rect.x + rect.width, d.x, 0LL + d.x + d.width);
    const long long oy = overlap(rect.y, 0LL + rect.y + rect.height, d.y, 0LL + d.y + d.height);
    return ox >= needX && oy >= needY;
  });
}

}  // namespace tw
