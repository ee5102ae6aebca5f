#pragma once
// A whole fish pond: one kind of fish, a set of pool sections that open as the land under them is
// bought, and a cycle of empty, stocked and ripe with a restock countdown. A panel above the pond
// shows the countdown and a reminder with the pond's fish.
//
// Scene layout: "Content" holds the sections (each tagged "SmallPool", carrying PoolController,
// with a "Mode" child that renders it); "Canvas" holds "Gold" (the reminder) with "Gold/Icon" and
// "Gold/Progress" (a radial fill). A pond without a canvas still runs its cycle.

#include <functional>
#include <optional>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/observers.h"
#include "foundation/types/pool_states.h"
#include "foundation/types/resource_type.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/tween/sequence.h"

namespace tw {
class UiImage;
}

namespace tidewater {

class PoolController;

class WholeFishPondController : public tw::Component {
 public:
  static constexpr int StartupPriority = -100;
  // The children the island builder makes and the pond looks up, by name.
  static constexpr const char* kContent = "Content";  // holds the sections
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kRemind = "Gold";        // under kCanvas: the restock ring
  static constexpr const char* kProgress = "Progress";  // under kRemind
  static constexpr const char* kIcon = "Icon";          // under kRemind: the pond's fish
  static constexpr const char* kSectionMode = "Mode";   // under each section: its water
  static constexpr const char* kPieceLeft = "Left";     // under each edge ground's Ground::kModel
  static constexpr const char* kPieceRight = "Right";
  static constexpr const char* kPieceMiddle = "Middle";
  static constexpr const char* kPieceLoop = "Loop";  // a pond over one ground

  // Scene settings (island data), set before the scene starts.
  ResourceType type = ResourceType::Clownfish;
  PoolStates states = PoolStates::Null;
  int id = 0;
  /// Grounds over which the pond's edge pieces lie, in unlock order; each has a Ground::kModel
  /// holding kPieceLeft, kPieceRight, kPieceMiddle and kPieceLoop.
  std::vector<tw::GameObject*> poolContainGrounds;
  int poolGroundNum = 0;

  PoolStates States() const { return states; }
  /// Changes the pond's state: stops the player's casting, then (from Null) starts the countdown
  /// whose end tells the observers. The same state again does nothing.
  void SetStates(PoolStates s);
  ResourceType Type() const { return type; }
  int Id() const { return id; }
  int PoolGroundNum() const { return poolGroundNum; }
  /// Sets the open-ground count and re-selects the edge pieces. Safe before the pond starts (the
  /// scene data store calls it then). A count above the listed grounds shows them all; a
  /// negative one shows no piece.
  void SetPoolGroundNum(int num);
  bool IsHaveDrone() const { return isHaveDrone; }
  void SetIsHaveDrone(bool has) { isHaveDrone = has; }
  bool IsHavePool() const { return isHavePool; }
  /// Seconds from empty to ripe: 6 for clownfish, 30 for every other fish.
  float RestockTime() const;

  /// Starts the restock countdown if the pond is empty; `callback` (may be empty) runs once per
  /// active section when they ripen. A countdown already running goes on as well.
  void ChangeStates(std::function<void()> callback);
  /// Moves the pond's pivot to the centre of its active sections and puts the panel over it.
  void CalculatePromptCenterPoint();
  /// The same centring, without moving the panel; returns the centre's world position (zero when
  /// no section is active).
  tw::Vector3 CalculatePromptCenterPoint2();
  /// A ground holding part of this pond has been bought (it is already marked bought): the
  /// open-ground count becomes the number of its grounds that are bought, so running it twice
  /// for one purchase counts that ground once. A pond whose grounds are not all grounds (a bare
  /// test scene) counts one more.
  void InitGround();
  /// How many of the pond's grounds are bought; nullopt when it lists none or one that is not a ground.
  std::optional<int> BoughtGroundCount() const;
  /// The video reward: the player stops casting and every active section ripens at once.
  void HarvestFishPond();
  /// Adds `o` unless it is already registered.
  void AddPoolObserver(PoolObserver* o);
  /// Takes `o` out (a drone leaving the pond); unknown observers are ignored.
  void RemovePoolObserver(PoolObserver* o);
  /// Tells every observer `s`, in registration order; observers may register or leave meanwhile.
  void NotifyPoolStatesChangeNotify(PoolStates s);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void FindChildren();
  void SelectEdgePieces();
  /// Re-centres "Content" on its active sections and returns the centre in world space; nothing
  /// when no section is active.
  std::optional<tw::Vector3> CentreContent();
  /// The active sections of "Content", in sibling order.
  std::vector<PoolController*> ActiveSections() const;
  /// Whether an active section holds fish (stocked or ripe).
  bool AnySectionStocked() const;

  ObserverList<PoolObserver> poolObservers;
  tw::GameObject* canvas = nullptr;
  tw::GameObject* content = nullptr;
  tw::GameObject* remind = nullptr;
  tw::UiImage* progressIv = nullptr;
  tw::Sequence countDownSequece;
  bool countingDown = false;  // a restock countdown runs and has not reached its end
  bool isShowCanvas = false;
  bool isHavePool = false;
  bool isHaveDrone = false;
};

}  // namespace tidewater
