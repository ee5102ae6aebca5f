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
#include "platform/math/vector.h"
#include "platform/ui/pointer_handlers.h"
#include "world/fruit_tree_state.h"

namespace tw {
class Canvas;
class UiImage;
}  // namespace tw

namespace tidewater {

class FruitTree : public tw::Component {
 public:
  static constexpr const char* kFruit = "Apple";  // the fruit slots, children of the tree
  static constexpr float kDropSeconds = 0.6f;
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

/// The shake panel's touch layer: every drag over it shakes the tree being played.
class ShakeFruitTree : public Singleton<ShakeFruitTree>,
                       public tw::PointerDownHandler,
                       public tw::DragHandler,
                       public tw::PointerUpHandler {
 public:
  void RegisterFruitTree(FruitTree* tree) { fruitTree = tree; }
  void UnregisterFruitTree() { fruitTree = nullptr; }
  FruitTree* Tree() const { return fruitTree.Get(); }
  void OnPointerDown(const tw::PointerEventData& event) override;
  void OnDrag(const tw::PointerEventData& event) override;
  void OnPointerUp(const tw::PointerEventData& event) override;

 private:
  tw::Ref<FruitTree> fruitTree;
  tw::Vector2 lastPos;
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
