#pragma once
// A drone of one warehouse slot: it flies level to its pond, waits there until the pond is ripe,
// hovers over each ripe section in turn and drops its net; each netted section gives it three
// fish. With 20 aboard it flies to its warehouse, drops the fish one by one onto the unloading
// point, where they are counted into the slot, and flies back. When the slot is full it waits at
// its pond facing the camera, with a message for a player who comes near, until the slot has room.
//
// Scene layout (the "drone" model of assets/models/warehouse.json): "Mode" holds the body,
// "Mode/Box" (where caught fish fly to), "Mode/Net" (the net, dropped while fishing) and the
// rotors "Mode/Rotor_0".."Mode/Rotor_3", which turn; "Canvas/Content" is the waiting message.

#include <vector>

#include "foundation/observers.h"
#include "foundation/types/resource_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tw {
class AudioSource;
}

namespace tidewater {

class PoolController;
class WarehouseController;
class WholeFishPondController;

enum class DroneStates { TakeOff = 0, GoPool = 1, GoWarehouse = 2, GoFish = 3, Fishing = 4, Unloading = 5,
                         WarehouseFull = 6, Wait = 7 };

/// The state's name as the driver prints it ("GoPool", ...).
const char* DroneStatesName(DroneStates s);

class DroneController : public tw::Component, public PoolObserver {
 public:
  static constexpr int StartupPriority = -99;
  static constexpr const char* kMode = "Mode";
  static constexpr const char* kBox = "Box";  // under kMode
  static constexpr const char* kNet = "Net";  // under kMode
  static constexpr const char* kRotor = "Rotor_";  // under kMode, followed by 0..3
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kMessage = "Content";  // under kCanvas
  /// Seconds from the net's drop to its touching the water.
  static constexpr float kNetTime = 0.45f;
  /// Seconds between the fish of an unloading.
  static constexpr float kUnloadInterval = 0.03f;
  /// A waiting drone re-checks its pond this often, so no missed notice keeps it waiting.
  static constexpr float kRecheckTime = 1.0f;

  // Scene settings.
  float propellerSpeed = 900;  // degrees a second
  float radius = 5;            // a player this near a waiting drone sees its message

  /// Called once by the warehouse after placing the drone: pond worked, home warehouse, the
  /// slot's fish, whether the slot is full (the drone then waits), the slot and its speed (percent).
  void Init(WholeFishPondController* pond, WarehouseController* warehouse, ResourceType type, bool isFull, int slot,
            int speedPercent);
  /// Slot `position`'s speed is now `speedPercent`; other slots' drones ignore it.
  void UpdateDroneSpeed(int position, int speedPercent);
  /// One fish caught (by the section it netted). At the load limit it only makes sure the drone
  /// is on its way home.
  void AddResourcesNum();
  /// The section netted has been dealt with: on to the next ripe one, or wait at the centre.
  /// Only a drone that is fishing moves on; others ignore it.
  void FishingComplete();
  /// Whether a net contact counts: true once per cast, while the net is over its section; later
  /// contacts of the same cast, and contacts in any other state, change nothing.
  bool TakeNetContact();
  void PoolStatesChangeNotify(PoolStates s) override;
  /// A slot of `type` became full: a drone of that fish goes to wait at its pond.
  void WarehouseFullNotify(ResourceType type);
  /// The warehouse has room again: a waiting drone goes back to work.
  void WarehouseNotifyDroneStartWork();
  /// The sound setting changed: the hum follows it.
  void AudioChange();

  DroneStates States() const { return states; }
  int NowResourcesNum() const { return nowResourcesNum; }
  int Slot() const { return dronePosition; }
  float Speed() const { return speed; }
  bool IsInit() const { return isInit; }
  bool IsShowMessage() const { return isShowMessage; }
  ResourceType Type() const { return resourceType; }
  /// Where caught fish fly to.
  tw::GameObject* Box() const { return box; }

 protected:
  void OnDestroy() override;
  void Update() override;

 private:
  void SetDestination(tw::Vector3 to);
  void StartWorking();
  void WarehouseFullGoPool();
  /// Heads for the first open ripe section; false (nothing changed) when there is none.
  bool StartFishing();
  void Arrive();
  void CastNet();
  void NetLanded();
  void Unload();
  void ShowMessage(bool show);
  void MarkPondUnder();
  tw::Vector3 PondCentre() const;

  DroneStates states = DroneStates::TakeOff;
  tw::Ref<WholeFishPondController> workPoolC;
  tw::Ref<WarehouseController> workWarehouse;
  ResourceType resourceType = ResourceType::Clownfish;
  int resourceUpperLimit = 20;
  int nowResourcesNum = 0;
  tw::Ref<PoolController> smallPoolTarget;
  tw::Ref<WholeFishPondController> wfpc;  // the pond whose drone flag this drone set
  std::vector<tw::GameObject*> propellers;
  tw::GameObject* mode = nullptr;
  tw::GameObject* box = nullptr;
  tw::GameObject* net = nullptr;
  tw::GameObject* canvas = nullptr;
  tw::GameObject* messageContent = nullptr;
  tw::AudioSource* hum = nullptr;
  tw::Vector3 destination;
  bool arrived = false;
  bool isInit = false;
  bool isRectify = false;
  bool isShowMessage = false;
  bool netOut = false;    // a cast is falling
  bool contactOpen = false;  // the cast that landed may still be counted once
  float netTimer = 0;
  float recheckTimer = 0;
  int unloadsInFlight = 0;  // items of this drone's unloadings not yet counted in
  float speed = 4;
  int dronePosition = 0;
};

}  // namespace tidewater
