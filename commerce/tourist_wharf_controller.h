#pragma once
// The wharf: keeps berths 0 and 1 served by small tourist boats without a break (a berth's next
// boat is launched the moment its last one casts off) and sends the big boat to berth 2 for the
// big-wave event, or on the developer key "7" (with --dev-keys).
//
// Object layout (the builder's): "Paths" and "LeavePaths", each with one child per berth whose
// children are the path's waypoints in order; "GoAshorePos" with one landing point per berth.

#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tidewater {

class TouristBoat;

class TouristWharfController : public tw::Component {
 public:
  /// Scaled seconds from the wharf's start to its first boats.
  static constexpr float kStartDelay = 2;
  static constexpr int kBigBerth = 2;
  static constexpr const char* kBigBoatKey = "7";
  static constexpr const char* kPaths = "Paths";
  static constexpr const char* kLeavePaths = "LeavePaths";
  static constexpr const char* kGoAshorePos = "GoAshorePos";

  // Scene settings (the builder's).
  tw::GameObject* booth = nullptr;
  tw::GameObject* smallBoatPrefab = nullptr;
  tw::GameObject* bigBoatPrefab = nullptr;

  /// Launches a small boat on berth `position` (0 or 1) along its arrival path.
  void CreateBoat(int position);
  /// Launches the big boat on berth 2 and marks it out (the event manager's IsHaveBigBoat).
  void CreateBigBoat();
  /// The boats that are out, in launch order (sailing in, unloading, waiting or sailing out).
  std::vector<TouristBoat*> Boats() const;
  /// The world points of berth `position`'s arrival (or leave) path; empty when it has none.
  std::vector<tw::Vector3> PathPoints(bool leave, int position) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Launch(int position, tw::GameObject* prefab, bool isBig);
  tw::Routine Init();

  std::vector<tw::Ref<TouristBoat>> boats_;
  tw::ScopedCallback createBoatListener_;
  tw::ScopedCallback createBigBoatListener_;
};

}  // namespace tidewater
