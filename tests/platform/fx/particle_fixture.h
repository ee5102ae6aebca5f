#pragma once
// A running engine with one effect object, a stand-in for the physics overlap query (spheres
// registered by hand) and a component that notes the particle contacts its object hears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/fx/particle_system.h"

namespace tw::test {

inline constexpr float kFrame = Engine::kDefaultFrame;

class ContactLog : public Component {
 public:
  void OnParticleCollision(GameObject& other) override { hits.push_back(other.Name()); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& h : hits) n += h == name ? 1 : 0;
    return n;
  }
  std::vector<std::string> hits;
};

/// Sphere volumes standing in for trigger colliders.
class FakeVolumes {
 public:
  void Add(GameObject* object, float radius) { volumes_.push_back({object, radius}); }
  ParticleOverlapQuery Query() {
    return [this](Vector3 point, float radius, std::vector<GameObject*>& hits) {
      ++queries;
      for (const auto& v : volumes_) {
        if (Vector3::Distance(point, v.object->GetTransform().Position()) <= radius + v.radius)
          hits.push_back(v.object);
      }
    };
  }
  int queries = 0;

 private:
  struct Volume {
    GameObject* object;
    float radius;
  };
  std::vector<Volume> volumes_;
};

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : scene(engine.Scenes().CreateRunningScene("Test")) {
    effect = scene.CreateObject("Effect");
    ps = effect->AddComponent<ParticleSystem>();
    ps->Settings().seed = 7;
  }
  void Frames(int count, float frame = kFrame) {
    for (int i = 0; i < count; ++i) engine.Frame(frame);
  }
  void Seconds(double seconds) { engine.Advance(seconds); }

  Engine engine;
  Scene& scene;
  GameObject* effect = nullptr;
  ParticleSystem* ps = nullptr;
};

}  // namespace tw::test
