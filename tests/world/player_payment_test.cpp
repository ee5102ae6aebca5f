// The avatar's side of buying land, of standing on ponds and of arriving by ship.
#include <gtest/gtest.h>

#include <vector>

#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "foundation/observer_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/game_manager.h"
#include "world/ground.h"
#include "world/player.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

// Sets up the world a Player needs: its own preference and save stores, a game manager with a
// content object and a coin template, an observer manager and a bag. Tests add the avatar and the
// grounds themselves, then move the avatar by setting its position and let the engine run frames.
class PlayerWorldTest : public ::testing::Test {
 protected:
  PlayerWorldTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    // Bind returns the store that was bound before, kept so the destructor can put it back. The
    // managers are added after both calls, so what they read or write from then on goes to the
    // test's own stores.
    previousPrefs = tw::PrefsStore::Bind(&prefs);
    previousSave = tw::SaveFile::Bind(&save);
    tw::GameObject* managers = scene.CreateObject("Managers");
    game = managers->AddComponent<GameManager>();
    game->content = scene.CreateObject("Content");
    auto token = tw::GameObject::CreateDetached("Resource");
    token->CreateChild(GameManager::kTokenIcon)->AddComponent<tw::UiImage>();
    // The manager takes over ownership of the detached token and hands back the plain pointer
    // stored here.
    game->resourcePrefab = game->AdoptTemplate(std::move(token));
    managers->AddComponent<ObserverManager>();
    bag = managers->AddComponent<BagManager>();
  }
  ~PlayerWorldTest() override {
    // This body runs before the members are destroyed, so the global bindings no longer point at
    // prefs and save when those go.
    tw::SaveFile::Bind(previousSave);
    tw::PrefsStore::Bind(previousPrefs);
  }

  Player* MakePlayer(tw::Vector3 at) {
    tw::GameObject* avatar = scene.CreateObject("Player");
    // Kept inactive while the tag, the collider and the children are added, so that the Player
    // component starts with all of them in place.
    avatar->SetActive(false);
    avatar->SetTag("Player");
    avatar->GetTransform().SetPosition(at);
    // The centre is at half the height of 1.2, which puts the foot of the capsule on the avatar's
    // own position.
    avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
    scene.CreateObject(Player::kRay, avatar)->GetTransform().SetLocalPosition({0, 1, 0});
    tw::GameObject* ship = scene.CreateObject(Player::kShip, avatar);
    // Starts switched off, so a test that finds it active knows the Player did it.
    ship->SetActive(false);
    Player* p = avatar->AddComponent<Player>();
    avatar->SetActive(true);
    return p;
  }

  // A ground waiting for `cost` gold, its payment volume a box of 4 around `at`.
  Ground* MakeGround(tw::Vector3 at, int cost) {
    tw::GameObject* g = scene.CreateObject("Ground");
    g->SetActive(false);
    g->GetTransform().SetPosition(at);
    tw::GameObject* trigger = scene.CreateObject("Trigger", g);
    trigger->SetTag("Ground");
    auto* box = trigger->AddComponent<tw::BoxCollider>(tw::Vector3{4, 2, 4});
    // The box reaches 2 units each way along x and z, so an avatar at x = -10 is well clear of a
    // ground at 0.
    box->SetIsTrigger(true);
    tw::GameObject* badge = scene.CreateObject(Ground::kGoldBadge, scene.CreateObject(Ground::kCanvas, g));
    scene.CreateObject(Ground::kBadgeIcon, badge);
    Ground* ground = g->AddComponent<Ground>();
    // Type, trigger and cost are set while the ground is inactive, so it wakes up already waiting
    // for its gold.
    ground->type = GroundType::NeedGold;
    ground->trigger = box;
    ground->SetRequiredCost(cost);
    g->SetActive(true);
    return ground;
  }

  // The stores are declared ahead of the engine and so outlive it and the scene it runs.
  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::PrefsStore* previousPrefs = nullptr;
  tw::SaveFile* previousSave = nullptr;
  tw::Engine engine;
  // Refers to a scene made by the engine in the constructor's initialiser list, so the engine must
  // stay declared above it.
  tw::Scene& scene;
  GameManager* game = nullptr;
  BagManager* bag = nullptr;
};

TEST_F(PlayerWorldTest, APaymentSplitsTheGoldIntoAtMostTwentyCoins) {
  // What is paid is the smaller of gold and cost, shared over at most twenty coins, with the
  // remainder going one each to the first coins. For 30 that is 1 each with 10 left over: ten
  // coins of 2, then ten of 1. firstValues lists only as many coins as show the pattern.
  const struct {
    int gold, cost, coins, paid;
    std::vector<int> firstValues;
  } cases[] = {
      {7, 100, 7, 7, {1, 1, 1, 1, 1, 1, 1}},    // all the gold, one a coin
      {45, 45, 20, 45, {3, 3, 3, 3, 3, 2, 2}},  // 5 coins of 3, then 15 of 2
      {1000, 30, 20, 30, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gold << " gold for a cost of " << c.cost);
    // Adds the difference, so the bag holds exactly the gold of this case whatever the previous
    // one left.
    bag->AddGoldCoinNum(c.gold - bag->GoldCoinNum(), true);
    // The pointer difference is the index of the case, so the grounds stand at x = 0, 20 and 40
    // and their volumes do not overlap.
    Ground* ground = MakeGround({20.0f * static_cast<float>(&c - cases), 0, 0}, c.cost);
    // The avatar made for the first case serves the later ones too.
    Player* player = Player::Instance() ? Player::Instance() : MakePlayer({-10, 0, 0});
    player->GetTransform().SetPosition(ground->GetTransform().Position());
    std::vector<int> launched;  // a frame of 1/60 s launches at most one coin of 0.06 s
    int before = bag->GoldCoinNum();
    // Two seconds are enough: twenty coins 0.06 s apart need 1.2 s, or a little more as waits end
    // on whole frames.
    for (int frame = 0; frame < 120; ++frame) {
      engine.Frame();
      if (frame == 1) {
        EXPECT_TRUE(player->IsOpenGround());
      }
      // The bag is charged when a coin leaves, not when it lands, so each drop between two frames
      // is the value of one coin.
      if (bag->GoldCoinNum() != before) {
        launched.push_back(before - bag->GoldCoinNum());
        before = bag->GoldCoinNum();
      }
    }
    EXPECT_EQ(launched.size(), static_cast<size_t>(c.coins));
    engine.Advance(1.0);
    EXPECT_EQ(c.gold - bag->GoldCoinNum(), c.paid);
    EXPECT_EQ(ground->RequiredCost(), c.cost - c.paid);
    EXPECT_EQ(ground->NewNum(), c.cost - c.paid) << "every coin landed";
    EXPECT_EQ(ground->FlyCoinNum(), 0) << "none left in the air";
    // Only a ground paid in full changes its type. The first case leaves 93 of 100 owing and stays
    // at NeedGold.
    EXPECT_EQ(ground->Type(), c.paid == c.cost ? GroundType::Show : GroundType::NeedGold);
    // Guards the indexing in the next line should fewer coins have been launched.
    ASSERT_GE(launched.size(), c.firstValues.size());
    for (size_t i = 0; i < c.firstValues.size(); ++i) EXPECT_EQ(launched[i], c.firstValues[i]) << "coin " << i;
    // Steps off to a place outside all three grounds, so the next case begins with a fresh entry.
    player->GetTransform().SetPosition({-10, 0, -30});
    engine.Frame();
    engine.Frame();
  }
}

TEST_F(PlayerWorldTest, WithoutGoldNothingIsPaidAndThePaymentFlagClears) {
  Ground* ground = MakeGround({0, 0, 0}, 50);
  Player* player = MakePlayer({-10, 0, 0});
  // One frame away from the ground first, so the move that follows is a real entry into its
  // volume.
  engine.Frame();
  player->GetTransform().SetPosition({0, 0, 0});
  engine.Advance(1.0);
  EXPECT_FALSE(player->IsOpenGround());
  EXPECT_EQ(ground->RequiredCost(), 50);
  EXPECT_EQ(ground->FlyCoinNum(), 0);
}

TEST_F(PlayerWorldTest, LeavingMidPaymentStopsFurtherCoinsButThoseInFlightLand) {
  bag->AddGoldCoinNum(1000, true);
  Ground* ground = MakeGround({0, 0, 0}, 400);
  Player* player = MakePlayer({-10, 0, 0});
  engine.Frame();
  player->GetTransform().SetPosition({0, 0, 0});
  // At 0.06 s a coin, only about five of the twenty can have left, so the avatar walks away in the
  // middle of the payment.
  engine.Advance(0.3);  // a few coins have left
  player->GetTransform().SetPosition({-10, 0, 0});
  engine.Frame();
  engine.Frame();
  EXPECT_FALSE(player->IsOpenGround());
  // Read just after leaving. A coin launched later would make the second reading, a second on,
  // differ from this one.
  const int paid = 1000 - bag->GoldCoinNum();
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, 400);
  engine.Advance(1.0);
  EXPECT_EQ(1000 - bag->GoldCoinNum(), paid) << "no coin after leaving";
  EXPECT_EQ(ground->RequiredCost(), 400 - paid);
  EXPECT_EQ(ground->NewNum(), 400 - paid) << "the coins in flight landed";
  EXPECT_EQ(paid % 20, 0) << "each coin of 400 is worth 20";
}

TEST_F(PlayerWorldTest, StandingOnAPoolSectionTakesTheRaftAndRemembersThePond) {
  tw::GameObject* pond = scene.CreateObject("Pond");
  // Switched on only when its type and its section are in place.
  pond->SetActive(false);
  auto* controller = pond->AddComponent<WholeFishPondController>();
  controller->type = ResourceType::PinkFish;
  tw::GameObject* content = scene.CreateObject(WholeFishPondController::kContent, pond);
  tw::GameObject* section = scene.CreateObject("Pool", content);
  section->SetTag("SmallPool");
  section->AddComponent<tw::BoxCollider>(tw::Vector3{3, 0.2f, 3})->SetIsTrigger(true);
  pond->SetActive(true);
  Player* player = MakePlayer({0, 0.2f, 0});
  tw::GameObject* raft = scene.CreateObject(Player::kRaft, &player->GetGameObject());
  (void)raft;
  // One frame is enough for the avatar to find what is below it. DownHitGo gives the section
  // itself, NowPool the pond two levels above it.
  engine.Frame();
  EXPECT_EQ(player->NowPool(), pond);
  EXPECT_EQ(player->DownHitGo(), section);
  EXPECT_TRUE(player->isOnWater);
  EXPECT_EQ(player->Type(), ResourceType::PinkFish);

  // Puts the avatar into an action on the water, so that stepping off has something to clear.
  player->ChangePlayerStates(PlayerStates::Feed);
  player->GetTransform().SetPosition({10, 0.2f, 0});
  engine.Frame();
  EXPECT_FALSE(player->isOnWater);
  EXPECT_EQ(player->DownHitGo(), nullptr);
  EXPECT_EQ(player->playerStates, PlayerStates::Idle) << "walking off the water clears a HUD action";
  EXPECT_FALSE(player->isSprinkle);
  EXPECT_EQ(player->NowPool(), pond) << "the last pond is kept";
}

TEST_F(PlayerWorldTest, TheFirstLandingSailsUpTheInletAndWalksAshoreLocked) {
  // Set before the avatar is made, because the landing begins as the Player starts. It also
  // overrides the position passed to MakePlayer.
  Config::IsFirstLanding = true;
  Player* player = MakePlayer({0, 0, 0});
  tw::GameObject* ship = player->GetGameObject().FindChild(Player::kShip);
  EXPECT_TRUE(player->IsGame());
  EXPECT_TRUE(ship->ActiveSelf());
  EXPECT_EQ(player->GetTransform().Position(), (tw::Vector3{6.68f, 2.15f, -5.83f}));
  engine.Advance(2.05);
  EXPECT_NEAR(player->GetTransform().Position().z, 7.7f, 0.15f);
  // The ship began as a child of the avatar. Moved under the content object, it no longer follows
  // the islander's steps.
  EXPECT_EQ(ship->Parent(), game->Content()) << "the ship stays at the quay";
  EXPECT_TRUE(player->IsGame());
  engine.Advance(1.6);
  EXPECT_LT(tw::Vector3::Distance(player->GetTransform().Position(), {0, 2.15f, 6.69f}), 0.01f);
  EXPECT_FALSE(player->IsGame());
  EXPECT_TRUE(ship->ActiveSelf()) << "still moored as the islander steps ashore";
  // The landing clears the flag itself when it ends, along with the lock on the avatar.
  EXPECT_FALSE(Config::IsFirstLanding);
  EXPECT_TRUE(player->GetComponent<tw::CapsuleCollider>()->Enabled());
  // The time at the quay and the time to sail away follow each other, with 0.1 s to spare.
  engine.Advance(GameManager::kMooredSeconds + GameManager::kSailOffSeconds + 0.1);
  EXPECT_FALSE(ship->ActiveSelf()) << "sailed off";
}

TEST(PlayerFishColour, EachFishHasItsSlotAndEverythingElseTheFirst) {
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::Clownfish), 0);
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::PurpleFish), 1);
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::PinkFish), 2);
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::YellowFish), 3);
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::RedFish), 4);
  // Slot 0 is both the clownfish's own and the fallback, so a result of 0 alone does not identify
  // the fish.
  EXPECT_EQ(Player::GetFishColorIndex(ResourceType::ClownfishCab), 0);
}

}  // namespace
}  // namespace tidewater
