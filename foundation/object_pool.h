#pragma once
// Recycles spawned scene objects by pool name: flying tokens, coins, effects, tourists, boats,
// cans. One process-wide pool, created on first use; it outlives scenes and engines. Entries whose
// object has gone (its scene was unloaded, or someone destroyed it) are dropped without being
// touched, whenever a pool is scanned and when a scene unloads.
//
// Main thread only. Spawning runs the creation and enable steps of the object it hands out, so
// those steps may themselves spawn or unspawn.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/ordered_map.h"

namespace tw {
class Scene;
}

namespace tidewater {

class ObjectPool {
 public:
  /// The single pool.
  static ObjectPool& Instance();

  /// An active object of pool `poolName`: the last inactive one in the pool's list, reactivated,
  /// or else a new copy of `prefab` in `parent`'s scene (the active scene when `parent` is null),
  /// appended to the list. Then made the last child of `parent` (a root when null), keeping its
  /// world position. Null, with a log line, when there is no scene to spawn into.
  tw::GameObject* Spawn(const tw::GameObject& prefab, const std::string& poolName, tw::GameObject* parent);
  /// As above, but placed at `pos`'s world position before it is parented.
  tw::GameObject* Spawn(const tw::GameObject& prefab, const std::string& poolName, tw::GameObject* parent,
                        const tw::GameObject& pos);
  /// Recycles from pool `poolName` at `pos`'s world position under `parent`. There are no
  /// templates by asset name to load a new copy from: with nothing to recycle it logs and returns
  /// null.
  tw::GameObject* Spawn(const std::string& poolName, const tw::GameObject& pos, tw::GameObject* parent);

  /// Deactivates `go` if it belongs to a pool and is active; anything else is left alone.
  void Unspawn(tw::GameObject* go);
  /// Destroys every live object of pool `name` (at the end of the frame) and forgets the pool's
  /// list; `Names()` keeps the name. An unknown name does nothing.
  void ClearPool(const std::string& name);
  /// ClearPool for every name in `Names()` (duplicates included), then forgets the names.
  void Clear();

  /// Pool names in order of first use; a name used again after ClearPool appears again.
  const std::vector<std::string>& Names() const { return names; }
  /// Live objects in pool `name`, active or not (0 for an unknown name).
  std::size_t Count(const std::string& name) const;
  /// Whether `go` is a live object of some pool.
  bool Contains(const tw::GameObject* go) const;

 private:
  using Entries = std::vector<tw::Ref<tw::GameObject>>;
  friend struct PoolSceneWatcher;

  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  tw::GameObject* Take(const tw::GameObject* prefab, const std::string& poolName, tw::GameObject* parent,
                       const tw::GameObject* pos);
  Entries& ListFor(const std::string& poolName);
  /// Drops the entries of `scene`, which is about to be unloaded, and every dead entry.
  void ForgetScene(const tw::Scene& scene);

  tw::OrderedMap<std::string, Entries> poolsDict;
  std::vector<std::string> names;
};

}  // namespace tidewater
