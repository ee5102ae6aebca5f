#include "foundation/loading_manager2.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater {
namespace {

TEST(BoatScreen, CanvasMatchFollowsTheHeightAndStaysWithinOne) {
  EXPECT_NEAR(LoadingManager2::BoatCanvasMatch(2340), 0.389f, 0.001f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(1920), 0.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(1280), 0.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(3000), 1.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(4000), 1.0f) << "(4000 - 1920) / 1080 would be 1.93";
}

TEST(BoatScreen, TheMainIslandComesInOnlyOnceLoadedAndArrived) {
  tw::Engine engine;
  LoadingManager2* screen = nullptr;
  engine.Scenes().Register("GuideLoading", [&screen](tw::Scene& s) {
    tw::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>();
    canvas->AddComponent<tw::Canvas>();
    auto element = [&](const char* name) {
      tw::GameObject* g = s.CreateObject(name, canvas);
      g->AddComponent<tw::RectTransform>()->SetSizeDelta({200, 200});
      return g;
    };
    screen = s.CreateObject("Loading")->AddComponent<LoadingManager2>();
    screen->bg = element("Bg")->AddComponent<tw::UiImage>();
    screen->boat = element("Boat");
    screen->man = element("Man");
    screen->man2 = element("Man2");
    screen->crossingSeconds = 3.0f;
  });
  engine.Scenes().Register("Game", [](tw::Scene& s) { s.CreateObject("MainIsland"); });
  engine.Scenes().LoadScene("GuideLoading");
  tw::GameObject* man = engine.ActiveScene()->Find("Canvas/Man");
  tw::GameObject* man2 = engine.ActiveScene()->Find("Canvas/Man2");
  EXPECT_EQ(man2->GetTransform().LocalScale(), tw::Vector3::Zero()) << "the waving sailor waits";

  engine.Advance(0.3);
  EXPECT_NEAR(man->GetTransform().LocalScale().x, 0.0f, 1e-3) << "the sailor has stepped aboard";
  engine.Advance(2.5);  // loaded long ago, but the boat is still crossing
  EXPECT_EQ(engine.ActiveScene()->Name(), "GuideLoading");
  EXPECT_TRUE(screen->IsLoading());
  EXPECT_FALSE(screen->HasArrived());
  engine.Advance(1.2);  // crossing ends at 3.2 s, the wave and hold take 0.8 s more
  EXPECT_EQ(engine.ActiveScene()->Name(), "GuideLoading");
  engine.Advance(0.3);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
}

}  // namespace
}  // namespace tidewater
