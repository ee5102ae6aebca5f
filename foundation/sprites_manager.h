#pragma once
// The scene's sprite lists that designers fill in; the game only reads them. Sprites are named by
// their sprite name until the display brings an atlas to look the names up in.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/events_type.h"
#include "platform/log/log.h"

namespace tidewater {

class SpritesManager : public Singleton<SpritesManager> {
 public:
  /// Furniture pictures, by furniture index.
  std::vector<std::string> illustrationSprites;
  /// Masks of the furniture pictures (not read).
  std::vector<std::string> illustrationMaskSprites;
  /// Event icons, by event type value.
  std::vector<std::string> eventsSprites;
  /// Lost-item pictures.
  std::vector<std::string> lostPropertySprites;

  /// The event icon of `type`; "" with a log line when the list has none for it.
  const std::string& EventsSprite(EventsType type) const {
    return At(eventsSprites, static_cast<int>(type), "eventsSprites");
  }

  /// `list[index]`; "" with a log line when `index` is outside the list.
  static const std::string& At(const std::vector<std::string>& list, int index, const char* listName) {
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(list.size())) {
      tw::Log::Warning("SpritesManager: ", listName, " has no sprite ", index);
      return none;
    }
    return list[static_cast<std::size_t>(index)];
  }
};

}  // namespace tidewater
