#pragma once
// A full-screen effect of the rendering camera: while enabled on the object of Camera::Main(),
// the frame's scene is passed through it before the interface is drawn over it. The kind names
// the effect's program (ScreenEffect::kDarkenOutsideCircle, ...), the floats are its parameters;
// values the kind does not know are kept but ignored. Where it cannot be applied (no GL, an
// unknown kind, a program the device refuses) the picture is shown unchanged.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/render/screen_effect.h"

namespace tw {

class CameraEffect : public Component {
 public:
  const std::string& Kind() const { return effect_.kind; }
  void SetKind(std::string kind) { effect_.kind = std::move(kind); }
  /// Sets or replaces a parameter; the next rendered frame uses it.
  void SetFloat(std::string_view name, float value) { effect_.SetFloat(name, value); }
  /// The parameter, or `fallback` when it was never set.
  float GetFloat(std::string_view name, float fallback = 0) const { return effect_.Float(name, fallback); }
  bool HasFloat(std::string_view name) const { return effect_.HasFloat(name); }
  /// What the renderer takes.
  const ScreenEffect& Effect() const { return effect_; }

 private:
  ScreenEffect effect_;
};

}  // namespace tw
