/*
 * Drives the UI manager over a small hand-built overlay and checks which dialogs, buttons and
 * panels show, how far their animations have come, and whether the avatar is held still. The
 * fixture builds the elements, hands them to the manager while its object is inactive, then
 * switches it on and runs a frame. Tests call a show or a hide, advance the engine where an
 * animation has to finish, and read back scale, colour, active flags and the player's IsGame. The
 * rule behind many of them is that the movement lock and the hidden HUD belong to named holders,
 * so one moment ending leaves another's hold in place. A second fixture adds close buttons and key
 * presses to the same overlay.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/sprites_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_assets.h"
#include "world/player.h"

namespace tidewater {
namespace {

using U = UiManager;
// The pond buttons under the behaviour group, one per casting state.
constexpr const char* kPondButtons[] = {U::kFarming, U::kFeed, U::kFishing};

// A small island overlay with every dialog, button group and panel the manager drives, and an
// avatar whose movement lock the dialogs hold.
class UiDialogsTest : public ::testing::Test {
 protected:
  UiDialogsTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    // The fixture's own store takes over for the preferences, and the one bound before is kept for
    // the destructor to put back.
    previous = tw::PrefsStore::Bind(&store);
    EXPECT_TRUE(tw::Localization::Instance().LoadFolder(tw::test::SourceAssets(), "l10n"));
    // The localization object is shared by the whole process, so the language is set here rather
    // than left as an earlier test had it.
    tw::Localization::Instance().SetCurrentLanguage("English");
    player = scene.CreateObject("Player")->AddComponent<Player>();
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>();
    canvas->AddComponent<tw::Canvas>();
    hud = Element("Ui", canvas);
    temporary = Element("Temporary", hud);
    bagToggle = Element("BagListChange", hud);
    bagList = Element("BagContent", hud);

    behavior = Element("BehaviorContent", hud);
    // Each pond button carries its picture two levels down, under the mask; the tests read the
    // sprite name along that same path.
    for (const char* name : kPondButtons) {
      tw::GameObject* button = Element(name, behavior);
      button->AddComponent<tw::Button>();
      Element(U::kType, Element(U::kMask, button))->AddComponent<tw::UiImage>();
    }
    tw::GameObject* trees = Element(U::kFruitTreeBtnContent, behavior);
    tw::GameObject* gophers = Element(U::kGopherBtnContent, behavior);
    for (auto [group, name] : {std::pair{trees, U::kFruitTree},
                               {trees, U::kFruitTreeAds},
                               {gophers, U::kGopher},
                               {gophers, U::kGopherAds}}) {
      Element(name, group)->AddComponent<tw::Button>();
    }
    remind = Element("SceneEventRemind", hud);
    // The reminder rests at x = 100 when hidden. The slide test expects -100 once it is shown and
    // 100 again afterwards.
    remind->GetComponent<tw::RectTransform>()->SetAnchoredPosition({100, 0});
    video = Element("VideoPanel", canvas);
    video->SetActive(false);
    map = Element("MapPanel", canvas);
    map->AddComponent<tw::UiImage>();

    tw::GameObject* managers = scene.CreateObject("Managers");
    // The object stays inactive until the fields below are filled, so the manager does not start
    // with half of its elements missing.
    managers->SetActive(false);
    sprites = managers->AddComponent<SpritesManager>();
    // ClockPicture and PhonePicture differ from the type names on purpose: finding them proves
    // that a picture came from these lists. A desk has no picture here, which the missing-picture
    // check relies on.
    sprites->illustrationSprites = {"Broom", "Cabinet", "Decor", "ClockPicture"};
    sprites->lostPropertySprites = {"Briefcase", "Handbag", "Wallet", "PhonePicture", "Lost"};
    ui = managers->AddComponent<UiManager>();
    ui->ui = hud;
    ui->temporaryUi = {temporary};
    ui->bagListChange = bagToggle;
    ui->bagContent = bagList;
    ui->behaviorContent = behavior;
    ui->sceneEventRemind = remind;
    ui->videoPanel = video;
    ui->mapPanel = map;
    // Creation order decides stacking. A dialog made later under the canvas is drawn over the
    // earlier ones, so the sign-in covers the tasks, and the two reveals made last cover both.
    ui->dailyTaskDialog = Dialog("DailyTaskDialog");
    ui->signInDialog = Dialog("SignInDialog");
    tw::GameObject* task = Element("Task", Element(U::kTaskContent, ui->dailyTaskDialog->FindChild(U::kContent)));
    // One loop makes both video buttons: the sign-in's sits right under its content, the other
    // inside a task row. Their loading marks start hidden, so a mark that shows later was switched
    // on by the manager.
    for (tw::GameObject* parent : {ui->signInDialog->FindChild(U::kContent), task}) {
      tw::GameObject* button = Element(parent == task ? U::kSkip : U::kDouble, parent);
      button->AddComponent<tw::Button>();
      Element(U::kLoading, button)->SetActive(false);
    }
    ui->settingDialog = Dialog("SettingDialog");
    ui->warehouseDialog = Dialog("WarehouseDialog");
    ui->factoryDialog = Dialog("FactoryDialog");
    ui->furnitureDialog = Dialog("FurnitureDialog");
    ui->eventDialog = Dialog("EventDialog");
    ui->sceneEventRemindDialog = Dialog("SceneEventRemindDialog");
    ui->goldFishDialog = Dialog("GoldFishDialog");
    ui->furnitureUnlockDialog = RevealDialog("FurnitureUnlockDialog");
    ui->getLostPropertyDialog = RevealDialog("GetLostPropertyDialog");
    // A callback and not a copied value, so a test can flip videoLoaded after the manager has
    // started.
    ui->isVideoLoaded = [this] { return videoLoaded; };
    managers->SetActive(true);
    engine.Frame();
  }
  // The destructor body runs before the members are destroyed, so the earlier store is bound again
  // before this one goes away.
  ~UiDialogsTest() override { tw::PrefsStore::Bind(previous); }

  tw::GameObject* Element(const char* name, tw::GameObject* parent) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>()->SetSizeDelta({100, 40});
    return g;
  }
  // Makes a dialog whose root stays active even when closed. Its backdrop starts without taking
  // taps, so it cannot cover what lies beneath until a show turns that on.
  tw::GameObject* Dialog(const char* name) {
    tw::GameObject* root = Element(name, canvas);
    root->AddComponent<tw::UiImage>()->SetRaycastTarget(false);
    Element(U::kContent, root);
    return root;
  }
  // Makes a reveal, which unlike the animated dialogs is switched on and off as a whole, so its
  // root starts inactive. The title background, light, icon, message and confirm hang side by side
  // under the content because each is scaled in on its own.
  tw::GameObject* RevealDialog(const char* name) {
    tw::GameObject* root = Element(name, canvas);
    root->AddComponent<tw::UiImage>();
    tw::GameObject* content = Element(U::kContent, root);
    Element(U::kTitle, Element(U::kTitleBg, content))->AddComponent<tw::UiText>();
    Element(U::kLight, content);
    Element(U::kIcon, content)->AddComponent<tw::UiImage>();
    Element(U::kMessage, content);
    Element(U::kConfirm, content);
    root->SetActive(false);
    return root;
  }
  // Tells how far a dialog is open, from 0 when closed to 1 when fully open; x stands for the
  // other axes.
  static float ContentScale(tw::GameObject* root) {
    return root->FindChild(U::kContent)->GetTransform().LocalScale().x;
  }
  // Follows the names as a path down from the behaviour group and reads the last element's own
  // flag. A button can therefore count as shown while the group around it is hidden.
  bool Shown(std::initializer_list<std::string_view> names) const { return behavior->FindChild(names)->ActiveSelf(); }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  // A reference to a scene the engine made, so the engine must stay declared above it: members are
  // built in that order.
  tw::Scene& scene;
  Player* player = nullptr;
  // These have no initial value; the constructor has to set each one before it is used.
  tw::GameObject *canvas, *hud, *temporary, *bagToggle, *bagList, *behavior, *remind, *video, *map;
  SpritesManager* sprites = nullptr;
  UiManager* ui = nullptr;
  // False at the start, so the manager starts up with no video loaded.
  bool videoLoaded = false;
};

// Member pointers to a dialog's show, hide and root field let one test body run over all the rows.
// The locks flag says whether the open dialog is expected to hold the avatar still.
struct AnimatedCase {
  const char* name;
  void (UiManager::*show)();
  void (UiManager::*hide)();
  tw::GameObject* UiManager::*root;
  bool locks;
};

// The warehouse is the one row that leaves the avatar free, so IsGame must stay false there even
// while the dialog is open.
const AnimatedCase kAnimated[] = {
    {"daily tasks", &UiManager::ShowDailyTaskDialog, &UiManager::HideDailyTaskDialog, &UiManager::dailyTaskDialog,
     true},
    {"sign-in", &UiManager::ShowSignInDialog, &UiManager::HideSignInDialog, &UiManager::signInDialog, true},
    {"settings", &UiManager::ShowSettingDialog, &UiManager::HideSettingDialog, &UiManager::settingDialog, true},
    {"warehouse", &UiManager::ShowWarehouseDialog, &UiManager::HideWarehouseDialog, &UiManager::warehouseDialog, false},
    {"cannery", &UiManager::ShowFactoryDialog, &UiManager::HideFactoryDialog, &UiManager::factoryDialog, true},
    {"furniture book", &UiManager::ShowFurnitureDialog, &UiManager::HideFurnitureDialog, &UiManager::furnitureDialog,
     true},
    {"event", &UiManager::ShowEventDialog, &UiManager::HideEventDialog, &UiManager::eventDialog, true},
    {"scene-event reminder", &UiManager::ShowSceneEventRemindDialog, &UiManager::HideSceneEventRemindDialog,
     &UiManager::sceneEventRemindDialog, true},
    {"gold fish", &UiManager::ShowGoldFishDialog, &UiManager::HideGoldFishDialog, &UiManager::goldFishDialog, true},
};

// The rows share one manager and one player, so each has to end closed and unlocked before the
// next begins.
TEST_F(UiDialogsTest, EveryAnimatedDialogOpensAndClosesWithTheSharedAnimationHoldingItsOwnLock) {
  for (const AnimatedCase& c : kAnimated) {
    SCOPED_TRACE(c.name);
    tw::GameObject* root = ui->*c.root;
    auto* backdrop = root->GetComponent<tw::UiImage>();
    (ui->*c.show)();
    // The backdrop takes taps and the lock is set at the call itself, before time passes. Scale
    // and fade are read after 0.35 s, when the animation must be over.
    EXPECT_TRUE(backdrop->RaycastTarget());
    EXPECT_EQ(player->IsGame(), c.locks);
    engine.Advance(0.35);
    EXPECT_NEAR(ContentScale(root), 1.0f, 1e-4);
    EXPECT_NEAR(backdrop->GetColor().a, UiManager::dialogFadeValue, 1e-4);
    (ui->*c.hide)();
    // The lock goes as soon as hide is called, so the player can walk while the dialog is still
    // shrinking.
    EXPECT_FALSE(player->IsGame());
    engine.Advance(0.35);
    EXPECT_NEAR(ContentScale(root), 0.0f, 1e-4);
    EXPECT_NEAR(backdrop->GetColor().a, 0.0f, 1e-4);
    EXPECT_FALSE(backdrop->RaycastTarget());
    // A closed dialog is scaled to nothing and not switched off, so its active flag cannot tell
    // whether it is open.
    EXPECT_TRUE(root->ActiveSelf());
  }
}

// Four holders take the lock and give it back in another order than they took it. A plain counter
// would go 4, 3, 2, 1 and reach 0 at the second hide of the settings, with the tasks still open;
// holding by dialog keeps the avatar still until the tasks close.
TEST_F(UiDialogsTest, OverlappingDialogsKeepTheAvatarStillUntilTheLastCloses) {
  ui->ShowSettingDialog();
  ui->ShowDailyTaskDialog();
  ui->ShowVideoGamePanel();
  ui->ShowGetLostPropertyDialog(SceneEventType::LostWallet);
  engine.Advance(0.5);
  ui->HideSettingDialog();
  ui->HideGetLostPropertyDialog();
  EXPECT_TRUE(player->IsGame()) << "the task dialog and the video panel are still open";
  ui->HideVideoGamePanel();
  EXPECT_TRUE(player->IsGame());
  ui->HideSettingDialog();  // a second hide of a closed dialog frees nobody else
  EXPECT_TRUE(player->IsGame());
  ui->HideDailyTaskDialog();
  EXPECT_FALSE(player->IsGame());
}

// Two shows of one dialog make a single hold. A counter would stand at 2 and still be at 1 after
// the hide, leaving the avatar stuck.
TEST_F(UiDialogsTest, ADialogShownTwiceIsFreedByOneHide) {
  ui->ShowEventDialog();
  ui->ShowEventDialog();
  ui->HideEventDialog();
  EXPECT_FALSE(player->IsGame());
}

TEST_F(UiDialogsTest, TheWarehouseDialogRestoresTheBagListOnEveryHide) {
  ui->ShowWarehouseDialog();
  EXPECT_FALSE(bagToggle->ActiveSelf());
  EXPECT_FALSE(bagList->ActiveSelf());
  ui->HideWarehouseDialog();
  engine.Advance(0.35);
  // Hides the bag again by another way, so the last two checks cannot pass on what the first hide
  // left behind.
  ui->ShowBagUi(false);
  ui->HideWarehouseDialog();  // already closed
  EXPECT_TRUE(bagToggle->ActiveSelf());
  EXPECT_TRUE(bagList->ActiveSelf());
}

TEST_F(UiDialogsTest, ThePondButtonsShowOnePerCastingStateAndIdleHidesThemAll) {
  const struct {
    PlayerStates state;
    const char* shown;
  } cases[] = {{PlayerStates::Fry, U::kFarming}, {PlayerStates::Feed, U::kFeed}, {PlayerStates::Collect, U::kFishing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ui->ShowPlayerBehaviorIcon(c.state, ResourceType::YellowFish);
    // One side is turned into a std::string so that the text is compared; two const char pointers
    // would compare addresses.
    for (const char* name : kPondButtons) EXPECT_EQ(Shown({name}), std::string(name) == c.shown) << name;
    EXPECT_EQ(behavior->FindChild({c.shown, U::kMask, U::kType})->GetComponent<tw::UiImage>()->SpriteName(),
              "YellowFish");
  }
  // The loop ended on Collect, so the fishing button is the one that must still show. Only Idle
  // clears it.
  ui->ShowPlayerBehaviorIcon(PlayerStates::FruitTree, ResourceType::Apple);
  EXPECT_TRUE(Shown({U::kFishing})) << "other states change nothing";
  ui->ShowPlayerBehaviorIcon(PlayerStates::Idle, ResourceType::Apple);
  for (const char* name : kPondButtons) EXPECT_FALSE(Shown({name})) << name;
}

TEST_F(UiDialogsTest, APondButtonSetsTheAvatarCasting) {
  // The avatar's probe hides the buttons every frame it is off the water; show one for the click.
  ui->ShowPlayerBehaviorIcon(PlayerStates::Feed, ResourceType::Clownfish);
  // The test wires the click itself, and no frame runs between the show and the click, or the
  // probe could hide the button first.
  behavior->FindChild(U::kFeed)->GetComponent<tw::Button>()->OnClick().Add([this] { ui->Feed(); });
  behavior->FindChild(U::kFeed)->GetComponent<tw::Button>()->Click();
  EXPECT_EQ(player->playerStates, PlayerStates::Feed);
  EXPECT_TRUE(player->isSprinkle);
}

TEST_F(UiDialogsTest, TheMiniGameButtonsFollowTheStateAndTheVideo) {
  // In these rows the play button shows from HalfMature on, with or without a video, and the video
  // button shows with a video loaded while the tree is short of Mature. HalfMature with a video is
  // thus the one row with both buttons, and Immature without a video the one with neither.
  const struct {
    FruitTreeState state;
    bool loaded, play, ads;
  } trees[] = {{FruitTreeState::Immature, false, false, false},
               {FruitTreeState::Immature, true, false, true},
               {FruitTreeState::HalfMature, false, true, false},
               {FruitTreeState::HalfMature, true, true, true},
               {FruitTreeState::Mature, true, true, false}};
  for (const auto& c : trees) {
    // Packs the row into one number for a failure message: the last digit is 1 with a video
    // loaded, the digits before it are the state. State 2 with a video gives 21.
    SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.loaded);
    videoLoaded = c.loaded;
    // No tree is passed, as the buttons are only looked at here and not clicked.
    ui->ShowFruitTreeStatesIcon(c.state, true, nullptr);
    EXPECT_TRUE(Shown({U::kFruitTreeBtnContent}));
    EXPECT_EQ(Shown({U::kFruitTreeBtnContent, U::kFruitTree}), c.play);
    EXPECT_EQ(Shown({U::kFruitTreeBtnContent, U::kFruitTreeAds}), c.ads);
  }
  // False hides the group as a whole, even for a Mature tree, whose play button would otherwise
  // show.
  ui->ShowFruitTreeStatesIcon(FruitTreeState::Mature, false, nullptr);
  EXPECT_FALSE(Shown({U::kFruitTreeBtnContent}));

  // No row here has both buttons: Ready offers at most the video, CanGame just the game. The show
  // flag is the last argument for gophers but the second for trees.
  const struct {
    GopherState state;
    bool loaded, play, ads;
  } fields[] = {{GopherState::Ready, false, false, false},
                {GopherState::Ready, true, false, true},
                {GopherState::CanGame, true, true, false}};
  for (const auto& c : fields) {
    SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.loaded);
    videoLoaded = c.loaded;
    ui->ShowGopherStatesIcon(c.state, nullptr, true);
    EXPECT_EQ(Shown({U::kGopherBtnContent, U::kGopher}), c.play);
    EXPECT_EQ(Shown({U::kGopherBtnContent, U::kGopherAds}), c.ads);
  }
  ui->ShowGopherStatesIcon(GopherState::Ready, nullptr, false);
  EXPECT_FALSE(Shown({U::kGopherBtnContent}));
}

// Showing twice before a click must replace the target and not pile up handlers. If both stayed,
// the list would hold first and second; comparing it whole with second alone checks the target and
// that it ran once.
TEST_F(UiDialogsTest, AMiniGameButtonActsOnTheTreeOfTheLatestShowOnly) {
  std::vector<tw::GameObject*> shaken, recovered;
  // Recorders take the place of the game hooks, so a click leaves behind the object it was given
  // and starts no game.
  ui->shakeFruitTreeGame = [&](tw::GameObject* go) { shaken.push_back(go); };
  ui->lookAdsRecoverFruitTree = [&](tw::GameObject* go) { recovered.push_back(go); };
  tw::GameObject* first = scene.CreateObject("Tree1");
  tw::GameObject* second = scene.CreateObject("Tree2");
  // With a video loaded a HalfMature tree shows both buttons, so the play and the video path can
  // each be clicked.
  videoLoaded = true;
  ui->ShowFruitTreeStatesIcon(FruitTreeState::HalfMature, true, first);
  ui->ShowFruitTreeStatesIcon(FruitTreeState::HalfMature, true, second);
  behavior->FindChild({U::kFruitTreeBtnContent, U::kFruitTree})->GetComponent<tw::Button>()->Click();
  behavior->FindChild({U::kFruitTreeBtnContent, U::kFruitTreeAds})->GetComponent<tw::Button>()->Click();
  EXPECT_EQ(shaken, std::vector<tw::GameObject*>{second});
  EXPECT_EQ(recovered, std::vector<tw::GameObject*>{second});

  std::vector<tw::GameObject*> played;
  ui->startGopherGame = [&](tw::GameObject* go) { played.push_back(go); };
  // The two objects serve as gopher fields now; nothing but the pointer passed on matters.
  ui->ShowGopherStatesIcon(GopherState::CanGame, first, true);
  ui->ShowGopherStatesIcon(GopherState::CanGame, second, true);
  behavior->FindChild({U::kGopherBtnContent, U::kGopher})->GetComponent<tw::Button>()->Click();
  EXPECT_EQ(played, std::vector<tw::GameObject*>{second});
}

// The parts scale in one after another: the title at 0.3 s, the light and the picture together at
// 0.7, the message at 1.1 and the confirm at 1.5. Each takes 0.4 s, so the last one ends at 1.5 +
// 0.4 = 1.9.
TEST_F(UiDialogsTest, TheRevealShowsNameAndPicturePartByPartOverNineteenTenths) {
  ui->ShowFurnitureUnlockDialog(FurnitureType::Clock);
  tw::GameObject* root = ui->furnitureUnlockDialog;
  tw::GameObject* content = root->FindChild(U::kContent);
  auto scale = [&](const char* part) { return content->FindChild(part)->GetTransform().LocalScale().x; };
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_TRUE(player->IsGame());
  EXPECT_FALSE(temporary->ActiveSelf());
  EXPECT_EQ(content->FindChild({U::kTitleBg, U::kTitle})->GetComponent<tw::UiText>()->Text(), "Clock");
  EXPECT_EQ(content->FindChild(U::kIcon)->GetComponent<tw::UiImage>()->SpriteName(), "ClockPicture");
  // No time has passed since the show, so the backdrop is still fully clear.
  EXPECT_EQ(root->GetComponent<tw::UiImage>()->GetColor().a, 0.0f);

  // Each part is still at nothing just before its start and full 0.4 s after it.
  const struct {
    float at;
    const char* part;
  } steps[] = {{0.3f, U::kTitleBg}, {0.7f, U::kLight}, {0.7f, U::kIcon}, {1.1f, U::kMessage}, {1.5f, U::kConfirm}};
  float now = 0;
  // Takes a time since the show, not a step: going from 0.28 to 0.68 advances the engine by 0.4 s.
  auto advanceTo = [&](float t) {
    engine.Advance(t - now);
    now = t;
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.part);
    // The light and the picture share their start, so the second of them advances by 0 and is read
    // at the same moment, 0.68.
    advanceTo(step.at - 0.02f);
    EXPECT_EQ(scale(step.part), 0.0f);
  }
  advanceTo(0.32f);
  EXPECT_NEAR(root->GetComponent<tw::UiImage>()->GetColor().a, 0.6f, 1e-4);
  advanceTo(UiManager::kRevealSeconds + 0.02f);
  for (const auto& step : steps) EXPECT_NEAR(scale(step.part), 1.0f, 1e-4) << step.part;

  // A reveal closes without an animation, so the checks follow at once with no time advanced.
  ui->HideFurnitureUnlockDialog();
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(temporary->ActiveSelf());
  EXPECT_FALSE(player->IsGame());
}

TEST_F(UiDialogsTest, AReturnedItemIsNamedAndPicturedByItsType) {
  // A title in Chinese can only come from the language tables, not from the type's name written
  // out in code.
  tw::Localization::Instance().SetCurrentLanguage("Chinese");
  ui->ShowGetLostPropertyDialog(SceneEventType::LostPhone);
  tw::GameObject* content = ui->getLostPropertyDialog->FindChild(U::kContent);
  EXPECT_EQ(content->FindChild({U::kTitleBg, U::kTitle})->GetComponent<tw::UiText>()->Text(), "手机");
  EXPECT_EQ(content->FindChild(U::kIcon)->GetComponent<tw::UiImage>()->SpriteName(), "PhonePicture");
  // The language outlives this fixture, so it is set back once the Chinese title has been read.
  tw::Localization::Instance().SetCurrentLanguage("English");
  // A furniture piece the sprite list lacks still opens, with no picture.
  ui->ShowFurnitureUnlockDialog(FurnitureType::Desk);
  const auto* picture = ui->furnitureUnlockDialog->FindChild({U::kContent, U::kIcon})->GetComponent<tw::UiImage>();
  EXPECT_EQ(picture->SpriteName(), "");
}

TEST_F(UiDialogsTest, TheVideoAndMapPanelsHideTheHudAndHoldTheAvatar) {
  ui->ShowVideoGamePanel();
  EXPECT_FALSE(hud->ActiveSelf());
  EXPECT_TRUE(video->ActiveSelf());
  EXPECT_TRUE(player->IsGame());
  ui->HideVideoGamePanel();
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_FALSE(video->ActiveSelf());
  EXPECT_FALSE(player->IsGame());

  ui->ShowMapPanel();
  EXPECT_FALSE(hud->ActiveSelf());
  EXPECT_TRUE(map->ActiveSelf());
  // The map's image takes taps just while the map is open, unlike its active flag alone would
  // tell.
  EXPECT_TRUE(map->GetComponent<tw::UiImage>()->RaycastTarget());
  EXPECT_TRUE(player->IsGame());
  // Leaves the map the travel way; the plain hide is what the map's close button calls in a later
  // test.
  ui->HideMapPanelForTravel();
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_FALSE(map->ActiveSelf());
  EXPECT_FALSE(map->GetComponent<tw::UiImage>()->RaycastTarget());
  EXPECT_FALSE(player->IsGame());
}

// Each hide is kept under its holder's name, and the HUD returns when the last name is gone. Two
// shows and hides may therefore overlap in whatever order they end.
TEST_F(UiDialogsTest, TheHudComesBackOnlyWhenTheLastMomentHidingItEnds) {
  // A reveal confirmed while a conversation still shows, the map left while the video panel is
  // open: the first to end must not show the HUD over the one still showing.
  ui->ShowTemporaryUi(false, "dialogue");
  ui->ShowFurnitureUnlockDialog(FurnitureType::Clock);
  ui->HideFurnitureUnlockDialog();
  EXPECT_FALSE(hud->ActiveSelf());
  EXPECT_FALSE(temporary->ActiveSelf());
  // Comparing the whole set catches a hold the reveal left behind, which the flags above could not
  // show while the conversation hides the same parts.
  EXPECT_EQ(ui->HudHolders(), (std::set<std::string, std::less<>>{"dialogue"}));
  ui->ShowVideoGamePanel();
  ui->ShowMapPanel();
  ui->HideMapPanelForTravel();
  // The map has already let go, so after this the video panel is the last holder and the HUD waits
  // for its hide.
  ui->ShowTemporaryUi(true, "dialogue");
  EXPECT_FALSE(hud->ActiveSelf());
  ui->HideVideoGamePanel();
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_TRUE(temporary->ActiveSelf());
  // Showing for a holder that hides nothing changes nothing.
  ui->ShowUi(true, "nobody");
  // Hiding twice under one name makes one hold, so the single show below is enough to free it.
  ui->ShowUi(false, "indoor");
  ui->ShowUi(false, "indoor");
  ui->ShowUi(true, "indoor");
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_TRUE(ui->HudHolders().empty());
}

TEST_F(UiDialogsTest, TheSceneEventReminderSlidesInAndOut) {
  auto x = [&] { return remind->GetComponent<tw::RectTransform>()->AnchoredPosition().x; };
  // Showing carries the reminder from 100 to -100 and hiding takes it back; 0.35 s must be enough
  // for either way.
  ui->ShowSceneEventRemind(true);
  engine.Advance(0.35);
  EXPECT_NEAR(x(), -100.0f, 1e-3);
  ui->ShowSceneEventRemind(false);
  engine.Advance(0.35);
  EXPECT_NEAR(x(), 100.0f, 1e-3);
}

TEST_F(UiDialogsTest, VideoButtonsWorkOnlyWithAVideoLoaded) {
  tw::GameObject* buttons[] = {ui->signInDialog->FindChild({U::kContent, U::kDouble}),
                               ui->dailyTaskDialog->FindChild({U::kContent, U::kTaskContent, "Task", U::kSkip})};
  for (bool loaded : {false, true}) {
    videoLoaded = loaded;
    // Setting videoLoaded does not touch these buttons by itself; the refresh carries it over to
    // them. The first pass leaves the call out, so it checks what start-up alone did.
    if (loaded) ui->RefreshAdsButton();  // the scene's start did it once with none loaded
    for (tw::GameObject* button : buttons) {
      SCOPED_TRACE(button->Name() + (loaded ? " loaded" : " none"));
      EXPECT_EQ(button->GetComponent<tw::Button>()->Interactable(), loaded);
      EXPECT_EQ(button->FindChild(U::kLoading)->ActiveSelf(), !loaded);
      EXPECT_TRUE(button->ActiveSelf()) << "it stays in sight either way";
    }
  }
}

// Esc and Back close what a tap on a close button would. The close buttons are made as the HUD
// makes them: kClose under kContent, clicking the dialog's hide.
class CloseTopDialogTest : public UiDialogsTest {
 protected:
  // Input state is shared between tests, so it is cleared before and after each one; a key left
  // down would otherwise reach the next.
  CloseTopDialogTest() { tw::Input::Reset(); }
  ~CloseTopDialogTest() override { tw::Input::Reset(); }

  // Gives a dialog a close button with two handlers, the real hide and a count. The count lets a
  // test tell a click on the button from a dialog closed some other way. The root must already
  // have its content child.
  tw::Button* AddClose(tw::GameObject* root, void (UiManager::*hide)()) {
    auto* button = Element(U::kClose, root->FindChild(U::kContent))->AddComponent<tw::Button>();
    button->OnClick().Add([this, hide] { (ui->*hide)(); });
    button->OnClick().Add([this] { ++clicks; });
    return button;
  }
  // One frame with `key` pressed, as the window sends it.
  void Press(const char* key) {
    tw::Input::PressKey(key);
    engine.Frame();
    // The input frame ends after the engine has seen the press, and the key is then let go, so a
    // later press of the same key counts as a new one.
    tw::Input::EndFrame();
    tw::Input::ReleaseKey(key);
  }
  // Animated dialogs stay active when closed, so the scale is what tells. It turns true only once
  // the closing animation has had its time.
  static bool Closed(tw::GameObject* root) { return ContentScale(root) < 1e-3f; }

  // Shared by the buttons AddClose makes, so it tells how many clicks there were but not on which
  // button.
  int clicks = 0;
};

// Each key press takes one dialog off the stack: first the sign-in, then the tasks, then nothing.
// The clicks go 1, 2 and stay at 2.
TEST_F(CloseTopDialogTest, EscapeClosesTheTopDialogAsItsCloseButtonWouldThenTheOneBelow) {
  AddClose(ui->dailyTaskDialog, &UiManager::HideDailyTaskDialog);
  AddClose(ui->signInDialog, &UiManager::HideSignInDialog);  // built later, so drawn over the tasks
  ui->ShowDailyTaskDialog();
  ui->ShowSignInDialog();
  engine.Advance(0.35);
  ASSERT_TRUE(player->IsGame());

  Press("escape");
  EXPECT_EQ(clicks, 1) << "the close button's own callbacks ran";
  engine.Advance(0.35);
  EXPECT_TRUE(Closed(ui->signInDialog));
  EXPECT_FALSE(Closed(ui->dailyTaskDialog));
  EXPECT_TRUE(player->IsGame()) << "the task dialog still holds the avatar";

  Press("back");  // the phone's Back key does the same
  engine.Advance(0.35);
  EXPECT_TRUE(Closed(ui->dailyTaskDialog));
  EXPECT_FALSE(player->IsGame()) << "the movement lock is released";
  EXPECT_EQ(clicks, 2);

  Press("escape");
  EXPECT_EQ(clicks, 2) << "nothing open, nothing happens";
  // The result says whether something was closed, so with nothing open it is false.
  EXPECT_FALSE(ui->CloseTopDialog());
}

TEST_F(CloseTopDialogTest, PanelsCloseTooAndTheMapHandsTheHudBack) {
  // The fixture's map has no content child, and AddClose looks for one, so both the content and
  // the close button are made by hand.
  tw::GameObject* content = Element(U::kContent, map);
  Element(U::kClose, content)->AddComponent<tw::Button>()->OnClick().Add([this] { ui->HideMapPanel(); });
  ui->ShowMapPanel();
  ASSERT_TRUE(player->IsGame());
  // The map is switched off at once and not scaled away, so the checks below need no time to pass.
  EXPECT_TRUE(ui->CloseTopDialog());
  EXPECT_FALSE(map->ActiveSelf());
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_FALSE(player->IsGame());
}

// In each case something that cannot be closed lies over the open tasks. The key must then do
// nothing at all, and not reach down to the tasks, whose own close button works.
TEST_F(CloseTopDialogTest, NothingClosesWhenTheTopDialogHasNoCloseButtonATapCouldReach) {
  AddClose(ui->dailyTaskDialog, &UiManager::HideDailyTaskDialog);
  struct Case {
    const char* what;
    // Functions and not member pointers, because the reveal's show takes an argument and the
    // others take none.
    std::function<void()> open;
    std::function<void()> close;
  };
  tw::Button* disabled = AddClose(ui->eventDialog, &UiManager::HideEventDialog);
  // The button is present and wired, so only its switched-off state can keep the key from clicking
  // it.
  disabled->SetInteractable(false);
  const Case cases[] = {
      // A reveal over the tasks waits for its confirm; the tasks underneath cannot be tapped.
      {"a reveal on top", [&] { ui->ShowFurnitureUnlockDialog(FurnitureType::Broom); },
       [&] { ui->HideFurnitureUnlockDialog(); }},
      {"a dialog without one", [&] { ui->ShowGoldFishDialog(); }, [&] { ui->HideGoldFishDialog(); }},
      {"a close button that is switched off", [&] { ui->ShowEventDialog(); }, [&] { ui->HideEventDialog(); }},
  };
  // Opened once and left open through all the cases, so the avatar stays held by the tasks
  // whatever happens above them.
  ui->ShowDailyTaskDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    engine.Advance(0.35);
    Press("escape");
    EXPECT_EQ(clicks, 0);
    // Gives a wrongly closed task dialog time to shrink. Without the wait its scale would still be
    // near 1 and the next check would pass by mistake.
    engine.Advance(0.35);
    EXPECT_FALSE(Closed(ui->dailyTaskDialog));
    EXPECT_TRUE(player->IsGame());
    // Each case clears its own dialog, so the next one lies directly over the tasks.
    c.close();
  }
  engine.Advance(0.35);
  EXPECT_TRUE(ui->CloseTopDialog()) << "with those gone, the tasks are on top again";
  // No wait is needed here: the lock goes with the hide itself, before the tasks have finished
  // shrinking.
  EXPECT_FALSE(player->IsGame());
}

}  // namespace
}  // namespace tidewater
