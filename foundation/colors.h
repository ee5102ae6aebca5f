#pragma once
// Colour constants: rich-text colour codes for dialog texts, and the water colours of ponds.

#include <string_view>

#include "platform/math/vector.h"

namespace tidewater {

/// Codes for "<color=...>" tags in texts.
struct ColorsString {
  static constexpr std::string_view Red = "#F35758";
  static constexpr std::string_view White = "#FFFFFF";
  static constexpr std::string_view Black = "#000000";
  /// Upgrade gains in the cannery and warehouse dialogs.
  static constexpr std::string_view Green = "#0E9001";
  /// Finished daily tasks.
  static constexpr std::string_view DailyTaskColor = "#8D5B20";
};

/// RGBA colours, components 0 to 1 (the 8-bit values in the comments).
struct ColorW {
  static constexpr tw::Color fryWaterColor{0.1019608f, 0.6745098f, 1, 1};   // 26, 172, 255
  static constexpr tw::Color feedWaterColor{0, 0.4705882f, 1, 1};           // 0, 120, 255
  static constexpr tw::Color nullWaterColor{0.2156863f, 0.8235294f, 1, 1};  // 55, 210, 255
  static constexpr tw::Color Red{0.9529412f, 0.3411765f, 0.345098f, 1};     // 243, 87, 88
  static constexpr tw::Color Black{0, 0, 0, 1};
};

}  // namespace tidewater
