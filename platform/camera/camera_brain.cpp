#include "platform/camera/camera_brain.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera_system.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"

namespace tw {
namespace {
// Frame deltas summed in floats fall a hair short of the blend time they add up to.
constexpr float kBlendEndSlack = 1e-4f;
}  // namespace

float CameraBlend::Progress(float elapsed) const {
  if (style == CameraBlendStyle::Cut || seconds <= 0) return 1;
  const float t = Mathf::Clamp01(elapsed / seconds);
  if (style == CameraBlendStyle::Linear) return t;
  return 0.5f - 0.5f * std::cos(Mathf::Pi * t);
}

void CameraBrain::SetBlendOverride(std::string fromName, std::string toName, CameraBlend blend) {
  for (BlendOverride& o : overrides_) {
    if (o.from == fromName && o.to == toName) {
      o.blend = blend;
      return;
    }
  }
  overrides_.push_back({std::move(fromName), std::move(toName), blend});
}

CameraBlend CameraBrain::BlendBetween(const std::string& fromName, const std::string& toName) const {
  const CameraBlend* best = nullptr;
  int bestScore = -1;
  for (const BlendOverride& o : overrides_) {
    if ((!o.from.empty() && o.from != fromName) || (!o.to.empty() && o.to != toName)) continue;
    const int score = (o.to.empty() ? 0 : 2) + (o.from.empty() ? 0 : 1);
    if (score > bestScore) {
      best = &o.blend;
      bestScore = score;
    }
  }
  return best ? *best : defaultBlend_;
}

float CameraBrain::BlendProgress() const { return blending_ ? blend_.Progress(blendElapsed_) : 1.0f; }

void CameraBrain::Drive(float deltaTime) {
  Camera* camera = GetComponent<Camera>();
  if (!camera) {
    if (!warnedNoCamera_) Log::Warning("camera: brain on '", GetGameObject().Name(), "' has no Camera to drive");
    warnedNoCamera_ = true;
    return;
  }
  VirtualCameraSystem* system = VirtualCameraSystem::Find();
  VirtualCamera* winner = system ? system->Winner() : nullptr;
  if (!winner) {
    // Nothing to show: the camera stays where it was, and the next winner is blended to from there.
    active_.Reset();
    activeName_.clear();
    blending_ = false;
    return;
  }
  if (winner != active_.Get()) {
    const std::string& toName = winner->GetGameObject().Name();
    const CameraBlend blend = BlendBetween(activeName_, toName);
    blending_ = hasDriven_ && blend.style != CameraBlendStyle::Cut && blend.seconds > 0;
    if (blending_) {
      const Transform& t = camera->GetTransform();
      // The camera's pose now is the blended one when a blend is cut short, so nothing jumps.
      blendFrom_ = {t.Position(), t.Rotation(), camera->FieldOfView()};
      blend_ = blend;
      blendElapsed_ = 0;
    }
    active_ = winner;
    activeName_ = toName;
  }
  hasDriven_ = true;
  if (blending_) {
    blendElapsed_ += std::max(deltaTime, 0.0f);
    if (blendElapsed_ >= blend_.seconds - kBlendEndSlack) blending_ = false;
  }
  // The target's pose is read every frame, so a blend towards a moving rig lands on it.
  const CameraPose target = winner->Pose();
  Apply(*camera, blending_ ? CameraPose::Interpolate(blendFrom_, target, blend_.Progress(blendElapsed_)) : target);
}

void CameraBrain::Apply(Camera& camera, const CameraPose& pose) {
  Transform& t = camera.GetTransform();
  t.SetPosition(pose.position);
  t.SetRotation(pose.rotation);
  camera.SetFieldOfView(pose.fieldOfView);
}

void CameraBrain::OnEnable() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Add(*this);
}

void CameraBrain::OnDisable() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(*this);
}

void CameraBrain::OnDestroy() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(*this);
}

}  // namespace tw
