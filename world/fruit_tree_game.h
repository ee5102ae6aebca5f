#pragma once
// The fruit-tree mini-game. A tree grows its fruit back one every 10 s of play; once more than
// half has grown, the avatar may step beside it and the user rubs the shake panel: every rub
// shakes the tree and every second shake drops one fruit. When the last has dropped the game
// ends, the fallen fruit fly into the bag a second later and the tree grows again from bare. A
// rewarded video regrows the whole tree and starts the game.
//
// FruitTree is one tree, ShakeFruitTree the shake panel's drag input and ShakeFruitTreeManager
// (one per island) starts games. A tree's fruit slots are fixed when it starts, so a fruit that is
// lying on the ground still counts as a slot. The game holds the movement lock under
// UiManager::kShakeFruitTreeLock from its start (or the video regrowth) to its end.

#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/resource_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/random/random.h"
#include "platform/ui/pointer_handlers.h"
#include "world/fruit_tree_state.h"
#include "world/gesture_controller.h"

namespace tw {
class Canvas;
class UiImage;
}  // namespace tw

namespace tidewater {

/// A shaken-off fruit's fall: under gravity from the branch, a few small bounces on the ground,
/// then at rest. Looks only: the game's counts and times never read it, and its sideways push
/// comes from the tree's own seed, never from the game's random source.
class FallingFruit : public tw::Component {
 public:
  static constexpr float kGravity = 20.0f;      // units per second squared
  static constexpr float kRestitution = 0.32f;  // of the speed kept by a bounce
  static constexpr float kRestSpeed = 0.9f;     // a bounce slower than this comes to rest

  /// Falls from where it hangs to the local height `ground`, pushed sideways by `push`
  /// (local units per second) and spinning `spin` degrees a second.
  void Drop(float ground, tw::Vector3 push, tw::Vector3 spin);
  /// Stops where it is (the fruit is collected).
  void Stop() { falling = false; }
  bool IsFalling() const { return falling; }
  int Bounces() const { return bounces; }

 protected:
  void Update() override;
  void OnDisable() override { falling = false; }

 private:
  tw::Vector3 velocity;
  tw::Vector3 spin;
  float ground = 0;
  int bounces = 0;
  bool falling = false;
};

class FruitTree : public tw::Component {
 public:
  static constexpr const char* kFruit = "Apple";  // the fruit slots, children of the tree
  static constexpr float kCollectDelay = 1.0f;

  ResourceType type = ResourceType::Apple;
  /// The regrowth ring over the tree: its world canvas and the fill; either may be missing.
  tw::Canvas* canvas = nullptr;
  tw::UiImage* ivProgress = nullptr;

  FruitTreeState State() const { return state; }
  /// Fruit grown (hanging, or dropped and not yet collected during a game).
  int MatureFruitNum() const { return matrueFruitNum; }
  int Max() const { return max; }
  int Hanging() const { return static_cast<int>(fruits.size()); }
  int Dropped() const { return static_cast<int>(fruits2.size()); }
  bool IsCollectPending() const { return collectPending; }
  bool InGame() const { return inGame; }
  bool PlayerInside() const { return playerInside; }
  int ShakeNum() const { return shakeNum; }
  void ShowCanvas(bool show) { isCanvasShow = show; }

  /// A game starts on this tree: Mature while it runs (no regrowth), its shake callback heard.
  void BeginGame();
  /// A drag on the shake panel: the avatar's next shake.
  void ShakeNotification(float distance);
  /// The video's regrowth: every bare slot grows, then a game starts.
  void RipenAllFruits();
  /// Pays and puts back the fallen fruit at once if their collection is still waiting.
  void CollectNow();
  /// Shows the HUD's buttons for the tree's state when the avatar stands under it and no game
  /// or collection is under way.
  void RefreshButtons();

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void RefreshFruitList();
  void Grow(tw::GameObject* slot);
  void OnShake();
  void EndGame();
  tw::Routine CollectLater();
  tw::Routine RipenAll();

  FruitTreeState state = FruitTreeState::Mature;
  std::vector<tw::GameObject*> slots;  // fixed at start
  std::vector<tw::Vector3> normalPos;
  std::vector<tw::Quaternion> normalRotation;
  tw::RandomSource looks;                // the falls' sideways pushes; seeded from the tree's name
  std::vector<tw::GameObject*> fruits;   // hanging, may drop in this game
  std::vector<tw::GameObject*> fruits2;  // dropped, waiting to be collected
  int progress = 0;
  int matrueFruitNum = 0;
  int max = 0;
  float timer = 0;
  int shakeNum = 0;
  bool isCanvasShow = true;
  bool inGame = false;
  bool collectPending = false;
  bool ripening = false;
  bool playerInside = false;
  tw::RoutineHandle collect;
  tw::ScopedCallback shakeListener;
};

/// The shake panel's touch layer: every drag over it shakes the tree being played. Its knob
/// ("Point" in the ring) follows the finger within the ring and springs back to the centre when
/// the finger lets go; a press on the ring drags the knob from the centre, a press anywhere else
/// from where the finger went down.
class ShakeFruitTree : public Singleton<ShakeFruitTree>,
                       public tw::PointerDownHandler,
                       public tw::DragHandler,
                       public tw::EndDragHandler,
                       public tw::PointerUpHandler {
 public:
  static constexpr const char* kRing = "ShakeRing";
  static constexpr const char* kPoint = "Point";
  /// Seconds the knob takes to spring back to the centre.
  static constexpr float kSpringSeconds = 0.3f;

  /// The knob, a child of the ring; set by the builder, may be missing.
  tw::GameObject* point = nullptr;
  /// How far the knob's centre may leave the ring's, in interface units.
  float maxRadius = 110;

  void RegisterFruitTree(FruitTree* tree) { fruitTree = tree; }
  void UnregisterFruitTree() { fruitTree = nullptr; }
  FruitTree* Tree() const { return fruitTree.Get(); }
  DownType Down() const { return downType; }
  /// The knob's offset from the ring's centre, in interface units.
  tw::Vector2 KnobOffset() const;
  void OnPointerDown(const tw::PointerEventData& event) override;
  void OnDrag(const tw::PointerEventData& event) override;
  void OnEndDrag(const tw::PointerEventData& event) override;
  void OnPointerUp(const tw::PointerEventData& event) override;

 protected:
  void OnDisable() override;

 private:
  void SpringBack();

  tw::Ref<FruitTree> fruitTree;
  tw::Vector2 lastPos;
  tw::Vector2 moveBackPos;  // where the knob's drag is measured from, in screen pixels
  DownType downType = DownType::Up;
};

class ShakeFruitTreeManager : public Singleton<ShakeFruitTreeManager> {
 public:
  /// The HUD's play button: the avatar steps beside `tree` and the shaking starts.
  void ShakeFruitTreeGame(tw::GameObject* tree);
  /// The HUD's video button: with a video loaded, one whose reward regrows the tree.
  void LookAdsRecoverFruitTree(tw::GameObject* tree);
  void RecoverFruitTree();

 protected:
  void OnAwake() override;
  void OnDestroying() override;

 private:
  tw::Routine StepBeside(tw::Ref<FruitTree> tree);
  tw::Ref<FruitTree> fruitTree;
};

}  // namespace tidewater
