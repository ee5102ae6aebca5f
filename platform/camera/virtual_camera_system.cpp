/*
 * Holds the running engine's virtual cameras and brains and advances them once per LateUpdate.
 * Live rigs move first, then each active brain is driven and can ask Winner() which camera to
 * show. The lists hold plain pointers without owning them, so components must leave them before
 * they are destroyed.
 */
#include "platform/camera/virtual_camera_system.h"

#include <algorithm>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/time/frame_clock.h"

namespace tw {

VirtualCameraSystem* VirtualCameraSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<VirtualCameraSystem>() : nullptr;
}

void VirtualCameraSystem::LateUpdate() {
  const float delta = Time::DeltaTime();
  // Rigs first, so a brain blends towards where its cameras are this frame.
  for (VirtualCamera* camera : cameras_) {
    if (camera->IsLive()) camera->UpdateRig(delta);
  }
  for (CameraBrain* brain : brains_) {
    // Rigs use game time, but each brain picks its own clock, so an unscaled brain can go on
    // blending while damped rigs stand still.
    if (brain->IsActiveAndEnabled()) brain->Drive(brain->UseUnscaledTime() ? Time::UnscaledDeltaTime() : delta);
  }
}

// Drops the scene's entries together, so no pointer into it is left for the next LateUpdate.
void VirtualCameraSystem::OnSceneUnloading(Scene& scene) {
  std::erase_if(cameras_, [&](VirtualCamera* c) { return c->GetScene() == &scene; });
  std::erase_if(brains_, [&](CameraBrain* b) { return b->GetScene() == &scene; });
}

VirtualCamera* VirtualCameraSystem::Winner() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->IsLive()) continue;
    // Activation order decides only between equal priorities: 10 beats 5 however old it is, and of
    // two at 10 the later activated wins.
    if (!best || c->CameraPriority() > best->CameraPriority() ||
        (c->CameraPriority() == best->CameraPriority() && c->ActivationOrder() > best->ActivationOrder())) {
      best = c;
    }
  }
  return best;
}

void VirtualCameraSystem::Add(VirtualCamera& camera) {
  // The search keeps entries unique, so repeated adding cannot make a rig move twice in a frame.
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void VirtualCameraSystem::Remove(VirtualCamera& camera) { std::erase(cameras_, &camera); }

void VirtualCameraSystem::Add(CameraBrain& brain) {
  if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void VirtualCameraSystem::Remove(CameraBrain& brain) { std::erase(brains_, &brain); }

}  // namespace tw
