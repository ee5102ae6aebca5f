/*
 * Simulates one particle effect and turns its particles into billboards and trail segments. Update
 * feeds the frame time to Step, which ages the particles, emits new ones, extends trails, gathers
 * collisions, delivers them and finally raises `stopped` when nothing is left. Two flags steer
 * this: emitting_ says that new particles are due, alive_ that the run has not yet been reported
 * as stopped. Positions are kept in the simulation space the settings choose and go through
 * ToWorld for queries and drawing.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {
// Scaled by settings_.gravity, so a setting of 1 means 9.81 units per second squared.
constexpr float kGravity = 9.81f;

// An object counts as under itself; a null object is under nothing.
bool IsUnder(const GameObject* object, const GameObject& ancestor) {
  for (const GameObject* g = object; g; g = g->Parent()) {
    if (g == &ancestor) return true;
  }
  return false;
}

void DeliverParticleCollision(GameObject& to, GameObject& other) {
  // A handler may destroy components or either object, so the list is taken up front as references
  // and each is looked up again before its call. Components added meanwhile are not called.
  std::vector<Ref<Component>> components;
  for (Component* c : to.GetComponents<Component>()) components.emplace_back(c);
  Ref<GameObject> otherRef(&other);
  for (const Ref<Component>& r : components) {
    Component* c = r.Get();
    GameObject* o = otherRef.Get();
    if (!o) return;
    if (c && c->Enabled() && !c->IsDestroyPending()) c->OnParticleCollision(*o);
  }
}
}  // namespace

// Copies the settings and the query; this class's other members are not named here and start from
// their defaults, so a copy does not take over the live particles.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), ParticleSource(other), settings_(other.settings_), query_(other.query_) {}

void ParticleSystem::OnEnable() {
  RenderSystem::Current().AddParticles(*this);
  if (settings_.playOnEnable) Play();
}

void ParticleSystem::OnDestroy() { StopDrawing(); }

// Runs on disable and again on destroy, possibly with no engine left, hence both checks.
void ParticleSystem::StopDrawing() {
  if (Engine* engine = Engine::TryCurrent(); engine && ParticlesRegistered()) {
    engine->System<RenderSystem>().RemoveParticles(*this);
  }
}

void ParticleSystem::OnDisable() {
  StopDrawing();
  // A switched-off effect is cleared quietly: pooled effects are switched off from their own
  // stop callback, and a harvested pond switches its fish off and on to empty them.
  particles_.clear();
  // With alive_ cleared here, Step returns at once and `stopped` is not raised for this run. The
  // next Play begins with a fresh seed.
  emitting_ = false;
  alive_ = false;
}

// A seed of 0 asks for a random one, built from two 32-bit halves; any other value makes the
// random draws repeat from run to run. The emission clock is left to Play.
void ParticleSystem::FreshStart() {
  uint64_t seed = settings_.seed;
  if (seed == 0) seed = (static_cast<uint64_t>(Random::Source().NextUInt()) << 32) | Random::Source().NextUInt();
  rng_.Seed(seed);
  emitted_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::Play() {
  if (emitting_) return;
  // Playing again while old particles still live keeps the random sequence and the fractional
  // carry; only the clock returns to 0, so bursts fire again.
  if (!alive_) FreshStart();
  emitting_ = true;
  alive_ = true;
  emitTime_ = 0;
}

// alive_ stays set, so even with `clear` the `stopped` event comes from the next Step that has
// time to advance, not from here.
void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// With a duration of 5 and 12 seconds emitted, a looping effect answers 2 and any other 5. The
// small floor keeps fmod from dividing by zero.
float ParticleSystem::Time() const {
  const double d = std::max(1e-4f, settings_.duration);
  if (!settings_.loop) return static_cast<float>(std::min(emitTime_, d));
  return static_cast<float>(std::fmod(emitTime_, d));
}

void ParticleSystem::Update() { Step(tw::Time::DeltaTime()); }

void ParticleSystem::Step(double seconds) {
  // Written as a negation so that a NaN step is refused as well.
  if (!alive_ || !(seconds > 0)) return;
  const float dt = static_cast<float>(seconds);
  const Vector3 gravity = GravityInSpace();

  // Existing particles move before new ones are emitted: Spawn already advances a newcomer by its
  // share of the step, and the other order would move it twice.
  for (Particle& p : particles_) {
    Integrate(p, dt, gravity);
    p.age += dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    const double from = emitTime_;
    double to = from + seconds;
    const double d = std::max(1e-4f, settings_.duration);
    // The last window is cut at the duration: at 4.9 of 5 seconds, a step of 0.2 emits for 0.1
    // only.
    if (!settings_.loop && to >= d) {
      to = d;
      EmitWindow(from, to);
      emitting_ = false;
    } else {
      EmitWindow(from, to);
    }
    emitTime_ = from + seconds;
  }

  if (settings_.trail.enabled) {
    for (Particle& p : particles_) UpdateTrail(p);
  }

  if (settings_.collision.enabled) {
    std::vector<Contact> contacts;
    Collide(contacts);
    // Delivered after the particle pass, so a receiver may stop, clear or destroy the effect.
    Deliver(contacts);
  }

  // alive_ is tested again because a collision receiver may have disabled the effect. It is
  // cleared before the event so that a listener can call Play and get a fresh run.
  if (!emitting_ && particles_.empty() && alive_) {
    alive_ = false;
    stopped.Raise(*this);
  }
}

void ParticleSystem::EmitWindow(double from, double to) {
  const double rate = std::max(0.0f, settings_.emissionRate);
  if (rate > 0) {
    // Each particle is emitted at the moment the rate owes it, and ages by the rest of the step.
    const double owed = rateCarry_ + rate * (to - from);
    // At 10 per second, a window of 0.25 with no carry owes 2.5: two particles spawn 0.1 and 0.2
    // in, and 0.5 is carried, putting the next one 0.05 into the following window. The tiny
    // addition keeps a sum such as 0.9999999999 from losing a particle to rounding.
    const auto whole = static_cast<int64_t>(std::floor(owed + 1e-9));
    for (int64_t k = 1; k <= whole; ++k) {
      const double at = from + (static_cast<double>(k) - rateCarry_) / rate;
      Spawn(std::max(0.0, to - at));
    }
    rateCarry_ = std::max(0.0, owed - static_cast<double>(whole));
  }
  if (settings_.bursts.empty()) return;
  const double d = std::max(1e-4f, settings_.duration);
  // A window can span several loops. With duration 2, the window from 3.9 to 4.1 covers cycles 1
  // and 2, so a burst at time 0 fires at 4.0.
  const auto firstCycle = settings_.loop ? static_cast<int64_t>(std::floor(from / d)) : 0;
  const auto lastCycle = settings_.loop ? static_cast<int64_t>(std::floor(to / d)) : 0;
  const bool closesCycle = !settings_.loop && to >= d;  // a burst at the very end still fires
  for (int64_t cycle = firstCycle; cycle <= lastCycle; ++cycle) {
    for (const ParticleBurst& b : settings_.bursts) {
      const double at = static_cast<double>(cycle) * d + b.time;
      // The window includes its start but not its end, so a burst on the border of two steps fires
      // once.
      if (at >= from && (at < to || (closesCycle && at <= to))) {
        for (int i = 0; i < b.count; ++i) Spawn(std::max(0.0, to - at));
      }
    }
  }
}

// Works without Play: setting alive_ alone lets Step age these particles and raise `stopped` after
// the last one, with no further emission.
void ParticleSystem::Emit(int count) {
  if (!alive_ && !emitting_) {
    FreshStart();
    alive_ = true;
  }
  for (int i = 0; i < count; ++i) Spawn(0);
}

void ParticleSystem::Spawn(double preAge) {
  // At the limit a particle is dropped, not postponed; it draws no random numbers and is not
  // counted. Below the limit, the order of the draws that follow decides what a given seed looks
  // like.
  if (static_cast<int>(particles_.size()) >= std::max(0, settings_.maxParticles)) return;
  const ParticleShapeSettings& shape = settings_.shape;
  Vector3 position;
  // Point and Box keep this direction; the other shapes replace it.
  Vector3 direction = Vector3::Forward();
  switch (shape.type) {
    case ParticleShape::Point:
      break;
    case ParticleShape::Sphere: {
      direction = rng_.OnUnitSphere();
      // Volume grows with the cube of the radius, so the cube root spreads particles evenly: a
      // draw of 0.125 lands at half the radius, which encloses an eighth of the volume.
      const float r = shape.fromSurface ? shape.radius : shape.radius * std::cbrt(rng_.Value());
      position = direction * r;
      break;
    }
    case ParticleShape::Cone: {
      // Where a particle leaves the disc sets how far it leans out, as on a real nozzle.
      const Vector2 d = rng_.InsideUnitCircle();
      // At 45 degrees the spread is 1, so a particle from the rim leans out by 45 degrees and one
      // from the centre goes straight. The clamp stops short of 90, where the tangent has no
      // bound.
      const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      position = Vector3(d.x * shape.radius, d.y * shape.radius, 0);
      direction = Vector3(d.x * spread, d.y * spread, 1).Normalized();
      break;
    }
    case ParticleShape::Box:
      position = Vector3(rng_.Range(-0.5f, 0.5f) * shape.boxSize.x, rng_.Range(-0.5f, 0.5f) * shape.boxSize.y,
                         rng_.Range(-0.5f, 0.5f) * shape.boxSize.z);
      break;
  }

  Particle p;
  const Vector3 velocity = direction * settings_.startSpeed.Sample(rng_);
  // In world space the transform is applied once, at birth, so later moves of the emitter leave
  // the particle behind; otherwise it follows the emitter.
  if (settings_.space == SimulationSpace::World) {
    const Transform& tr = GetTransform();
    p.position = tr.TransformPoint(position);
    p.velocity = tr.TransformDirection(velocity);
  } else {
    p.position = position;
    p.velocity = velocity;
  }
  // The floor matters because SizeOf and ColorOf divide by the lifetime.
  p.lifetime = std::max(1e-4f, settings_.startLifetime.Sample(rng_));
  p.startSize = std::max(0.0f, settings_.startSize.Sample(rng_));
  p.rotation = settings_.startRotation.Sample(rng_);
  p.startColor = settings_.startColor.Sample(rng_);
  if (settings_.trail.enabled) p.trail.push_back(p.position);
  ++emitted_;
  if (preAge > 0) {
    Integrate(p, static_cast<float>(preAge), GravityInSpace());
    p.age = static_cast<float>(preAge);
    if (p.age >= p.lifetime) return;  // born and gone inside one long step; still counted as emitted
  }
  particles_.push_back(std::move(p));
}

// In local space the world's down is turned into the emitter's axes, so particles still fall
// downwards when the emitter is tilted.
Vector3 ParticleSystem::GravityInSpace() const {
  const Vector3 down = Vector3::Down() * (settings_.gravity * kGravity);
  return settings_.space == SimulationSpace::World ? down : GetTransform().InverseTransformDirection(down);
}

// Velocity changes first and the new velocity moves the particle; swapping the lines would alter
// every path. Age is left to the callers.
void ParticleSystem::Integrate(Particle& p, float seconds, Vector3 gravity) const {
  p.velocity += gravity * seconds;
  p.position += p.velocity * seconds;
}

// Adds a point only after enough movement, then drops the oldest beyond the limit, which is never
// below two.
void ParticleSystem::UpdateTrail(Particle& p) const {
  const ParticleTrailSettings& t = settings_.trail;
  if (p.trail.empty() || Vector3::Distance(p.trail.back(), p.position) >= t.minVertexDistance) {
    p.trail.push_back(p.position);
  }
  const auto keep = static_cast<std::size_t>(std::max(2, t.maxPoints));
  if (p.trail.size() > keep) p.trail.erase(p.trail.begin(), p.trail.end() - static_cast<std::ptrdiff_t>(keep));
}

Vector3 ParticleSystem::ToWorld(Vector3 p) const {
  return settings_.space == SimulationSpace::World ? p : GetTransform().TransformPoint(p);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * settings_.sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

// Channels multiply: a start alpha of 0.5 at a curve alpha of 0.5 gives 0.25.
Color ParticleSystem::ColorOf(const Particle& p) const {
  const Color m = settings_.colorOverLifetime.Evaluate(p.age / p.lifetime);
  return {p.startColor.r * m.r, p.startColor.g * m.g, p.startColor.b * m.b, p.startColor.a * m.a};
}

// The system's own query comes first, then the shared one; with neither, there are no collisions.
void ParticleSystem::Collide(std::vector<Contact>& contacts) {
  const ParticleOverlapQuery* query = &query_;
  if (!*query) {
    ParticleCollisionWorld* world = Engine::TryCurrent() ? &ParticleCollisionWorld::Get() : nullptr;
    if (!world || !world->OverlapQuery()) return;
    query = &world->OverlapQuery();
  }
  const ParticleCollisionSettings& c = settings_.collision;
  const GameObject& self = GetGameObject();
  // Queries must not change the scene, so the physics world checks its volumes once per step.
  Engine* engine = Engine::TryCurrent();
  const PhysicsWorld::QueryBatch batch(engine ? &engine->System<PhysicsWorld>() : nullptr);
  std::vector<GameObject*> hits;
  for (Particle& p : particles_) {
    // The query appends, so the hits of the previous particle must go first.
    hits.clear();
    (*query)(ToWorld(p.position), SizeOf(p) * c.radiusScale, hits);
    for (GameObject* hit : hits) {
      if (!hit || IsUnder(hit, self)) continue;
      if (!c.tags.empty() && std::find(c.tags.begin(), c.tags.end(), hit->Tag()) == c.tags.end()) continue;
      // Each particle reports an object once in its life, which also absorbs duplicates from the
      // query.
      if (std::find(p.touched.begin(), p.touched.end(), hit) != p.touched.end()) continue;
      p.touched.push_back(hit);
      contacts.push_back({hit});
      // Only marked here, as erasing would upset the loop; the particle can still report its other
      // hits of this step.
      if (c.killOnCollision) p.age = p.lifetime;
    }
  }
  if (c.killOnCollision) std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Deliver(const std::vector<Contact>& contacts) {
  Ref<GameObject> self(&GetGameObject());
  for (const Contact& contact : contacts) {
    GameObject* touched = contact.object.Get();
    GameObject* effect = self.Get();
    // An effect that a receiver switched off or destroyed (returned to its pool) is done.
    if (!effect || effect->IsDestroyPending() || !effect->ActiveInHierarchy()) return;
    if (!touched) continue;
    DeliverParticleCollision(*touched, *effect);
    // Both are looked up again because the first delivery may have destroyed either one.
    if ((touched = contact.object.Get()) && (effect = self.Get())) DeliverParticleCollision(*effect, *touched);
  }
}

void ParticleSystem::AppendDrawList(ParticleDrawList& out) const {
  // Keeps a material the list already has, and everything below appends to what is there.
  if (out.material.empty()) out.material = settings_.material;
  for (const Particle& p : particles_) {
    const float size = SizeOf(p);
    const Color color = ColorOf(p);
    out.billboards.push_back({ToWorld(p.position), size, color, p.rotation});
    if (!settings_.trail.enabled || p.trail.empty()) continue;
    // The trail runs from its oldest point to the particle, fading in towards the head.
    const std::size_t n = p.trail.size();
    const float width = size * settings_.trail.widthScale;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 a = ToWorld(p.trail[i]);
      const Vector3 b = i + 1 < n ? ToWorld(p.trail[i + 1]) : ToWorld(p.position);
      // Skips empty segments, such as the last one when the newest point is the particle's own
      // position.
      if (a == b) continue;
      // With four points the alpha factor runs 0 to 0.25 on the first segment and 0.75 to 1 on the
      // last, so neighbouring segments meet at equal alpha.
      const float fa = static_cast<float>(i) / static_cast<float>(n);
      const float fb = static_cast<float>(i + 1) / static_cast<float>(n);
      out.trails.push_back({a, b, width, color.WithAlpha(color.a * fa), color.WithAlpha(color.a * fb)});
    }
  }
}

ParticleDrawList ParticleSystem::DrawList() const {
  ParticleDrawList out;
  AppendDrawList(out);
  return out;
}

}  // namespace tw
