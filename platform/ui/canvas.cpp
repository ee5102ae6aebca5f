/*
 * Keeps a root canvas's rect, and an overlay's Transform, matched to the screen, and gives the
 * mapping from canvas units to screen pixels. A change of mode or world size, Awake and OnEnable
 * all run ApplyLayout, which works out the scale and size afresh on each call. Enabling and
 * disabling also add the canvas to the UiSystem and take it out, when one is found.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_canvas_projection.h"

namespace tw {

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
}  // namespace

void Canvas::SetRenderMode(CanvasRenderMode mode) {
  if (mode == renderMode_) return;
  // Tests the old mode, so it must come before the assignment below. The overlay's position and
  // scale are in screen pixels and would make no sense as world units.
  if (renderMode_ == CanvasRenderMode::ScreenOverlay) {
    GetTransform().SetLocalPosition({});
    GetTransform().SetLocalScale(Vector3::One());
  }
  renderMode_ = mode;
  ApplyLayout();
}

void Canvas::SetWorldSize(Vector2 size) {
  worldSize_ = size;
  ApplyLayout();
}

float Canvas::WorldScale() const { return GetTransform().LocalScale().x; }

void Canvas::SetWorldScale(float scale) { GetTransform().SetLocalScale({scale, scale, scale}); }

float Canvas::ScaleFactor() const {
  if (renderMode_ == CanvasRenderMode::WorldSpace) return 1;
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

Vector2 Canvas::Size() const {
  if (renderMode_ == CanvasRenderMode::WorldSpace) return worldSize_;
  return ScreenSize() / ScaleFactor();
}

bool Canvas::IsRoot() const {
  // The walk starts at the parent, so a canvas never finds itself.
  for (const GameObject* g = GetGameObject().Parent(); g; g = g->Parent()) {
    if (g->GetComponent<Canvas>()) return false;
  }
  return true;
}

std::optional<Affine2D> Canvas::RootToScreen() const {
  if (renderMode_ == CanvasRenderMode::ScreenOverlay) {
    const float s = ScaleFactor();
    // The root's pivot is its centre, so canvas (0, 0) lands mid-screen: on a 1080 x 1920 screen
    // at scale 1, canvas (100, 0) maps to pixel (640, 960).
    return Affine2D{{s, 0}, {0, s}, ScreenSize() * 0.5f};
  }
  const std::optional<WorldCanvasView> view = ProjectWorldCanvas(GetTransform().Position());
  if (!view) return std::nullopt;
  // Scale from the parents counts too, but only its x is used, for both axes. At 50 pixels per
  // world unit and a scale of 0.01, one canvas pixel covers 0.5 screen pixels.
  const float k = view->pixelsPerUnit * GetTransform().LossyScale().x;
  return Affine2D{{k, 0}, {0, k}, view->center};
}

void Canvas::ApplyLayout() {
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return;
  if (!IsRoot()) {
    rect->SetDrivenByCanvas(nullptr);
    return;
  }
  // Driven before the setters run, so that they leave the root's Transform to us.
  rect->SetDrivenByCanvas(this);
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  // With both anchors at one point the size delta is the whole size: a 2160 x 3840 screen at scale
  // 2 gives 1080 x 1920.
  rect->SetSizeDelta(Size());
  if (renderMode_ == CanvasRenderMode::ScreenOverlay) {
    const float s = ScaleFactor();
    const Vector2 center = ScreenSize() * 0.5f;
    Transform& t = GetTransform();
    t.SetPosition({center.x, center.y, 0});
    t.SetRotation(Quaternion::Identity());
    t.SetLocalScale({s, s, 1});
  }
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
  ApplyLayout();
}

void Canvas::OnEnable() {
  ApplyLayout();
  if (UiSystem* system = UiSystem::Find()) system->Register(this);
}

void Canvas::OnDisable() {
  if (UiSystem* system = UiSystem::Find()) system->Unregister(this);
}

void Canvas::OnDestroy() {
  // Only the canvas component may be going, so the rect must not keep pointing at it.
  if (RectTransform* rect = GetComponent<RectTransform>()) rect->SetDrivenByCanvas(nullptr);
}

}  // namespace tw
