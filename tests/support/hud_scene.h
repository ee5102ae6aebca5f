#pragma once
// Pieces of a small island scene for interface tests: the main camera over the island, and the
// screen canvas with the layer flying icons cross.

#include <memory>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/game_manager.h"

namespace tidewater::testing {

/// The main camera, high behind the island's centre and looking at it.
inline tw::GameObject* AddIslandCamera(tw::Scene& scene) {
  tw::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<tw::Camera>();
  camera->GetTransform().SetPosition({0, 17, -23});
  camera->GetTransform().LookAt({0, 0, 0});
  return camera;
}

/// The screen canvas and on it the full-screen layer of flying icons ("UiContent"), returned.
inline tw::GameObject* AddFlyingIconLayer(tw::Scene& scene, tw::GameObject*& canvas) {
  canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<tw::Canvas>();
  tw::GameObject* layer = scene.CreateObject("UiContent", canvas);
  layer->AddComponent<tw::RectTransform>()->SetStretch();
  return layer;
}

/// A flying-icon template as the composition root makes one: a 100x100 element with its icon image.
inline std::unique_ptr<tw::GameObject> FlyingIconTemplate(const char* name) {
  auto icon = tw::GameObject::CreateDetached(name);
  icon->AddComponent<tw::RectTransform>()->SetSizeDelta({100, 100});
  tw::GameObject* image = icon->CreateChild(GameManager::kTokenIcon);
  image->AddComponent<tw::RectTransform>();
  image->AddComponent<tw::UiImage>();
  return icon;
}

}  // namespace tidewater::testing
