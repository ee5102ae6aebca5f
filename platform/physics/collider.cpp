/*
 * Answers questions about one volume from its object's current transform, building the world shape
 * anew at each call, and ties the component's enable, disable and destroy callbacks to the physics
 * world's registry. Enabling joins the registry, disabling leaves it, and destruction also ends
 * contacts that are still open.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace tw {
namespace {

PhysicsWorld* World() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<PhysicsWorld>() : nullptr;
}

}  // namespace

const std::string& Collider::Tag() const { return GetGameObject().Tag(); }

bool Collider::CompareTag(std::string_view tag) const { return GetGameObject().CompareTag(tag); }

int Collider::Layer() const { return GetGameObject().Layer(); }

WorldShape Collider::Shape() const { return ShapeAt(WorldPose::Of(GetTransform())); }

Vector3 Collider::ClosestPoint(Vector3 point) const { return Shapes::ClosestPoint(Shape(), point); }

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  ShapeRayHit shapeHit;
  if (!Shapes::Raycast(Shape(), ray.origin, ray.direction, maxDistance, shapeHit)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.gameObject = &GetGameObject();
  hit.point = shapeHit.point;
  hit.normal = shapeHit.normal;
  hit.distance = shapeHit.distance;
  return true;
}

Rigidbody* Collider::AttachedRigidbody() const { return GetGameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  Scene* scene = GetScene();
  // In a scene that is not running, enabling registers nothing, so InWorld() stays false.
  if (!scene || !scene->IsRunning()) return;
  if (PhysicsWorld* world = World()) world->Add(*this);
}

void Collider::OnDisable() {
  if (!InWorld()) return;
  if (PhysicsWorld* world = World()) world->Remove(*this);
}

// Has no InWorld() test, because a volume that was disabled first can still hold contacts until
// the next step.
void Collider::OnDestroy() {
  if (PhysicsWorld* world = World()) world->Destroyed(*this);
}

}  // namespace tw
