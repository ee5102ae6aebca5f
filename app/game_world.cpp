/*
 * Builds the game's scenes in code and gives the driver two handles on the running one. The
 * constructor loads sprites, sounds and texts and registers four scene builders by name. Both
 * island scenes go through BuildIsland, which makes the land first, then the HUD, the view and the
 * avatar, and then the managers, linked by hand to the objects made so far. HoldJoystick moves the
 * knob that BuildJoystick made, and StateMembers reads the managers back as JSON text. The scenes
 * use the atlas and the clips held here, so the GameWorld must outlive them.
 */
#include "app/game_world.h"

#include <cmath>
#include <sstream>

#include "app/bag_list.h"
#include "app/demo_hud.h"
#include "app/demo_island.h"
#include "app/dialogue_panel.h"
#include "app/island_builder.h"
#include "app/settings_panel.h"
#include "app/ui_builder.h"
#include "economy/bag_manager.h"
#include "foundation/adaptive.h"
#include "foundation/data_manager.h"
#include "foundation/game_manager.h"
#include "foundation/loading_manager.h"
#include "foundation/loading_manager2.h"
#include "foundation/notification_manager.h"
#include "foundation/observer_manager.h"
#include "foundation/sprites_manager.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/procedural_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "services/all_ads_manager.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "services/setting_manager.h"
#include "world/fish_manager.h"
#include "world/gesture_controller.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/island_nav.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater::app {
namespace {

// The first screen: title, progress bar and label. The loading manager gets the bar's fill and
// nothing else, so it is the only part it is given to change.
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
  // Same size as the back and centred on it. The bar grows by the fill amount from the left, not
  // by a change of width, so the rounded sprite isn't squeezed.
  auto* fill = Element(scene, bar, "Fill", {0.5f, 0.5f}, {}, {760, 48})->AddComponent<tw::UiImage>();
  fill->SetSprite("ProgressFill");
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  fill->SetFillAmount(0);
  auto* label = Element(scene, canvas, "Label", {0.5f, 0.5f}, {0, -380}, {760, 60})->AddComponent<tw::UiText>();
  // The style is reused from the title: only the size changes, while centring and white carry
  // over.
  style.fontSize = 40;
  label->SetStyle(style);
  // Works because the constructor loads the texts before it registers any scene.
  label->SetText(tw::Localization::Instance().Get("Loading"));

  scene.CreateObject("Loading")->AddComponent<LoadingManager>()->progress = fill;
}

// The boat crossing between the two islands: the sailor on the quay, the boat, the sailor waving
// on arrival, over a sea-blue screen.
void BuildGuideLoading(tw::Scene& scene) {
  auto* camera = scene.CreateObject("Main Camera")->AddComponent<tw::Camera>();
  camera->GetGameObject().SetTag("MainCamera");
  camera->SetBackgroundColor(tw::Color::FromBytes(0x2E, 0x9C, 0xD8));

  tw::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<tw::Canvas>();
  // Made first, so it lies behind the boat and the sailors. At 4000 high it still covers screens
  // much taller than the 1920 of the reference.
  tw::GameObject* bgObject = Element(scene, canvas, "Bg", {0.5f, 0.5f}, {}, {1080, 4000});
  auto* bg = bgObject->AddComponent<tw::UiImage>();
  bg->SetColor(tw::Color::FromBytes(0x3F, 0xB4, 0xE6));
  // Boat and first sailor start at the same x of -300; the second sailor waits at 300, which
  // leaves a crossing of 600 units.
  tw::GameObject* boat = Element(scene, canvas, "Boat", {0.5f, 0.5f}, {-300, -40}, {384, 288});
  boat->AddComponent<tw::UiImage>()->SetSprite("Boat");
  tw::GameObject* man = Element(scene, canvas, "Man", {0.5f, 0.5f}, {-300, 40}, {128, 160});
  man->AddComponent<tw::UiImage>()->SetSprite("Sailor");
  tw::GameObject* man2 = Element(scene, canvas, "Man2", {0.5f, 0.5f}, {300, 140}, {128, 160});
  man2->AddComponent<tw::UiImage>()->SetSprite("Sailor");

  auto* loading = scene.CreateObject("Loading")->AddComponent<LoadingManager2>();
  loading->bg = bg;
  loading->boat = boat;
  loading->man = man;
  loading->man2 = man2;
}

// The icon of a good as it flies: in the world, a small canvas that faces the camera; on the
// screen, an interface element. Both show their good on the child "Icon".
std::unique_ptr<tw::GameObject> ResourceToken(bool inWorld) {
  // Detached: the token belongs to no scene, and the caller owns it until GameManager adopts it as
  // a template.
  auto token = tw::GameObject::CreateDetached(inWorld ? "Resource" : "UiResource");
  token->AddComponent<tw::RectTransform>()->SetSizeDelta({120, 120});
  if (inWorld) {
    auto* canvas = token->AddComponent<tw::Canvas>();
    canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
    canvas->SetWorldSize({120, 120});
    // 120 canvas units at this scale are 0.72 units of the world.
    canvas->SetWorldScale(0.006f);
    canvas->SetSortOrder(5);
  }
  tw::GameObject* icon = token->CreateChild("Icon");
  icon->AddComponent<tw::RectTransform>()->SetStretch();
  // An icon in flight must not catch the taps meant for what lies under it.
  icon->AddComponent<tw::UiImage>()->SetRaycastTarget(false);
  return token;
}

// The islander's moves: idle, walking and casting (whose clip raises "Sprinkle" as the net leaves
// the hand); casting wins over walking.
std::shared_ptr<tw::AnimatorController> AvatarController() {
  auto controller = std::make_shared<tw::AnimatorController>();
  controller->AddBool("Move").AddBool("Sprinkle").AddBool("Shake").AddInt("ShakeId").AddBool("Gopher");
  controller->AddState("Idle", tw::ProceduralClips::Idle());
  controller->AddState("Walk", tw::ProceduralClips::Walk());
  controller->AddState("Cast", tw::ProceduralClips::Cast());
  controller->SetDefaultState("Idle");
  // The Sprinkle condition keeps Idle from starting a walk in the moment a cast is due.
  controller->AddTransition("Idle", "Walk").When("Move", true).When("Sprinkle", false).CrossFade(0.1f);
  controller->AddTransition("Walk", "Idle").When("Move", false).CrossFade(0.15f);
  // Reachable from any state, so a cast cuts into a walk without a transition of its own from
  // Walk.
  controller->AddAnyStateTransition("Cast").When("Sprinkle", true).CrossFade(0.1f);
  // Cast goes back to Idle even if the islander is moving. With Move still true, Idle then leads
  // on to Walk, so a cast during a walk runs Walk, Cast, Idle, Walk.
  controller->AddTransition("Cast", "Idle").When("Sprinkle", false).CrossFade(0.15f);
  return controller;
}

// What the islander carries besides its body: the probe's origin at the hips, the raft it stands
// on over water, the spot casts leave from, the panel above its head and the ship of the first
// landing (both hidden until needed).
void AddAvatarProps(tw::Scene& scene, tw::GameObject* avatar, const tw::Palette& palette) {
  tw::GameObject* ray = scene.CreateObject("Ray", avatar);
  ray->GetTransform().SetLocalPosition({0, 1.0f, 0});
  tw::GameObject* raft = scene.CreateObject("Raft", avatar);
  // The logs lie 0.24 apart, twice their radius of 0.12, so they touch and make a raft 0.96 wide.
  // The turn of 90 degrees about x lays the upright cylinders flat along z.
  for (float x : {-0.36f, -0.12f, 0.12f, 0.36f}) {
    demo::AddPart(scene, raft, "Log", tw::MeshShape::Cylinder(0.12f, 1.2f, 6), palette.Get("wood"), {x, -0.05f, 0},
                  {90, 0, 0});
  }
  raft->SetActive(false);
  tw::GameObject* effect = scene.CreateObject("Effect", avatar);
  effect->GetTransform().SetLocalPosition({0, 1.3f, 0.5f});
  tw::GameObject* panel = scene.CreateObject("Canvas", avatar);
  panel->GetTransform().SetLocalPosition({0, 2.3f, 0});
  panel->AddComponent<tw::RectTransform>()->SetSizeDelta({400, 300});
  auto* canvas = panel->AddComponent<tw::Canvas>();
  canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
  canvas->SetWorldSize({400, 300});
  // 400 by 300 canvas units become 2.4 by 1.8 in the world.
  canvas->SetWorldScale(0.006f);
  tw::GameObject* ship = scene.CreateObject("Ship", avatar);
  demo::AddPart(scene, ship, "Hull", tw::MeshShape::Box({1.6f, 0.6f, 3.4f}), palette.Get("woodDark"), {0, -0.3f, 0});
  demo::AddPart(scene, ship, "Deck", tw::MeshShape::Box({1.4f, 0.1f, 3.0f}), palette.Get("wood"), {0, 0.02f, 0});
  demo::AddPart(scene, ship, "Mast", tw::MeshShape::Cylinder(0.07f, 2.4f, 6), palette.Get("woodDark"), {0, 0, 0.4f});
  demo::AddPart(scene, ship, "Sail", tw::MeshShape::Box({1.2f, 1.4f, 0.05f}), tw::Color::White(), {0, 1.3f, 0.45f});
  ship->SetActive(false);
}

// The islander: a low-poly figure on a capsule that the joystick walks about; the island's
// coast walls and its unbought grounds keep it on the land.
tw::GameObject* BuildAvatar(tw::Scene& scene, const tw::Palette& palette, tw::Vector3 spawn) {
  tw::GameObject* avatar = scene.CreateObject("Player");
  avatar->SetTag("Player");
  avatar->GetTransform().SetPosition(spawn);
  // The centre sits at half the height of 1.2, so the capsule stands on the object's origin and
  // `spawn` is where the feet go.
  avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
  avatar->AddComponent<tw::CharacterMover>();
  avatar->AddComponent<Player>();
  // The rig the ready-made clips move: six parts, each pivoting at its joint, limbs hanging down.
  tw::GameObject* model = scene.CreateObject("Mode", avatar);
  // A joint is an empty object at the pivot. The visible mesh hangs below it as a child, so
  // turning the joint swings the limb about its upper end.
  auto joint = [&](const char* name, tw::Vector3 at) {
    tw::GameObject* g = scene.CreateObject(name, model);
    g->GetTransform().SetLocalPosition(at);
    return g;
  };
  auto mesh = [&](tw::GameObject* parent, const tw::MeshShape& shape, tw::Color color, tw::Vector3 at) {
    tw::GameObject* g = scene.CreateObject("Mesh", parent);
    g->GetTransform().SetLocalPosition(at);
    auto* renderer = g->AddComponent<tw::MeshRenderer>();
    renderer->SetShape(shape);
    renderer->SetColor(color);
  };
  const tw::Color overalls = tw::Color::FromBytes(0x2F, 0x7F, 0xD8);
  const tw::Color trousers = tw::Color::FromBytes(0x2B, 0x3A, 0x67);
  const tw::Color skin = tw::Color::FromBytes(0xF6, 0xC7, 0x9B);
  // The mesh is lowered by the leg's own length of 0.4 from a joint 0.4 above the ground, so the
  // foot reaches the origin. The arms do the same with 0.42.
  mesh(joint("LegL", {-0.11f, 0.4f, 0}), tw::MeshShape::Box({0.16f, 0.4f, 0.18f}), trousers, {0, -0.4f, 0});
  mesh(joint("LegR", {0.11f, 0.4f, 0}), tw::MeshShape::Box({0.16f, 0.4f, 0.18f}), trousers, {0, -0.4f, 0});
  mesh(joint("Body", {0, 0.4f, 0}), tw::MeshShape::Capsule(0.24f, 0.62f, 8), overalls, {0, -0.02f, 0});
  tw::GameObject* head = joint("Head", {0, 0.98f, 0});
  mesh(head, tw::MeshShape::Sphere(0.2f, 8, 6), skin, {0, 0.0f, 0});
  mesh(head, tw::MeshShape::Cylinder(0.22f, 0.08f, 8), tw::Color::White(), {0, 0.36f, 0});
  mesh(head, tw::MeshShape::Box({0.06f, 0.06f, 0.08f}), tw::Color::FromBytes(0xE8, 0xA8, 0x80), {0, 0.18f, 0.19f});
  mesh(joint("ArmL", {-0.3f, 0.88f, 0}), tw::MeshShape::Capsule(0.07f, 0.42f, 6), overalls, {0, -0.42f, 0});
  mesh(joint("ArmR", {0.3f, 0.88f, 0}), tw::MeshShape::Capsule(0.07f, 0.42f, 6), overalls, {0, -0.42f, 0});
  // The animator sits on the model and not on the avatar, so the clips move the parts while the
  // mover alone moves the islander.
  model->AddComponent<tw::Animator>()->SetController(AvatarController());
  model->AddComponent<PlayerModeStates>();
  AddAvatarProps(scene, avatar, palette);

  return avatar;
}

// The floating joystick: a touch area under the whole HUD, the base and its knob.
void BuildJoystick(tw::Scene& scene, tw::GameObject* canvas) {
  tw::GameObject* area = scene.CreateObject("TouchArea", canvas);
  area->SetSiblingIndex(0);  // under everything else, so the HUD's buttons still get their taps
  area->AddComponent<tw::RectTransform>()->SetStretch();
  // Invisible but still a target for touches: an image is what makes the empty area catch them.
  // This one keeps its raycasts, unlike the base and the knob.
  area->AddComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
  tw::GameObject* base = Element(scene, area, "Gesture", {0.5f, 0}, {0, 420}, {260, 260});
  base->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
  base->GetComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0.45f));
  // Touches have to fall through to the area, which handles the whole gesture; so too for the knob
  // below.
  base->GetComponent<tw::UiImage>()->SetRaycastTarget(false);
  // Starts unseen. The opacity group covers the children as well, so the knob is hidden along with
  // the base.
  base->AddComponent<tw::OpacityGroup>()->SetAlpha(0);
  // A child of the base, so its local position is the offset from the base's centre. HoldJoystick
  // relies on this.
  tw::GameObject* core = Element(scene, base, "Core", {0.5f, 0.5f}, {}, {120, 120});
  core->AddComponent<tw::UiImage>()->SetSprite("ButtonRoundYellow");
  core->GetComponent<tw::UiImage>()->SetRaycastTarget(false);
  auto* knob = core->AddComponent<GestureController>();
  // The component that takes the touches is linked to both halves: the knob it drags and the base
  // it belongs to.
  auto* touch = area->AddComponent<GestureBaseController>();
  touch->drag = knob;
  touch->gesture = base;
}

// The walkable map over the island's grounds: land wherever a ground's tile lies, blocked where
// something solid stands (an unbought ground's volume, a building, the coast walls).
void AddIslandNav(tw::GameObject& holder, const IslandLayout& layout) {
  // The bounds start from the first ground, so an empty layout has to leave here; it gets no map.
  if (layout.grounds.empty()) return;
  tw::Vector2 min{layout.grounds[0].place.x, layout.grounds[0].place.y};
  tw::Vector2 max = min;
  // The first ground is visited again, since only its centre was taken above. A ground at x 10
  // that is 4 wide spans 8 to 12, and with the margin below the map runs from 7 to 13.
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
  // The function lives on with the nav component after the caller's layout is gone, so it holds
  // its own copy. The shared pointer lets copies of the function share that one layout.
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

GameWorld::GameWorld(tw::Engine& engine) {
  const std::string assets = TIDEWATER_ASSET_DIR;
  // Missing files end in a warning and not in a failure, here and for the sounds and texts below,
  // so the driver can run without the assets.
  if (!atlas_.LoadDirectory(assets + "/sprites")) {
    tw::Log::Warning("Sprites not found under ", assets, "; using plain colours");
  }
  if (!clips_.LoadDirectory(assets + "/sounds")) {
    tw::Log::Warning("Sounds not found under ", assets, "; playing silence");
  }
  if (!tw::Localization::Instance().LoadDirectory(assets + "/l10n")) tw::Log::Warning("Texts not found under ", assets);
  // The system is handed the address of the member, not a copy, so the atlas must stay where it is
  // as long as the interface draws.
  engine.System<tw::UiSystem>().SetSpriteAtlas(&atlas_);

  engine.Scenes().Register(kBootScene, BuildBoot);
  // The lambdas keep `this`, because BuildIsland takes its clips from the member. Boot and
  // GuideLoading need nothing from the object and are plain functions.
  engine.Scenes().Register("Game", [this](tw::Scene& scene) { BuildIsland(scene, "main.json"); });
  engine.Scenes().Register("FirstGame", [this](tw::Scene& scene) { BuildIsland(scene, "first_game.json"); });
  engine.Scenes().Register("GuideLoading", BuildGuideLoading);
}

// Both paths, the island from the file and the toy one, end in the same `island` and `spawn`, and
// the rest of the scene is built from those. The order matters: the HUD must exist before its
// parts are looked up by path, and the avatar before the camera can measure its distance.
void GameWorld::BuildIsland(tw::Scene& scene, const std::string& layoutFile) {
  // A missing or broken island file has been logged by the loader; the toy island keeps the game
  // playable rather than leaving an empty sea.
  const std::optional<IslandLayout> layout =
      LoadIslandLayout(std::string(TIDEWATER_ASSET_DIR) + "/island/" + layoutFile);
  // Stays at its defaults on the toy path, which is why the effects and the fish are tested before
  // they are used below.
  BuiltIsland built;
  demo::Island island;
  tw::Vector3 spawn{0.8f, 0.35f, 0.2f};
  if (layout) {
    // The qualifier is needed: inside this member function the bare name would find
    // GameWorld::BuildIsland and hide the one of the namespace.
    built = app::BuildIsland(scene, *layout);
    // The avatar is coloured from this palette. The toy island brings its own, so only this path
    // has to load it.
    island.palette = demo::LoadPalette();
    island.camera = built.camera;
    island.root = built.root;
    spawn = built.spawnPoint;
  } else {
    island = demo::BuildIsland(scene);
  }
  demo::DemoHud hud = demo::BuildDemoHud(scene);

  // The view: the rendering camera is driven by the live virtual camera with the highest
  // priority; the follow view of the island sits at 10, between the special views' 9 and 11.
  island.camera->AddComponent<tw::CameraBrain>();
  // Begins with the rendering camera's place, turn and field of view, so the first frame under the
  // brain shows the same picture and doesn't jump.
  tw::GameObject* followView = scene.CreateObject("FollowCamera");
  followView->GetTransform().SetPosition(island.camera->GetTransform().Position());
  followView->GetTransform().SetRotation(island.camera->GetTransform().Rotation());
  auto* follow = followView->AddComponent<tw::VirtualCamera>();
  follow->SetCameraPriority(10);
  follow->SetFieldOfView(island.camera->GetComponent<tw::Camera>()->FieldOfView());
  tw::GameObject* avatar = BuildAvatar(scene, island.palette, spawn);
  follow->SetFollow(avatar);
  // The distance at the start becomes the one to keep. With the toy spawn (0.8, 0.35, 0.2) and a
  // camera at (0.8, 10.35, -9.8) it would be (0, 10, -10). It has to be taken while both still
  // stand where they were placed.
  follow->SetFollowOffset(island.camera->GetTransform().Position() - avatar->GetTransform().Position());
  follow->SetFollowDamping(0.25f);
  BuildJoystick(scene, scene.Find("Canvas"));

  tw::GameObject* managers = scene.CreateObject("Managers");
  auto* cameras = managers->AddComponent<CameraManager>();
  cameras->mainCamera = island.camera;
  cameras->main = island.camera->GetComponent<tw::Camera>();
  // The surface screen points are cast onto during a sale: a wide flat box over the island.
  tw::GameObject* uiCheck = scene.CreateObject("UiCheck");
  // A negative number means there is no such layer; the box then stays on its default one.
  if (const int layer = CameraManager::UiCheckLayer(); layer >= 0) uiCheck->SetLayer(layer);
  uiCheck->GetTransform().SetPosition({0, 1.5f, 0});
  uiCheck->AddComponent<tw::BoxCollider>(tw::Vector3{200, 0.1f, 200});
  // Off until a sale needs it, so the box doesn't get in the way of other casts and contacts.
  uiCheck->SetActive(false);
  auto* ui = managers->AddComponent<UiManager>();
  // The interface manager gets its objects by these links. A dialog added to the HUD also needs
  // its line here.
  ui->ui = hud.ui;
  ui->plot = hud.plot;
  ui->unlockProgressImage = hud.unlockFill;
  ui->unlockProgressText = hud.unlockLabel;
  ui->uiContent = hud.uiContent;
  const SettingsPanel settings = BuildSettingsPanel(scene, scene.Find("Canvas"));
  ui->settingDialog = settings.root;
  // Must come before the links below: they copy pointers out of `hud`, and copied any earlier they
  // would miss the dialogs.
  demo::BuildDemoDialogs(scene, hud);
  ui->behaviorContent = hud.behaviorContent;
  ui->sceneEventRemind = hud.sceneEventRemind;
  ui->videoPanel = hud.videoPanel;
  ui->mapPanel = hud.mapPanel;
  ui->blackPanel = hud.blackPanel;
  ui->dailyTaskDialog = hud.dailyTaskDialog;
  ui->signInDialog = hud.signInDialog;
  ui->warehouseDialog = hud.warehouseDialog;
  ui->factoryDialog = hud.factoryDialog;
  ui->furnitureDialog = hud.furnitureDialog;
  ui->eventDialog = hud.eventDialog;
  ui->sceneEventRemindDialog = hud.sceneEventRemindDialog;
  ui->goldFishDialog = hud.goldFishDialog;
  ui->furnitureUnlockDialog = hud.furnitureUnlockDialog;
  ui->getLostPropertyDialog = hud.getLostPropertyDialog;
  ui->temporaryUi = {hud.ui};
  // One picture for every piece and every item until each has its own.
  auto* sprites = managers->AddComponent<SpritesManager>();
  // The lists have a fixed length, so a new piece or a new lost item needs a longer one. The 5
  // agrees with the kinds of lost property in SceneEventType.
  sprites->illustrationSprites.assign(15, "FurnitureBox");
  sprites->lostPropertySprites.assign(5, "Briefcase");
  if (tw::GameObject* gear = scene.Find("Canvas/Ui/Settings")) {
    // Asks for the manager at the moment of the click and does not capture `ui`, so the button
    // never holds a pointer to a manager that is gone.
    gear->AddComponent<tw::Button>()->OnClick().Add([] {
      if (UiManager* manager = UiManager::Instance()) manager->ShowSettingDialog();
    });
  }
  auto* game = managers->AddComponent<GameManager>();
  game->content = scene.CreateObject("Content");
  game->uiCheck = uiCheck;
  // The game manager takes over the detached token and hands back a plain pointer to it. The
  // fields kept here and below own nothing.
  game->resourcePrefab = game->AdoptTemplate(ResourceToken(/*inWorld=*/true));
  game->uiResourcePrefab = game->AdoptTemplate(ResourceToken(/*inWorld=*/false));
  managers->AddComponent<ObserverManager>();
  managers->AddComponent<NotificationManager>();
  auto* data = managers->AddComponent<DataManager>();
  // StateMembers and the driver's house report walk the children of this object. The ponds' holder
  // goes to the data manager and, below, to the pool manager: the same object both times.
  data->groundContent = built.groundContent;
  data->poolsContent = built.poolsContent;
  managers->AddComponent<PoolManager>()->poolContent = built.poolsContent;
  // The cast effects and the sea fish stay with the game manager as templates; the avatar and
  // the sea-fish manager take them from there.
  Player* player = avatar->GetComponent<Player>();
  // The move empties `built.fryEffect`; from here on the template lives as long as the game
  // manager, and the player only points to it.
  if (built.fryEffect) player->fryEffect = game->AdoptTemplate(std::move(built.fryEffect));
  if (built.feedEffect) player->feedEffect = game->AdoptTemplate(std::move(built.feedEffect));
  if (built.webEffect) player->webEffect = game->AdoptTemplate(std::move(built.webEffect));
  if (!built.fishTemplates.empty()) {
    tw::GameObject* sea = scene.CreateObject("SeaFish", island.root);
    // Kept off while the templates are added and switched on after the last, so the fish manager
    // doesn't start with an empty or half-filled list.
    sea->SetActive(false);
    auto* shoals = sea->AddComponent<FishManager>();
    for (auto& fish : built.fishTemplates) {
      // The component is set up before the template is handed over. Moving the unique_ptr changes
      // the owner and not the address, so the object itself stays put.
      auto* swimmer = fish->AddComponent<Fish>();
      swimmer->radius = 6;  // far enough that each fish swims a while before it turns
      swimmer->normalSpeed = 1.2f;
      shoals->fishTemplates.push_back(game->AdoptTemplate(std::move(fish)));
    }
    sea->SetActive(true);
  }
  // The map is made from the layout's grounds, so the toy island has none.
  if (layout) AddIslandNav(*managers, *layout);

  // Hangs the list under the HUD's left column, which BuildDemoHud has to have made by now. The
  // interface and the bag manager are then given the same content object.
  const BagList bagList = BuildBagList(scene, scene.Find("Canvas/Ui/LeftContent"));
  ui->bagContent = bagList.bagContent;
  ui->bagListChange = bagList.bagListChange;
  auto* bag = managers->AddComponent<BagManager>();
  bag->goldTarget = hud.goldIcon;
  bag->bagContent = bagList.bagContent;
  // Added to the canvas after the HUD, so the conversation lies over it.
  const DialoguePanel dialogue = BuildDialoguePanel(scene, scene.Find("Canvas"));
  auto* guide = managers->AddComponent<GuideManager>();
  guide->dialoguePanel = dialogue.root;
  guide->messageText = dialogue.message;
  guide->openingSceneDialogue = {{0, DialogueType::RichMan}, {1, DialogueType::RichMan}};
  managers->AddComponent<AllAdsManager>();
  auto* settingManager = managers->AddComponent<SettingManager>();
  // The panel was built further up, before this manager existed; here its three images are linked
  // to the component that looks after the settings.
  settingManager->ivMusic = settings.music;
  settingManager->ivSound = settings.sound;
  settingManager->ivVibration = settings.vibration;

  tw::GameObject* sounds = scene.CreateObject("Audio");
  auto* audio = sounds->AddComponent<AudioManager>();
  // Gives each sound a child object with its own source, so one can play without cutting off
  // another.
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
  // No source is made here, unlike above: the manager gets an empty holder and the clip to play on
  // it. The goods, the drops and the upgrades are set up in the same way.
  audio->getCoinAudio = sounds->CreateChild("Coins");
  audio->getCoinClip = clips_.Get("coin");
  audio->getResourceAudio = sounds->CreateChild("Goods");
  audio->getResourceClip = clips_.Get("get_resource");
  audio->dropAudio = sounds->CreateChild("Drops");
  audio->dropClip = clips_.Get("drop");
  audio->upgradeAudio = sounds->CreateChild("Upgrades");
  audio->upgradeClip = clips_.Get("upgrade");
  audio->audio = sounds->CreateChild("Effects");
  // Looked up by type. Some clips, such as "click" and "unlock", serve both here and in a source
  // above, while "typing" and "level_up" appear only in this table.
  audio->audioData.data = {
      {AudiosType::CLICK, clips_.Get("click"), 0.8f},      {AudiosType::TYPING, clips_.Get("typing"), 0.5f},
      {AudiosType::UNLOCK, clips_.Get("unlock"), 0.8f},    {AudiosType::GET_MONEY, clips_.Get("coin"), 0.3f},
      {AudiosType::GET_REWARD, clips_.Get("get_reward"), 0.8f}, {AudiosType::LEVEL_UP, clips_.Get("level_up"), 0.8f},
      {AudiosType::SPEED_UP, clips_.Get("speed_up"), 0.8f}, {AudiosType::BUILD, clips_.Get("build"), 0.8f},
      {AudiosType::ItemDrop, clips_.Get("drop"), 0.5f},
  };
}

// Puts the knob where a finger would have dragged it, so the game reads the driver's input like a
// real touch. The knob stays there until the next call, and (0, 0) lets go. Returns false in a
// scene without a joystick.
bool GameWorld::HoldJoystick(float x, float y) {
  GestureController* knob = GestureController::Instance();
  if (!knob) return false;
  if (x == 0 && y == 0) {
    knob->downType = DownType::Up;
    knob->GetTransform().SetLocalPosition(tw::Vector3::Zero());
    return true;
  }
  knob->downType = DownType::Move;
  const float length = std::hypot(x, y);
  // Inside the unit circle the push is in proportion: (0.5, 0) gives half the radius. Beyond it
  // the length is cut to the radius and the direction kept: (1, 1) has length 1.414, so each axis
  // gets about 0.707 of the radius.
  const float scale = length > 1 ? knob->MaxRadius() / length : knob->MaxRadius();
  knob->GetTransform().SetLocalPosition({x * scale, y * scale, 0});
  return true;
}

// Returns the members without the enclosing braces, for the caller to set into an object of its
// own. Commas are placed by hand: "dialogue" and "player" end with one because "gold" always
// follows, and the optional sections after the bag begin with one.
std::string GameWorld::StateMembers() {
  std::ostringstream s;
  const BagManager* bag = BagManager::Instance();
  // Without a bag manager the result is an empty text, not an empty object, so a caller that adds
  // a comma has to check for it.
  if (!bag) return {};
  const GuideManager* guide = GuideManager::Instance();
  s << "\"dialogue\":" << (guide && guide->IsShowing() ? "true" : "false") << ",";
  if (const Player* player = Player::Instance()) {
    const tw::Vector3 p = player->GetTransform().Position();
    // The stream's default of six significant digits applies: 12.34567 is written as 12.3457.
    s << "\"player\":[" << p.x << "," << p.y << "," << p.z << "],";
  }
  s << "\"gold\":" << bag->GoldCoinNum() << ",\"plots\":" << bag->PlotNum() << ",\"bag\":{";
  bool first = true;
  for (const ResourcesData& row : bag->GetBagData().resourcesData) {
    // Goods the player has none of are left out, so a missing name means zero.
    if (row.num == 0) continue;
    s << (first ? "" : ",") << "\"" << ResourceTypeName(row.type) << "\":" << row.num;
    first = false;
  }
  s << "}";
  // Grounds on offer or bought, as [state, gold still needed]; hidden ones are left out.
  if (const DataManager* data = DataManager::Instance(); data && data->groundContent) {
    s << ",\"grounds\":{";
    first = true;
    for (int i = 0; i < data->groundContent->ChildCount(); ++i) {
      const auto* ground = data->groundContent->Child(i)->GetComponent<Ground>();
      if (!ground || ground->Type() == GroundType::NotShow) continue;
      // A ground with id 3, state 1 and 250 gold still to pay reads "3":[1,250]. The state is the
      // enum's number, so reordering GroundType changes this output.
      s << (first ? "" : ",") << "\"" << ground->Id() << "\":[" << static_cast<int>(ground->Type()) << ","
        << ground->RequiredCost() << "]";
      // Set only after a ground was written. Clearing it for skipped children too would leave a
      // comma before the first entry.
      first = false;
    }
    s << "}";
  }
  // Ponds as [state, open grounds].
  if (const PoolManager* pools = PoolManager::Instance(); pools && pools->PoolContent()) {
    s << ",\"ponds\":{";
    first = true;
    for (int i = 0; i < pools->PoolContent()->ChildCount(); ++i) {
      const auto* pond = pools->PoolContent()->Child(i)->GetComponent<WholeFishPondController>();
      // Children of the holder that aren't ponds are passed over without touching `first`.
      if (!pond) continue;
      s << (first ? "" : ",") << "\"" << pond->Id() << "\":[" << static_cast<int>(pond->States()) << ","
        << pond->PoolGroundNum() << "]";
      first = false;
    }
    s << "}";
  }
  return s.str();
}

}  // namespace tidewater::app
