#pragma once
// Small helpers for laying interface elements out in code, until layouts come from data.

#include "meta/dialog_dim.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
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

/// A dialog's full-screen root under `canvas`, with a clear backdrop that lets touches through, as
/// a closed dialog has; the canvas's dim layer draws the shade behind whichever dialog is up.
inline tw::GameObject* DialogRoot(tw::Scene& scene, tw::GameObject* canvas, const char* name) {
  tw::GameObject* root = scene.CreateObject(name, canvas);
  root->AddComponent<tw::RectTransform>()->SetStretch();
  auto* backdrop = root->AddComponent<tw::UiImage>();
  backdrop->SetColor(tw::Color(0, 0, 0, 0));
  backdrop->SetRaycastTarget(false);
  DialogBackdrop::On(root);
  return root;
}

}  // namespace tidewater
