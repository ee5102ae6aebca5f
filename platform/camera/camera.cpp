/*
 * Keeps the running engine's list of enabled cameras, picks the one to draw with, and converts
 * between world space and screen pixels. Enabling and disabling a camera edits the list, which
 * Main() then searches. World points go to pixels through the view and projection matrices, while
 * the way back is computed from the field of view and the transform without inverting a matrix.
 * Both directions read the screen size at the time of the call.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/screen.h"

namespace tw {
namespace {

// The cameras of the running engine; a new engine starts with none.
class CameraRegistry final : public EngineSystem {
 public:
  // Kept in the order of enabling, which Main() relies on to settle ties. The pointers are not
  // owned.
  std::vector<Camera*> cameras;
};

CameraRegistry* Registry() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<CameraRegistry>() : nullptr;
}

}  // namespace

// registered_ is left out on purpose: the copy is not in the registry yet, and a copied true would
// make its OnEnable skip adding it.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView_(other.fieldOfView_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_),
      backgroundColor_(other.backgroundColor_),
      cullingMask_(other.cullingMask_),
      depth_(other.depth_) {}

void Camera::OnEnable() {
  if (CameraRegistry* r = Registry(); r && !registered_) {
    r->cameras.push_back(this);
    registered_ = true;
  }
}

void Camera::OnDisable() {
  if (CameraRegistry* r = Registry(); r && registered_) {
    r->cameras.erase(std::remove(r->cameras.begin(), r->cameras.end(), this), r->cameras.end());
    registered_ = false;
  }
}

const std::vector<Camera*>& Camera::AllCameras() {
  // Gives the returned reference something lasting to point at when no engine is running.
  static const std::vector<Camera*> none;
  CameraRegistry* r = Registry();
  return r ? r->cameras : none;
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* c : AllCameras()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (!best) {
      best = c;
      continue;
    }
    const bool tagged = c->GetGameObject().CompareTag("MainCamera");
    const bool bestTagged = best->GetGameObject().CompareTag("MainCamera");
    // The tag is compared before depth, so a tagged camera at depth -1 beats an untagged one at
    // depth 10. Between equals in tag, only a strictly greater depth replaces the best: with
    // depths 0, 5, 5 the second camera stays.
    if (tagged != bestTagged) {
      if (tagged) best = c;
    } else if (c->depth_ > best->depth_) {
      best = c;
    }
  }
  return best;
}

float Camera::Aspect() { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Matrix4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // Our world is left-handed with +z forward; flipping z gives GL's right-handed view space.
  return Matrix4::Scale({1, 1, -1}) * Matrix4::Rotate(t.Rotation().Inverse()) * Matrix4::Translate(-t.Position());
}

Matrix4 Camera::ProjectionMatrix() const {
  // Keeps near above zero and far beyond near, since the perspective terms divide by their
  // difference. Near 0 and far 0 become 0.0001 and about 0.0001001.
  const float nearClip = std::max(nearClipPlane_, 1e-4f);
  const float farClip = std::max(farClipPlane_, nearClip * 1.001f);
  return Matrix4::Perspective(Mathf::Clamp(fieldOfView_, 1.0f, 179.0f), Aspect(), nearClip, farClip);
}

CameraView Camera::View() const {
  CameraView v;
  v.view = WorldToCameraMatrix();
  v.projection = ProjectionMatrix();
  // The view matrix stands on the right because it is applied to a point first.
  v.viewProjection = v.projection * v.view;
  v.position = GetTransform().Position();
  v.forward = GetTransform().Forward();
  v.cullingMask = cullingMask_;
  v.clearColor = backgroundColor_;
  return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 viewPoint = WorldToCameraMatrix().MultiplyPoint3x4(world);
  // Maps -1..1 to 0..width and 0..height below. The depth comes from the view point, negated
  // because forward is -z there, so it is a world distance and not a depth buffer value.
  const Vector3 ndc = ProjectionMatrix().MultiplyPoint(viewPoint);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), -viewPoint.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  // At depth d the view frustum is 2 d tan(fov/2) tall, which inverts the projection directly.
  const float tanHalf = std::tan(Mathf::Clamp(fieldOfView_, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
  const float nx = screen.x / static_cast<float>(Screen::Width()) * 2 - 1;
  const float ny = screen.y / static_cast<float>(Screen::Height()) * 2 - 1;
  // Built in the camera's own axes with +z forward, so the z flip of the view matrix has no place
  // here. With a 90 degree field of view tanHalf is 1; at depth 10, three quarters up the screen,
  // ny is 0.5 and y is 5.
  const Vector3 local{nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
  return GetTransform().Position() + GetTransform().Rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  // Two points on the same pixel, one unit of depth apart, give the direction by subtraction.
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
  const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_ + 1});
  return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace tw
