// The composition root: the real game's "Game" and "FirstGame" scenes, built from the shipped
// islands, started and walked in.

#include <gtest/gtest.h>

#include "app/driver/game_probe.h"
#include "foundation/config.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/guide_manager.h"
#include "world/player.h"
#include "world/pool_manager.h"

namespace tidewater::app {
namespace {

// The composition root: the real game's "Game" and "FirstGame" scenes.
class IslandSceneTest : public ::testing::Test {
 protected:
  IslandSceneTest() : host(engine), world(engine, tw::test::SourceAssets()) {
    previousStore = tw::PrefsStore::Bind(&store);
    previousSave = tw::SaveFile::Bind(&save);
  }
  ~IslandSceneTest() override {
    engine.Scenes().UnloadAll();
    tw::PrefsStore::Bind(previousStore);
    tw::SaveFile::Bind(previousSave);
  }
  void Load(const char* name) {
    engine.Scenes().LoadScene(name);
    host.Advance(0.1);
    if (GuideManager* guide = GuideManager::Instance()) {
      while (guide->IsShowing()) guide->Next();
    }
    host.Advance(0.1);
  }
  tw::Vector3 Walk(float x, float y, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      HoldJoystick(x, y);
      host.Advance(1.0 / 60);
    }
    HoldJoystick(0, 0);
    return Player::Instance()->GetTransform().Position();
  }

  tw::PrefsStore store;
  tw::SaveFile save;
  tw::PrefsStore* previousStore = nullptr;
  tw::SaveFile* previousSave = nullptr;
  tw::Engine engine;
  tw::HeadlessHost host;
  GameWorld world;
};

TEST_F(IslandSceneTest, GameStartsAtTheLandingPointWithTheStoreAndRegistryWired) {
  Load("Game");
  ASSERT_NE(Player::Instance(), nullptr);
  const tw::Vector3 at = Player::Instance()->GetTransform().Position();
  EXPECT_NEAR(at.x, 0, 0.01f);
  EXPECT_NEAR(at.y, 2.15f, 0.01f);
  EXPECT_NEAR(at.z, 6.69f, 0.01f);
  ASSERT_NE(DataManager::Instance(), nullptr);
  ASSERT_NE(DataManager::Instance()->groundContent, nullptr);
  EXPECT_EQ(DataManager::Instance()->groundContent->ChildCount(), 95);
  ASSERT_NE(PoolManager::Instance(), nullptr);
  EXPECT_EQ(PoolManager::Instance()->PoolContent(), DataManager::Instance()->poolsContent);
  EXPECT_GE(PoolManager::Instance()->PoolContent()->ChildCount(), 5);
}

TEST_F(IslandSceneTest, TheAvatarStaysOnItsLandAtTheCoastAndAtUnboughtGround) {
  Load("Game");
  ASSERT_NE(Player::Instance(), nullptr);
  // East lies the sea inlet; north lies a ground waiting for gold.
  const tw::Vector3 east = Walk(1, 0, 2.0f);
  EXPECT_GT(east.x, 2.5f) << "it did walk";
  EXPECT_LT(east.x, 4.0f);
  const tw::Vector3 north = Walk(0, 1, 2.0f);
  EXPECT_LT(north.z, 8.0f);
}

TEST_F(IslandSceneTest, ThePrologueIslandStartsOnItsOwnGround) {
  Load("FirstGame");
  ASSERT_NE(Player::Instance(), nullptr);
  const tw::Vector3 at = Player::Instance()->GetTransform().Position();
  EXPECT_NEAR(at.x, -3.5f, 0.01f);
  EXPECT_NEAR(at.z, 8.2f, 0.01f);
  ASSERT_NE(DataManager::Instance(), nullptr);
  EXPECT_EQ(DataManager::Instance()->groundContent->ChildCount(), 2);
}

TEST_F(IslandSceneTest, TheFirstLandingSailsTheIslandFilesLineAndEndsAtItsStart) {
  // The ship's line comes from the island file, so a designer who moves the inlet moves the
  // landing with it; the ship sails from the file's first point, not from a place in the code.
  Config::IsFirstLanding = true;
  Load("Game");
  Player* player = Player::Instance();
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(player->landingFrom.x, 6.68f, 1e-4f);
  EXPECT_NEAR(player->landingFrom.z, -5.83f, 1e-4f);
  EXPECT_NEAR(player->landingTo.z, 7.7f, 1e-4f);
  EXPECT_TRUE(player->IsGame()) << "held while on board";
  host.Advance(4.0);
  EXPECT_FALSE(Config::IsFirstLanding);
  EXPECT_FALSE(player->IsGame());
  const tw::Vector3 at = player->GetTransform().Position();
  EXPECT_NEAR(at.x, 0, 0.01f);
  EXPECT_NEAR(at.z, 6.69f, 0.01f);
}

}  // namespace
}  // namespace tidewater::app
