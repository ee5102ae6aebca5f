#pragma once
// The floating joystick. Touching the touch area puts the base under the finger; dragging pulls
// the knob away from it, at most maxRadius; the knob's offset is the steering the player reads.
// Releasing hides the base and sends it back to its rest place. Only the first finger steers
// until it is lifted; a drag that comes back exactly to where it went down puts the knob at the
// centre, never a direction of zero length. The WASD and arrow keys steer the same knob while no
// finger does, as a finger held at the rim in their direction would.

#include "foundation/singleton.h"
#include "platform/math/vector.h"
#include "platform/ui/pointer_handlers.h"

namespace tw {
class OpacityGroup;
}

namespace tidewater {

enum class DownType { Down = 0, Up = 1, Move = 2 };

/// The walking direction the held keys ask for, in the joystick's screen directions: W or the up
/// arrow is +y, S or down -y, A or left -x, D or right +x. Opposite keys cancel, a diagonal has
/// length 1, and nothing held (or only opposites) is zero.
tw::Vector2 KeyboardDirection();

/// The knob ("Core" under the base "Gesture").
class GestureController : public Singleton<GestureController>,
                          public tw::PointerDownHandler,
                          public tw::DragHandler,
                          public tw::EndDragHandler,
                          public tw::PointerUpHandler {
 public:
  static constexpr int StartupPriority = -100;

  DownType downType = DownType::Up;
  /// While set, drags are ignored (a scene setting).
  bool isClickUp = false;

  /// The knob's offset from the base in interface units, within maxRadius.
  float Horizontal() const { return horizontal; }
  float Vertical() const { return vertical; }
  float MaxRadius() const { return maxRadius; }
  tw::Vector2 MoveBackPos() const { return moveBackPos; }

  /// Puts the knob at `origin` plus the pointer's offset from it, held within maxRadius.
  void PlaceKnob(tw::Vector2 origin, tw::Vector2 pointer);
  /// Sends the knob back onto `origin` with no offset.
  void Centre(tw::Vector2 origin);
  void ShowBase(bool show);
  /// A finger going down takes the joystick if no other finger holds it; true if it steers.
  bool Claims(int pointerId);
  /// Whether this finger is the one steering.
  bool Steers(int pointerId) const { return steeringPointer_ == pointerId; }
  /// Whether this finger's end of drag may reset the knob: it steers, or it has just been lifted
  /// (the interface reports the end of a drag after the release).
  bool MayEndDrag(int pointerId) const { return steeringPointer_ == pointerId || steeringPointer_ == -1; }
  void Release(int pointerId);
  /// Lets go of the joystick as a real release would (a full-screen ad took the screen from under
  /// the finger): Up, no offset, the base hidden and back at rest.
  void LetGo();
  /// The keys' direction for this frame (length 1, or 0): drags the knob to the rim that way, as
  /// a finger's drag does; a zero after a steering one lets go. Ignored while a finger steers or
  /// drags are ignored. Called from Update; tests may call it directly.
  void SteerByKeys(tw::Vector2 direction);

  void OnPointerDown(const tw::PointerEventData& event) override;
  void OnDrag(const tw::PointerEventData& event) override;
  void OnEndDrag(const tw::PointerEventData& event) override;
  void OnPointerUp(const tw::PointerEventData& event) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  /// Reads the knob's offset into horizontal and vertical.
  void ReadOffset();

  float maxRadius = 100;
  tw::Vector2 moveBackPos;
  float horizontal = 0;
  float vertical = 0;
  int steeringPointer_ = -1;
  bool keysSteer_ = false;
};

/// The touch area around the joystick.
class GestureBaseController : public Singleton<GestureBaseController>,
                              public tw::PointerDownHandler,
                              public tw::DragHandler,
                              public tw::EndDragHandler,
                              public tw::PointerUpHandler {
 public:
  /// Where the current touch went down (screen pixels).
  tw::Vector2 nowPos;
  /// Set by the scene builder: the knob and the base.
  GestureController* drag = nullptr;
  tw::GameObject* gesture = nullptr;

  void OnPointerDown(const tw::PointerEventData& event) override;
  void OnDrag(const tw::PointerEventData& event) override;
  void OnEndDrag(const tw::PointerEventData& event) override;
  void OnPointerUp(const tw::PointerEventData& event) override;
};

}  // namespace tidewater
