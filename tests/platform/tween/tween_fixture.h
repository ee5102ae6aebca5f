#pragma once
// A running engine with one empty scene, frame helpers, and small widgets standing in for the UI
// classes that will implement the tween target interfaces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

namespace tw::test {

inline constexpr float kFrame = Engine::kDefaultFrame;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : scene(engine.Scenes().CreateRunningScene("Test")) {}

  GameObject* Make(const std::string& name, Vector3 position = {}) {
    GameObject* object = scene.CreateObject(name);
    object->GetTransform().SetPosition(position);
    return object;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame();
  }
  /// Whole 1/60 s frames covering `seconds` (rounded to the nearest frame).
  void Seconds(double seconds) { engine.Advance(seconds); }
  std::size_t Live() { return engine.System<TweenSystem>().ActiveCount(); }

  Engine engine;
  Scene& scene;
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

/// An image: colour alpha and fill amount.
class FakeImage : public Component, public AlphaTarget, public FillTarget {
 public:
  float Alpha() const override { return alpha; }
  void SetAlpha(float value) override { alpha = value; }
  float FillAmount() const override { return fill; }
  void SetFillAmount(float value) override { fill = value; }
  float alpha = 1;
  float fill = 1;
};

class FakeRect : public Component, public RectTarget {
 public:
  Vector2 SizeDelta() const override { return size; }
  void SetSizeDelta(Vector2 value) override { size = value; }
  Vector2 AnchoredPosition() const override { return anchored; }
  void SetAnchoredPosition(Vector2 value) override { anchored = value; }
  Vector2 size{100, 100};
  Vector2 anchored{0, 0};
};

/// A label that remembers every text it was given.
class FakeText : public Component, public TextTarget {
 public:
  void SetText(std::string_view value) override {
    text = std::string(value);
    history.push_back(text);
  }
  std::string text;
  std::vector<std::string> history;
};

}  // namespace tw::test
