#pragma once
// Ambient sea fish around the island: the manager fills the sea with groups of fish models when
// it starts, and each fish wanders slowly at its own height. Scenery only; nothing depends on it,
// so the fish draw from random streams of their own and never from the game's.

#include <vector>

#include "foundation/singleton.h"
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

 protected:
  void Start() override;
  void Update() override;

 private:
  tw::RandomSource random_;
  bool seeded_ = false;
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

  FishManager() = default;
  FishManager(const FishManager&) = delete;
  FishManager& operator=(const FishManager&) = delete;

  /// The fish models, by group (seven, in kGroups' order), set by the scene builder; a missing
  /// one leaves its group out with a log line.
  std::vector<tw::GameObject*> fishTemplates;

 protected:
  void Start() override;

 private:
  tw::Routine SpawnGroup(tw::GameObject* prefab, Group group);

  tw::RandomSource random_;  // spawn places, sizes and each fish's seed
};

}  // namespace tidewater
