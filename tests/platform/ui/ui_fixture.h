#pragma once
// A running engine with one empty scene, a screen of the reference size, and helpers that build
// interface trees and feed pointer events frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace tw::test {

class UiTest : public ::testing::Test {
 protected:
  // The engine starts with nothing held and the 1080 x 1920 screen.
  UiTest() : scene(engine.Scenes().CreateRunningScene("Test")) {}

  /// A screen-overlay canvas with a 1080 x 1920 scaler.
  GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    GameObject* object = scene.CreateObject(name);
    object->AddComponent<CanvasScaler>();
    object->AddComponent<Canvas>()->SetSortOrder(sortOrder);
    return object;
  }
  /// An element under `parent` with a point anchor at the parent's centre.
  GameObject* MakeElement(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
    GameObject* object = scene.CreateObject(name, parent);
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
  }
  /// An element that draws a plain quad and catches touches.
  UiImage* MakeImage(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
    return MakeElement(parent, name, size, position)->AddComponent<UiImage>();
  }
  UiSystem& Ui() { return engine.System<UiSystem>(); }

  /// One frame with `events` delivered in it.
  void Frame(std::vector<PointerEvent> events = {}) {
    for (const PointerEvent& e : events) Input::PushPointer(e);
    engine.Frame();
    Input::EndFrame();
  }
  /// One frame that is drawn as a window would: the frame, then its draw list.
  const UiDrawList& DrawnFrame() {
    Frame();
    return Ui().DrawList();
  }
  void Press(Vector2 p) { Frame({{PointerEvent::Type::Down, 0, p}}); }
  void MoveTo(Vector2 p) { Frame({{PointerEvent::Type::Move, 0, p}}); }
  void Release(Vector2 p) { Frame({{PointerEvent::Type::Up, 0, p}}); }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }

  Engine engine;
  Scene& scene;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

}  // namespace tw::test
