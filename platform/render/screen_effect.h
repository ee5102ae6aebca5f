#pragma once
// A full-screen pass over the drawn scene, as the renderer takes it: the kind of effect (which
// program draws it) and its named float parameters. Camera effects fill one per frame.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

struct ScreenEffect {
  /// Darkens everything outside a circle: "_Center_X", "_Center_Y" (fractions of the screen's
  /// width and height from the bottom-left), "_Radius" (a fraction of the screen height) and
  /// "_Sharp" (the inverse width of the soft edge, in screen heights; bigger is sharper).
  static constexpr std::string_view kDarkenOutsideCircle = "DarkenOutsideCircle";

  std::string kind;
  std::vector<std::pair<std::string, float>> floats;

  /// Sets or replaces one parameter.
  void SetFloat(std::string_view name, float value) {
    for (auto& [key, v] : floats) {
      if (key == name) {
        v = value;
        return;
      }
    }
    floats.emplace_back(std::string(name), value);
  }
  /// The parameter's value, or `fallback` when it was never set.
  float Float(std::string_view name, float fallback = 0) const {
    for (const auto& [key, v] : floats) {
      if (key == name) return v;
    }
    return fallback;
  }
  bool HasFloat(std::string_view name) const {
    for (const auto& entry : floats) {
      if (entry.first == name) return true;
    }
    return false;
  }
};

}  // namespace tw
