#pragma once
// A scene owns its root objects and runs their components: creation and start steps in start-up
// priority order, then every frame Update, the routines and LateUpdate. Destruction is deferred
// to the end of the pass that asked for it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace tw {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// True from Activate() until Shutdown(): components of active objects are running.
  bool IsRunning() const { return running_; }

  /// A new active object at the root, or under `parent`. In a running scene its components get
  /// their creation step as they are added.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// The object at a slash-separated path from the roots ("Canvas/Gold/Icon"), or nullptr.
  GameObject* Find(std::string_view path) const;
  int RootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* Root(int index) const { return roots_.at(static_cast<std::size_t>(index)).get(); }

  /// A deep copy of `original` (which may be a detached template or an object of any scene) under
  /// `parent` (nullptr: a root), keeping the original's local pose. Components are copied with their
  /// copy constructors; pointers they hold into the original are not remapped, so components
  /// should look their parts up in Awake. Creation steps run at once if the copy is active.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

  /// Marks the object (with its subtree) or the component for destruction at the end of the
  /// current pass; it stays usable until then. Destroying twice is harmless.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);

  RoutineScheduler& Routines() { return routines_; }

  /// Engine-facing steps, in frame order.
  void Activate();
  void RunPendingStarts();
  void FixedUpdate();
  void Update(double scaledDelta, double unscaledDelta, int64_t frame);
  void LateUpdate();
  void FlushDestroyed();
  /// Runs disable and destruction steps for everything; the scene is then empty.
  void Shutdown();

  /// Number of components that have had their creation step and are still alive.
  std::size_t LiveComponentCount() const { return components_.size() + added_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  void Adopt(GameObject& object);
  void OnAttached(Component& component);
  void OnActivated(GameObject& root);
  void OnDeactivated(GameObject& root);
  void Awaken(std::vector<Component*> batch);
  void NotifyEnabled(Component& component);
  void NotifyDisabled(Component& component);
  void TearDown(Component& component);
  void MergeAdded();
  void QueueDestroy(Object& object);
  std::unique_ptr<GameObject> CloneTree(const GameObject& original, GameObject* parent);

  std::string name_;
  bool running_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  template <class Step>
  void RunPhase(std::vector<Component*>& list, std::uint8_t phase, Step step);

  std::vector<Component*> components_;    // awake, sorted by (priority, sequence)
  // The subsequences of components_ still called in each per-frame phase: a component leaves one
  // once it has shown that its class has no such step.
  std::vector<Component*> fixedList_;
  std::vector<Component*> updateList_;
  std::vector<Component*> lateList_;
  std::vector<Component*> added_;         // awoken since the last merge
  std::vector<Component*> pendingStart_;  // awake, waiting for their start step
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  RoutineScheduler routines_;
};

}  // namespace tw
