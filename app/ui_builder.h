#pragma once
// Small helpers for laying interface elements out in code, until layouts come from data.

#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"

namespace tidewater::app {

/// An element under `parent`, anchored at one point of it (0..1 each way) and centred at
/// `position` from there, `size` pixels of the reference screen.
inline tw::GameObject* Element(tw::Scene& scene, tw::GameObject* parent, const char* name, tw::Vector2 anchor,
                               tw::Vector2 position, tw::Vector2 size) {
  tw::GameObject* object = scene.CreateObject(name, parent);
  auto* rect = object->AddComponent<tw::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return object;
}

}  // namespace tidewater::app
