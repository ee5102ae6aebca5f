#pragma once
// What the interface tells components about a pointer, and the interfaces through which they
// hear it. A component implements the ones it needs; the interface system finds the receiver by
// walking up from the element under the pointer to the first object with a matching component.
//
// Contract for every handler: called on the main thread from the interface system's frame step
// (after the scene's Update), only while the component is active and enabled. A handler may
// change or destroy the interface tree; the system re-checks its targets after each call.

#include "platform/math/vector.h"

namespace tw {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;               // screen pixels, origin bottom-left
  Vector2 delta;                  // movement since this pointer's previous event
  Vector2 pressPosition;          // where the pointer went down
  bool dragging = false;          // moved beyond the drag threshold since the press
  GameObject* pressed = nullptr;  // the element under the pointer at the press (may be null)
};

/// The pointer went down over this element (or a child without its own handler).
class PointerDownHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& event) = 0;

 protected:
  ~PointerDownHandler() = default;
};

/// The pointer that went down over this element went up, wherever it is now.
class PointerUpHandler {
 public:
  virtual void OnPointerUp(const PointerEventData& event) = 0;

 protected:
  ~PointerUpHandler() = default;
};

/// Press and release over this element without dragging in between.
class PointerClickHandler {
 public:
  virtual void OnPointerClick(const PointerEventData& event) = 0;

 protected:
  ~PointerClickHandler() = default;
};

/// The pointer pressed over this element has just moved beyond the drag threshold.
class BeginDragHandler {
 public:
  virtual void OnBeginDrag(const PointerEventData& event) = 0;

 protected:
  ~BeginDragHandler() = default;
};

/// Each movement of a dragging pointer that was pressed over this element.
class DragHandler {
 public:
  virtual void OnDrag(const PointerEventData& event) = 0;

 protected:
  ~DragHandler() = default;
};

/// The drag that began over this element has ended (the pointer went up); after OnPointerUp.
class EndDragHandler {
 public:
  virtual void OnEndDrag(const PointerEventData& event) = 0;

 protected:
  ~EndDragHandler() = default;
};

}  // namespace tw
