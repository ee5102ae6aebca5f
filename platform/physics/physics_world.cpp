/*
 * Runs the physics step, delivers contact events, and serves the queries and moves made between
 * steps. A step copies the registered volumes into entries_, moves the bodies against those
 * copies, then compares the overlapping pairs with the previous contacts and delivers exits before
 * enters. The volume list, broad-phase proxies and entries share one index, so joining, leaving
 * and unloading must keep them aligned. Queries sync the proxies on demand and break ties by
 * creation order.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/assert.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/tap_handler.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {

constexpr float kSkin = 1e-5f;
constexpr int kMaxSubsteps = 64;
constexpr int kPushesPerSubstep = 4;
// A push whose normal points this much up (or down) counts as standing on (or under) a solid.
constexpr float kFloorNormal = 0.7f;

// The smaller id goes into the high half, so both argument orders give one key: ids 7 and 3, or 3
// and 7, become 3 * 2^32 + 7.
uint64_t PairKey(uint32_t a, uint32_t b) {
  const uint32_t lo = std::min(a, b), hi = std::max(a, b);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

bool KeyHas(uint64_t key, uint32_t id) {
  return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key & 0xffffffffu) == id;
}

bool InSubtree(const GameObject& object, const GameObject& root) { return &object == &root || object.IsChildOf(root); }

// Volumes of one object, or of an object and its descendants, are parts of one thing.
bool SameBody(const GameObject& a, const GameObject& b) { return &a == &b || a.IsChildOf(b) || b.IsChildOf(a); }

// Moves `own` by `delta` in small steps, pushing it out of `obstacles` after each; returns the
// offset actually travelled and appends every push normal to `normals`. Steps of at most half the
// thinnest shape involved keep a fast body from passing through a thin wall.
Vector3 ResolveMove(const std::vector<WorldShape>& own, Vector3 delta, const std::vector<WorldShape>& obstacles,
                    MoveResult& result, std::vector<Vector3>& normals) {
  if (obstacles.empty() || own.empty()) {
    result.motion = delta;
    return delta;
  }
  float thickness = PhysicsWorld::kInfinity;
  for (const WorldShape& s : own) thickness = std::min(thickness, s.Thickness());
  for (const WorldShape& s : obstacles) thickness = std::min(thickness, s.Thickness());
  const float maxStep = std::max(0.5f * thickness, 0.01f);
  // At least one step runs, so a zero delta still gets pushed out of solids. With a thinnest shape
  // of 0.5 the step limit is 0.25, and a move of 2 units takes 8 steps.
  const int steps = std::clamp(static_cast<int>(std::ceil(delta.Magnitude() / maxStep)), 1, kMaxSubsteps);
  const Vector3 stepDelta = delta / static_cast<float>(steps);

  Vector3 offset;
  for (int s = 0; s < steps; ++s) {
    offset += stepDelta;
    // One push can drive the volume into a neighbouring solid, as in a corner, so the deepest
    // penetration is sought again after each. A push acts only along its normal, which leaves the
    // sideways motion and makes the volume slide.
    for (int push = 0; push < kPushesPerSubstep; ++push) {
      Penetration deepest;
      bool found = false;
      for (const WorldShape& mine : own) {
        const WorldShape moved = mine.Translated(offset);
        for (const WorldShape& other : obstacles) {
          Penetration p;
          if (Shapes::Penetrate(moved, other, p, kSkin) && (!found || p.depth > deepest.depth)) {
            deepest = p;
            found = true;
          }
        }
      }
      if (!found) break;
      offset += deepest.normal * deepest.depth;
      normals.push_back(deepest.normal);
      // For a unit normal, y is the cosine of the slope: a 30 degree ramp (0.87) sets hitBelow, a
      // 60 degree one (0.5) sets hitSides. Flags add up over the whole move.
      if (deepest.normal.y > kFloorNormal)
        result.hitBelow = true;
      else if (deepest.normal.y < -kFloorNormal)
        result.hitAbove = true;
      else
        result.hitSides = true;
    }
  }
  result.motion = offset;
  return offset;
}

// Searches the object, then its ancestors, so the nearest active handler wins; a disabled one is
// passed over and the climb goes on.
TapHandler* FindTapHandler(GameObject* object) {
  for (; object; object = object->Parent()) {
    for (const auto& c : object->Components()) {
      if (c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
      if (auto* handler = dynamic_cast<TapHandler*>(c.get())) return handler;
    }
  }
  return nullptr;
}

void Notify(Collider& self, Collider& other, bool enter) {
  GameObject& object = self.GetGameObject();
  if (object.IsDestroyPending()) return;
  // A snapshot: handlers may add components, which hear only later changes.
  const std::vector<Component*> receivers = object.GetComponents<Component>();
  for (Component* c : receivers) {
    // Tested again for each receiver, since an earlier handler in this loop may have marked it for
    // destruction.
    if (c->IsDestroyPending()) continue;
    if (enter)
      c->OnTriggerEnter(other);
    else
      c->OnTriggerExit(other);
  }
}

void NotifyPair(Collider& first, Collider& second, bool enter) {
  Notify(first, second, enter);
  Notify(second, first, enter);
}

}  // namespace

void PhysicsWorld::FixedStep() { Step(Time::FixedDeltaTime()); }

// Bodies move against freshly copied entries, and contacts are judged from where the bodies ended
// up. A nested step would refill the lists that Deliver is walking.
void PhysicsWorld::Step(float seconds) {
  TW_ASSERT(!delivering_, "PhysicsWorld::Step called from inside a contact handler");
  RefreshEntries();
  MoveBodies(seconds);
  batchSynced_ = false;
  UpdateContacts();
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
  // The scene's components are about to be torn down without running: forget them silently.
  for (Collider* c : colliders_) {
    if (c->GetScene() == &scene) c->registryIndex_ = -1;
  }
  std::erase_if(colliders_, [](const Collider* c) { return c->registryIndex_ < 0; });
  // Rebuilt from empty in list order, which gives each surviving volume the same index in both
  // structures.
  broadPhase_.Clear();
  batchSynced_ = false;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    colliders_[i]->registryIndex_ = static_cast<int>(i);
    broadPhase_.Add(*colliders_[i]);
  }
  for (Rigidbody* b : bodies_) {
    if (b->GetScene() == &scene) b->registryIndex_ = -1;
  }
  std::erase_if(bodies_, [](const Rigidbody* b) { return b->registryIndex_ < 0; });
  for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->registryIndex_ = static_cast<int>(i);
  // Contacts touching the scene vanish without exit events. Erasing keeps the order of the rest,
  // so the list stays sorted by key.
  std::erase_if(contacts_, [&scene](const Contact& c) {
    const Collider* a = c.first.Get();
    const Collider* b = c.second.Get();
    return !a || !b || a->GetScene() == &scene || b->GetScene() == &scene;
  });
  entries_.clear();
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.registryIndex_ >= 0) return;
  // The id is given once and kept through disabling and enabling, so a volume that leaves, rejoins
  // and still overlaps at the next step keeps its contact without an exit or enter.
  if (collider.worldId_ == 0) collider.worldId_ = nextId_++;
  collider.registryIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&collider);
  broadPhase_.Add(collider);
  batchSynced_ = false;
}

// Moves the last volume into the freed slot: removing slot 1 of 4 puts the volume from slot 3
// there. Contacts are left alone; UpdateContacts ends them at the next step, when the volume has
// no entry.
void PhysicsWorld::Remove(Collider& collider) {
  const int index = collider.registryIndex_;
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  TW_ASSERT(at < colliders_.size() && colliders_[at] == &collider, "collider registry out of step");
  broadPhase_.RemoveAt(index);
  batchSynced_ = false;
  Collider* last = colliders_.back();
  colliders_[static_cast<std::size_t>(index)] = last;
  last->registryIndex_ = index;
  colliders_.pop_back();
  // Must come last: when the volume is itself the last in the list, the lines above write its old
  // index back.
  collider.registryIndex_ = -1;
}

// Ends the volume's contacts at once instead of at the next step. They leave contacts_ before
// delivery, so a handler that destroys another volume does not meet them again.
void PhysicsWorld::Destroyed(Collider& collider) {
  Remove(collider);
  if (collider.worldId_ == 0) return;
  std::vector<Contact> ended;
  std::erase_if(contacts_, [&](Contact& c) {
    if (!KeyHas(c.key, collider.worldId_)) return false;
    ended.push_back(std::move(c));
    return true;
  });
  Scene* scene = collider.GetScene();
  if (ended.empty() || !scene || !scene->IsRunning()) return;
  Deliver(ended, false);
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.registryIndex_ >= 0) return;
  body.registryIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  const int index = body.registryIndex_;
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  TW_ASSERT(at < bodies_.size() && bodies_[at] == &body, "rigidbody registry out of step");
  Rigidbody* last = bodies_.back();
  bodies_[static_cast<std::size_t>(index)] = last;
  last->registryIndex_ = index;
  bodies_.pop_back();
  body.registryIndex_ = -1;
}

// Inside a batch only the first query syncs, and later ones reuse the proxies until something
// clears batchSynced_. Outside a batch each query syncs.
void PhysicsWorld::SyncForQuery() const {
  if (batchDepth_ > 0 && batchSynced_) return;
  broadPhase_.Sync();
  batchSynced_ = batchDepth_ > 0;
}

void PhysicsWorld::RefreshEntries() {
  if (useBroadPhase_) broadPhase_.Sync();
  entries_.resize(colliders_.size());
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    // Slot i matches colliders_[i], which lets MoveBodies find a volume's entry through
    // registryIndex_.
    Entry& e = entries_[i];
    e.collider = &c;
    e.object = &c.GetGameObject();
    if (useBroadPhase_) {
      const BroadPhase::Proxy& proxy = broadPhase_.At(static_cast<int>(i));
      e.shape = proxy.shape;
      e.bounds = proxy.bounds;
      e.version = proxy.version;
    } else {
      // Version 0 tells UpdateContacts not to reuse or store pair tests for this shape.
      e.version = 0;
      e.shape = c.ShapeAt(WorldPose::Of(c.GetTransform()));
      e.bounds = e.shape.Bounds();
    }
    e.id = c.worldId_;
    e.layer = e.object->Layer();
    e.trigger = c.IsTrigger();
  }
}

void PhysicsWorld::MoveBodies(float seconds) {
  if (bodies_.empty()) return;
  std::vector<int> own;
  std::vector<char> excluded;
  std::vector<WorldShape> ownShapes, obstacles;
  std::vector<Vector3> normals;
  for (Rigidbody* body : bodies_) {
    body->grounded_ = false;
    if (body->isKinematic_) continue;
    // Velocity changes before the offset is taken from it: from rest, a gravity of -10 over 0.02 s
    // gives a velocity of -0.2 and an offset of -0.004.
    if (body->useGravity_) body->velocity_ += gravity_ * seconds;
    const Vector3 delta = body->velocity_ * seconds;
    GameObject& root = body->GetGameObject();

    own.clear();
    ownShapes.clear();
    excluded.assign(entries_.size(), 0);
    Aabb swept{};
    bool any = false;
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
      if (!c->InWorld()) continue;
      const int index = c->registryIndex_;
      // Triggers are listed too, because their entries must follow the body, although only solids
      // enter ownShapes and can be stopped.
      own.push_back(index);
      excluded[static_cast<std::size_t>(index)] = 1;
      const Entry& e = entries_[static_cast<std::size_t>(index)];
      if (e.trigger) continue;
      ownShapes.push_back(e.shape);
      const Aabb moved = e.bounds.Swept(delta);
      swept = any ? swept.Merged(moved) : moved;
      any = true;
    }
    obstacles.clear();
    if (any) {
      swept = swept.Expanded(0.01f);
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (excluded[i] || e.trigger || !e.bounds.Intersects(swept)) continue;
        obstacles.push_back(e.shape);
      }
    }
    normals.clear();
    MoveResult result;
    const Vector3 offset = ResolveMove(ownShapes, delta, obstacles, result, normals);
    // Removes only the velocity that runs into the surface: (3, -2, 0) against a floor normal (0,
    // 1, 0) gives into = -2 and leaves (3, 0, 0). A repeated normal then finds nothing more to
    // remove.
    for (const Vector3& n : normals) {
      const float into = Vector3::Dot(body->velocity_, n);
      if (into < 0) body->velocity_ -= n * into;
    }
    body->grounded_ = result.hitBelow;
    if (offset.SqrMagnitude() == 0) continue;
    Transform& t = root.GetTransform();
    t.SetPosition(t.Position() + offset);
    // Bodies later in the list and the contact pass must see the new place. The version is reset
    // because the shifted shape no longer matches its proxy.
    for (int index : own) {
      Entry& e = entries_[static_cast<std::size_t>(index)];
      e.shape = e.shape.Translated(offset);
      e.bounds = e.shape.Bounds();
      e.version = 0;
    }
  }
}

void PhysicsWorld::UpdateContacts() {
  const int n = static_cast<int>(entries_.size());
  sweepOrder_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sweepOrder_[static_cast<std::size_t>(i)] = i;
  std::sort(sweepOrder_.begin(), sweepOrder_.end(), [this](int a, int b) {
    return entries_[static_cast<std::size_t>(a)].bounds.min.x < entries_[static_cast<std::size_t>(b)].bounds.min.x;
  });

  // Most pairs are two volumes at rest (a payment zone on its ground), so a narrow test is kept
  // until one of the two shapes is rebuilt.
  const auto overlap = [this](const Entry& a, const Entry& b, uint64_t key, bool aFirst) {
    // Versions are stored in id order, like the key, so a pair matches whichever volume the sweep
    // meets first.
    const uint64_t first = aFirst ? a.version : b.version;
    const uint64_t second = aFirst ? b.version : a.version;
    if (first == 0 || second == 0) return Shapes::Overlap(a.shape, b.shape);
    const auto it = std::lower_bound(pairTests_.begin(), pairTests_.end(), key,
                                     [](const PairTest& p, uint64_t k) { return p.key < k; });
    const bool known = it != pairTests_.end() && it->key == key && it->firstVersion == first &&
                       it->secondVersion == second;
    const bool result = known ? it->overlap : Shapes::Overlap(a.shape, b.shape);
    nextPairTests_.push_back({key, first, second, result});
    return result;
  };
  candidates_.clear();
  nextPairTests_.clear();
  for (int s = 0; s < n; ++s) {
    const Entry& a = entries_[static_cast<std::size_t>(sweepOrder_[static_cast<std::size_t>(s)])];
    for (int t = s + 1; t < n; ++t) {
      const int j = sweepOrder_[static_cast<std::size_t>(t)];
      const Entry& b = entries_[static_cast<std::size_t>(j)];
      // Later volumes start at least as far along x, so none can reach this one. If a ends at x =
      // 2, a volume starting at 2 stops the scan: touching is not overlap.
      if (b.bounds.min.x >= a.bounds.max.x) break;
      if (!a.trigger && !b.trigger) continue;
      if (!a.bounds.Intersects(b.bounds) || SameBody(*a.object, *b.object)) continue;
      const uint64_t key = PairKey(a.id, b.id);
      const bool aFirst = a.id < b.id;
      if (!overlap(a, b, key, aFirst)) continue;
      const int i = sweepOrder_[static_cast<std::size_t>(s)];
      candidates_.push_back({key, aFirst ? i : j, aFirst ? j : i});
    }
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  std::sort(nextPairTests_.begin(), nextPairTests_.end(),
            [](const PairTest& x, const PairTest& y) { return x.key < y.key; });
  pairTests_.swap(nextPairTests_);

  // Merge the sorted lists: kept pairs carry over, the rest become exits or enters.
  nextContacts_.clear();
  exits_.clear();
  enters_.clear();
  std::size_t old = 0, now = 0;
  // Both lists are sorted by key, so one pass settles each pair. With old keys 3 and 5 and
  // candidates 5 and 8, 3 exits, 5 carries over without an event, and 8 enters.
  while (old < contacts_.size() || now < candidates_.size()) {
    if (now == candidates_.size() || (old < contacts_.size() && contacts_[old].key < candidates_[now].key)) {
      exits_.push_back(std::move(contacts_[old++]));
    } else if (old == contacts_.size() || candidates_[now].key < contacts_[old].key) {
      const Candidate& c = candidates_[now++];
      Contact contact{c.key, entries_[static_cast<std::size_t>(c.first)].collider,
                      entries_[static_cast<std::size_t>(c.second)].collider};
      enters_.push_back(contact);
      nextContacts_.push_back(std::move(contact));
    } else {
      nextContacts_.push_back(std::move(contacts_[old++]));
      ++now;
    }
  }
  // Swapped in before delivery, so InContact gives handlers the new state and Destroyed can edit
  // the live list while events go out.
  contacts_.swap(nextContacts_);

  Deliver(exits_, false);
  Deliver(enters_, true);
  exits_.clear();
  enters_.clear();
}

// The flag is restored rather than cleared, because Destroyed can deliver from within a handler
// and the outer delivery must stay marked. A pair with a volume that no longer resolves is
// skipped.
void PhysicsWorld::Deliver(const std::vector<Contact>& changes, bool enter) {
  const bool wasDelivering = delivering_;
  delivering_ = true;
  for (const Contact& change : changes) {
    Collider* first = change.first.Get();
    Collider* second = change.second.Get();
    if (first && second) NotifyPair(*first, *second, enter);
  }
  delivering_ = wasDelivering;
}

// Answers from the last contact list, so movement since the latest step does not show. The binary
// search needs contacts_ sorted by key, and id 0 means the volume has never joined the world.
bool PhysicsWorld::InContact(const Collider& a, const Collider& b) const {
  if (a.worldId_ == 0 || b.worldId_ == 0) return false;
  const uint64_t key = PairKey(a.worldId_, b.worldId_);
  const auto it =
      std::lower_bound(contacts_.begin(), contacts_.end(), key, [](const Contact& c, uint64_t k) { return c.key < k; });
  return it != contacts_.end() && it->key == key;
}

// Without the broad phase, keep and the reach ball are tested before a shape is built; with it,
// shapes come from the synced proxies. fn must not start another query, because gathered_ is
// shared by them.
template <class Keep, class Near, class Fn>
void PhysicsWorld::ForEachCandidate(const Aabb& box, Keep&& keep, Near&& near, Fn&& fn) const {
  if (!useBroadPhase_) {
    for (Collider* c : colliders_) {
      if (!keep(*c)) continue;
      const WorldPose pose = WorldPose::Of(c->GetTransform());
      BroadPhase::Proxy fresh{c, {}, {}, pose.TransformPoint(c->Center()), c->ReachAt(pose)};
      if (!near(fresh.centre, fresh.reach)) continue;
      fresh.shape = c->ShapeAt(pose);
      fresh.bounds = fresh.shape.Bounds();
      fn(fresh);
    }
    return;
  }
  SyncForQuery();
  broadPhase_.Gather(box, gathered_);
  for (int index : gathered_) {
    const BroadPhase::Proxy& proxy = broadPhase_.At(index);
    if (keep(*proxy.collider) && near(proxy.centre, proxy.reach)) fn(proxy);
  }
}

template <class Near, class Fn>
void PhysicsWorld::ForEachQueryShape(LayerMask mask, QueryTriggers triggers, const Aabb& box, Near&& near,
                                     Fn&& fn) const {
  const auto keep = [mask, triggers](const Collider& c) {
    return mask.Contains(c.Layer()) && (triggers == QueryTriggers::Collide || !c.IsTrigger());
  };
  ForEachCandidate(box, keep, near, [&](const BroadPhase::Proxy& proxy) { fn(*proxy.collider, proxy.shape); });
}

// The box around a ray's first maxDistance units (not finite for an endless ray).
Aabb RayBox(const Ray& ray, Vector3 direction, float maxDistance) {
  return Aabb{ray.origin, ray.origin}.Swept(direction * maxDistance);
}

// Whether a ball may meet the ray's first maxDistance units.
auto NearRay(const Ray& ray, Vector3 direction, float maxDistance) {
  return [origin = ray.origin, direction, maxDistance](Vector3 center, float reach) {
    // Finds the point of the ray segment nearest to the ball's centre, given a unit direction.
    // With length 10 along x from the origin, a centre at (12, 1, 0) clamps to 10 and lies sqrt(5)
    // away.
    const float along = Mathf::Clamp(Vector3::Dot(center - origin, direction), 0.0f, maxDistance);
    return (origin + direction * along - center).SqrMagnitude() <= reach * reach;
  };
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                           QueryTriggers triggers) const {
  const Vector3 direction = ray.direction.Normalized();
  // The negated comparison refuses NaN along with negative distances.
  if (direction.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
  bool found = false;
  ForEachQueryShape(mask, triggers, RayBox(ray, direction, maxDistance), NearRay(ray, direction, maxDistance),
                    [&](Collider& c, const WorldShape& shape) {
    ShapeRayHit h;
    if (!Shapes::Raycast(shape, ray.origin, direction, maxDistance, h)) return;
    // At equal distance the older volume wins, which keeps the result independent of visiting
    // order. A miss leaves hit untouched.
    if (found && (h.distance > hit.distance || (h.distance == hit.distance && c.worldId_ > hit.collider->worldId_))) {
      return;
    }
    hit = {&c, &c.GetGameObject(), h.point, h.normal, h.distance};
    found = true;
  });
  return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  const Vector3 direction = ray.direction.Normalized();
  if (direction.SqrMagnitude() == 0 || !(maxDistance >= 0)) return hits;
  ForEachQueryShape(mask, triggers, RayBox(ray, direction, maxDistance), NearRay(ray, direction, maxDistance),
                    [&](Collider& c, const WorldShape& shape) {
    ShapeRayHit h;
    if (Shapes::Raycast(shape, ray.origin, direction, maxDistance, h)) {
      hits.push_back({&c, &c.GetGameObject(), h.point, h.normal, h.distance});
    }
  });
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.collider->worldId_ < y.collider->worldId_;
  });
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
  std::vector<Collider*> found;
  if (!(radius > 0)) return found;
  const WorldShape sphere = WorldShape::Sphere(center, radius);
  const auto near = [center, radius](Vector3 at, float reach) {
    return (at - center).SqrMagnitude() < (reach + radius) * (reach + radius);
  };
  const Aabb box{center - Vector3::One() * radius, center + Vector3::One() * radius};
  ForEachQueryShape(mask, triggers, box, near, [&](Collider& c, const WorldShape& shape) {
    if (Shapes::Overlap(sphere, shape)) found.push_back(&c);
  });
  std::sort(found.begin(), found.end(), [](const Collider* x, const Collider* y) { return x->worldId_ < y->worldId_; });
  return found;
}

bool PhysicsWorld::Tap(const Ray& ray, float maxDistance, LayerMask mask) {
  TW_ASSERT(!delivering_, "PhysicsWorld::Tap called from inside a contact handler");
  // Hits come nearest first, and a volume without a handler on it or above it lets the tap through
  // to the next.
  for (const RaycastHit& hit : RaycastAll(ray, maxDistance, mask)) {
    if (TapHandler* handler = FindTapHandler(hit.gameObject)) {
      handler->OnTap(hit);
      return true;
    }
  }
  return false;
}

// Reads the object's shapes from live transforms, since entries_ describe the last step and the
// object may have moved since.
MoveResult PhysicsWorld::MoveObject(GameObject& root, Vector3 delta, LayerMask mask) {
  std::vector<WorldShape> own;
  Aabb swept{};
  for (Collider* c : root.GetComponentsInChildren<Collider>()) {
    if (!c->InWorld() || c->IsTrigger()) continue;
    own.push_back(c->Shape());
    const Aabb moved = own.back().Bounds().Swept(delta);
    swept = own.size() == 1 ? moved : swept.Merged(moved);
  }
  std::vector<WorldShape> obstacles;
  if (!own.empty()) {
    swept = swept.Expanded(0.01f);
    // Volumes of the object and its descendants are left out, but those of its ancestors can block
    // it; SameBody, in contrast, looks both ways.
    const auto keep = [&](const Collider& c) {
      return !c.IsTrigger() && mask.Contains(c.Layer()) && !InSubtree(c.GetGameObject(), root);
    };
    const auto near = [&swept](Vector3 center, float reach) {
      const Vector3 nearest{Mathf::Clamp(center.x, swept.min.x, swept.max.x),
                            Mathf::Clamp(center.y, swept.min.y, swept.max.y),
                            Mathf::Clamp(center.z, swept.min.z, swept.max.z)};
      return (nearest - center).SqrMagnitude() <= reach * reach;
    };
    ForEachCandidate(swept, keep, near, [&](const BroadPhase::Proxy& proxy) {
      if (proxy.bounds.Intersects(swept)) obstacles.push_back(proxy.shape);
    });
  }
  MoveResult result;
  std::vector<Vector3> normals;
  const Vector3 offset = ResolveMove(own, delta, obstacles, result, normals);
  Transform& t = root.GetTransform();
  t.SetPosition(t.Position() + offset);
  // The object's proxies are stale now, so the next query of an open batch must sync again.
  batchSynced_ = false;
  return result;
}

}  // namespace tw
