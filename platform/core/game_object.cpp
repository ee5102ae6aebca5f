/*
 * Maintains the tree of game objects and the bookkeeping of the components on them. Each object is
 * owned by its parent's children_ or, for a root in a scene, by the scene's roots_, so moving it
 * means moving a unique_ptr between those lists. Whether an object is effectively active is cached
 * per node, refreshed down the subtree on a change, and reported to the scene only when the
 * changed object's cached value flips. Component calls that need the scene reach it through the
 * owner.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::SetLayer(int layer) {
  TW_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
  layer_ = layer;
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// In a scene the scene makes the object; in a detached tree it is linked here, taking its active
// state from this object before it joins the list.
GameObject* GameObject::CreateChild(std::string name) {
  if (scene_) return scene_->CreateObject(std::move(name), this);
  auto child = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  child->parent_ = this;
  child->RefreshActiveInHierarchy(activeInHierarchy_);
  children_.push_back(std::move(child));
  return children_.back().get();
}

// Descends one level per name, taking the first direct child that matches. An empty list gives
// this object itself, and a name containing '/' is compared whole, not split.
GameObject* GameObject::FindChild(std::initializer_list<std::string_view> names) const {
  const GameObject* node = this;
  for (std::string_view name : names) {
    const GameObject* next = nullptr;
    for (const auto& child : node->children_) {
      if (child->name_ == name) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<GameObject*>(node);
}

// Cuts one part off the front per turn: "Arm/Hand" looks for "Arm", then for "Hand" below it.
// Empty parts are skipped, so "/Arm//Hand" finds the same object and an empty path gives this one.
// A miss makes node null, which ends the loop and is returned.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& child : node->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    node = next;
  }
  return const_cast<GameObject*>(node);
}

// Strict: the walk starts at the parent, so an object is not a child of itself. That is why
// SetParent tests parent == this separately.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* g = parent_; g; g = g->parent_) {
    if (g == &ancestor) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  TW_ASSERT(!parent || parent->scene_ == scene_, "parent and child must share a scene");
  // Without this check the object would end up owned from inside its own subtree, cut off from the
  // roots.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Error("Cannot parent '", name_, "' under its own descendant '", parent->name_, "'");
    return;
  }
  if (!parent_ && !scene_) {
    Log::Error("A detached root belongs to its creator and cannot be re-parented: '", name_, "'");
    return;
  }
  if (!parent && !scene_) {
    Log::Error("A detached object cannot become a root: '", name_, "'");
    return;
  }
  // World values have to be read while the old parent is still linked, since they depend on it.
  const Vector3 position = transform_.Position();
  const Quaternion rotation = transform_.Rotation();
  const Vector3 scale = transform_.LossyScale();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  TW_ASSERT(it != from.end(), "an object is missing from its parent's children");
  // Ownership is taken out before the erase; erasing the slot with the pointer still in it would
  // destroy this object and its subtree.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  auto& to = parent ? parent->children_ : scene_->roots_;
  to.push_back(std::move(self));
  transform_.MarkStale();

  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    const Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3::One();
    // World scale is turned into local scale per axis: 6 under a parent scale of 2 becomes 3. An
    // axis where the parent is 0 keeps the world value, avoiding a division by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.SetLocalScale({div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
  }

  const bool wasActive = activeInHierarchy_;
  // A root has no parent to switch it off, hence true. The whole subtree is refreshed before the
  // scene is notified, so its handlers see the final state.
  RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  if (scene_ && wasActive != activeInHierarchy_) {
    if (activeInHierarchy_)
      scene_->OnActivated(*this);
    else
      scene_->OnDeactivated(*this);
  }
}

int GameObject::SiblingIndex() const {
  if (!parent_ && !scene_) return 0;
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_ && !scene_) return;
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int from = SiblingIndex();
  // The target is the final position, because the erase precedes the insert: moving A to 2 in A,
  // B, C, D leaves B, C, D and then B, C, A, D. Out-of-range values go to the nearest end, so 99
  // means 3 here.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto self = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
}

// Below an inactive ancestor only activeSelf_ changes and the scene hears nothing; the stored
// choice takes effect once the ancestor becomes active.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool wasActive = activeInHierarchy_;
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  if (!scene_ || wasActive == activeInHierarchy_) return;
  if (activeInHierarchy_)
    scene_->OnActivated(*this);
  else
    scene_->OnDeactivated(*this);
}

// Children keep their own activeSelf_, so a child switched off by itself stays inactive when its
// parent comes back.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

// Takes ownership and fills in the identity fields before OnAttached, so the scene gets a
// component whose owner, priority and sequence are set. The raw pointer is taken first because the
// unique_ptr is moved into components_.
Component* GameObject::Attach(std::unique_ptr<Component> component, int priority, Component::Cloner cloner,
                              std::uint32_t classIndex) {
  Component* c = component.get();
  c->classIndex_ = classIndex;
  c->owner_ = this;
  c->priority_ = priority;
  c->cloner_ = cloner;
  c->sequence_ = Component::NextSequence();
  components_.push_back(std::move(component));
  if (scene_) scene_->OnAttached(*c);
  return c;
}

std::uint32_t component_class::NewIndex() {
  static std::atomic<std::uint32_t> next{0};
  // Relaxed order is enough, as only uniqueness matters. Indices start at 0, so the first 1024
  // classes fit the isA table and later ones make ComponentCast fall back to dynamic_cast.
  return next.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Component::NextSequence() {
  static uint64_t next = 1;
  return next++;
}

// The three default steps each leave a separate bit, so a class lacking only FixedUpdate and
// LateUpdate ends with 1 | 4 = 5 and keeps its Update.
void Component::FixedUpdate() { steplessPhases_ |= kFixedPhase; }

void Component::Update() { steplessPhases_ |= kUpdatePhase; }

void Component::LateUpdate() { steplessPhases_ |= kLatePhase; }

// Attach sets owner_, so this and the other members that go through the owner must not be used in
// a component's constructor.
Transform& Component::GetTransform() const { return owner_->GetTransform(); }

Scene* Component::GetScene() const { return owner_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !removed_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* scene = owner_->GetScene();
  // Before Awake, or outside a scene, only the flag is recorded and no notification goes out.
  if (!scene || !awoken_) return;
  if (enabled)
    scene->NotifyEnabled(*this);
  else
    scene->NotifyDisabled(*this);
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  Scene* scene = owner_->GetScene();
  // The enabled flag is not tested, so a disabled component on an active object can still start
  // routines.
  if (!scene || !owner_->ActiveInHierarchy() || removed_) {
    Log::Warning("Routine '", name, "' not started: '", owner_->Name(), "' is inactive or not in a scene");
    return {};
  }
  return scene->Routines().Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Scene* scene = owner_->GetScene()) scene->Routines().Stop(handle);
}

void Component::StopRoutine(std::string_view name) {
  if (Scene* scene = owner_->GetScene()) scene->Routines().Stop(this, name);
}

void Component::StopAllRoutines() {
  if (Scene* scene = owner_->GetScene()) scene->Routines().StopAll(this);
}

}  // namespace tw
