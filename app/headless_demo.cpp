#include "app/headless_demo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"

namespace tidewater::app {
namespace {

/// Bobs its object like a float on the water, in scaled time.
class Bobber : public tw::Component {
 public:
  float phase = 0;

 protected:
  void Update() override {
    phase += tw::Time::DeltaTime();
    tw::Vector3 p = GetTransform().LocalPosition();
    p.y = 0.25f * std::sin(phase * 2.0f * tw::Mathf::Pi);
    GetTransform().SetLocalPosition(p);
  }
};

}  // namespace

const char* RegisterDemoScene(tw::Engine& engine) {
  engine.Scenes().Register("Demo", [](tw::Scene& scene) {
    tw::GameObject* sea = scene.CreateObject("Sea");
    for (int i = 0; i < 12; ++i) {
      tw::GameObject* buoy = sea->CreateChild("Buoy" + std::to_string(i));
      buoy->GetTransform().SetLocalPosition({static_cast<float>(i % 4) * 3, 0, static_cast<float>(i / 4) * 3});
      buoy->AddComponent<Bobber>()->phase = tw::Random::Range(0.0f, 1.0f);
    }
  });
  return "Demo";
}

int RunHeadlessDemo(tw::Engine& engine) {
  for (int step = 1; step <= 4; ++step) {
    engine.Advance(0.75);
    const tw::GameObject* buoy = engine.ActiveScene()->Find("Sea/Buoy0");
    const tw::Vector3 p = buoy ? buoy->GetTransform().Position() : tw::Vector3{};
    std::printf("t=%.2fs  frames=%lld  buoy0 height %+.2f\n", tw::Time::TimeSinceStart(),
                static_cast<long long>(tw::Time::FrameCount()), p.y);
  }
  std::puts("Headless demo finished.");
  return 0;
}

}  // namespace tidewater::app
