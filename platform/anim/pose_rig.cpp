/*
 * Adds clip offsets to remembered rest poses. A frame runs Begin, one Accumulate per clip, then
 * Apply, all sharing the target list that Find fills when a track first names a path.
 */
#include "platform/anim/pose_rig.h"

#include "platform/log/log.h"

namespace tw {

void PoseRig::Bind(GameObject* root) {
  root_ = root;
  targets_.clear();
}

void PoseRig::Begin() {
  // Targets stay listed, so a child the new clip does not animate returns to its rest pose on
  // Apply.
  for (Target& t : targets_) t.position = t.euler = t.scale = Vector3::Zero();
}

// The returned reference lasts only until the next Find, which may grow the vector.
PoseRig::Target& PoseRig::Find(const std::string& path) {
  for (Target& t : targets_) {
    if (t.path == path) return t;
  }
  Target t;
  t.path = path;
  if (GameObject* root = root_.Get()) {
    GameObject* object = path.empty() ? root : root->FindChild(path);
    if (object) {
      const Transform& tr = object->GetTransform();
      t.object = object;
      t.restPosition = tr.LocalPosition();
      t.restRotation = tr.LocalRotation();
      t.restScale = tr.LocalScale();
    } else {
      Log::Warning("Animated object '", root->Name(), "' has no child '", path, "'; its track is skipped");
    }
  }
  // A path without a child is stored too, with an empty object, so it is searched for and warned
  // about only once.
  targets_.push_back(std::move(t));
  return targets_.back();
}

void PoseRig::Accumulate(const AnimationClip& clip, double playSeconds, float weight) {
  if (!root_) return;
  const float u = clip.NormalizedPosition(playSeconds);
  for (const PoseTrack& track : clip.Tracks()) {
    Target& t = Find(track.path);
    if (!t.object) continue;
    // Rotations are blended as Euler angles: 40 degrees at weight 0.25 plus -20 at 0.75 gives -5.
    const Vector3 v = track.curve.Evaluate(u) * weight;
    switch (track.channel) {
      case PoseChannel::Position:
        t.position += v;
        break;
      case PoseChannel::Rotation:
        t.euler += v;
        break;
      case PoseChannel::Scale:
        t.scale += v;
        break;
    }
  }
}

void PoseRig::Apply() {
  for (const Target& t : targets_) {
    GameObject* object = t.object.Get();
    if (!object) continue;
    Transform& tr = object->GetTransform();
    tr.SetLocalPosition(t.restPosition + t.position);
    tr.SetLocalRotation(t.restRotation * Quaternion::Euler(t.euler));
    // Scale offsets are added, not multiplied: 0 keeps the rest scale, and 0.1 on a rest scale of
    // 1 gives 1.1.
    tr.SetLocalScale(t.restScale + t.scale);
  }
}

void PoseRig::RestoreRest() {
  for (const Target& t : targets_) {
    GameObject* object = t.object.Get();
    if (!object) continue;
    Transform& tr = object->GetTransform();
    tr.SetLocalPosition(t.restPosition);
    tr.SetLocalRotation(t.restRotation);
    tr.SetLocalScale(t.restScale);
  }
}

}  // namespace tw
