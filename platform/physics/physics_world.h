#pragma once
// The physics of the running scene: its volumes and bodies, the contacts of trigger volumes, ray
// casts, overlap queries and taps on volumes. An engine system (Engine::Current().System<...>(),
// or the Physics facade); its step runs after the components' FixedUpdate of every 0.02 s
// physics step. Queries look only at the volumes a grid over the ground puts near them, and both
// queries and steps compose a volume's shape again only once it has moved (see BroadPhase).
//
// Contacts, and what the engine promises about them:
//   - A contact is a trigger overlapping any other volume (trigger or solid) of another object.
//     Two solids never make one: solids only block (see CharacterMover and Rigidbody), so a
//     ground's blocking box and the island's floor do not keep reporting each other. Volumes of
//     the same object, or of an object and its descendants, never make one either: they are
//     parts of one thing (a player's capsule and its pickup radius).
//   - Each step first moves the bodies, then finds every overlap, compares them with the last
//     step's and delivers the changes: every exit first, then every enter, each list ordered by
//     the pair's key (the two volumes' creation order: older volume first). Exits come first so
//     that walking from one volume into its neighbour reads "left A, entered B" even when both
//     happen in one step, and a handler that guards with a flag (one payment at a time) has been
//     released before the next enter asks for it.
//   - A change goes to every live component of both objects, enabled or not: first the older
//     volume's object with OnTriggerEnter(newer), then the newer's with OnTriggerEnter(older).
//   - Moving (or teleporting) objects, enabling volumes and activating objects, between steps or
//     inside a handler, is seen by the next step.
//   - Disabling a volume or deactivating its object ends its contacts at the next step, with the
//     exits delivered as usual to both sides, the hidden side's components included. Every enter
//     a component hears is answered by exactly one exit, so no one stays "inside" a volume that
//     was hidden (the player in a shop counter that is switched off hears that it left).
//   - Destroying a volume (or its object) ends its contacts at once, while it is torn down: the
//     live components of both sides get OnTriggerExit, and the dying volume is still valid during
//     that call. Nothing is ever delivered to a component that is being destroyed, nor about a
//     volume that has been freed.
//   - Handlers may move, enable, disable, create or destroy anything (destruction is deferred as
//     always): a step collects all its changes before it delivers the first one.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/math/ray.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/world_shape.h"

namespace tw {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// After other systems' fixed work (path agents and the like move things before contacts).
  static constexpr int kOrder = 100;

  PhysicsWorld() = default;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  int Order() const override { return kOrder; }
  void FixedStep() override;
  void OnSceneUnloading(Scene& scene) override;

  /// One step of `seconds`: bodies move, then contacts are updated and delivered. FixedStep runs
  /// it with 0.02 s; tests and benchmarks may call it directly. Never from a contact handler.
  void Step(float seconds);

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity) { gravity_ = gravity; }
  LayerTable& Layers() { return layers_; }
  const LayerTable& Layers() const { return layers_; }

  /// The nearest volume in `mask` the ray enters within maxDistance (ties: the older volume).
  /// Volumes are where their transforms are now, not where the last step left them.
  bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Collide) const;
  /// Every volume the ray enters within maxDistance, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                     QueryTriggers triggers = QueryTriggers::Collide) const;
  /// The volumes in `mask` whose interiors meet the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::All(),
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
  /// Follows a screen ray (from the camera's ScreenPointToRay) to the nearest volume that has a
  /// TapHandler on its object or an ancestor, and calls that handler once. Volumes without one do
  /// not stop the ray. Returns whether a handler was called. Not from inside a contact handler.
  bool Tap(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers());

  /// Moves `root` by `delta`, keeping the solid volumes of its subtree out of the other solids in
  /// `mask` (the work behind CharacterMover::Move).
  MoveResult MoveObject(GameObject& root, Vector3 delta, LayerMask mask);

  /// Open around a run of queries between which nothing moves (the particles of one system, the
  /// cells of one grid scan): the volumes' places are checked once, at the first query inside it,
  /// instead of at every query. Batches nest. While one is open the caller must not move a
  /// volume's transforms or change its size; enabling, disabling and destroying are still seen.
  class QueryBatch {
   public:
    /// A null world (no engine running) makes a batch that does nothing.
    explicit QueryBatch(const PhysicsWorld* world) : world_(world) {
      if (world_ && world_->batchDepth_++ == 0) world_->batchSynced_ = false;
    }
    ~QueryBatch() {
      if (world_) --world_->batchDepth_;
    }
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;

   private:
    const PhysicsWorld* world_;
  };

  /// With the broad phase off, every query walks every volume and composes its pose anew: the
  /// reference the broad phase is tested against, and its baseline in benchmarks. On by default.
  void SetUseBroadPhase(bool use) { useBroadPhase_ = use; }
  bool UsesBroadPhase() const { return useBroadPhase_; }

  /// Volumes in the world now, and contacts as of the last step.
  std::size_t ColliderCount() const { return colliders_.size(); }
  std::size_t ContactCount() const { return contacts_.size(); }
  /// Whether the last step left `a` and `b` in contact.
  bool InContact(const Collider& a, const Collider& b) const;

 private:
  friend class Collider;
  friend class Rigidbody;

  struct Entry {
    WorldShape shape;
    Aabb bounds;
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint32_t id = 0;
    uint64_t version = 0;  // the broad phase's version of the shape; 0: built this step, not cached
    int layer = 0;
    bool trigger = false;
  };
  // The narrow test of a pair of shapes, remembered for as long as neither shape is rebuilt.
  struct PairTest {
    uint64_t key;
    uint64_t firstVersion;  // of the older volume's shape
    uint64_t secondVersion;
    bool overlap;
  };
  struct Contact {
    uint64_t key = 0;
    Ref<Collider> first;  // the older volume
    Ref<Collider> second;
  };
  struct Candidate {
    uint64_t key;
    int first;
    int second;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Destroyed(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

  // Brings the broad phase up to date, once per batch inside a QueryBatch.
  void SyncForQuery() const;
  void RefreshEntries();
  void MoveBodies(float seconds);
  void UpdateContacts();
  void Deliver(const std::vector<Contact>& changes, bool enter);
  // Calls fn(proxy), in registry order, for the volumes `keep(collider)` accepts whose bounds may
  // meet `box` and whose ball `near(centre, reach)` keeps. Without the broad phase it walks every
  // volume and composes each pose anew, building shapes only for the volumes near enough.
  template <class Keep, class Near, class Fn>
  void ForEachCandidate(const Aabb& box, Keep&& keep, Near&& near, Fn&& fn) const;
  // Calls fn(collider, shape), in registry order, for the volumes in the filter whose bounds may
  // meet `box` and that `near(centre, reach)` keeps.
  template <class Near, class Fn>
  void ForEachQueryShape(LayerMask mask, QueryTriggers triggers, const Aabb& box, Near&& near, Fn&& fn) const;

  Vector3 gravity_{0, -9.81f, 0};
  LayerTable layers_;
  uint32_t nextId_ = 1;
  bool delivering_ = false;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Contact> contacts_;  // sorted by key
  // Where the registry's volumes are, in registry order; queries bring it up to date first.
  mutable BroadPhase broadPhase_;
  mutable std::vector<int> gathered_;
  bool useBroadPhase_ = true;
  mutable int batchDepth_ = 0;
  mutable bool batchSynced_ = false;
  // Scratch of a step, kept to avoid allocating every 0.02 s.
  std::vector<Entry> entries_;
  std::vector<int> sweepOrder_;
  std::vector<Candidate> candidates_;
  std::vector<PairTest> pairTests_;  // sorted by key
  std::vector<PairTest> nextPairTests_;
  std::vector<Contact> nextContacts_;
  std::vector<Contact> exits_;
  std::vector<Contact> enters_;
};

}  // namespace tw
