#pragma once
// The island's timed events and scene events. This holds what the tourists and their boats read:
// the grounds a wandering tourist may walk to, whether scene events may start, and the two flags
// of the big boat (the wharf has started; the big boat is out).

#include <vector>

#include "foundation/singleton.h"

namespace tw {
class GameObject;
}

namespace tidewater {

class EventManager : public Singleton<EventManager> {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  /// The farm grounds' parent (scene setting); each child carries a Ground with a "Model".
  tw::GameObject* grounds = nullptr;

  /// Set by the wharf once its first boats are launched; the big-wave event is offered only then.
  bool IsCanCreateBigBoat() const { return isCanCreateBigBoat; }
  void SetIsCanCreateBigBoat(bool can) { isCanCreateBigBoat = can; }
  /// True from a big boat's launch until its last tourist is back aboard.
  bool IsHaveBigBoat() const { return isHaveBigBoat; }
  void SetIsHaveBigBoat(bool have) { isHaveBigBoat = have; }
  /// Whether a wandering tourist may become a scene event now. Scene events are raised by the
  /// lost-property events, which nothing on this island offers, so every wanderer goes shopping.
  bool IsCanCreateSceneEvent() const { return false; }

  /// The open grounds a tourist may wander to: those whose "Model" is active and that carry no
  /// building, in child order. Empty without a ground list.
  std::vector<tw::GameObject*> OpenFreeGrounds() const;

 private:
  bool isCanCreateBigBoat = false;
  bool isHaveBigBoat = false;
};

}  // namespace tidewater
