/*
 * Draws a frame in layers, each over the one before: world, camera effects, interface, overlay.
 * Render opens and closes the frame around DrawWorld, which refills the reused scene list.
 */
#include "platform/backend/headless/frame_composer.h"

#include "platform/camera/camera.h"
#include "platform/camera/camera_effect.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace tw {

CameraView FrameComposer::MainView() {
  const Camera* camera = Camera::Main();
  return camera ? camera->View() : CameraView{};
}

void FrameComposer::DrawWorld(Renderer& renderer, const CameraView& view) {
  // Cleared before the early return, so LastScene is empty, not stale, when there is no camera or
  // engine.
  scene_.Clear();
  Camera* camera = Camera::Main();
  if (!camera || !Engine::TryCurrent()) return;
  RenderSystem::Current().Gather(view, scene_);
  renderer.DrawScene(scene_, view);
  // Effects darken or tint the world only; the interface stays readable over them.
  for (const CameraEffect* effect : camera->GetGameObject().GetComponents<CameraEffect>()) {
    if (effect->Enabled() && !effect->Kind().empty()) renderer.DrawScreenEffect(effect->Effect());
  }
}

void FrameComposer::Render(Renderer& renderer, int width, int height, const UiDrawList* overlay) {
  const CameraView view = MainView();
  renderer.BeginFrame(width, height, view.clearColor);
  DrawWorld(renderer, view);
  // The overlay below stands outside this check, so it is drawn even with no engine running.
  if (Engine::TryCurrent()) {
    if (UiSystem* ui = UiSystem::Find()) renderer.DrawUi(ui->DrawList());
  }
  if (overlay) renderer.DrawUi(*overlay);
  renderer.EndFrame();
}

}  // namespace tw
