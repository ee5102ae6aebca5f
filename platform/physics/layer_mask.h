#pragma once
// Which of the 32 object layers a query looks at, and the table of layer names. The engine names
// "Default" (0), "Ignore Raycast" (2), "Water" (4) and "UI" (5); the game names its own layers at
// start-up with LayerMask::DefineLayer. The table belongs to the running engine's physics world,
// so every test's fresh engine starts from the built-in names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kDefaultLayer = 0;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kWaterLayer = 4;
  static constexpr int kUiLayer = 5;

  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

  static constexpr LayerMask None() { return LayerMask(0u); }
  static constexpr LayerMask All() { return LayerMask(~0u); }
  /// What ray casts look at unless told otherwise: every layer but "Ignore Raycast".
  static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << kIgnoreRaycastLayer)); }
  /// The mask of one layer index (0..31); an index out of range asserts.
  static LayerMask Layer(int layer);
  /// The mask of the named layers; each unknown name logs a line and adds nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  /// The index of a named layer, or -1 (no log: callers may probe).
  static int NameToLayer(std::string_view name);
  /// The name of a layer index, or "" when it has none.
  static std::string LayerToName(int layer);
  /// Names a layer (0..31) for this engine's lifetime. Giving a named index another name, or a
  /// used name to another index, logs and keeps the table as it was; repeating a pair is harmless.
  static bool DefineLayer(int layer, std::string name);

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value & (1u << static_cast<unsigned>(layer))) != 0;
  }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

/// The names of the layers. One lives in each PhysicsWorld; LayerMask's helpers use the current one.
class LayerTable {
 public:
  LayerTable();

  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  /// See LayerMask::DefineLayer.
  bool Define(int layer, std::string name);

 private:
  std::vector<std::string> names_;
};

}  // namespace tw
