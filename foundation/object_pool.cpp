#include "foundation/object_pool.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace tidewater {
namespace {

// Destroy-pending objects count as gone: handing one out would lose it at the end of the frame.
bool IsLive(const tw::Ref<tw::GameObject>& ref) {
  const tw::GameObject* g = ref.Get();
  return g && !g->IsDestroyPending();
}

void Prune(std::vector<tw::Ref<tw::GameObject>>& list) {
  std::erase_if(list, [](const tw::Ref<tw::GameObject>& ref) { return !IsLive(ref); });
}

}  // namespace

// Hears each engine's scene unloads. An engine system, because the pool outlives engines: each
// engine makes its own watcher on first spawn, so a new engine is never mistaken for an old one.
struct PoolSceneWatcher final : tw::EngineSystem {
  void OnSceneUnloading(tw::Scene& scene) override { ObjectPool::Instance().ForgetScene(scene); }
};

ObjectPool& ObjectPool::Instance() {
  static ObjectPool pool;
  return pool;
}

ObjectPool::Entries& ObjectPool::ListFor(const std::string& poolName) {
  if (Entries* list = poolsDict.Find(poolName)) return *list;
  names.push_back(poolName);
  return poolsDict.Set(poolName, {});
}

tw::GameObject* ObjectPool::Spawn(const tw::GameObject& prefab, const std::string& poolName, tw::GameObject* parent) {
  return Take(&prefab, poolName, parent, nullptr);
}

tw::GameObject* ObjectPool::Spawn(const tw::GameObject& prefab, const std::string& poolName, tw::GameObject* parent,
                                  const tw::GameObject& pos) {
  return Take(&prefab, poolName, parent, &pos);
}

tw::GameObject* ObjectPool::Spawn(const std::string& poolName, const tw::GameObject& pos, tw::GameObject* parent) {
  return Take(nullptr, poolName, parent, &pos);
}

tw::GameObject* ObjectPool::Take(const tw::GameObject* prefab, const std::string& poolName, tw::GameObject* parent,
                                 const tw::GameObject* pos) {
  tw::Engine* engine = tw::Engine::TryCurrent();
  if (engine) engine->System<PoolSceneWatcher>();
  tw::Scene* scene = parent ? parent->GetScene() : (engine ? engine->ActiveScene() : nullptr);
  if (!scene) {
    tw::Log::Error("ObjectPool: no scene to spawn '", poolName, "' into");
    return nullptr;
  }

  Entries& list = ListFor(poolName);
  Prune(list);
  tw::GameObject* chosen = nullptr;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    tw::GameObject* g = it->Get();
    if (!g->ActiveSelf() && g->GetScene() == scene) {
      chosen = g;
      break;
    }
  }

  if (!chosen) {
    if (!prefab) {
      tw::Log::Warning("ObjectPool: the asset '", poolName, "' is not available; nothing spawned");
      return nullptr;
    }
    chosen = scene->Instantiate(*prefab, nullptr);
    // Looked up again: the copy's creation steps may have spawned into new pools meanwhile.
    ListFor(poolName).emplace_back(chosen);
  }
  // Also for a new copy: an inactive prefab must not hand out an inactive object.
  chosen->SetActive(true);
  if (pos) chosen->GetTransform().SetPosition(pos->GetTransform().Position());
  chosen->SetParent(parent, true);
  return chosen;
}

void ObjectPool::Unspawn(tw::GameObject* go) {
  if (!go) return;
  bool found = false;
  for (auto& [name, list] : poolsDict) {
    Prune(list);
    found = found || std::any_of(list.begin(), list.end(), [go](const auto& ref) { return ref.Get() == go; });
  }
  if (found && go->ActiveSelf()) go->SetActive(false);
}

void ObjectPool::ClearPool(const std::string& name) {
  Entries* list = poolsDict.Find(name);
  if (!list) return;
  for (const auto& ref : *list) {
    if (tw::GameObject* g = ref.Get()) tw::Scene::Destroy(g);
  }
  poolsDict.Erase(name);
}

void ObjectPool::Clear() {
  for (const std::string& name : names) ClearPool(name);
  names.clear();
}

std::size_t ObjectPool::Count(const std::string& name) const {
  const Entries* list = poolsDict.Find(name);
  if (!list) return 0;
  return static_cast<std::size_t>(std::count_if(list->begin(), list->end(), IsLive));
}

bool ObjectPool::Contains(const tw::GameObject* go) const {
  if (!go) return false;
  for (const auto& [name, list] : poolsDict) {
    for (const auto& ref : list) {
      if (ref.Get() == go && IsLive(ref)) return true;
    }
  }
  return false;
}

void ObjectPool::ForgetScene(const tw::Scene& scene) {
  for (auto& [name, list] : poolsDict) {
    std::erase_if(list, [&scene](const tw::Ref<tw::GameObject>& ref) {
      const tw::GameObject* g = ref.Get();
      return !g || g->GetScene() == &scene;
    });
  }
}

}  // namespace tidewater
