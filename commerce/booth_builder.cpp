/*
 * Builds the tourism part of the island in code: the booth, the berths beside the wharf, and the
 * templates for cans, emojis, tourists and boats. BuildTourism drives it all. It finds the booth
 * and the wharf by name in the ground content, fills them with child objects, then adds their
 * controllers and hands them the pieces they use. Many children take their names from constants of
 * the controller, tourist and boat classes, so a rename has to go through those constants.
 * Templates sit under one inactive holder, and the tourist template must exist before the boats
 * that point to it.
 */
#include "commerce/booth_builder.h"

#include <string>

#include "commerce/booth_controller.h"
#include "commerce/tourist.h"
#include "commerce/tourist_boat.h"
#include "commerce/tourist_wharf_controller.h"
#include "meta/event_manager.h"
#include "meta/ui_builder.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/avatar_builder.h"
#include "world/game_manager.h"
#include "world/model_kit.h"
#include "world/world_panel.h"

namespace tidewater {
namespace {

using tw::GameObject;
using tw::Vector2;
using tw::Vector3;

// The booth's counter (its solid body) and the customers' side in front of it (-z).
constexpr Vector3 kCounterSize{2.6f, 2.0f, 1.2f};
// The counter covers z -0.9 to 0.3 and the shelf z 0.75 to 1.45, which leaves a 0.45 gap between
// them. The trigger covers z -2.7 to -0.7, so it reaches 0.2 into the counter's front and leaves
// no dead strip there, and kManAt lies inside it. Move one of these and check the others.
constexpr Vector3 kCounterCentre{0, 1.0f, -0.3f};
constexpr Vector3 kShelfSize{2.6f, 2.0f, 0.7f};
constexpr Vector3 kShelfCentre{0, 1.0f, 1.1f};
constexpr Vector3 kTriggerSize{3.0f, 2.0f, 2.0f};
constexpr Vector3 kTriggerCentre{0, 1.0f, -1.7f};
constexpr Vector3 kManAt{0, 0, -2.2f};
// Both counts fill whole rows in BuildBoatTemplate: 6 seats in rows of 2 make 3 rows, 12 seats in
// rows of 3 make 4.
constexpr int kSmallSeats = 6;
constexpr int kBigSeats = 12;

// The position is local to the parent, so whatever is built this way moves and turns with its
// booth, wharf or boat.
GameObject* Child(tw::Scene& scene, GameObject* parent, const char* name, Vector3 at = {}) {
  GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(at);
  return o;
}

// Depth first, the root itself included, and the first match wins, so a second object of the same
// name further on is not reached. A null root gives null, which lets BuildTourism pass on a
// missing ground content.
GameObject* FindDeep(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (int i = 0; i < root->ChildCount(); ++i) {
    if (GameObject* found = FindDeep(root->Child(i), name)) return found;
  }
  return nullptr;
}

// The canvas is turned to the main camera's rotation once, as it is built, and keeps its own
// rotation when there is no main camera. Only canvases made with panel true also get a WorldPanel.
GameObject* WorldCanvas(tw::Scene& scene, GameObject* parent, const char* name, Vector3 at, Vector2 size, bool panel,
                        float scale = 0.01f) {
  GameObject* o = Child(scene, parent, name);
  AddWorldCanvas(*o, size, scale, 3);
  // Placed once it is a canvas: its rect takes over the object's place and would drop it at the
  // parent's origin (the boards on the counter, a tourist's ring at its feet).
  o->GetTransform().SetLocalPosition(at);
  if (panel) o->AddComponent<WorldPanel>();
  if (const tw::Camera* camera = tw::Camera::Main()) o->GetTransform().SetRotation(camera->GetTransform().Rotation());
  return o;
}

// Raycasts are off, so these icons do not take a pointer hit from whatever lies behind them.
tw::UiImage* Image(tw::Scene& scene, GameObject* parent, const char* name, Vector2 at, Vector2 size,
                   const char* sprite) {
  GameObject* o = Element(scene, parent, name, {0.5f, 0.5f}, at, size);
  auto* image = o->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

// Text does not wrap, so a string wider than the size stays on one line; pick the size and font
// for the longest text expected.
tw::UiText* Label(tw::Scene& scene, GameObject* parent, const char* name, Vector2 at, Vector2 size, float fontSize,
                  tw::Color colour = tw::Color::White()) {
  GameObject* o = Element(scene, parent, name, {0.5f, 0.5f}, at, size);
  return AddText(o, fontSize, colour, tw::TextAlign::Center, /*wrap=*/false);
}

// A board of five rows: each an "Icon" and a "Text".
GameObject* Board(tw::Scene& scene, GameObject* dialog, const char* name, Vector2 at) {
  GameObject* board = Element(scene, dialog, name, {0.5f, 0.5f}, at, {230, 560});
  auto* back = board->AddComponent<tw::UiImage>();
  back->SetSprite("PanelDark");
  back->SetSliced(true);
  for (int i = 0; i < 5; ++i) {
    // Rows hang from the board's top edge: row 0 at -60, row 1 at -160, row 4 at -460. Each is 90
    // high on a pitch of 100, which leaves 10 between neighbours.
    GameObject* row =
        Element(scene, board, ("Row" + std::to_string(i)).c_str(), {0.5f, 1}, {0, -60.0f - 100 * i}, {210, 90});
    Image(scene, row, BoothController::kRowIcon, {-55, 0}, {80, 80}, "ClownfishCab");
    Label(scene, row, BoothController::kRowText, {45, 0}, {110, 80}, 44);
  }
  return board;
}

// Adds colliders, boards, badge and marker to a booth object that already stands in the scene, and
// the controller last, when all the children exist.
void BuildBooth(tw::Scene& scene, GameObject* booth) {
  booth->AddComponent<tw::BoxCollider>(kCounterSize, kCounterCentre);
  booth->AddComponent<tw::BoxCollider>(kShelfSize, kShelfCentre);
  auto* trigger = booth->AddComponent<tw::BoxCollider>(kTriggerSize, kTriggerCentre);
  trigger->SetIsTrigger(true);
  Child(scene, booth, BoothController::kMan, kManAt);
  Child(scene, booth, BoothController::kTarget, {0, 1.1f, 0.9f});

  GameObject* canvas = WorldCanvas(scene, booth, BoothController::kCanvas, {0, 4.6f, 0.6f}, {600, 700}, true, 0.0055f);
  GameObject* dialog = Element(scene, canvas, BoothController::kDialog, {0.5f, 0.5f}, {0, 0}, {600, 700});
  // The dialog starts at zero scale rather than inactive, so it cannot be seen until something
  // scales it up, yet its objects stay active.
  dialog->GetTransform().SetLocalScale(Vector3::Zero());
  // The two boards are 230 wide with their centres 260 apart, which leaves 30 between them.
  GameObject* storage = Board(scene, dialog, "Storage", {-130, -40});
  GameObject* prices = Board(scene, dialog, "Price", {130, -40});
  GameObject* gold = Element(scene, dialog, "Gold", {0.5f, 0.5f}, {-130, 290}, {230, 90});
  gold->AddComponent<tw::UiImage>()->SetSprite("Panel");
  Image(scene, gold, "Coin", {-70, 0}, {70, 70}, "GoldCoin");
  tw::UiText* goldText = Label(scene, gold, "Text", {35, 0}, {140, 80}, 44, kInk);
  GameObject* worth = Element(scene, dialog, "Worth", {0.5f, 0.5f}, {130, 290}, {230, 90});
  worth->AddComponent<tw::UiImage>()->SetSprite("Panel");
  Image(scene, worth, "Coin", {-70, 0}, {70, 70}, "ClownfishCab");
  tw::UiText* worthText = Label(scene, worth, "Text", {35, 0}, {140, 80}, 44, kInk);

  // The badge over the booth while gold waits, and the floating change markers.
  GameObject* badgeCanvas = WorldCanvas(scene, booth, "Badge", {-1.9f, 2.4f, -0.6f}, {200, 200}, true);
  GameObject* badge = Element(scene, badgeCanvas, "GoldMessage", {0.5f, 0.5f}, {}, {150, 150});
  badge->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
  Image(scene, badge, "Icon", {0, 0}, {100, 100}, "GoldCoin");
  // Only the badge is hidden. The "Change" object below is its sibling on the same canvas, not its
  // child, so markers placed there do not depend on the badge being shown.
  badge->SetActive(false);
  GameObject* change = Element(scene, badgeCanvas, "Change", {0.5f, 0.5f}, {0, 40}, {10, 10});

  // This is the pattern for the change markers, handed over as changePrefab and kept inactive
  // itself. Its icon and text use the same child names as a board's row, so both can be looked up
  // in the same way.
  GameObject* marker = Element(scene, booth, "ChangeMarker", {0.5f, 0.5f}, {}, {220, 90});
  marker->AddComponent<tw::OpacityGroup>();
  Image(scene, marker, BoothController::kRowIcon, {-55, 0}, {80, 80}, "ClownfishCab");
  Label(scene, marker, BoothController::kRowText, {45, 0}, {120, 80}, 48);
  marker->SetActive(false);

  // The fields are filled after AddComponent returns, so code that runs while the component is
  // being added does not have them yet.
  auto* controller = booth->AddComponent<BoothController>();
  controller->storageContent = storage;
  controller->priceContent = prices;
  controller->priceText = goldText;
  controller->storagePriceText = worthText;
  controller->goldMessage = badge;
  controller->changeContent = change;
  controller->changePrefab = marker;
}

// Makes the one tourist that both boat templates refer to. The Tourist component goes on last,
// after the figure, agent, canvas, trigger and particles it sits beside.
GameObject* BuildTouristTemplate(tw::Scene& scene, GameObject* holder) {
  GameObject* o = Child(scene, holder, "Tourist");
  BuildFigure(scene, o, Tourist::kMode, IslanderLook());
  auto* agent = o->AddComponent<tw::PathAgent>();
  agent->SetMaxSpeed(3.5f);
  agent->SetEndReachedDistance(0.2f);
  GameObject* canvas = WorldCanvas(scene, o, Tourist::kCanvas, {0, 1.9f, 0}, {460, 300}, true, 0.008f);
  GameObject* ringBack = Element(scene, canvas, Tourist::kProgressBg, {0.5f, 0.5f}, {0, 0}, {110, 110});
  ringBack->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
  auto* ring = Element(scene, ringBack, Tourist::kProgress, {0.5f, 0.5f}, {}, {110, 110})->AddComponent<tw::UiImage>();
  ring->SetSprite("ButtonRoundYellow");
  // The yellow ring is a radial fill that starts at the top. At amount 0 nothing of it shows, and
  // 0.25 would show a quarter turn over the round back.
  ring->SetFillMethod(tw::FillMethod::Radial360);
  ring->SetFillOrigin(tw::FillOrigin::Top);
  ring->SetFillAmount(0);
  Image(scene, ringBack, "Icon", {0, 0}, {70, 70}, "ClownfishCab");
  // A small bubble, so neighbours' bubbles and the booth's boards stay readable in a crowd.
  GameObject* bubble = Element(scene, canvas, Tourist::kDialogueBg, {0.5f, 0.5f}, {0, 90}, {330, 54});
  auto* bubbleBack = bubble->AddComponent<tw::UiImage>();
  bubbleBack->SetSprite("Panel");
  bubbleBack->SetSliced(true);
  Label(scene, bubble, Tourist::kDialogue, {0, 0}, {316, 46}, 18, kInk);
  Element(scene, canvas, Tourist::kEmoji, {0.5f, 0.5f}, {0, 40}, {10, 10});
  GameObject* sign = Element(scene, canvas, Tourist::kSign, {0.5f, 0.5f}, {0, 60}, {80, 80});
  sign->AddComponent<tw::UiImage>()->SetSprite("Remind");
  GameObject* check = Child(scene, o, Tourist::kCheck, {0, 0.8f, 0});
  check->AddComponent<tw::SphereCollider>(1.0f)->SetIsTrigger(true);
  GameObject* fx = Child(scene, o, Tourist::kEffect, {0, 1.4f, 0});
  auto* ps = fx->AddComponent<tw::ParticleSystem>();
  tw::ParticleSettings& p = ps->Settings();
  // With no loop and no play on enable, the effect waits until it is played. One play emits for
  // 0.3 s at 40 a second, about 12 particles.
  p.loop = false;
  p.playOnEnable = false;
  p.duration = 0.3f;
  p.emissionRate = 40;
  p.startLifetime = {0.5f, 0.8f};
  p.startSpeed = {1.5f, 2.5f};
  p.startSize = {0.12f, 0.2f};
  p.startColor = tw::Color::FromBytes(0xFF, 0xC6, 0x40);
  p.gravity = 1.0f;
  p.material = "spray";
  o->AddComponent<Tourist>();
  return o;
}

// The big and small boats differ only in name, model and seat layout. The seats are empty objects
// under the content object, numbered from the bow backwards.
GameObject* BuildBoatTemplate(tw::Scene& scene, const ModelKit& kit, GameObject* holder, bool big,
                              GameObject* tourist) {
  GameObject* o = Child(scene, holder, big ? "BigBoat" : "Boat");
  GameObject* model = Child(scene, o, "Model");
  kit.Build(scene, model, big ? "bigTouristBoat" : "touristBoat");
  GameObject* content = Child(scene, o, TouristBoat::kContent);
  const int seats = big ? kBigSeats : kSmallSeats;
  const int perRow = big ? 3 : 2;
  const float pitch = big ? 0.8f : 0.6f;
  const float front = big ? 2.2f : 1.0f;
  for (int i = 0; i < seats; ++i) {
    const int row = i / perRow;
    // Centres each row on the boat's middle line; dividing by 2.0f keeps the half for rows of two.
    // Small boat, seat 3: row 1, column 1, x = (1 - 0.5) * 0.6 = 0.3, z = 1.0 - 1 = 0. Big boat,
    // seat 4: row 1, column 1, x = 0, z = 2.2 - 1 = 1.2.
    const float x = (static_cast<float>(i % perRow) - (perRow - 1) / 2.0f) * pitch;
    GameObject* seat = Child(scene, content, ("Seat" + std::to_string(i)).c_str(),
                             {x, big ? 0.35f : 0.2f, front - static_cast<float>(row)});
    // Facing the bow, as passengers do.
    seat->GetTransform().SetLocalEulerAngles({0, 0, 0});
  }
  o->AddComponent<TouristBoat>()->touristPrefab = tourist;
  return o;
}

// The paths of one berth beside the wharf (its deck runs along local +z from the shore): boats
// come in from the open sea, moor alongside the deck's end and leave on the other side.
void BuildBerths(tw::Scene& scene, GameObject* wharf) {
  GameObject* paths = Child(scene, wharf, TouristWharfController::kPaths);
  GameObject* leave = Child(scene, wharf, TouristWharfController::kLeavePaths);
  GameObject* landings = Child(scene, wharf, TouristWharfController::kGoAshorePos);
  // Boats float on the sea, which lies the land's height below the wharf.
  const float sea = 0.1f - wharf->GetTransform().Position().y;
  struct Berth {
    std::vector<Vector3> in, out;
  };
  // Each way out begins at the exact point where the way in ends, so a boat does not jump when it
  // casts off: berth 0 moors and leaves at x -2, z 4. Berth 1 mirrors berth 0 in x. Berth 2 comes
  // straight in along x 0 and stops further out, at z 11.5.
  const Berth berths[] = {
      {{{-30, sea, 30}, {-10, sea, 16}, {-2.0f, sea, 6.5f}, {-2.0f, sea, 4.0f}},
       {{-2.0f, sea, 4.0f}, {-4, sea, 9}, {-12, sea, 20}, {-34, sea, 40}}},
      {{{30, sea, 30}, {10, sea, 16}, {2.0f, sea, 6.5f}, {2.0f, sea, 4.0f}},
       {{2.0f, sea, 4.0f}, {4, sea, 9}, {12, sea, 20}, {34, sea, 40}}},
      {{{0, sea, 45}, {0, sea, 20}, {0.0f, sea, 11.5f}}, {{0.0f, sea, 11.5f}, {-8, sea, 20}, {-20, sea, 45}}},
  };
  int index = 0;
  for (const Berth& b : berths) {
    GameObject* in = Child(scene, paths, ("Berth" + std::to_string(index)).c_str());
    // Waypoints become children in travel order, P0 first. The way in, the way out and the landing
    // of one berth share its index, so the three groups must stay in step.
    for (std::size_t i = 0; i < b.in.size(); ++i) Child(scene, in, ("P" + std::to_string(i)).c_str(), b.in[i]);
    GameObject* out = Child(scene, leave, ("Berth" + std::to_string(index)).c_str());
    for (std::size_t i = 0; i < b.out.size(); ++i) Child(scene, out, ("P" + std::to_string(i)).c_str(), b.out[i]);
    // Every berth lands its tourists at the wharf's foot, on the island's walkable land.
    GameObject* landing = Child(scene, landings, ("Landing" + std::to_string(index)).c_str(),
                                {0.6f * static_cast<float>(index - 1), 0, -0.8f});
    // Half a turn makes the landing face local -z, away from the deck and towards the shore. The
    // landings stand 0.6 apart, at x -0.6, 0 and 0.6.
    landing->GetTransform().SetLocalEulerAngles({0, 180, 0});
    ++index;
  }
}

// The face is plain text on a tinted round sprite, so a new emoji needs only a colour and a short
// string.
GameObject* Emoji(tw::Scene& scene, GameObject* holder, const char* name, tw::Color colour, const char* face) {
  GameObject* o = Element(scene, holder, name, {0.5f, 0.5f}, {}, {110, 110});
  auto* back = o->AddComponent<tw::UiImage>();
  back->SetSprite("ButtonRound");
  back->SetColor(colour);
  back->SetRaycastTarget(false);
  Label(scene, o, "Face", {0, 0}, {110, 110}, 56);
  o->FindChild("Face")->GetComponent<tw::UiText>()->SetText(face);
  return o;
}

}  // namespace

// Each call makes a new holder and appends to the game's prefab lists, so a second call would add
// everything twice. Managers may be null, in which case no EventManager is added.
void BuildTourism(tw::Scene& scene, const ModelKit& kit, GameObject* groundContent, GameObject* managers,
                  GameManager& game) {
  if (managers) managers->AddComponent<EventManager>()->grounds = groundContent;
  // Templates live in an inactive holder: nothing of them runs, and the pool copies them.
  GameObject* holder = scene.CreateObject("TourismTemplates");
  // Switched off before it has children, so no template is active even for a moment while it is
  // being built.
  holder->SetActive(false);
  for (ResourceType type : BoothController::kCanOrder) {
    GameObject* can = Child(scene, holder, ResourceTypeName(type).data());
    kit.Build(scene, can, "boothCan");
    can->SetName(std::string(ResourceTypeName(type)));
    // One can for each entry of kCanOrder, added in that order and named after its resource type.
    game.canPrefabs.push_back(can);
  }
  // Emojis are small world panels under each tourist's canvas.
  GameObject* emojis = WorldCanvas(scene, holder, "Emojis", {}, {10, 10}, false);
  game.angryEmojiPrefabs.push_back(Emoji(scene, emojis, "Angry", tw::Color::FromBytes(0xE8, 0x5D, 0x4F), ">:("));
  game.happyEmojiPrefabs.push_back(Emoji(scene, emojis, "Happy", tw::Color::FromBytes(0xFF, 0xC6, 0x40), ":D"));

  GameObject* booth = FindDeep(groundContent, "Booth");
  if (booth) BuildBooth(scene, booth);
  GameObject* wharf = FindDeep(groundContent, "Wharf");
  // Without a wharf there are no berths, tourists or boats, but the cans, the emojis and any booth
  // are already in place.
  if (!wharf) return;
  BuildBerths(scene, wharf);
  GameObject* tourist = BuildTouristTemplate(scene, holder);
  auto* controller = wharf->AddComponent<TouristWharfController>();
  // This is null when the ground content has no "Booth"; the wharf is still set up in that case.
  controller->booth = booth;
  controller->smallBoatPrefab = BuildBoatTemplate(scene, kit, holder, false, tourist);
  controller->bigBoatPrefab = BuildBoatTemplate(scene, kit, holder, true, tourist);
}

}  // namespace tidewater
