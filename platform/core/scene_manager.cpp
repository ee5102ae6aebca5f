/*
 * Builds registered scenes by running their builder on an empty Scene and swaps them in through
 * Replace, where the active scene changes. Outside a frame LoadScene builds and swaps at once;
 * inside one it keeps only the name, and EndFrame does the work. A background load is built in
 * BeginFrame and swapped in by EndFrame, so it moves forward only while both are called.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/heap.h"
#include "platform/log/log.h"

namespace tw {

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  async_.reset();
  pendingLoad_.clear();
  if (active_) Replace(nullptr);
}

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// The name must be registered, as the lookup result is used unchecked; both load methods test this
// before they store or build a name.
std::unique_ptr<Scene> SceneManager::Build(std::string_view name) {
  auto it = builders_.find(name);
  auto scene = std::make_unique<Scene>(std::string(name));
  it->second(*scene);
  return scene;
}

void SceneManager::Replace(std::unique_ptr<Scene> next) {
  if (active_) {
    // Listeners run before Shutdown, so they still find the old scene's objects.
    for (auto& listener : unloadListeners_) listener(*active_);
    active_->Shutdown();
  }
  active_ = std::move(next);
  if (active_) active_->Activate();
  // The new scene's first frames still build (start steps, the first layout); after them what the
  // old scene and the loading freed goes back to the system.
  framesUntilHeapReturn_ = active_ ? kFramesBeforeHeapReturn : 0;
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '", name, "' is not registered");
    return false;
  }
  if (inFrame_) {
    pendingLoad_ = std::string(name);
  } else {
    Replace(Build(name));
  }
  return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '", name, "' is not registered");
    return nullptr;
  }
  if (async_ && !async_->done_) Log::Warning("Scene '", async_->name_, "' was still loading; '", name, "' replaces it");
  async_ = std::make_shared<AsyncSceneLoad>();
  async_->name_ = std::string(name);
  return async_;
}

Scene& SceneManager::CreateRunningScene(std::string name) {
  Replace(std::make_unique<Scene>(std::move(name)));
  return *active_;
}

void SceneManager::BeginFrame() {
  if (!async_ || async_->done_) return;
  if (!async_->scene_) {
    async_->scene_ = Build(async_->name_);
    async_->progress_ = 0.9f;
  }
  async_->activateAtFrameEnd_ = async_->allowActivation_;
}

void SceneManager::EndFrame() {
  // Counted before any swap below, so a scene swapped in here goes 3, 2, 1, 0 over the next three
  // calls.
  if (framesUntilHeapReturn_ > 0 && --framesUntilHeapReturn_ == 0) ReturnFreedHeap();
  if (!pendingLoad_.empty()) {
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    Replace(Build(name));
    return;
  }
  // Activation allowed during this frame counts from the next one, as a held load would see it.
  if (async_ && async_->scene_ && async_->activateAtFrameEnd_ && !async_->done_) {
    // This second reference keeps the load alive if a listener or shutdown step starts another one
    // and so reassigns async_.
    auto load = async_;
    load->progress_ = 1.0f;
    load->done_ = true;
    Replace(std::move(load->scene_));
  }
}

}  // namespace tw
