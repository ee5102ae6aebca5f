#pragma once
// A tourist boat (small or big): seats its tourists when launched, sails in along its berth's
// arrival path, sets them ashore one a second (the last seated first), waits until every one is
// back on its seat and sails off along the leave path, back to the pool. When the last tourist of
// a small boat sits down the next boat for the berth is launched in the same frame.
//
// Object layout (the builder's template): "Content", whose children are the seats.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tidewater {

class Tourist;

enum class BoatPhase { Arriving = 0, Unloading = 1, Waiting = 2, Leaving = 3 };
/// "arriving", "unloading", "waiting" or "leaving".
const char* BoatPhaseName(BoatPhase phase);

class TouristBoat : public tw::Component {
 public:
  /// Sailing speed along both paths, in metres per second.
  static constexpr float kSpeed = 10;
  static constexpr float kAshoreInterval = 1;
  static constexpr const char* kContent = "Content";

  // Scene settings (the template's).
  tw::GameObject* touristPrefab = nullptr;

  /// Sets up a freshly spawned boat: landing point, leave path, berth, booth and whether it is the
  /// big boat; seats s − 1 or s tourists (s seats, each count equally likely) on seats 0, 1, ….
  void Init(tw::GameObject* gA, std::vector<tw::Vector3> lp, int p, tw::GameObject* b, bool isB);
  /// The landing point (tourists walk back to it).
  tw::GameObject* GetGoAshorePos() const { return goAshorePos; }
  /// Starts setting the tourists ashore (the arrival path's end).
  void TouristsComeAshore();
  /// `t` is back on its seat; the last one back sends the boat off.
  void TouristReturnBoat(Tourist* t);
  /// The seat `t` was spawned on (null for a stranger).
  tw::GameObject* SeatOf(const Tourist* t) const;

  BoatPhase Phase() const { return phase; }
  int Position() const { return position; }
  bool IsBig() const { return isBig; }
  const std::vector<Tourist*>& TouristOnBoat() const { return touristOnBoat; }
  const std::vector<Tourist*>& TouristOnAshore() const { return touristOnAshore; }
  /// Seats of this boat (children of "Content").
  int SeatCount() const;

 private:
  tw::Routine ComeAshore();
  void Leave();
  void Recycle();

  tw::GameObject* content = nullptr;
  tw::GameObject* goAshorePos = nullptr;
  std::vector<Tourist*> touristOnBoat;
  std::vector<Tourist*> touristOnAshore;
  std::vector<std::pair<Tourist*, tw::GameObject*>> seats_;  // each tourist's own seat
  std::vector<tw::Vector3> levelPath;
  int position = 0;
  tw::GameObject* booth = nullptr;
  bool isBig = false;
  BoatPhase phase = BoatPhase::Arriving;
};

}  // namespace tidewater
