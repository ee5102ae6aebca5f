#pragma once
// Small helpers for laying interface elements out in code, until layouts come from data.

#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

/// The dark brown of every text on the cream panels.
inline const tw::Color kInk = tw::Color::FromBytes(0x4A, 0x2E, 0x12);

/// A text on `object` in one style; `wrap` false keeps it on one line.
inline tw::UiText* AddText(tw::GameObject* object, float fontSize, tw::Color color, tw::TextAlign align,
                           bool wrap = true) {
  auto* text = object->AddComponent<tw::UiText>();
  tw::TextStyle style;
  style.fontSize = fontSize;
  style.color = color;
  style.align = align;
  style.wrap = wrap;
  text->SetStyle(style);
  return text;
}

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

}  // namespace tidewater
