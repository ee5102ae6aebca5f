/*
 * Wires up the two mini-games in one pass over a built island. BuildMiniGames finds fields and
 * trees by object name among the grounds' resources and hands each to its set-up helper, which
 * adds the components, the trigger and a ring turned by one shared camera rotation. It then adds
 * the held hammer, the close-ups and the panels, and leaves the cameras and panels in `cameras`
 * and `ui`. Gophers, hammers, close-ups and panels all start inactive. ModelKit::Build may rename
 * its target, so the gopher, its effect and the held hammer have their names set again after it.
 */
#include "world/mini_games_builder.h"

#include <string>

#include "foundation/config.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/procedural_clips.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_system.h"
#include "platform/math/quaternion.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/fruit_tree_game.h"
#include "world/gopher_game.h"
#include "world/ground.h"
#include "world/model_kit.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Hammers made for each field: inactive children with an Animator each, sharing one controller.
constexpr int kHammers = 3;

// A ring over a mini-game, facing the island's camera: a round back and `icon` filling round it.
tw::UiImage* Ring(tw::Scene& scene, tw::GameObject* parent, float height, const char* icon, tw::Quaternion facing,
                  tw::Canvas** canvasOut) {
  // The canvas is 140 units wide at a scale of 0.01, so it spans 1.4 units in the world. The
  // caller gets the fill as the result and the canvas through `canvasOut`, which must not be null.
  tw::GameObject* o = scene.CreateObject("Canvas", parent);
  o->GetTransform().SetLocalPosition({0, height, 0});
  o->AddComponent<tw::RectTransform>()->SetSizeDelta({140, 140});
  auto* canvas = o->AddComponent<tw::Canvas>();
  canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
  canvas->SetWorldSize({140, 140});
  canvas->SetWorldScale(0.01f);
  canvas->SetSortOrder(2);
  // A world rotation, unlike the local position above: a field or tree that is itself turned must
  // not turn its ring away from the camera.
  o->GetTransform().SetRotation(facing);
  *canvasOut = canvas;
  auto* back = Element(scene, o, UiManager::kProgressBg, {0.5f, 0.5f}, {}, {130, 130})->AddComponent<tw::UiImage>();
  back->SetSprite("ButtonRound");
  // A child of the back, so it is drawn over it; 90 units inside 130 leave 20 of the back showing
  // all round.
  auto* fill = Element(scene, &back->GetGameObject(), UiManager::kProgress, {0.5f, 0.5f}, {}, {90, 90})
                   ->AddComponent<tw::UiImage>();
  fill->SetSprite(icon);
  fill->SetFillMethod(tw::FillMethod::Radial360);
  fill->SetFillAmount(1);
  return fill;
}

// A close-up placed at `offset` from its game, looking at the game's spot plus `aim`.
tw::VirtualCamera* CloseUp(tw::Scene& scene, const char* name, tw::Vector3 offset, tw::Vector3 aim = {}) {
  tw::GameObject* view = scene.CreateObject(name);
  // Both vectors start at the game's spot, so their difference is the line of sight: an offset of
  // {0, 5, -6} with an aim of {0, 0, -1} gives {0, -5, 5}, 45 degrees down. Only the direction is
  // set here, not the position. The offset must differ from the aim, or there is no direction to
  // look in.
  view->GetTransform().SetRotation(tw::Quaternion::LookRotation(aim - offset));
  auto* camera = view->AddComponent<tw::VirtualCamera>();
  camera->SetCameraPriority(CameraManager::kShownPriority);
  camera->SetFieldOfView(40);
  // The priority is the shown one from the start, so being inactive is what keeps this camera from
  // claiming the view.
  view->SetActive(false);
  return camera;
}

// A mini-game's panel: a clear full-screen layer that takes the touches, the timer bar at the top
// ("Top/ProgressBg/Progress") and the title under it.
tw::GameObject* GamePanel(tw::Scene& scene, tw::GameObject* canvas, const char* name, const char* title) {
  tw::GameObject* root = scene.CreateObject(name, canvas);
  root->AddComponent<tw::RectTransform>()->SetStretch();
  auto* layer = root->AddComponent<tw::UiImage>();
  // Invisible through its alpha of 0, yet still a raycast target, so touches anywhere on the panel
  // land on the root. The bar's two images opt out below for the same reason.
  layer->SetColor(tw::Color(0, 0, 0, 0));
  layer->SetRaycastTarget(true);
  tw::GameObject* top = Element(scene, root, UiManager::kTop, {0.5f, 1}, {0, -160}, {800, 120});
  auto* back =
      Element(scene, top, UiManager::kProgressBg, {0.5f, 0.5f}, {0, 0}, {760, 48})->AddComponent<tw::UiImage>();
  back->SetSprite("ProgressBack");
  back->SetSliced(true);
  // As large as the back, so a full bar covers it; anchored at the left, it uncovers the back from
  // the right as the amount falls from 1.
  auto* fill = Element(scene, &back->GetGameObject(), UiManager::kProgress, {0.5f, 0.5f}, {}, {760, 48})
                   ->AddComponent<tw::UiImage>();
  fill->SetSprite("ProgressFill");
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  fill->SetFillAmount(1);
  fill->SetRaycastTarget(false);
  back->SetRaycastTarget(false);
  tw::UiText* label = AddText(Element(scene, root, "Title", {0.5f, 1}, {0, -250}, {900, 80}), 52, tw::Color::White(),
                              tw::TextAlign::Center, false);
  // `title` is a term for LocalizedText, not the words to show.
  label->GetGameObject().AddComponent<LocalizedText>()->SetTerm(title);
  root->SetActive(false);
  return root;
}

void SetUpGopherField(tw::Scene& scene, const ModelKit& kit, tw::GameObject* field, tw::Quaternion facing) {
  auto* controller = field->AddComponent<GopherGameController>();
  // Ring also fills in the controller's canvas through its last argument.
  controller->progress = Ring(scene, field, 2.2f, "Gopher", facing, &controller->canvas);
  // Two units high and centred at 1, the box reaches from the field's own level up to 2.
  auto* trigger = field->AddComponent<tw::BoxCollider>(
      tw::Vector3{GopherGameController::kTriggerSize, 2, GopherGameController::kTriggerSize}, tw::Vector3{0, 1, 0});
  trigger->SetIsTrigger(true);
  field->SetTag("Gopher");
  for (int i = 0; i < field->ChildCount(); ++i) {
    tw::GameObject* hole = field->Child(i);
    // The ring's canvas is a child of the field by now too; the name test passes over it and
    // anything else that is not a hole.
    if (hole->Name() != GopherGameController::kHole) continue;
    tw::GameObject* gopher = scene.CreateObject("GopherMole", hole);
    kit.Build(scene, gopher, "gopher");
    // Build gives its target the kind's object name when the data has one, so the name is set
    // after it.
    gopher->SetName("Gopher");
    // The sphere's top is at -0.6 + 0.4 = -0.2, so all of it lies below the gopher's pivot and it
    // moves with the gopher.
    auto* body = gopher->AddComponent<tw::SphereCollider>(0.4f, tw::Vector3{0, -0.6f, 0});
    body->SetIsTrigger(true);
    auto* g = gopher->AddComponent<Gopher>();
    g->field = controller;
    // The size before the push is this hole's index: the first hole gets 0. Holes and gophers are
    // pushed together below, so `holes[i]` and `gophers[i]` belong to each other; keep the two
    // pushes in step.
    g->hole = static_cast<int>(controller->holes.size());
    tw::GameObject* effect = scene.CreateObject(Gopher::kEffect, gopher);
    effect->GetTransform().SetLocalPosition({0, 0.35f, 0});
    kit.Build(scene, effect, "strikeStars");
    effect->SetName(Gopher::kEffect);
    effect->SetActive(false);
    gopher->SetActive(false);
    controller->holes.push_back(hole);
    controller->gophers.push_back(g);
  }
  // The dust a hammer throws up where it lands; its grains have seeds of their own.
  tw::GameObject* dust = scene.CreateObject("StrikeDust", field);
  dust->GetTransform().SetLocalEulerAngles({-90, 0, 0});  // the cone's +z points up
  controller->dust = dust->AddComponent<tw::ParticleSystem>();
  tw::ParticleSettings& p = controller->dust->Settings();
  // With no loop, no play on enable and a rate of 0, the dust gives off nothing by itself; grains
  // come only when something asks for them, and no more than 28 live at once.
  p.loop = false;
  p.playOnEnable = false;
  p.emissionRate = 0;
  p.seed = 1;
  p.startLifetime = {0.35f, 0.6f};
  p.startSpeed = {1.2f, 2.6f};
  p.startSize = {0.3f, 0.55f};
  // Paler than the dirt it rises from, so the puff reads against the field.
  p.startColor = tw::MinMaxColor{tw::Color{0.96f, 0.9f, 0.78f, 0.95f}, tw::Color{0.85f, 0.76f, 0.6f, 0.85f}};
  p.gravity = 0.6f;
  p.shape.type = tw::ParticleShape::Cone;
  p.shape.angle = 70;
  p.shape.radius = 0.35f;
  p.maxParticles = 28;
  p.material = "#f2e6cc";
  auto strike = std::make_shared<tw::AnimatorController>();
  strike->AddState("Hammer", tw::ProceduralClips::HammerStrike());
  for (int i = 0; i < kHammers; ++i) {
    tw::GameObject* hammer = scene.CreateObject("HammerSwing", field);
    kit.Build(scene, hammer, "hammer");
    // The controller holds the one strike state and is shared; an Animator of its own lets each
    // hammer be at a different point of the swing.
    hammer->AddComponent<tw::Animator>()->SetController(strike);
    controller->hammers.push_back(hammer->AddComponent<Hammer>());
    hammer->SetActive(false);
  }
}

// `number` starts at 1 and goes into the object's name. The trigger is 4.4 units square and
// reaches from the tree's foot up to 2.
void SetUpFruitTree(tw::Scene& scene, tw::GameObject* tree, int number, tw::Quaternion facing) {
  tree->SetName("FruitTree_" + std::to_string(number));
  auto* fruitTree = tree->AddComponent<FruitTree>();
  fruitTree->ivProgress = Ring(scene, tree, 3.0f, "Apple", facing, &fruitTree->canvas);
  auto* trigger = tree->AddComponent<tw::BoxCollider>(tw::Vector3{4.4f, 2, 4.4f}, tw::Vector3{0, 1, 0});
  trigger->SetIsTrigger(true);
  tree->SetTag("FruitTree");
}

}  // namespace

// A null `groundContent`, main camera, daily task dialog or behavior content is passed over, each
// by its own check. `managers` must not be null.
void BuildMiniGames(tw::Scene& scene, const ModelKit& kit, tw::GameObject* groundContent, tw::GameObject* canvas,
                    tw::GameObject* managers, UiManager& ui, CameraManager& cameras) {
  int trees = 0;
  // Read once, so every ring gets the rotation the main camera has at this moment.
  const tw::Quaternion facing =
      cameras.mainCamera ? cameras.mainCamera->GetTransform().Rotation() : tw::Quaternion::Identity();
  for (int g = 0; groundContent && g < groundContent->ChildCount(); ++g) {
    tw::GameObject* resources = groundContent->Child(g)->FindChild(Ground::kResources);
    for (int i = 0; resources && i < resources->ChildCount(); ++i) {
      tw::GameObject* thing = resources->Child(i);
      if (thing->Name() == "GopherField") SetUpGopherField(scene, kit, thing, facing);
      // The count goes up only when a tree is found and runs on across grounds: two trees on the
      // first ground and one on the next become FruitTree_1, FruitTree_2 and FruitTree_3. The new
      // name no longer matches this test.
      if (thing->Name() == "FruitTree") SetUpFruitTree(scene, thing, ++trees, facing);
    }
  }
  // The hammer the islander holds through a gopher game.
  for (int i = 0; i < scene.RootCount(); ++i) {
    // Only root objects are looked at, so a Player deeper in the scene gets no hammer.
    if (!scene.Root(i)->GetComponent<Player>()) continue;
    tw::GameObject* held = scene.CreateObject(GopherGameManager::kHeldHammer, scene.Root(i));
    held->GetTransform().SetLocalPosition({0.38f, 0.75f, 0.25f});
    held->GetTransform().SetLocalRotation(tw::Quaternion::Euler(60, 0, 0));
    held->GetTransform().SetLocalScale(tw::Vector3{0.6f, 0.6f, 0.6f});
    kit.Build(scene, held, "hammer");
    held->SetName(GopherGameManager::kHeldHammer);
    held->SetActive(false);
  }
  // Aimed a little short of the field, so the islander swinging the hammer stays in the picture
  // above the banner.
  cameras.gopherCamera = CloseUp(scene, "GopherCamera", Config::GopherCameraOffset, {0, 0, -1.0f});
  cameras.fruitTreeCamera = CloseUp(scene, "FruitTreeCamera", Config::FruitTreeCameraOffset);

  // Under the dialogs, which open over a game only when something goes wrong.
  const int below = ui.dailyTaskDialog ? ui.dailyTaskDialog->SiblingIndex() : -1;
  ui.gopherPanel = GamePanel(scene, canvas, "GopherPanel", "Gopher_Title");
  ui.gopherPanel->AddComponent<GopherTapLayer>();
  // Below the title, which sits at -250 from the top edge.
  tw::GameObject* count = Element(scene, ui.gopherPanel, UiManager::kNumBg, {0.5f, 1}, {0, -340}, {260, 100});
  auto* countBack = count->AddComponent<tw::UiImage>();
  countBack->SetSprite("PanelDark");
  countBack->SetSliced(true);
  countBack->SetRaycastTarget(false);
  AddText(Element(scene, count, UiManager::kNum, {0.5f, 0.5f}, {30, 0}, {160, 90}), 56, tw::Color::White(),
          tw::TextAlign::Center, false)
      ->SetText("x0");
  auto* gopherIcon = Element(scene, count, "Icon", {0.5f, 0.5f}, {-80, 0}, {80, 80})->AddComponent<tw::UiImage>();
  gopherIcon->SetSprite("Gopher");
  gopherIcon->SetRaycastTarget(false);
  ui.shakeFruitTreePanel = GamePanel(scene, canvas, "ShakeFruitTreePanel", "FruitTree_Title");
  auto* shake = ui.shakeFruitTreePanel->AddComponent<ShakeFruitTree>();
  // The knob to rub, low on the screen where a thumb rests; the whole panel takes the rub.
  constexpr float kRing = 300;
  constexpr float kKnob = 130;
  tw::GameObject* ring =
      Element(scene, ui.shakeFruitTreePanel, ShakeFruitTree::kRing, {0.5f, 0}, {0, 430}, {kRing, kRing});
  auto* ringImage = ring->AddComponent<tw::UiImage>();
  ringImage->SetSprite("ButtonRound");
  ringImage->SetColor(tw::Color(1, 1, 1, 0.55f));
  ringImage->SetRaycastTarget(false);
  // A child of the ring, so its position is measured from the ring's middle, where it starts.
  shake->point = Element(scene, ring, ShakeFruitTree::kPoint, {0.5f, 0.5f}, {}, {kKnob, kKnob});
  auto* knobImage = shake->point->AddComponent<tw::UiImage>();
  knobImage->SetSprite("ButtonRoundYellow");
  knobImage->SetRaycastTarget(false);
  // How far the knob's middle may go: (300 - 130) / 2 = 85. There its edge, 65 further out, just
  // meets the ring's edge at 150.
  shake->maxRadius = (kRing - kKnob) * 0.5f;
  if (below >= 0) {
    // Both go in at the dialog's old place and push it up. With the dialog at 5, the gopher panel
    // takes 5 and the dialog 6; then the fruit tree panel takes 5, the gopher panel 6 and the
    // dialog 7. Without a dialog `below` is -1 and the panels stay where they were created.
    ui.gopherPanel->SetSiblingIndex(below);
    ui.shakeFruitTreePanel->SetSiblingIndex(below);
  }
  // The HUD's play and video buttons of both games are bound afresh each time they are shown.
  for (const char* group : {UiManager::kFruitTreeBtnContent, UiManager::kGopherBtnContent}) {
    tw::GameObject* buttons = ui.behaviorContent ? ui.behaviorContent->FindChild(group) : nullptr;
    for (int i = 0; buttons && i < buttons->ChildCount(); ++i) {
      // A button already there is kept, so no object ends up with two.
      if (!buttons->Child(i)->GetComponent<tw::Button>()) buttons->Child(i)->AddComponent<tw::Button>();
    }
  }
  // The managers come last, when `ui` and `cameras` already hold the panels and close-ups of both
  // games.
  managers->AddComponent<GopherGameManager>();
  managers->AddComponent<ShakeFruitTreeManager>();
}

}  // namespace tidewater
