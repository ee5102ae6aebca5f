#pragma once
// Ambient sea fish around the island: the manager fills the sea with groups of fish models when
// it starts, and each fish wanders slowly at its own height. Scenery only; nothing depends on it,
// so the fish draw from random streams of their own and never from the game's, and they move
// only while they can be seen: a fish out of every drawn view (every fish, in runs that draw
// nothing) rests where it is and takes up its way again when it comes into view.

#include <vector>

#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"
#include "platform/random/random.h"

namespace tidewater {

/// One wandering sea fish: it swims to a random point near itself, then picks the next, always
/// at the height it started at and inside the sea around the island.
class Fish : public tw::Component {
 public:
  static constexpr float kMinX = -70, kMaxX = 70, kMinZ = -40, kMaxZ = 70;

  float radius = 1;       // how far the next target may lie
  float normalSpeed = 1;  // units per second
  float height = 0;       // world height, taken when the fish starts
  tw::Vector3 target;

  /// The next point to swim to from `from`: within `radius`, clamped to the sea, at `height`.
  /// Draws from this fish's own stream.
  tw::Vector3 NextTarget(tw::Vector3 from);
  /// Gives the fish its stream before it starts (the manager does for the fish it spawns); a fish
  /// that starts without one derives it from the game's source, leaving that source as it was.
  void SeedRandom(uint64_t seed);
  /// Swims for `seconds` towards the target, turning towards it, or picks the next target once
  /// within a unit of it. Call after the fish has started.
  void Swim(float seconds);
  /// Swims for the game time since it last swam, but at most kMaxCatchUp: a fish that rested
  /// goes on from where it rested. Its manager calls it each frame the fish can be seen.
  void SwimUntil(double now);

  static constexpr float kMaxCatchUp = 0.1f;

 protected:
  void Start() override;

 private:
  tw::RandomSource random_;
  bool seeded_ = false;
  double swamAt_ = 0;
};

class FishManager : public Singleton<FishManager> {
 public:
  /// One group of fish: which template, how many, and at what height they swim.
  struct Group {
    int templateIndex;
    int count;
    float height;
  };
  static constexpr Group kGroups[] = {{0, 15, -0.5f}, {1, 3, -2}, {2, 8, -1},    {3, 30, 0},
                                      {4, 10, -0.4f}, {5, 10, 0}, {6, 150, 0.5f}};
  /// Seconds between two fish of one group.
  static constexpr float kSpawnInterval = 0.02f;
  /// How far around a fish a drawn view must reach for the fish to swim: more than a fish's
  /// size, so that fish are on their way before they show.
  static constexpr float kSeenRadius = 4;

  FishManager() = default;
  FishManager(const FishManager&) = delete;
  FishManager& operator=(const FishManager&) = delete;

  /// The fish models, by group (seven, in kGroups' order), set by the scene builder; a missing
  /// one leaves its group out with a log line.
  std::vector<tw::GameObject*> fishTemplates;

 protected:
  void Start() override;
  /// Swims the fish that a view drawn lately can see; nothing at all while nothing is drawn.
  void Update() override;

 private:
  tw::Routine SpawnGroup(tw::GameObject* prefab, Group group);

  tw::RandomSource random_;  // spawn places, sizes and each fish's seed
  std::vector<tw::Ref<Fish>> fish_;
};

}  // namespace tidewater
