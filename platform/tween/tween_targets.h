#pragma once
// What the interface tweens need of a widget. Widgets implement the interfaces that fit them (an
// image: alpha and fill; an opacity group: alpha; a rect transform: rect; a text: text). A class
// implementing one must also derive from tw::Object (every component does): tweens watch the
// object's life and end silently once it is freed.

#include <string_view>

#include "platform/math/vector.h"

namespace tw {

/// Opacity in [0, 1]: an image's colour alpha or an opacity group's alpha.
class AlphaTarget {
 public:
  virtual float Alpha() const = 0;
  /// Called by fade tweens once per frame while they run.
  virtual void SetAlpha(float alpha) = 0;

 protected:
  ~AlphaTarget() = default;
};

/// The visible share of a radial or bar image, in [0, 1].
class FillTarget {
 public:
  virtual float FillAmount() const = 0;
  virtual void SetFillAmount(float amount) = 0;

 protected:
  ~FillTarget() = default;
};

/// A rectangle laid out against its parent: its size beyond the anchors and its offset from them.
class RectTarget {
 public:
  virtual Vector2 SizeDelta() const = 0;
  virtual void SetSizeDelta(Vector2 size) = 0;
  virtual Vector2 AnchoredPosition() const = 0;
  virtual void SetAnchoredPosition(Vector2 position) = 0;

 protected:
  ~RectTarget() = default;
};

/// A label whose whole text can be replaced; typewriter tweens call SetText only when the shown
/// part changes.
class TextTarget {
 public:
  virtual void SetText(std::string_view text) = 0;

 protected:
  ~TextTarget() = default;
};

}  // namespace tw
