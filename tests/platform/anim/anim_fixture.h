#pragma once
// A running engine with a character rig ("Model" with Body, Head, ArmL, ArmR, LegL, LegR) and a
// recorder component that notes every animation event, signal and state entered, with the game
// time it happened at.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/time/frame_clock.h"

namespace tw::test {

inline constexpr float kFrame = Engine::kDefaultFrame;

class Recorder : public Component, public AnimationEventReceiver, public StateEnterListener {
 public:
  void OnAnimationEvent(std::string_view name) override {
    events.emplace_back(name);
    times.push_back(tw::Time::TimeSinceStart());
    if (onEvent) onEvent(name);
  }
  void OnStateEnter(Animator&, std::string_view state) override { entered.emplace_back(state); }

  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : events) n += e == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
  std::vector<double> times;
  std::vector<std::string> entered;
  std::function<void(std::string_view)> onEvent;
};

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() : scene(engine.Scenes().CreateRunningScene("Test")) {
    model = scene.CreateObject("Model");
    for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) model->CreateChild(part);
    model->FindChild("Body")->GetTransform().SetLocalPosition({0, 0.8f, 0});
    model->FindChild("ArmR")->GetTransform().SetLocalPosition({0.3f, 1.3f, 0});
    recorder = model->AddComponent<Recorder>();
  }

  void Frames(int count, float frame = kFrame) {
    for (int i = 0; i < count; ++i) engine.Frame(frame);
  }
  void Seconds(double seconds) { engine.Advance(seconds); }

  Engine engine;
  Scene& scene;
  GameObject* model = nullptr;
  Recorder* recorder = nullptr;
};

/// A clip of `duration` seconds with the given events and no tracks.
inline std::shared_ptr<AnimationClip> EventClip(std::string name, float duration, bool loop,
                                                std::vector<std::pair<std::string, float>> events) {
  auto clip = std::make_shared<AnimationClip>(std::move(name), duration, loop);
  for (auto& [n, t] : events) clip->AddEvent(n, t);
  return clip;
}

}  // namespace tw::test
