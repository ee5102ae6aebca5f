/*
 * Spawns the groups of sea fish over time and moves those in view. Start runs one routine per
 * group, each adding a fish, seeding it and placing it before waiting for the next. Fish do not
 * move themselves: the manager's Update calls SwimUntil on started, enabled fish that a recent
 * view takes in, and that leads to Swim, which either advances or picks a new target.
 */
#include "world/fish_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/random/random.h"
#include "platform/render/render_system.h"
#include "platform/time/frame_clock.h"

namespace tidewater {

namespace {
// The high half is drawn in a statement of its own, which fixes the order of the two draws; inside
// one expression it would be unspecified.
uint64_t Next64(tw::RandomSource& source) {
  const uint64_t high = source.NextUInt();
  return high << 32 | source.NextUInt();
}

// A seed read from a copy of the game's source: the same for the same run, while the game's own
// draws stay exactly as they would be without any sea fish.
uint64_t SeedBesideTheGame() {
  tw::RandomSource copy = tw::Random::Source();
  return Next64(copy) ^ 0x5EAF15B5EAF15B5EULL;
}
}  // namespace

tw::Vector3 Fish::NextTarget(tw::Vector3 from) {
  // The sphere's vertical part is dropped for the fixed height, so Start must set height before
  // asking for a target.
  const tw::Vector3 p = from + random_.InsideUnitSphere() * radius;
  return {std::clamp(p.x, kMinX, kMaxX), height, std::clamp(p.z, kMinZ, kMaxZ)};
}

void Fish::SeedRandom(uint64_t seed) {
  random_.Seed(seed);
  seeded_ = true;
}

void Fish::Start() {
  if (!seeded_) SeedRandom(SeedBesideTheGame());
  const tw::Vector3 position = GetTransform().Position();
  height = position.y;
  target = NextTarget(position);
  swamAt_ = tw::Time::TimeSinceStart();
}

void Fish::SwimUntil(double now) {
  // After 30 seconds out of view a fish swims for 0.1 seconds, not 30, so it does not leap on
  // coming into sight.
  const auto seconds = static_cast<float>(std::min(now - swamAt_, static_cast<double>(kMaxCatchUp)));
  swamAt_ = now;
  Swim(seconds);
}

void Fish::Swim(float dt) {
  tw::Transform& t = GetTransform();
  const tw::Vector3 position = t.Position();
  if (tw::Vector3::Distance(position, target) <= 1.0f) {
    target = NextTarget(position);
    return;
  }
  t.SetPosition(tw::Vector3::MoveTowards(position, target, normalSpeed * dt));

  const tw::Vector3 direction = (target - t.Position()).Normalized();
  const tw::Vector3 forward = t.Forward();
  // Rounding can push the dot product just past 1, where acos gives no number.
  const float cosine = std::clamp(tw::Vector3::Dot(forward, direction), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * (180.0f / 3.14159265f);
  if (angle <= 0) return;
  const float side = tw::Vector3::Dot(tw::Vector3::Cross(forward, direction), t.Up());
  // Never past the target's bearing, even on a long frame.
  const float turn = std::min(angle, 5.0f * angle * dt) * (side < 0 ? -1.0f : 1.0f);
  // Each call closes a share of the angle: 40 degrees off with dt 0.1 turns by 20.
  t.SetRotation(tw::Quaternion::AngleAxis(turn, t.Up()) * t.Rotation());
}

void FishManager::Start() {
  random_.Seed(SeedBesideTheGame());
  for (const Group& group : kGroups) {
    const auto index = static_cast<std::size_t>(group.templateIndex);
    tw::GameObject* prefab = index < fishTemplates.size() ? fishTemplates[index] : nullptr;
    if (!prefab) {
      tw::Log::Warning("FishManager: fish template ", group.templateIndex, " is missing; its ", group.count,
                       " fish are left out");
      continue;
    }
    StartRoutine(SpawnGroup(prefab, group), "SpawnGroup");
  }
}

void FishManager::Update() {
  const tw::RenderSystem& render = tw::RenderSystem::Current();
  if (!render.DrawnLately()) return;
  const double now = tw::Time::TimeSinceStart();
  for (const tw::Ref<Fish>& ref : fish_) {
    Fish* fish = ref.Get();
    if (!fish || !fish->HasStarted() || !fish->IsActiveAndEnabled()) continue;
    if (render.SeenLately(fish->GetTransform().Position(), kSeenRadius)) fish->SwimUntil(now);
  }
}

// The group is taken by value because the routine outlives the loop that starts it.
tw::Routine FishManager::SpawnGroup(tw::GameObject* prefab, Group group) {
  for (int i = 0; i < group.count; ++i) {
    tw::Scene* scene = GetScene();
    if (!scene) co_return;
    tw::GameObject* fish = scene->Instantiate(*prefab, &GetGameObject());
    Fish* swimmer = fish->GetComponent<Fish>();
    if (!swimmer) swimmer = fish->AddComponent<Fish>();
    // Given before the first wait, so that Start finds a seed and leaves the game's source
    // uncopied.
    swimmer->SeedRandom(Next64(random_));
    fish_.emplace_back(swimmer);
    fish->GetTransform().SetLocalScale(tw::Vector3::One() * random_.Range(1.0f, 2.0f));
    const float x = random_.Range(Fish::kMinX, Fish::kMaxX);
    fish->GetTransform().SetLocalPosition({x, group.height, random_.Range(Fish::kMinZ, Fish::kMaxZ)});
    co_await tw::Wait(kSpawnInterval);
  }
}

}  // namespace tidewater
