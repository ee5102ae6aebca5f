/*
 * Keeps the layer names and turns names into mask bits. The static helpers read the running
 * engine's table, or a built-in one when no engine runs, while defining a layer needs an engine.
 * An index has at most one name and a name one index, so a lookup has a single answer.
 */
#include "platform/physics/layer_mask.h"

#include "platform/core/engine.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"

namespace tw {
namespace {

// Without an engine (tools, static set-up) only the built-in names are known.
const LayerTable& CurrentTable() {
  if (Engine* engine = Engine::TryCurrent()) return engine->System<PhysicsWorld>().Layers();
  static const LayerTable builtIn;
  return builtIn;
}

}  // namespace

LayerTable::LayerTable() : names_(LayerMask::kLayerCount) {
  names_[LayerMask::kDefaultLayer] = "Default";
  names_[LayerMask::kIgnoreRaycastLayer] = "Ignore Raycast";
  names_[LayerMask::kWaterLayer] = "Water";
  names_[LayerMask::kUiLayer] = "UI";
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < LayerMask::kLayerCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  if (layer < 0 || layer >= LayerMask::kLayerCount) return none;
  return names_[static_cast<std::size_t>(layer)];
}

bool LayerTable::Define(int layer, std::string name) {
  if (layer < 0 || layer >= LayerMask::kLayerCount || name.empty()) {
    Log::Warning("Layer ", layer, " '", name, "' cannot be defined: index 0..31 and a name are needed");
    return false;
  }
  std::string& slot = names_[static_cast<std::size_t>(layer)];
  // Tested before the refusals below, so defining 0 as "Default" again succeeds without a log
  // line.
  if (slot == name) return true;
  if (!slot.empty()) {
    Log::Warning("Layer ", layer, " is already '", slot, "'; '", name, "' not defined");
    return false;
  }
  // The slot is known to be empty here, so a match means the name belongs to another index.
  if (const int used = NameToLayer(name); used >= 0) {
    Log::Warning("Layer name '", name, "' already names layer ", used, "; not moved to ", layer);
    return false;
  }
  slot = std::move(name);
  return true;
}

LayerMask LayerMask::Layer(int layer) {
  TW_ASSERT(layer >= 0 && layer < kLayerCount, "a layer index is 0..31");
  // Layer 5 gives 1 << 5 = 32. The unsigned shift keeps layer 31 well defined.
  return LayerMask(1u << static_cast<unsigned>(layer));
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  const LayerTable& table = CurrentTable();
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = table.NameToLayer(name);
    if (layer < 0) {
      Log::Warning("Unknown layer '", name, "' left out of a layer mask");
      continue;
    }
    mask.value |= 1u << static_cast<unsigned>(layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) { return CurrentTable().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return CurrentTable().LayerToName(layer); }

bool LayerMask::DefineLayer(int layer, std::string name) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Warning("Layer '", name, "' not defined: no engine is running");
    return false;
  }
  return engine->System<PhysicsWorld>().Layers().Define(layer, std::move(name));
}

}  // namespace tw
