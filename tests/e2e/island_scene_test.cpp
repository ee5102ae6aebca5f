// The composition root: the real game's "Game" and "FirstGame" scenes, built from the shipped
// islands, started and walked in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/driver/avatar_walker.h"
#include "app/driver/game_probe.h"
#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "foundation/key.h"
#include "meta/ui_manager.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "services/setting_manager.h"
#include "tests/support/opening.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/game_world.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/island_layout.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"
#include "world/world_panel.h"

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
    tw::test::ReadOpeningAndCloseSignIn();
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
  EXPECT_NEAR(at.x, -4.0f, 0.01f);
  EXPECT_NEAR(at.y, 2.15f, 0.01f);
  EXPECT_NEAR(at.z, 3.4f, 0.01f);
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
  EXPECT_NEAR(at.x, -4.0f, 0.01f);
  EXPECT_NEAR(at.z, 3.4f, 0.01f);
}

// The islander comes ashore over the ship's deck: at no frame of the landing does it stand over
// open sea (it is over bought land, or over the deck of a ship that is there), and the ship does
// not vanish as the islander steps off; it lies at the quay a moment, then sails out of sight.
TEST_F(IslandSceneTest, TheFirstLandingStepsFromTheShipsDeckOntoTheLandNeverOntoTheSea) {
  Config::IsFirstLanding = true;
  Load("Game");
  Player* player = Player::Instance();
  ASSERT_NE(player, nullptr);
  tw::GameObject* ship = player->GetGameObject().FindChild(Player::kShip);
  ASSERT_NE(ship, nullptr);
  const tw::GameObject* deck = ship->FindChild("Deck");
  ASSERT_NE(deck, nullptr);
  const tw::Vector3 deckSize = deck->GetComponent<tw::MeshRenderer>()->Shape().size;
  const std::optional<IslandLayout> layout = LoadIslandLayout(tw::test::SourceAssets(), "island/main.json");
  ASSERT_TRUE(layout.has_value());
  tw::Scene& scene = *engine.ActiveScene();
  const auto onLand = [&](tw::Vector3 p) {
    const IslandGround* g = layout->GroundAt({p.x, p.z});
    const tw::GameObject* o = g ? AvatarWalker::FindNamed(scene, "Ground_" + std::to_string(g->id)) : nullptr;
    const Ground* ground = o ? o->GetComponent<Ground>() : nullptr;
    return ground && ground->Type() == GroundType::Show;
  };
  const auto onDeck = [&](tw::Vector3 p) {
    const tw::Vector3 local = deck->GetTransform().InverseTransformPoint(p);
    return deck->ActiveInHierarchy() && std::abs(local.x) <= deckSize.x / 2 && std::abs(local.z) <= deckSize.z / 2 &&
           std::abs(local.y - deckSize.y) < 0.1f;
  };
  int framesOnDeck = 0, framesAshore = 0;
  for (int frame = 0; frame < 600 && Config::IsFirstLanding; ++frame) {
    const tw::Vector3 at = player->GetTransform().Position();
    const bool land = onLand(at), aboard = onDeck(at);
    ASSERT_TRUE(land || aboard) << "over the sea at frame " << frame << ": " << at.x << ", " << at.y << ", " << at.z;
    framesOnDeck += aboard && !land;
    framesAshore += land && !aboard;
    host.Advance(1.0 / 60);
  }
  EXPECT_FALSE(Config::IsFirstLanding);
  EXPECT_GT(framesOnDeck, 60) << "sailed in on the deck";
  EXPECT_GT(framesAshore, 30) << "walked on over the land";

  // Ashore: the ship is still at its quay, and leaves afterwards.
  const tw::Vector3 moored = ship->GetTransform().Position();
  EXPECT_TRUE(ship->ActiveInHierarchy()) << "the ship does not vanish as the islander steps off";
  host.Advance(GameManager::kMooredSeconds * 0.5);
  EXPECT_TRUE(ship->ActiveInHierarchy());
  EXPECT_LT((ship->GetTransform().Position() - moored).Magnitude(), 1e-3f) << "moored a moment";
  host.Advance(GameManager::kMooredSeconds + GameManager::kSailOffSeconds);
  EXPECT_FALSE(ship->ActiveInHierarchy()) << "sailed off and put away";
  EXPECT_NE(ship->Parent(), &player->GetGameObject()) << "the islander did not take it along";
}

// The first view shows what the first loop needs: the islander, the first pond and the counter,
// clear of the HUD's top bar and bottom buttons.
TEST_F(IslandSceneTest, TheOpeningViewShowsTheIslanderTheFirstPondAndTheCounter) {
  Load("Game");
  host.Advance(0.5);
  const tw::Camera* camera = tw::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const auto inView = [&](const tw::GameObject* object) {
    const tw::Vector3 p = camera->WorldToScreenPoint(object->GetTransform().Position());
    return p.z > 0 && p.x > 0.05f * 1080 && p.x < 0.95f * 1080 && p.y > 0.2f * 1920 && p.y < 0.8f * 1920;
  };
  EXPECT_TRUE(inView(&Player::Instance()->GetGameObject()));
  const tw::GameObject* shop = AvatarWalker::FindNamed(*engine.ActiveScene(), "Shop_1");
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(inView(shop)) << "the counter";
  const WholeFishPondController* pond = PoolManager::Instance()->GetPoolForId(1);
  ASSERT_NE(pond, nullptr);
  const tw::GameObject* sections = pond->GetGameObject().FindChild(WholeFishPondController::kContent);
  int sectionsInView = 0;
  for (int i = 0; i < sections->ChildCount(); ++i) {
    const tw::GameObject* section = sections->Child(i);
    sectionsInView += section->ActiveInHierarchy() && inView(section);
  }
  EXPECT_GE(sectionsInView, 1) << "the first pond";
}

// Every text of the start speaks the player's language: the loading screen (built before the
// settings are read), the land bar (after a switch too), and no sign written into the code.
TEST_F(IslandSceneTest, EveryTextOfTheStartIsInThePlayersLanguageAndFollowsASwitch) {
  ASSERT_TRUE(store.SetInt(Key::settingLanguage, 1).Ok());  // Chinese
  engine.Scenes().LoadScene(GameWorld::kBootScene);
  host.Advance(0.1);
  const tw::GameObject* loading = engine.ActiveScene()->Find("Canvas/Label");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->GetComponent<tw::UiText>()->Text(), "加载中...");

  Load("Game");
  const auto latin = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  };
  const tw::GameObject* canvas = engine.ActiveScene()->Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  for (const tw::UiText* text : canvas->GetComponentsInChildren<tw::UiText>()) {
    EXPECT_FALSE(latin(text->Text())) << text->GetGameObject().Name() << " shows \"" << text->Text() << "\"";
  }
  const tw::GameObject* bar = engine.ActiveScene()->Find("Canvas/Ui/UnlockBar/Label");
  ASSERT_NE(bar, nullptr);
  const std::string chinese = bar->GetComponent<tw::UiText>()->Text();
  EXPECT_EQ(chinese.rfind("岛屿 ", 0), 0u) << chinese;
  SettingManager::Instance()->LanguageLeft();  // English
  host.Advance(0.1);
  const std::string english = bar->GetComponent<tw::UiText>()->Text();
  EXPECT_EQ(english.rfind("Island ", 0), 0u) << english;
  EXPECT_EQ(english.substr(english.find(' ')), chinese.substr(chinese.find(' '))) << "the same share";
}

// Land on offer is paid into by walking onto it, not by walking past it: an islander on its own
// land next to an offered ground, walking the whole shared edge half a metre from it, pays nothing;
// stepping onto the edge pays.
TEST_F(IslandSceneTest, WalkingAlongAnOfferedGroundPaysNothingAndSteppingOntoItPays) {
  Load("Game");
  BagManager* bag = BagManager::Instance();
  bag->AddGoldCoinNum(5000, true);
  struct Square {
    const Ground* ground;
    tw::Vector3 centre;
    float halfX, halfZ;
  };
  std::vector<Square> open, offered;
  const tw::GameObject* content = DataManager::Instance()->groundContent;
  for (int i = 0; i < content->ChildCount(); ++i) {
    const auto* g = content->Child(i)->GetComponent<Ground>();
    const auto* box =
        g && g->aPathCollider ? g->aPathCollider->GetComponent<tw::BoxCollider>() : nullptr;  // its square
    if (!box) continue;
    const Square square{g, g->GetTransform().Position(), box->Size().x / 2, box->Size().z / 2};
    if (g->Type() == GroundType::Show) open.push_back(square);
    if (g->Type() == GroundType::NeedGold) offered.push_back(square);
  }
  // An offered ground that shares a whole edge with an open one; `normal` points from the open
  // one into it, `along` runs down the shared edge.
  const Square* theirs = nullptr;
  tw::Vector3 normal, along;
  float half = 0, halfAlong = 0;
  for (const Square& b : offered) {
    for (const Square& a : open) {
      for (int axis = 0; axis < 2 && !theirs; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
          const float aFar = axis == 0 ? a.centre.x + side * a.halfX : a.centre.z + side * a.halfZ;
          const float bNear = axis == 0 ? b.centre.x - side * b.halfX : b.centre.z - side * b.halfZ;
          const bool sameSpan = axis == 0
                                    ? std::abs(a.centre.z - b.centre.z) < 0.01f && std::abs(a.halfZ - b.halfZ) < 0.01f
                                    : std::abs(a.centre.x - b.centre.x) < 0.01f && std::abs(a.halfX - b.halfX) < 0.01f;
          if (std::abs(aFar - bNear) > 0.01f || !sameSpan) continue;
          theirs = &b;
          normal = axis == 0 ? tw::Vector3{side, 0, 0} : tw::Vector3{0, 0, side};
          along = axis == 0 ? tw::Vector3{0, 0, 1} : tw::Vector3{1, 0, 0};
          half = axis == 0 ? b.halfX : b.halfZ;
          halfAlong = axis == 0 ? b.halfZ : b.halfX;
          break;
        }
      }
    }
  }
  ASSERT_NE(theirs, nullptr) << "the island has an offered ground beside an open one";
  tw::Transform& avatar = Player::Instance()->GetTransform();
  tw::Vector3 edge = theirs->centre - normal * half;
  edge.y = avatar.Position().y;
  const int gold = bag->GoldCoinNum();
  for (float t = -halfAlong + 0.4f; t < halfAlong - 0.4f; t += 0.05f) {
    avatar.SetPosition(edge - normal * 0.5f + along * t);
    host.Advance(1.0 / 60);
  }
  host.Advance(1.0);
  EXPECT_EQ(bag->GoldCoinNum(), gold) << "walking past ground " << theirs->ground->id << " paid into it";
  // Pressed against its edge, the islander pays.
  for (int i = 0; i < 60; ++i) {
    avatar.SetPosition(edge - normal * 0.15f);
    host.Advance(1.0 / 60);
  }
  host.Advance(2.0);
  EXPECT_LT(bag->GoldCoinNum(), gold) << "pressed against ground " << theirs->ground->id;
}

// While the islander is held (a conversation, a dialog, a crossing) the badges and boards over the
// island step aside, and come back when it is let go.
TEST_F(IslandSceneTest, BadgesAndBoardsOverTheIslandHideWhileTheIslanderIsHeld) {
  Load("Game");
  const auto shownPanels = [&] {
    int shown = 0;
    for (const tw::Canvas* canvas : DataManager::Instance()->groundContent->GetComponentsInChildren<tw::Canvas>()) {
      shown += canvas->IsActiveAndEnabled() && canvas->GetComponent<WorldPanel>() != nullptr;
    }
    return shown;
  };
  host.Advance(0.1);
  const int before = shownPanels();
  ASSERT_GT(before, 3) << "the offered grounds' badges and the counter's board";
  Player::Instance()->SetMovementLock("Test", true);
  host.Advance(1.0 / 60);
  EXPECT_EQ(shownPanels(), 0);
  Player::Instance()->SetMovementLock("Test", false);
  host.Advance(1.0 / 60);
  EXPECT_EQ(shownPanels(), before);
}

// Arabic reads from the right: the conversation's paragraphs are right-aligned, and the settings
// rows put their label on the right and their toggle on the left; another language puts them back.
TEST_F(IslandSceneTest, RightToLeftTextsAlignRightAndTheSettingsRowsMirror) {
  ASSERT_TRUE(store.SetInt(Key::settingLanguage, 3).Ok());  // Arabic
  engine.Scenes().LoadScene("Game");
  host.Advance(0.2);
  ASSERT_TRUE(tw::Localization::Instance().IsRightToLeft());
  // The first object called `name` that draws text (or, for a toggle, has a place), depth first.
  const std::function<const tw::GameObject*(const tw::GameObject*, const char*, bool)> find =
      [&](const tw::GameObject* g, const char* name, bool text) -> const tw::GameObject* {
    if (g->Name() == name &&
        (text ? g->GetComponent<tw::UiText>() != nullptr : g->GetComponent<tw::RectTransform>() != nullptr)) {
      return g;
    }
    for (int i = 0; i < g->ChildCount(); ++i) {
      if (const tw::GameObject* found = find(g->Child(i), name, text)) return found;
    }
    return nullptr;
  };
  const tw::GameObject* canvas = engine.ActiveScene()->Find("Canvas");
  const tw::GameObject* message = find(canvas, "Message", true);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<tw::UiText>()->Style().align, tw::TextAlign::Right) << "the conversation";
  tw::test::ReadOpeningAndCloseSignIn();
  UiManager::Instance()->ShowSettingDialog();
  host.Advance(0.5);
  const tw::GameObject* musicLabel = find(canvas, "MusicLabel", true);
  const tw::GameObject* musicToggle = find(canvas, "Music", false);
  ASSERT_NE(musicLabel, nullptr);
  ASSERT_NE(musicToggle, nullptr);
  const auto x = [](const tw::GameObject* g) { return g->GetComponent<tw::RectTransform>()->AnchoredPosition().x; };
  const auto align = [](const tw::GameObject* g) { return g->GetComponent<tw::UiText>()->Style().align; };
  EXPECT_GT(x(musicLabel), 0) << "the label on the right";
  EXPECT_LT(x(musicToggle), 0) << "the toggle on the left";
  EXPECT_EQ(align(musicLabel), tw::TextAlign::Right);
  SettingManager::Instance()->LanguageRight();  // Portuguese
  host.Advance(0.1);
  EXPECT_FALSE(tw::Localization::Instance().IsRightToLeft());
  EXPECT_LT(x(musicLabel), 0);
  EXPECT_GT(x(musicToggle), 0);
  EXPECT_EQ(align(musicLabel), tw::TextAlign::Left);
  EXPECT_EQ(message->GetComponent<tw::UiText>()->Style().align, tw::TextAlign::Left);
}

// The islander stays in sight: a tree between the camera and the islander turns see-through while
// it stands there, and solid again once the islander has walked on. Headless, nothing is drawn and
// nothing changes.
TEST_F(IslandSceneTest, WhatStandsBetweenTheCameraAndTheIslanderTurnsSeeThrough) {
  Load("Game");
  std::vector<tw::MeshRenderer*> tree;
  const tw::GameObject* ground = AvatarWalker::FindNamed(*engine.ActiveScene(), "Ground_1");
  for (tw::MeshRenderer* r : ground->GetComponentsInChildren<tw::MeshRenderer>()) {
    if (r->GetGameObject().Name().find("Pine") != std::string::npos ||
        (r->GetGameObject().Parent() && r->GetGameObject().Parent()->Name().find("Pine") != std::string::npos)) {
      tree.push_back(r);
    }
  }
  ASSERT_FALSE(tree.empty()) << "the first ground's pine";
  const tw::Vector3 at = tree.front()->GetTransform().Position();
  tw::Transform& avatar = Player::Instance()->GetTransform();
  const auto seeThrough = [&] {
    int faded = 0;
    for (const tw::MeshRenderer* r : tree) faded += r->Transparent() && r->GetColor().a < 0.5f;
    return faded;
  };
  const auto drawnFrames = [&](double seconds) {
    tw::SceneDrawList list;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      host.Advance(1.0 / 60);
      tw::RenderSystem::Current().Gather(tw::Camera::Main()->View(), list);
    }
  };
  // Just behind the tree as the camera sees it (the camera looks north, down on the island).
  avatar.SetPosition({at.x, avatar.Position().y, at.z + 1.2f});
  host.Advance(2.0);  // headless: not drawn
  EXPECT_EQ(seeThrough(), 0) << "nothing is drawn, nothing is faded";
  drawnFrames(1.0);
  EXPECT_GT(seeThrough(), 0) << "the tree in front of the islander";
  avatar.SetPosition({at.x, avatar.Position().y, at.z - 2.5f});  // in front of it now
  drawnFrames(1.0);
  EXPECT_EQ(seeThrough(), 0) << "solid again";

  // The water in front of an islander on the pond's far bank stays water.
  const tw::GameObject* section = PoolManager::Instance()->GetPoolForId(1)->GetGameObject().FindChild(
      {WholeFishPondController::kContent, "Pool_0"});
  ASSERT_NE(section, nullptr);
  const tw::Vector3 pond = section->GetTransform().Position();
  avatar.SetPosition({pond.x, avatar.Position().y, pond.z + 2.0f});
  drawnFrames(1.0);
  for (const tw::MeshRenderer* r : section->GetComponentsInChildren<tw::MeshRenderer>()) {
    EXPECT_FALSE(r->Transparent() && r->GetColor().a < 0.5f) << r->GetGameObject().Name();
  }
}

}  // namespace
}  // namespace tidewater::app
