/*
 * Tests the boat crossing that covers the loading of the main island: the "Game" scene may come in
 * only when it is loaded and the boat has arrived. One test builds a small scene by hand, with
 * plain elements and a fixed crossing time, to check the timing. The others build the real
 * GameWorld and step it frame by frame to follow the boat, the islander and the pennant. Objects
 * found in the loading scene may be used only while that scene is active.
 */
#include "foundation/loading_manager2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_assets.h"
#include "world/game_world.h"

namespace tidewater {
namespace {

TEST(BoatScreen, CanvasMatchFollowsTheHeightAndStaysWithinOne) {
  // (2340 - 1920) / 1080 = 0.389. Heights below 1920 would come out negative and are held at 0;
  // 3000 is the first height to reach 1.
  EXPECT_NEAR(LoadingManager2::BoatCanvasMatch(2340), 0.389f, 0.001f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(1920), 0.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(1280), 0.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(3000), 1.0f);
  EXPECT_EQ(LoadingManager2::BoatCanvasMatch(4000), 1.0f) << "(4000 - 1920) / 1080 would be 1.93";
}

TEST(BoatScreen, TheMainIslandComesInOnlyOnceLoadedAndArrived) {
  tw::Engine engine;
  LoadingManager2* screen = nullptr;
  // The builder runs when the scene is loaded, and it passes the new component out through the
  // captured reference.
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
    // Fixed here because the checks below are timed against it: 0.2 s before casting off plus 3 s
    // of crossing ends at 3.2 s.
    screen->crossingSeconds = 3.0f;
  });
  // Almost empty, so loading is done early and only the crossing can hold the change back.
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
  // This makes 4.3 s in all, past the 3.2 + 0.8 = 4.0 s at which the hold ends.
  engine.Advance(0.3);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
}

// The crossing as the game builds it: the boat lies at the prologue's quay until its gangway is
// in, then carries the islander over the sea towards the main island; the islander stands on
// its deck at every frame, and the main island is let in only after the arrival.
TEST(BoatScreen, TheBoatCarriesTheIslanderFromTheQuayToTheMainIsland) {
  tw::Engine engine;
  GameWorld world(engine, tw::test::SourceAssets());
  ASSERT_TRUE(world.Error().empty()) << world.Error();
  engine.Scenes().LoadScene("GuideLoading");
  tw::Scene& scene = *engine.ActiveScene();
  tw::GameObject* boat = scene.Find("Boat");
  ASSERT_NE(boat, nullptr);
  // Islander, gangway, pennant and deck all hang under the same "Swell" object, so they move
  // together with the boat.
  tw::GameObject* islander = boat->FindChild({"Swell", "Islander"});
  tw::GameObject* gangway = boat->FindChild({"Swell", "Gangway"});
  tw::GameObject* pennant = boat->FindChild({"Swell", "Pennant"});
  const tw::GameObject* deck = boat->FindChild({"Swell", "Deck"});
  auto* screen = scene.Find("Loading")->GetComponent<LoadingManager2>();
  ASSERT_TRUE(islander && gangway && pennant && deck && screen);
  const tw::Vector3 deckSize = deck->GetComponent<tw::MeshRenderer>()->Shape().size;
  // Read before any frame has run, while the boat still lies at its mooring.
  const tw::Vector3 quay = boat->GetTransform().Position();
  EXPECT_EQ(pennant->GetTransform().LocalScale(), tw::Vector3::Zero()) << "not run up before the arrival";

  int frame = 0;
  // 600 frames are 10 s, so a crossing that never ends fails the check below instead of looping
  // for ever. The scene name is tested before each pass because the pointers above belong to the
  // loading scene.
  for (; frame < 600 && engine.ActiveScene()->Name() == "GuideLoading"; ++frame) {
    const double t = frame / 60.0;
    // Measured in the deck's own space, so the limits of half its width and length hold wherever
    // the boat is and however it turns.
    const tw::Vector3 on = deck->GetTransform().InverseTransformPoint(islander->GetTransform().Position());
    ASSERT_TRUE(std::abs(on.x) <= deckSize.x / 2 && std::abs(on.z) <= deckSize.z / 2 && std::abs(on.y) < 0.2f)
        << "the islander is off the deck at " << t << " s: " << on.x << ", " << on.y << ", " << on.z;
    // Stops just short of the 0.2 s at which the boat casts off, so that a frame falling on the
    // border does not matter.
    if (t < 0.19) {
      EXPECT_EQ(boat->GetTransform().Position(), quay) << "moored while the gangway comes in, at " << t << " s";
    }
    if (t > 0.25 && t < 0.3) {
      EXPECT_LT(gangway->GetTransform().LocalScale().x, 0.01f) << "the gangway is in";
    }
    // The middle of the crossing: still loading and not yet arrived.
    if (t > 2.0 && t < 3.0) {
      EXPECT_FALSE(screen->HasArrived());
      EXPECT_TRUE(screen->IsLoading());
    }
    engine.Advance(1.0 / 60);
  }
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game") << "landed";
  EXPECT_GT(frame / 60.0, 3.9) << "the crossing and the arrival take their time";
}

TEST(BoatScreen, TheBoatEndsOffTheMainIslandWithItsPennantUp) {
  tw::Engine engine;
  GameWorld world(engine, tw::test::SourceAssets());
  engine.Scenes().LoadScene("GuideLoading");
  tw::Scene& scene = *engine.ActiveScene();
  tw::GameObject* boat = scene.Find("Boat");
  ASSERT_NE(boat, nullptr);
  const tw::Vector3 quay = boat->GetTransform().Position();
  const tw::GameObject* island = scene.Find("MainIsland");
  ASSERT_NE(island, nullptr);
  // How far the boat is from the nearest open land of the main island.
  const auto toLand = [&] {
    float nearest = 1e9f;
    for (int i = 0; i < island->ChildCount(); ++i) {
      const tw::GameObject* part = island->Child(i);
      // Only grass counts as open land, and the distance is taken to the position of each piece,
      // not to its edge.
      if (part->Name() != "Grass") continue;
      nearest = std::min(nearest, (part->GetTransform().Position() - boat->GetTransform().Position()).Magnitude());
    }
    return nearest;
  };
  const float startGap = toLand();
  auto* screen = scene.Find("Loading")->GetComponent<LoadingManager2>();
  // Stops at the arrival and not at the scene change, because the boat and the island piece are
  // still read afterwards. The limit of 600 frames ends a crossing that never arrives.
  for (int i = 0; i < 600 && !screen->HasArrived(); ++i) engine.Advance(1.0 / 60);
  ASSERT_TRUE(screen->HasArrived());
  const tw::Vector3 end = boat->GetTransform().Position();
  EXPECT_LT((end - screen->boatTarget).Magnitude(), 1e-3f);
  EXPECT_GT(end.z - quay.z, 20.0f) << "sailed towards the island (+z)";
  // Compared with the gap at the start, so the check does not depend on where exactly the boat
  // stops.
  EXPECT_LT(toLand(), startGap - 20.0f) << "the main island has come near";
  EXPECT_NEAR(boat->FindChild({"Swell", "Pennant"})->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace tidewater
