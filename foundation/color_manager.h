#pragma once
// The scene's colour lists that designers fill in; the game only reads them.

#include <cstddef>
#include <vector>

#include "foundation/singleton.h"
#include "platform/log/log.h"
#include "platform/math/vector.h"

namespace tidewater {

class ColorManager : public Singleton<ColorManager> {
 public:
  /// Colours of the fish in the cannery, by fish colour index (Clownfish 0 ... RedFish 4).
  std::vector<tw::Color> factoryFishColors;

  /// `factoryFishColors[index]`; white with a log line when the list has no such entry.
  tw::Color FactoryFishColor(int index) const {
    if (index < 0 || index >= static_cast<int>(factoryFishColors.size())) {
      tw::Log::Warning("ColorManager: factoryFishColors has no colour ", index);
      return tw::Color::White();
    }
    return factoryFishColors[static_cast<std::size_t>(index)];
  }
};

}  // namespace tidewater
