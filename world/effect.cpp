/*
 * Carries a cast from being switched on to its return to the pool. Enabling subscribes to the
 * particle system's stop, which unspawns the object; disabling drops the subscription. In between,
 * particle contacts reach the touched pool sections, and a Web cast may also play the section's
 * WaterSplash. That splash is built once per holder and reused: Play resets its clock, and Update
 * spreads the ring until the clock runs out.
 */
#include "world/effect.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "foundation/object_pool.h"
#include "foundation/types/pool_states.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/time/frame_clock.h"
#include "world/pool_controller.h"

namespace tidewater {
namespace {

constexpr const char* kSplash = "Splash";
constexpr int kFoamPieces = 14;
constexpr float kRingRadius = 0.5f;
constexpr int kDrops = 26;

// Where a cast comes down: the middle of its particles that have fallen to the water, or of all
// of them while none has.
tw::Vector3 LandingPoint(const tw::ParticleSystem& particles, float surface) {
  // Fallen means less than half a unit above the surface: with the surface at 2, a billboard at y
  // 2.4 counts and one at 2.5 does not. With no billboards, the system's own position stands in.
  const tw::ParticleDrawList drawn = particles.DrawList();
  tw::Vector3 low, all;
  int lowCount = 0, allCount = 0;
  for (const auto& b : drawn.billboards) {
    all = all + b.position;
    ++allCount;
    if (b.position.y < surface + 0.5f) {
      low = low + b.position;
      ++lowCount;
    }
  }
  if (lowCount > 0) return low / static_cast<float>(lowCount);
  if (allCount > 0) return all / static_cast<float>(allCount);
  return particles.GetTransform().Position();
}

}  // namespace

// Folds in the object's own name first, then each parent's up to the root, so renaming or
// reparenting can change the scenery. Setting the lowest bit keeps the result from being 0.
uint64_t ScenerySeed(const tw::GameObject& object) {
  uint64_t h = 0x9E3779B97F4A7C15ULL;
  for (const tw::GameObject* o = &object; o; o = o->Parent()) {
    for (const char c : std::string_view(o->Name())) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ULL;
  }
  return h | 1;
}

void PooledParticles::OnEnable() {
  auto* particles = GetComponent<tw::ParticleSystem>();
  if (!particles) {
    tw::Log::Warning("Effect: '", GetGameObject().Name(), "' has no ParticleSystem; it is never given back");
    return;
  }
  tw::GameObject* self = &GetGameObject();
  stoppedListener_ =
      particles->stopped.AddScoped([self](tw::ParticleSystem&) { ObjectPool::Instance().Unspawn(self); });
}

// A pooled copy waiting to be reused must not hear the stop of its next life twice.
void PooledParticles::OnDisable() { stoppedListener_.Reset(); }

void Effect::OnEnable() {
  // Looping is switched off before anything plays, so the cast always comes to its end.
  if (auto* particles = GetComponent<tw::ParticleSystem>()) particles->Settings().loop = false;
  // A reused object still holds the sections of its last cast, which would otherwise get no splash
  // this time.
  splashed_.clear();
  PooledParticles::OnEnable();
}

// The state change goes out on every contact, ahead of the drawing checks, so what is in view
// never alters the game. Only the splash is limited to one per section.
void Effect::OnParticleCollision(tw::GameObject& touched) {
  if (!touched.CompareTag("SmallPool")) return;
  if (auto* pool = touched.GetComponent<PoolController>()) pool->ChangeStates(static_cast<PoolStates>(type));
  if (type != EffectType::Web || std::find(splashed_.begin(), splashed_.end(), &touched) != splashed_.end()) return;
  const tw::RenderSystem& render = tw::RenderSystem::Current();
  const auto* particles = GetComponent<tw::ParticleSystem>();
  tw::Scene* scene = GetScene();
  if (!particles || !scene || !render.DrawnLately()) return;
  const float surface = touched.GetTransform().Position().y;
  tw::Vector3 at = LandingPoint(*particles, surface);
  at.y = surface;
  if (!render.SeenLately(at, 2.0f)) return;
  // Noted only once the splash is certain, so a contact out of view leaves a later one free to
  // splash.
  splashed_.push_back(&touched);
  WaterSplash::On(*scene, touched).Play(at, 1.0f);
}

WaterSplash& WaterSplash::On(tw::Scene& scene, tw::GameObject& holder) {
  if (tw::GameObject* made = holder.FindChild(kSplash)) {
    if (auto* splash = made->GetComponent<WaterSplash>()) return *splash;
  }
  tw::GameObject* o = scene.CreateObject(kSplash, &holder);
  auto* splash = o->AddComponent<WaterSplash>();
  splash->seed_ = ScenerySeed(holder);
  splash->ring_ = scene.CreateObject("Ring", o);
  for (int i = 0; i < kFoamPieces; ++i) {
    // Pieces stand about 25.7 degrees apart, starting at +z, each yawed by its own angle so its
    // long side follows the circle.
    const float a = static_cast<float>(i) * (360.0f / kFoamPieces);
    const float rad = a * (3.14159265f / 180.0f);
    tw::GameObject* piece = scene.CreateObject("Foam", splash->ring_);
    piece->GetTransform().SetLocalPosition({std::sin(rad) * kRingRadius, 0, std::cos(rad) * kRingRadius});
    piece->GetTransform().SetLocalEulerAngles({0, a, 0});
    auto* r = piece->AddComponent<tw::MeshRenderer>();
    // Flat dashes laid along the circle, so the ring reads as a line of foam from above.
    r->SetShape(tw::MeshShape::Box({0.24f, 0.03f, 0.07f}));
    r->SetTransparent(true);
    splash->foam_.push_back(r);
  }
  splash->ring_->SetActive(false);

  tw::GameObject* drops = scene.CreateObject("Drops", o);
  drops->GetTransform().SetLocalEulerAngles({-90, 0, 0});  // the cone's +z points up
  splash->drops_ = drops->AddComponent<tw::ParticleSystem>();
  tw::ParticleSettings& p = splash->drops_->Settings();
  p.loop = false;
  p.playOnEnable = false;
  p.emissionRate = 0;
  p.startLifetime = {0.45f, 0.7f};
  p.startSpeed = {2.4f, 4.2f};
  p.startSize = {0.1f, 0.2f};
  p.startColor = tw::MinMaxColor{tw::Color{0.9f, 0.97f, 1.0f, 0.95f}};
  p.gravity = 0.9f;
  p.shape.type = tw::ParticleShape::Cone;
  p.shape.angle = 32;
  p.shape.radius = 0.3f;
  p.maxParticles = kDrops;
  p.material = "spray";
  return *splash;
}

void WaterSplash::Play(tw::Vector3 at, float size) {
  GetTransform().SetPosition(at + tw::Vector3{0, 0.04f, 0});
  age_ = 0;
  size_ = std::max(0.1f, size);
  ring_->SetActive(true);
  ring_->GetTransform().SetLocalScale(tw::Vector3::One() * (0.3f * size_));
  if (drops_) {
    // A seed of its own for every splash, so no two throw the same drops.
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    drops_->Settings().seed = seed_ | 1;
    drops_->Stop(true);
    // Height goes with the square of launch speed, hence the root: size 0.25 halves the speeds to
    // 1.2 and 2.1, for a quarter of the height, and asks for 7 drops.
    drops_->Settings().startSpeed = {2.4f * std::sqrt(size_), 4.2f * std::sqrt(size_)};
    drops_->Emit(std::max(3, static_cast<int>(std::lround(kDrops * size_))));
  }
}

void WaterSplash::Update() {
  if (!IsPlaying()) return;
  age_ += tw::Time::DeltaTime();
  // Asked again after the clock has moved, so the ring is hidden in the frame it ends and u stays
  // below 1 below.
  if (!IsPlaying()) {
    ring_->SetActive(false);
    return;
  }
  const float u = age_ / kRingSeconds;
  // Quick at first, then slowing: at 0.4 seconds u is 0.5 and spread 0.75, so a size 1 ring stands
  // at scale 1.95 with alpha 0.45.
  const float spread = 1.0f - (1.0f - u) * (1.0f - u);
  ring_->GetTransform().SetLocalScale(tw::Vector3{1, 1, 1} * (size_ * (0.3f + 2.2f * spread)));
  const tw::Color foam{0.95f, 0.99f, 1.0f, 0.9f * (1.0f - u)};
  for (tw::MeshRenderer* r : foam_) r->SetColor(foam);
}

}  // namespace tidewater
