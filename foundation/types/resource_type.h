#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
// The goods and currencies of the game. Saved as integer values, so values never change.

namespace tidewater {

enum class ResourceType {
  Clownfish = 0,
  PurpleFish = 1,
  PinkFish = 2,
  GoldCoin = 3,  // currency, not in the bag
  Plot = 4,      // not in the bag
  Apple = 5,
  Gopher = 6,
  Egg = 7,
  YellowFish = 8,
  RedFish = 9,
  ClownfishCab = 10,  // the clownfish can
  PurpleFishCan = 11,
  PinkFishCan = 12,
  YellowFishCan = 13,
  RedFishCan = 14,
};

/// The enumerator's name ("Clownfish", "ClownfishCab", ...), as tools and logs show it.
constexpr std::string_view ResourceTypeName(ResourceType type) {
  constexpr std::string_view kNames[] = {"Clownfish",    "PurpleFish",    "PinkFish",    "GoldCoin",      "Plot",
                                         "Apple",        "Gopher",        "Egg",         "YellowFish",    "RedFish",
                                         "ClownfishCab", "PurpleFishCan", "PinkFishCan", "YellowFishCan", "RedFishCan"};
  const auto i = static_cast<std::size_t>(type);
  return i < std::size(kNames) ? kNames[i] : std::string_view("Unknown");
}

}  // namespace tidewater
