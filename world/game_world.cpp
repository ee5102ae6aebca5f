#include "world/game_world.h"

#include <utility>

#include "commerce/booth_builder.h"
#include "commerce/cannery_builder.h"
#include "commerce/warehouse_builder.h"
#include "economy/bag_manager.h"
#include "foundation/adaptive.h"
#include "foundation/config.h"
#include "foundation/designer_assets.h"
#include "foundation/loading_manager.h"
#include "foundation/loading_manager2.h"
#include "foundation/notification_manager.h"
#include "foundation/observer_manager.h"
#include "foundation/sprites_manager.h"
#include "meta/ad_video_panel.h"
#include "meta/bag_list.h"
#include "meta/cannery_dialog.h"
#include "meta/daily_dialogs.h"
#include "meta/dialogue_panel.h"
#include "meta/event_manager.h"
#include "meta/event_views.h"
#include "meta/gold_fish.h"
#include "meta/house_builder.h"
#include "meta/hud.h"
#include "meta/localized_text.h"
#include "meta/lost_property.h"
#include "meta/map_builder.h"
#include "meta/scene_event_remind_dialog.h"
#include "meta/settings_panel.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "services/ads_manager.h"
#include "services/all_ads_manager.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "services/setting_manager.h"
#include "world/animal.h"
#include "world/avatar_builder.h"
#include "world/data_manager.h"
#include "world/fish_manager.h"
#include "world/game_manager.h"
#include "world/guide_manager.h"
#include "world/island_builder.h"
#include "world/island_nav.h"
#include "world/mini_games_builder.h"
#include "world/occluder_fader.h"
#include "world/player.h"
#include "world/pool_manager.h"

namespace tidewater {
namespace {

void BuildBoot(tw::Scene& scene) {
  auto* camera = scene.CreateObject("Main Camera")->AddComponent<tw::Camera>();
  camera->GetGameObject().SetTag("MainCamera");
  camera->SetBackgroundColor(tw::Color::FromBytes(0x6C, 0xC6, 0xF0));

  tw::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  canvas->AddComponent<tw::Canvas>();
  canvas->AddComponent<Adaptive>();

  auto* title = Element(scene, canvas, "Title", {0.5f, 0.5f}, {0, 240}, {900, 160})->AddComponent<tw::UiText>();
  tw::TextStyle style;
  style.fontSize = 120;
  style.align = tw::TextAlign::Center;
  style.color = tw::Color::White();
  title->SetStyle(style);
  title->SetText("Tidewater");

  tw::GameObject* bar = Element(scene, canvas, "Bar", {0.5f, 0.5f}, {0, -300}, {760, 48});
  auto* back = bar->AddComponent<tw::UiImage>();
  back->SetSprite("ProgressBack");
  back->SetSliced(true);
  auto* fill = Element(scene, bar, "Fill", {0.5f, 0.5f}, {}, {760, 48})->AddComponent<tw::UiImage>();
  fill->SetSprite("ProgressFill");
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  fill->SetFillAmount(0);
  auto* label = Element(scene, canvas, "Label", {0.5f, 0.5f}, {0, -380}, {760, 60})->AddComponent<tw::UiText>();
  style.fontSize = 40;
  label->SetStyle(style);
  // The loading screen comes before the settings are read: it shows the language they will show.
  tw::Localization::Instance().SetCurrentLanguage(SettingManager::StartLanguage());
  label->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Loading");

  scene.CreateObject("Loading")->AddComponent<LoadingManager>()->progress = fill;
}

// The boat crossing between the two islands: the islander aboard the boat on the open sea, the
// main island ahead, and the loading line at the foot of the screen.
void BuildGuideLoading(tw::Scene& scene, const IslandLayout& mainIsland, const ModelKit& kit) {
  const BuiltCrossing crossing = BuildCrossing(scene, mainIsland, kit);
  tw::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<tw::Canvas>();
  tw::GameObject* bgObject = Element(scene, canvas, "Bg", {0.5f, 0}, {0, 110}, {1080, 120});
  auto* bg = bgObject->AddComponent<tw::UiImage>();
  bg->SetColor({0, 0, 0, 0.3f});
  auto* label = Element(scene, bgObject, "Label", {0.5f, 0.5f}, {}, {900, 80})->AddComponent<tw::UiText>();
  tw::TextStyle style;
  style.fontSize = 44;
  style.align = tw::TextAlign::Center;
  style.color = tw::Color::White();
  label->SetStyle(style);
  label->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Loading");

  auto* loading = scene.CreateObject("Loading")->AddComponent<LoadingManager2>();
  loading->bg = bg;
  loading->boat = crossing.boat;
  loading->man = crossing.gangway;
  loading->man2 = crossing.pennant;
  loading->boatTarget = crossing.boatTarget;
}

// The icon of a good as it flies: in the world, a small canvas that faces the camera; on the
// screen, an interface element. Both show their good on their icon child.
std::unique_ptr<tw::GameObject> ResourceToken(bool inWorld) {
  auto token = tw::GameObject::CreateDetached(inWorld ? "Resource" : "UiResource");
  token->AddComponent<tw::RectTransform>()->SetSizeDelta({120, 120});
  if (inWorld) {
    auto* canvas = token->AddComponent<tw::Canvas>();
    canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
    canvas->SetWorldSize({120, 120});
    canvas->SetWorldScale(0.006f);
    canvas->SetSortOrder(5);
  }
  tw::GameObject* icon = token->CreateChild(GameManager::kTokenIcon);
  icon->AddComponent<tw::RectTransform>()->SetStretch();
  icon->AddComponent<tw::UiImage>()->SetRaycastTarget(false);
  return token;
}

// The walkable map over the island's grounds: land wherever a ground's tile lies, blocked where
// something solid stands (an unbought ground's volume, a building, the coast walls).
void AddIslandNav(tw::GameObject& holder, const IslandLayout& layout) {
  if (layout.grounds.empty()) return;
  tw::Vector2 min{layout.grounds[0].place.x, layout.grounds[0].place.y};
  tw::Vector2 max = min;
  for (const IslandGround& g : layout.grounds) {
    min.x = std::min(min.x, g.place.x - g.size.x / 2);
    min.y = std::min(min.y, g.place.y - g.size.y / 2);
    max.x = std::max(max.x, g.place.x + g.size.x / 2);
    max.y = std::max(max.y, g.place.y + g.size.y / 2);
  }
  auto* nav = holder.AddComponent<IslandNav>();
  nav->min = {min.x - 1, min.y - 1};
  nav->max = {max.x + 1, max.y + 1};
  nav->surface = layout.surface;
  nav->isLand = [land = std::make_shared<const IslandLayout>(layout)](tw::Vector2 p) {
    return land->GroundAt(p) != nullptr;
  };
}

/// Starts its object's sound once the scene runs.
class PlayOnStart : public tw::Component {
 protected:
  void Start() override {
    if (auto* source = GetComponent<tw::AudioSource>()) source->Play();
  }
};

}  // namespace

GameWorld::GameWorld(tw::Engine& engine, const tw::AssetSource& assets) {
  const std::string& root = assets.Root();
  DesignerAssets::SetSource(assets);
  if (!atlas_.LoadFolder(assets, "sprites")) {
    tw::Log::Warning("Sprites not found under ", root, "; using plain colours");
  }
  if (!clips_.LoadFolder(assets, "sounds")) tw::Log::Warning("Sounds not found under ", root, "; playing silence");
  if (!tw::Localization::Instance().LoadFolder(assets, "l10n")) tw::Log::Warning("Texts not found under ", root);
  kit_ = ModelKit::Load(assets);
  // The islands are read once and checked before any scene is built: without them there is no
  // game to play, so the caller is told rather than shown an empty sea.
  for (const auto& [scene, file] : {std::pair{"Game", "main.json"}, std::pair{"FirstGame", "first_game.json"}}) {
    const std::string path = std::string("island/") + file;
    std::optional<IslandLayout> layout = LoadIslandLayout(assets, path);
    if (!layout) {
      error_ = "the island " + path + " under " + root + " cannot be used (see the log)";
      return;
    }
    layouts_.emplace(scene, std::move(*layout));
  }
  engine.System<tw::UiSystem>().SetSpriteAtlas(&atlas_);

  engine.Scenes().Register(kBootScene, BuildBoot);
  engine.Scenes().Register("Game", [this](tw::Scene& scene) { BuildIsland(scene, layouts_.at("Game")); });
  engine.Scenes().Register("FirstGame", [this](tw::Scene& scene) { BuildIsland(scene, layouts_.at("FirstGame")); });
  engine.Scenes().Register("GuideLoading",
                           [this](tw::Scene& scene) { BuildGuideLoading(scene, layouts_.at("Game"), kit_); });
}

void GameWorld::BuildIsland(tw::Scene& scene, const IslandLayout& layout) {
  BuiltIsland built = tidewater::BuildIsland(scene, layout, kit_);
  tw::GameObject* managers = scene.CreateObject("Managers");
  // The interface manager comes first so the HUD's builders can hand it their elements; it
  // wakes with the others when the scene starts.
  auto* ui = managers->AddComponent<UiManager>();
  const Hud hud = BuildHud(scene, *ui);

  // The view: the rendering camera is driven by the live virtual camera with the highest
  // priority; the follow view of the island sits at 10, between the special views' 9 and 11.
  built.camera->AddComponent<tw::CameraBrain>();
  built.camera->AddComponent<OccluderFader>();
  tw::GameObject* followView = scene.CreateObject("FollowCamera");
  followView->GetTransform().SetPosition(built.camera->GetTransform().Position());
  followView->GetTransform().SetRotation(built.camera->GetTransform().Rotation());
  auto* follow = followView->AddComponent<tw::VirtualCamera>();
  follow->SetCameraPriority(10);
  follow->SetFieldOfView(built.camera->GetComponent<tw::Camera>()->FieldOfView());
  tw::GameObject* avatar = BuildAvatar(scene, kit_, built.spawnPoint);
  if (layout.hasLanding) {
    Player* player = avatar->GetComponent<Player>();
    player->landingFrom = {layout.landingFrom.x, layout.surface, layout.landingFrom.y};
    player->landingTo = {layout.landingTo.x, layout.surface, layout.landingTo.y};
    player->ashore = built.spawnPoint;
  }
  follow->SetFollow(avatar);
  follow->SetFollowOffset(built.camera->GetTransform().Position() - avatar->GetTransform().Position());
  follow->SetFollowDamping(0.25f);
  BuildJoystick(scene, hud.canvas);

  auto* cameras = managers->AddComponent<CameraManager>();
  cameras->mainCamera = built.camera;
  cameras->main = built.camera->GetComponent<tw::Camera>();
  cameras->player = avatar;
  // The high view the video panel's close-up hands back through, seen as the follow camera sees.
  tw::GameObject* topView = scene.CreateObject("TopCamera");
  topView->GetTransform().SetRotation(tw::Quaternion::LookRotation(-Config::TopCameraOffset));
  cameras->topCamera = topView->AddComponent<tw::VirtualCamera>();
  cameras->topCamera->SetCameraPriority(CameraManager::kShownPriority);
  cameras->topCamera->SetFieldOfView(follow->FieldOfView());
  topView->SetActive(false);
  // The surface screen points are cast onto during a sale: a wide flat box over the island.
  tw::GameObject* uiCheck = scene.CreateObject("UiCheck");
  if (const int layer = CameraManager::UiCheckLayer(); layer >= 0) uiCheck->SetLayer(layer);
  uiCheck->GetTransform().SetPosition({0, 1.5f, 0});
  uiCheck->AddComponent<tw::BoxCollider>(tw::Vector3{200, 0.1f, 200});
  uiCheck->SetActive(false);
  const SettingsPanel settings = BuildSettingsPanel(scene, hud.canvas);
  ui->settingDialog = settings.root;
  BuildHudDialogs(scene, *ui);
  if (ui->factoryDialog) {
    BuildCanneryDialog(scene, *ui->factoryDialog, [] {
      if (UiManager* manager = UiManager::Instance()) manager->QuitFactory();
      if (Player* player = Player::Instance()) player->QuitFactory();
    });
  }
  BuildCanneries(scene, *built.groundContent, kit_);
  // One picture for every piece and every item until each has its own.
  auto* sprites = managers->AddComponent<SpritesManager>();
  sprites->illustrationSprites.assign(15, "FurnitureBox");
  sprites->lostPropertySprites.assign(5, "Briefcase");
  auto* game = managers->AddComponent<GameManager>();
  game->content = scene.CreateObject("Content");
  game->uiCheck = uiCheck;
  game->resourcePrefab = game->AdoptTemplate(ResourceToken(/*inWorld=*/true));
  game->uiResourcePrefab = game->AdoptTemplate(ResourceToken(/*inWorld=*/false));
  managers->AddComponent<ObserverManager>();
  managers->AddComponent<NotificationManager>();
  auto* data = managers->AddComponent<DataManager>();
  data->groundContent = built.groundContent;
  data->poolsContent = built.poolsContent;
  managers->AddComponent<PoolManager>()->poolContent = built.poolsContent;
  // The cast effects and the sea fish stay with the game manager as templates; the avatar and
  // the sea-fish manager take them from there.
  Player* player = avatar->GetComponent<Player>();
  if (built.fryEffect) player->fryEffect = game->AdoptTemplate(std::move(built.fryEffect));
  if (built.feedEffect) player->feedEffect = game->AdoptTemplate(std::move(built.feedEffect));
  if (built.webEffect) player->webEffect = game->AdoptTemplate(std::move(built.webEffect));
  if (!built.fishTemplates.empty()) {
    tw::GameObject* sea = scene.CreateObject("SeaFish", built.root);
    sea->SetActive(false);
    auto* shoals = sea->AddComponent<FishManager>();
    for (auto& fish : built.fishTemplates) {
      auto* swimmer = fish->AddComponent<Fish>();
      swimmer->radius = 6;  // far enough that each fish swims a while before it turns
      swimmer->normalSpeed = 1.2f;
      shoals->fishTemplates.push_back(game->AdoptTemplate(std::move(fish)));
    }
    sea->SetActive(true);
  }
  AddIslandNav(*managers, layout);
  BuildTourism(scene, kit_, built.groundContent, managers, *game);
  // Lost property: the items tourists lose and the entrance a lost one is led back to.
  if (EventManager* events = managers->GetComponent<EventManager>()) BuildSceneEvents(scene, *events, built.spawnPoint);
  if (ui->sceneEventRemindDialog) ui->sceneEventRemindDialog->AddComponent<SceneEventRemindDialog>();

  const BagList bagList = BuildBagList(scene, ui->ui->FindChild(UiManager::kLeftContent));
  ui->bagContent = bagList.bagContent;
  ui->bagListChange = bagList.bagListChange;
  auto* bag = managers->AddComponent<BagManager>();
  bag->goldTarget = hud.goldIcon;
  bag->bagContent = bagList.bagContent;
  const DialoguePanel dialogue = BuildDialoguePanel(scene, hud.canvas);
  auto* guide = managers->AddComponent<GuideManager>();
  guide->dialoguePanel = dialogue.root;
  guide->dialogueContent = dialogue.content;
  guide->messageText = dialogue.message;
  guide->npc = dialogue.npc;
  guide->player = dialogue.player;
  guide->nextText = dialogue.next;
  guide->npcImage = {"Sailor", "TouristPortrait"};
  managers->AddComponent<AllAdsManager>();
  managers->AddComponent<AdsManager>();
  auto* settingManager = managers->AddComponent<SettingManager>();
  settingManager->ivMusic = settings.music;
  settingManager->ivSound = settings.sound;
  settingManager->ivVibration = settings.vibration;
  settingManager->tvQuality = settings.quality;

  tw::GameObject* sounds = scene.CreateObject("Audio");
  auto* audio = sounds->AddComponent<AudioManager>();
  auto source = [&](const char* name, const char* clip) {
    auto* s = sounds->CreateChild(name)->AddComponent<tw::AudioSource>();
    s->SetClip(clips_.Get(clip));
    return s;
  };
  audio->bgSource = source("Music", "tune");
  audio->bgSource->SetLoop(true);
  audio->bgSource->SetVolume(0.5f);
  audio->clickAudio = source("Click", "click");
  audio->treeAudio = source("Tree", "tree_shake");
  audio->spreadAudio = source("Spread", "spread");
  audio->knockAudio = source("Knock", "knock");
  audio->unlockGroundAudio = source("Unlock", "unlock");
  audio->openWarehouseAudio = source("Warehouse", "open_warehouse");
  audio->getCoinAudio = sounds->CreateChild("Coins");
  audio->getCoinClip = clips_.Get("coin");
  audio->getResourceAudio = sounds->CreateChild("Goods");
  audio->getResourceClip = clips_.Get("get_resource");
  audio->dropAudio = sounds->CreateChild("Drops");
  audio->dropClip = clips_.Get("drop");
  audio->upgradeAudio = sounds->CreateChild("Upgrades");
  audio->upgradeClip = clips_.Get("upgrade");
  audio->audio = sounds->CreateChild("Effects");
  // Only the main island has warehouses; the first landing's island must not stamp the clock.
  if (scene.Name() == "Game") {
    BuildWarehouses(scene, {kit_, built.groundContent, managers, hud.canvas, *ui, *cameras, clips_.Get("propeller"),
                            follow->FieldOfView()});
  }
  // Reasons to come back each day: the daily tasks, the sign-in and the two mini-games.
  BuildDailyRewards(scene, *ui, managers);
  BuildMiniGames(scene, kit_, built.groundContent, hud.canvas, managers, *ui, *cameras);

  // The house, its furniture boxes and book, the map and the animals of the main island.
  sprites->illustrationSprites.clear();
  for (int i = 0; i < 15; ++i) sprites->illustrationSprites.push_back("Furniture_" + std::to_string(i));
  sprites->illustrationMaskSprites.assign(15, "FurnitureMask");
  if (scene.Name() == "Game") {
    BuildHouse(scene, {kit_, built.groundContent, managers, hud.canvas, *ui, *cameras, follow->FieldOfView()});
  }
  BuildMap(scene, *built.groundContent, *managers, *ui, *cameras);
  BuildAnimals(scene, *built.groundContent, kit_, {clips_.Get("chick"), clips_.Get("cow")}, layout.townsfolk);
  audio->audioData.data = {
      {AudiosType::CLICK, clips_.Get("click"), 0.8f},           {AudiosType::TYPING, clips_.Get("typing"), 0.5f},
      {AudiosType::UNLOCK, clips_.Get("unlock"), 0.8f},         {AudiosType::GET_MONEY, clips_.Get("coin"), 0.3f},
      {AudiosType::GET_REWARD, clips_.Get("get_reward"), 0.8f}, {AudiosType::LEVEL_UP, clips_.Get("level_up"), 0.8f},
      {AudiosType::SPEED_UP, clips_.Get("speed_up"), 0.8f},     {AudiosType::BUILD, clips_.Get("build"), 0.8f},
      {AudiosType::ItemDrop, clips_.Get("drop"), 0.5f},
  };

  // Timed events on the HUD, and the stand-in ad network's video over everything.
  sprites->eventsSprites = {"GoldCoin", "Arrow", "Remind"};
  auto* events = managers->GetComponent<EventManager>();
  if (!events) {
    events = managers->AddComponent<EventManager>();
    events->grounds = built.groundContent;
  }
  if (ui->eventDialog) BuildEventViews(*hud.canvas, *ui->eventDialog, *events);
  if (ui->goldFishDialog) BuildGoldFishDialog(*ui->goldFishDialog);
  if (ui->videoPanel) BuildVideoHarvestPanel(*ui->videoPanel);
  BuildAdVideoPanel(*hud.canvas);
}

}  // namespace tidewater
