/*
 * Forwards game calls to the current engine's physics world, which decides results and their
 * order; only the overload that takes an origin and a direction adds a check of its own.
 */
#include "platform/physics/physics.h"

namespace tw::Physics {

PhysicsWorld& World() { return Engine::Current().System<PhysicsWorld>(); }

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers) {
  // Compares the squared length, so a direction shorter than about 1e-6 units is refused before a
  // Ray is built.
  if (direction.SqrMagnitude() < 1e-12f) return false;
  return World().Raycast(Ray(origin, direction), maxDistance, mask, hit, triggers);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return World().Raycast(ray, maxDistance, mask, hit, triggers);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return World().RaycastAll(ray, maxDistance, mask, triggers);
}

std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggers triggers) {
  return World().OverlapSphere(center, radius, mask, triggers);
}

bool Tap(const Ray& ray, float maxDistance, LayerMask mask) { return World().Tap(ray, maxDistance, mask); }

}  // namespace tw::Physics
