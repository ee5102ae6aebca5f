#pragma once
// A particle effect on its object: emits particles from a shape at a rate and in bursts, moves them
// under gravity in scaled time (time scale 0 freezes them), reports the objects they touch through
// an overlap query, tells listeners when it has stopped, and hands billboards and trails to the
// renderer. Each system draws from its own seeded random source, so a run repeats exactly.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/fx/particle_collision_world.h"
#include "platform/fx/particle_draw_list.h"
#include "platform/fx/particle_values.h"
#include "platform/random/random.h"

namespace tw {

enum class ParticleShape {
  Point,   // from the origin, along the object's forward (+z)
  Sphere,  // from inside (or on) a sphere, outwards
  Cone,    // from a disc of `radius` facing +z, spreading up to `angle` degrees from +z
  Box,     // from inside a box of `boxSize` centred on the origin, along +z
};

enum class SimulationSpace {
  Local,  // particles move with the object
  World,  // particles stay where they were emitted when the object moves
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system's duration
  int count = 1;
};

struct ParticleShapeSettings {
  ParticleShape type = ParticleShape::Cone;
  float radius = 0.0f;  // sphere and cone
  float angle = 25.0f;  // cone, degrees
  Vector3 boxSize = Vector3::One();
  bool fromSurface = false;  // sphere: emit from its surface instead of its inside
};

struct ParticleTrailSettings {
  bool enabled = false;
  int maxPoints = 8;                // positions kept per particle, oldest dropped first
  float minVertexDistance = 0.05f;  // a new point is kept once the particle moved this far
  float widthScale = 0.5f;          // trail width as a share of the particle's size
};

struct ParticleCollisionSettings {
  bool enabled = false;
  std::vector<std::string> tags;  // only objects with one of these tags count; empty: every object
  bool killOnCollision = false;   // a particle dies on its first touch
  float radiusScale = 0.5f;       // a particle's touch radius as a share of its current size
};

struct ParticleSettings {
  float duration = 1.0f;  // seconds of one emission cycle
  bool loop = true;       // false: emission ends after one cycle and the system stops when empty
  bool playOnEnable = false;
  uint64_t seed = 0;  // 0: drawn from the engine's random source on each fresh start

  MinMaxFloat startLifetime{1.0f};
  MinMaxFloat startSpeed{2.0f};
  MinMaxFloat startSize{0.3f};
  MinMaxFloat startRotation{0.0f};  // degrees
  MinMaxColor startColor{Color::White()};
  std::string material;  // passed to the renderer with the draw list

  float gravity = 0.0f;  // multiples of 9.81 m/s² along world down
  SimulationSpace space = SimulationSpace::World;
  int maxParticles = 200;  // emission pauses while this many are alive

  float emissionRate = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShapeSettings shape;

  LifetimeCurve sizeOverLifetime;      // multiplies the start size
  LifetimeGradient colorOverLifetime;  // multiplies the start colour
  ParticleTrailSettings trail;
  ParticleCollisionSettings collision;
};

class ParticleSystem : public Component, public ParticleSource {
 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);

  /// The settings; changes apply from the next emitted particle (live ones keep their start values).
  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }

  /// Starts emitting from the start of a cycle. A system already emitting is left alone; one that
  /// is stopping emits again and keeps its live particles.
  void Play();
  /// Ends emission; live particles finish their lives, then `stopped` is raised. With `clear`, live
  /// particles are removed at once (and `stopped` follows on the next frame).
  void Stop(bool clear = false);
  /// Removes every live particle; emission goes on if playing.
  void Clear();
  /// Emitting (from Play until Stop or the end of a non-looping cycle).
  bool IsPlaying() const { return emitting_; }
  /// Emitting or still showing particles.
  bool IsAlive() const { return alive_; }
  /// Seconds into the current cycle.
  float Time() const;
  int LiveCount() const { return static_cast<int>(particles_.size()); }
  /// Particles emitted since the last fresh start (bursts included).
  int64_t EmittedCount() const { return emitted_; }

  /// Emits `count` particles now (outside the rate and bursts), if the system is alive or not.
  void Emit(int count);

  /// Uses `query` instead of the engine's ParticleCollisionWorld (an empty one restores that).
  /// Contacts found in a step are delivered after it: first to the touched object's components
  /// (OnParticleCollision(effect object)), then to this object's (OnParticleCollision(touched)).
  /// Once a receiver deactivates or destroys this object, the step's remaining contacts are dropped.
  void SetOverlapQuery(ParticleOverlapQuery query) { query_ = std::move(query); }

  /// Raised once each time the system has stopped: the last particle died after Stop, after the
  /// end of a non-looping cycle, or after Emit on a stopped system. Not raised when the object is
  /// deactivated.
  CallbackList<ParticleSystem&> stopped;

  /// Appends this system's particles, in world space, to `out` (material included). While the
  /// system is enabled the render system calls it for every camera that sees the object's layer.
  void AppendDrawList(ParticleDrawList& out) const override;
  const GameObject& SourceObject() const override { return GetGameObject(); }
  ParticleDrawList DrawList() const;

  /// Advances by `seconds` now (Update calls it with the scaled frame time).
  void Step(double seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;
    Color startColor;
    std::vector<Vector3> trail;              // oldest first, in the simulation space
    std::vector<const GameObject*> touched;  // objects already reported for this particle
  };
  struct Contact {
    Ref<GameObject> object;
  };

  void FreshStart();
  void StopDrawing();
  void EmitWindow(double from, double to);
  void Spawn(double preAge);
  void Integrate(Particle& p, float seconds, Vector3 gravity) const;
  void UpdateTrail(Particle& p) const;
  void Collide(std::vector<Contact>& contacts);
  void Deliver(const std::vector<Contact>& contacts);
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  Vector3 ToWorld(Vector3 p) const;
  Vector3 GravityInSpace() const;

  ParticleSettings settings_;
  ParticleOverlapQuery query_;
  RandomSource rng_;
  std::vector<Particle> particles_;
  double emitTime_ = 0;   // seconds since Play, unwrapped
  double rateCarry_ = 0;  // fraction of a particle owed by the rate
  int64_t emitted_ = 0;
  bool emitting_ = false;
  bool alive_ = false;
};

}  // namespace tw
