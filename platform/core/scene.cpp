/*
 * Owns a scene's object trees and drives their components from waking to destruction. Activate,
 * OnAttached and OnActivated pass components to Awaken, which calls Awake and OnEnable and queues
 * each for Start. RunPendingStarts merges the new ones into the ordered phase lists and starts
 * those that are ready; FixedUpdate, Update and LateUpdate then walk one list each. Destroy only
 * marks and queues; FlushDestroyed tears down, unlists and frees, in that order.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw {
namespace {
// Visits a parent before its children. The child count is read anew at each step, so children that
// fn appends are visited too.
template <class Fn>
void ForEachObject(GameObject& root, Fn&& fn) {
  fn(root);
  for (int i = 0; i < root.ChildCount(); ++i) ForEachObject(*root.Child(i), fn);
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  if (!roots_.empty() || running_) Shutdown();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  TW_ASSERT(!parent || parent->scene_ == this, "the parent belongs to another scene");
  auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  object->scene_ = this;
  object->parent_ = parent;
  object->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  auto& list = parent ? parent->children_ : roots_;
  list.push_back(std::move(object));
  return list.back().get();
}

// Roots may share a name, so a failed search below one goes on to the next. For "/Gold/Icon" the
// head is "Gold", and "Icon" is looked up below each root of that name.
GameObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != head) continue;
    if (slash == std::string_view::npos) return root.get();
    if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// Builds the copy without running its components' steps and without listing it under parent;
// Instantiate does both once the tree is whole. An object can therefore be copied beneath itself
// without the copy being copied in turn.
std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original, GameObject* parent) {
  auto copy = std::unique_ptr<GameObject>(new GameObject(original.name_));
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  copy->scene_ = this;
  copy->parent_ = parent;
  copy->transform_.CopyLocalPose(original.transform_);
  for (const auto& c : original.components_) {
    if (c->removed_) continue;
    if (!c->cloner_) {
      Log::Error("A component of '", original.name_, "' cannot be copied; the copy goes without it");
      continue;
    }
    std::unique_ptr<Component> clone = c->cloner_(*c);
    clone->owner_ = copy.get();
    clone->classIndex_ = c->classIndex_;  // the cloner copies the dynamic class itself
    clone->sequence_ = Component::NextSequence();
    copy->components_.push_back(std::move(clone));
  }
  for (const auto& child : original.children_) copy->children_.push_back(CloneTree(*child, copy.get()));
  return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  TW_ASSERT(!parent || parent->scene_ == this, "the parent belongs to another scene");
  auto copy = CloneTree(original, parent);
  copy->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  GameObject* result = copy.get();
  (parent ? parent->children_ : roots_).push_back(std::move(copy));
  if (running_ && result->activeInHierarchy_) OnActivated(*result);
  return result;
}

void Scene::OnAttached(Component& component) {
  if (running_ && component.owner_->activeInHierarchy_) Awaken({&component});
}

// Components that have never woken are batched, so that priority orders them across the whole
// subtree. Those already awoken only get OnEnable, during the walk and so before the batch.
void Scene::OnActivated(GameObject& root) {
  if (!running_) return;
  std::vector<Component*> batch;
  ForEachObject(root, [&](GameObject& g) {
    if (!g.activeInHierarchy_) return;
    for (auto& c : g.components_) {
      if (c->removed_) continue;
      if (!c->awoken_)
        batch.push_back(c.get());
      else if (c->enabled_)
        NotifyEnabled(*c);
    }
  });
  Awaken(std::move(batch));
}

void Scene::OnDeactivated(GameObject& root) {
  ForEachObject(root, [&](GameObject& g) {
    for (auto& c : g.components_) {
      if (!c->awoken_ || c->removed_) continue;
      NotifyDisabled(*c);
      // Comes after OnDisable, so that routines started there are stopped too.
      routines_.StopAll(c.get());
    }
  });
}

// An earlier Awake may remove, wake or deactivate a later entry, so each is tested again at its
// turn. Awake and OnEnable run back to back for one component before the next one wakes. With
// priorities 5, -1, 5 in tree order, the -1 goes first and the two 5s keep their order.
void Scene::Awaken(std::vector<Component*> batch) {
  std::stable_sort(batch.begin(), batch.end(),
                   [](const Component* a, const Component* b) { return a->priority_ < b->priority_; });
  for (Component* c : batch) {
    if (c->removed_ || c->awoken_ || !c->owner_->activeInHierarchy_) continue;
    c->awoken_ = true;
    added_.push_back(c);
    pendingStart_.push_back(c);
    c->Awake();
    if (!c->removed_ && c->enabled_) NotifyEnabled(*c);
  }
}

// The flag pairs each OnEnable with at most one OnDisable and is set before the call, so a nested
// notification does nothing.
void Scene::NotifyEnabled(Component& c) {
  if (c.enableNotified_ || c.removed_ || !c.owner_->activeInHierarchy_) return;
  c.enableNotified_ = true;
  c.OnEnable();
  if (!c.started_ && std::find(pendingStart_.begin(), pendingStart_.end(), &c) == pendingStart_.end()) {
    pendingStart_.push_back(&c);
  }
}

void Scene::NotifyDisabled(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  c.OnDisable();
}

void Scene::Activate() {
  if (running_) return;
  // Set first, so that components attached to active objects during an Awake are woken at once by
  // OnAttached.
  running_ = true;
  std::vector<Component*> batch;
  for (auto& root : roots_) {
    ForEachObject(*root, [&](GameObject& g) {
      if (!g.activeInHierarchy_) return;
      for (auto& c : g.components_) batch.push_back(c.get());
    });
  }
  Awaken(std::move(batch));
  RunPendingStarts();
}

// Each phase list stays sorted by priority, then sequence, so merging in the sorted newcomers is
// enough: priorities 0 and 10 with a new 5 give 0, 5, 10. Newcomers enter all the lists, and
// RunPhase later drops them where they prove stepless.
void Scene::MergeAdded() {
  if (added_.empty()) return;
  auto order = [](const Component* a, const Component* b) {
    return a->priority_ != b->priority_ ? a->priority_ < b->priority_ : a->sequence_ < b->sequence_;
  };
  std::erase_if(added_, [](const Component* c) { return c->removed_; });
  std::sort(added_.begin(), added_.end(), order);
  auto merge = [&](std::vector<Component*>& list) {
    const auto middle = static_cast<std::ptrdiff_t>(list.size());
    list.insert(list.end(), added_.begin(), added_.end());
    std::inplace_merge(list.begin(), list.begin() + middle, list.end(), order);
  };
  merge(components_);
  merge(fixedList_);
  merge(updateList_);
  merge(lateList_);
  added_.clear();
}

void Scene::RunPendingStarts() {
  MergeAdded();
  std::vector<Component*> batch;
  // Taken out first, since a Start can queue more components. One may end up queued twice this
  // way; the started_ test drops the repeat.
  batch.swap(pendingStart_);
  std::vector<Component*> waiting;
  for (Component* c : batch) {
    if (c->removed_ || c->started_) continue;
    if (!c->IsActiveAndEnabled() || c->destroyPending_) {
      waiting.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  // Components awoken by these starts queued themselves meanwhile; keep the waiting ones first.
  waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(waiting);
}

template <class Step>
void Scene::RunPhase(std::vector<Component*>& list, std::uint8_t phase, Step step) {
  // Components added during the pass wait in added_ until the next merge, so the list keeps its
  // length; the ones found stepless are dropped after the pass, never during it.
  bool stepless = false;
  for (std::size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && !c->destroyPending_ && c->IsActiveAndEnabled()) {
      step(*c);
      // Read after the step has run, and per phase: a component dropped from updateList_ can stay
      // in lateList_.
      stepless = stepless || (c->steplessPhases_ & phase) != 0;
    }
  }
  if (stepless) std::erase_if(list, [phase](const Component* c) { return (c->steplessPhases_ & phase) != 0; });
}

void Scene::FixedUpdate() {
  RunPhase(fixedList_, Component::kFixedPhase, [](Component& c) { c.FixedUpdate(); });
}

void Scene::Update(double scaledDelta, double unscaledDelta, int64_t frame) {
  RunPhase(updateList_, Component::kUpdatePhase, [](Component& c) { c.Update(); });
  routines_.Step(scaledDelta, unscaledDelta, frame);
}

void Scene::LateUpdate() {
  RunPhase(lateList_, Component::kLatePhase, [](Component& c) { c.LateUpdate(); });
}

// Marks the whole subtree but queues only its top, so a later Destroy on anything marked returns
// early. Marked components get no more Start or phase steps, while OnDisable and OnDestroy wait
// for FlushDestroyed.
void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  if (!object->scene_) {
    Log::Error("'", object->name_, "' is a detached object; whoever holds it frees it");
    return;
  }
  ForEachObject(*object, [](GameObject& g) {
    g.destroyPending_ = true;
    for (auto& c : g.components_) c->destroyPending_ = true;
  });
  object->scene_->destroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  Scene* scene = component->owner_->scene_;
  if (!scene) {
    Log::Error("A component of the detached object '", component->owner_->name_, "' cannot be destroyed");
    return;
  }
  component->destroyPending_ = true;
  scene->destroyComponents_.push_back(component);
}

void Scene::TearDown(Component& c) {
  if (c.removed_) return;
  NotifyDisabled(c);
  if (c.awoken_) c.OnDestroy();
  // Set only after OnDestroy, so GetComponent still finds the component during it; a second
  // teardown then stops at the first test.
  c.removed_ = true;
  routines_.StopAll(&c);
}

void Scene::FlushDestroyed() {
  // Teardown steps may ask for more destruction, which fills the queues again and is handled by
  // another round.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Refs, because an earlier entry's subtree may already hold a later entry.
    std::vector<Ref<GameObject>> objects(destroyObjects_.begin(), destroyObjects_.end());
    std::vector<Ref<Component>> components(destroyComponents_.begin(), destroyComponents_.end());
    destroyObjects_.clear();
    destroyComponents_.clear();

    for (auto& ref : objects) {
      if (GameObject* g = ref.Get()) {
        ForEachObject(*g, [&](GameObject& o) {
          for (auto& c : o.components_) TearDown(*c);
        });
      }
    }
    for (auto& ref : components) {
      if (Component* c = ref.Get()) TearDown(*c);
    }
    auto removed = [](const Component* c) { return c->removed_; };
    std::erase_if(components_, removed);
    std::erase_if(fixedList_, removed);
    std::erase_if(updateList_, removed);
    std::erase_if(lateList_, removed);
    std::erase_if(added_, removed);
    std::erase_if(pendingStart_, removed);
    // Frames of stopped routines go while the components are still allocated, since destructors of
    // their locals may use them.
    routines_.Sweep();

    // Components go before objects, because reaching their list needs the owner alive.
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      auto& list = c->owner_->components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
    }
    for (auto& ref : objects) {
      GameObject* g = ref.Get();
      if (!g) continue;
      auto& list = g->parent_ ? g->parent_->children_ : roots_;
      std::erase_if(list, [g](const auto& p) { return p.get() == g; });
    }
  }
}

void Scene::Shutdown() {
  // Cleared first, so that components attached by teardown steps are not woken.
  running_ = false;
  // Teardown steps may create or destroy objects; repeat until nothing is left.
  while (!roots_.empty()) {
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.swap(roots_);
    for (auto& root : roots) {
      ForEachObject(*root, [&](GameObject& o) {
        for (auto& c : o.components_) TearDown(*c);
      });
    }
    // These lists and queues hold raw pointers into the trees, which are freed when roots goes out
    // of scope at the end of this round.
    components_.clear();
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    added_.clear();
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    routines_.Sweep();
  }
}

}  // namespace tw
