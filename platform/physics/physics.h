#pragma once
// Short calls into the running engine's PhysicsWorld, for game code: ray casts, overlaps and taps.
// Each has the contract of the PhysicsWorld operation of the same name.

#include <vector>

#include "platform/physics/physics_world.h"

namespace tw {

namespace Physics {

inline constexpr float kInfinity = PhysicsWorld::kInfinity;

PhysicsWorld& World();

/// `direction` need not be unit length; a zero direction hits nothing.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = LayerMask::DefaultRaycastLayers(), QueryTriggers triggers = QueryTriggers::Collide);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                   LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                   QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::All(),
                                     QueryTriggers triggers = QueryTriggers::Collide);
bool Tap(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers());

}  // namespace Physics

}  // namespace tw
