#pragma once
// Scenes registered by name and loaded at once or in the background with activation held.
// Only one scene is active; a load replaces it completely at the end of a frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/scene.h"

namespace tw {

/// Progress of a background load. The engine reports at most 0.9 while activation is held.
class AsyncSceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool allowActivation_ = true;
  bool activateAtFrameEnd_ = false;
  std::unique_ptr<Scene> scene_;
};

class SceneManager {
 public:
  /// Fills an empty scene with its objects; its components start only when it becomes active.
  using Builder = std::function<void(Scene&)>;
  /// Called with the scene that is about to be dropped (systems release what belongs to it).
  using UnloadListener = std::function<void(Scene&)>;

  SceneManager() = default;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;
  void AddUnloadListener(UnloadListener listener) { unloadListeners_.push_back(std::move(listener)); }

  /// Loads `name` in place of the active scene: at once outside a frame, else at the end of the
  /// current frame. An unknown name logs and changes nothing; returns whether the name is known.
  bool LoadScene(std::string_view name);
  /// Builds `name` during the next frame and reports 0.9 once built; it replaces the active scene
  /// at the end of the first frame in which activation is allowed. Null for an unknown name.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
  /// An empty active scene that is already running (tests and tools build into it directly).
  Scene& CreateRunningScene(std::string name);

  Scene* ActiveScene() const { return active_.get(); }
  /// Drops the active scene (unload listeners first) and any load in flight.
  void UnloadAll();

  /// Engine-facing: called at the start and end of every frame.
  void BeginFrame();
  void EndFrame();
  void SetInFrame(bool inFrame) { inFrame_ = inFrame; }

 private:
  void Replace(std::unique_ptr<Scene> next);
  std::unique_ptr<Scene> Build(std::string_view name);

  std::map<std::string, Builder, std::less<>> builders_;
  std::vector<UnloadListener> unloadListeners_;
  std::unique_ptr<Scene> active_;
  std::string pendingLoad_;
  std::shared_ptr<AsyncSceneLoad> async_;
  bool inFrame_ = false;
  /// Frames of a new scene after which the heap it no longer needs is handed back.
  static constexpr int kFramesBeforeHeapReturn = 3;
  int framesUntilHeapReturn_ = 0;
};

}  // namespace tw
