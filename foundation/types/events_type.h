#pragma once
// The timed events offered on the display. Saved as integers; the name is part of a save key.

#include <string_view>

namespace tidewater {

enum class EventsType {
  Investor = 0,                   // pays the offered gold
  TheProtagonistAccelerates = 1,  // the avatar runs faster for a while
  BigWaveOfTourists = 2,          // a big tourist boat is sent
};

/// The enumerator's own name ("Investor", ...); "" for a value outside the enumeration.
constexpr std::string_view EventsTypeName(EventsType type) {
  switch (type) {
    case EventsType::Investor:
      return "Investor";
    case EventsType::TheProtagonistAccelerates:
      return "TheProtagonistAccelerates";
    case EventsType::BigWaveOfTourists:
      return "BigWaveOfTourists";
  }
  return "";
}

}  // namespace tidewater
