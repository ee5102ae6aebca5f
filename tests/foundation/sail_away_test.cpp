/*
 * Follows the departure from the prologue island: the avatar boards, the ship sails, the screen
 * fades, and the game moves through the crossing scene to the main island. SetSailAndLeave starts
 * the sequence, and the tests then advance engine time and look at the state between its steps.
 * The exact durations matter, as each check lies just before or after a change. Preferences, the
 * Config flag and the object pool are shared beyond one scene, so the fixture sets up the first
 * two and a test checks that the pool is emptied.
 */
#include <gtest/gtest.h>

#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/loading_manager2.h"
#include "foundation/object_pool.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/game_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// The prologue island with its ship, the boat crossing and the main island, as three scenes.
class SailAwayTest : public ::testing::Test {
 protected:
  SailAwayTest() {
    // Bound before the first load, so preferences used while the scenes run go to this store.
    previous = tw::PrefsStore::Bind(&store);
    PlayerPrefsUtils::SetBool(Key::isGuide, true);
    Config::IsFirstLanding = false;
    // The builder fills the fixture's raw pointers. They point into "FirstGame" and must not be
    // used once another scene has replaced it.
    engine.Scenes().Register("FirstGame", [this](tw::Scene& s) {
      tw::GameObject* avatar = s.CreateObject("Player");
      avatar->GetTransform().SetPosition({2, 0.35f, -1});
      avatar->GetTransform().SetEulerAngles({0, 120, 0});
      avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
      player = avatar->AddComponent<Player>();
      ship = s.CreateObject("Ship");
      ship->GetTransform().SetPosition({-3, 0, 6});
      tw::GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<tw::CanvasScaler>();
      canvas->AddComponent<tw::Canvas>();
      tw::GameObject* panel = s.CreateObject("BlackPanel", canvas);
      panel->AddComponent<tw::RectTransform>()->SetStretch();
      black = panel->AddComponent<tw::UiImage>();
      black->SetColor(tw::Color(0, 0, 0, 0));
      tw::GameObject* managers = s.CreateObject("Managers");
      game = managers->AddComponent<GameManager>();
      managers->AddComponent<UiManager>()->blackPanel = black;
      // Detached from the scene and owned by the fixture, so the prefab does not go away with the
      // prologue.
      pooled = tw::GameObject::CreateDetached("Token");
    });
    engine.Scenes().Register("GuideLoading", [](tw::Scene& s) {
      // A crossing of one second lets the test reach "Game" within its frame limit.
      s.CreateObject("Loading")->AddComponent<LoadingManager2>()->crossingSeconds = 1.0f;
    });
    engine.Scenes().Register("Game", [](tw::Scene& s) { s.CreateObject("MainIsland"); });
    engine.Scenes().LoadScene("FirstGame");
    engine.Frame();
  }
  ~SailAwayTest() override {
    tw::PrefsStore::Bind(previous);
    // The flag is static and the departure sets it, so it has to be reset for whichever test comes
    // next.
    Config::IsFirstLanding = false;
  }
  std::string Scene() const { return engine.ActiveScene()->Name(); }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  Player* player = nullptr;
  tw::GameObject* ship = nullptr;
  tw::UiImage* black = nullptr;
  GameManager* game = nullptr;
  std::unique_ptr<tw::GameObject> pooled;
};

TEST_F(SailAwayTest, TheAvatarBoardsAndSailsOffFrozenAndWithoutItsCollider) {
  game->SetSailAndLeave(ship);
  EXPECT_FALSE(player->GetComponent<tw::CapsuleCollider>()->Enabled());
  EXPECT_TRUE(player->IsGame()) << "the joystick cannot walk it off the ship";
  engine.Advance(0.42);  // the ship has barely begun to move
  const tw::Vector3 aboard = player->GetTransform().Position();
  EXPECT_NEAR(aboard.x, -3.0f, 1e-3);
  EXPECT_NEAR(aboard.y, 0.35f, 1e-3) << "it keeps its own height";
  // The avatar stands one unit ahead of the ship, which started at z = 6. The wider tolerance
  // allows for the little the ship has already moved.
  EXPECT_NEAR(aboard.z, 7.0f, 2e-3);
  EXPECT_NEAR(tw::Vector3::Distance(player->GetTransform().Forward(), {0, 0, 1}), 0.0f, 1e-3) << "faces the sea";
  EXPECT_EQ(player->GetGameObject().Parent(), ship);
  EXPECT_FALSE(player->IsMove());
  // That makes 2.42 s in all, still short of the moment the fade begins.
  engine.Advance(2.0);
  EXPECT_GT(ship->GetTransform().LocalPosition().z, 6.0f) << "the ship sails along its own z";
  EXPECT_GT(player->GetTransform().Position().z, 7.0f) << "with the avatar on board";
  EXPECT_EQ(black->GetColor().a, 0.0f) << "the screen stays clear for the first 2.5 s on board";
}

TEST_F(SailAwayTest, TheFadeClearsThePrologueAndTheCrossingReachesTheMainIsland) {
  tw::GameObject* token = ObjectPool::Instance().Spawn(*pooled, "Token", nullptr);
  ASSERT_NE(token, nullptr);
  // Leaves an idle token in the pool, the kind of entry a later spawn could otherwise recycle.
  ObjectPool::Instance().Unspawn(token);
  game->SetSailAndLeave(ship);
  // Adds up to 3.8 s: boarding, the clear stretch and most of the fade. The guide flag must still
  // be set then, and the next 0.2 s must bring both the scene change and the cleared flag.
  engine.Advance(0.4 + 2.5 + 0.9);
  EXPECT_EQ(Scene(), "FirstGame") << "still fading";
  EXPECT_TRUE(PlayerPrefsUtils::GetBool(Key::isGuide, false));
  engine.Advance(0.2);
  EXPECT_EQ(Scene(), "GuideLoading");
  EXPECT_FALSE(PlayerPrefsUtils::GetBool(Key::isGuide, true)) << "stored cleared";
  EXPECT_TRUE(Config::IsFirstLanding);
  EXPECT_EQ(ObjectPool::Instance().Count("Token"), 0u) << "nothing pooled on the prologue comes along";
  // The limit of 600 frames turns a crossing that never ends into a failed check instead of a
  // hang.
  for (int i = 0; i < 600 && Scene() == "GuideLoading"; ++i) engine.Frame();
  EXPECT_EQ(Scene(), "Game");
}

TEST_F(SailAwayTest, WithoutAShipTheDepartureStillLeaves) {
  game->SetSailAndLeave(nullptr);
  // With no ship there is no boarding or sailing to wait for, so 1.1 s is enough where the full
  // departure takes nearly 4 s.
  engine.Advance(1.1);
  EXPECT_EQ(Scene(), "GuideLoading");
  EXPECT_FALSE(PlayerPrefsUtils::GetBool(Key::isGuide, true));
}

}  // namespace
}  // namespace tidewater
