#pragma once
// Keeps the islander in sight: whatever small stands between the camera and the islander (a tree,
// a rock, a stall) is drawn see-through while it does, and as it was once it no longer does. Only
// drawn frames need it, so a headless run does nothing. Put it on the main camera.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tw {
class MeshRenderer;
}

namespace tidewater {

class OccluderFader : public tw::Component {
 public:
  /// The opacity of what stands in front of the islander.
  static constexpr float kAlpha = 0.35f;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Faded {
    tw::Ref<tw::MeshRenderer> renderer;
    tw::Color color;
    bool transparent;
  };
  /// Gives back their looks to the faded renderers not in `keep`.
  void Restore(const std::vector<tw::MeshRenderer*>& keep);

  std::vector<Faded> faded_;
};

}  // namespace tidewater
