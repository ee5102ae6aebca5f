#pragma once
// Applies clip poses to the children of one animated object. Each child a clip names is looked up
// once and its local pose at that moment is kept as its rest pose; every applied pose is the rest
// pose plus the weighted offsets of the clips sampled this frame. Used by Animator, ClipPlayer and
// Timeline; not a component.

#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace tw {

class PoseRig {
 public:
  /// Sets the object whose children the tracks' paths name; forgets earlier children and rests.
  void Bind(GameObject* root);
  GameObject* Root() const { return root_.Get(); }

  /// Starts a new pose: every offset back to zero.
  void Begin();
  /// Adds the offsets of `clip` at the unwrapped play position `playSeconds`, times `weight`.
  /// A path that names no child logs one line (once per rig) and is skipped.
  void Accumulate(const AnimationClip& clip, double playSeconds, float weight = 1.0f);
  /// Writes rest pose plus offsets into every child touched since Bind.
  void Apply();
  /// Puts every touched child back in its rest pose.
  void RestoreRest();

 private:
  struct Target {
    std::string path;
    Ref<GameObject> object;  // empty when the path named no child
    Vector3 restPosition;
    Quaternion restRotation;
    Vector3 restScale = Vector3::One();
    Vector3 position, euler, scale;  // offsets of the pose being built
  };
  Target& Find(const std::string& path);

  Ref<GameObject> root_;
  std::vector<Target> targets_;
};

}  // namespace tw
