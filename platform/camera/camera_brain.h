#pragma once
// Put on the rendering camera's object: every frame it gives the camera the pose and field of
// view of the winning virtual camera (virtual_camera.h). When the winner changes, it blends from
// wherever the camera is at that moment (mid-blend too) to the new camera over the blend chosen
// for the pair, easing in and out by default. Blends run in game time: a time scale of 0 holds a
// blend where it is, and a blend of 0.5 s is over after 0.5 s of game time, counted from the
// frame that noticed the change. The very first winner is cut to, not blended from the start pose.

#include <string>
#include <vector>

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"

namespace tw {

class Camera;

enum class CameraBlendStyle { EaseInOut, Linear, Cut };

struct CameraBlend {
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float seconds = 0.5f;  // 0 or less cuts

  /// How far along (0..1) the blend shows the target after `elapsed` of its seconds.
  float Progress(float elapsed) const;
};

class CameraBrain : public Component {
 public:
  /// The blend of any change no override names.
  const CameraBlend& DefaultBlend() const { return defaultBlend_; }
  void SetDefaultBlend(CameraBlend blend) { defaultBlend_ = blend; }
  /// Uses `blend` for changes from the virtual camera on object `fromName` to the one on
  /// `toName`; an empty name matches any camera (and "from nothing"). A later override for the
  /// same pair replaces the earlier; exact names beat an empty one, and a named target beats a
  /// named source.
  void SetBlendOverride(std::string fromName, std::string toName, CameraBlend blend);
  /// The blend a change between these objects' cameras gets.
  CameraBlend BlendBetween(const std::string& fromName, const std::string& toName) const;

  /// Real instead of game time: blends then go on while the game is paused.
  bool UseUnscaledTime() const { return useUnscaledTime_; }
  void SetUseUnscaledTime(bool unscaled) { useUnscaledTime_ = unscaled; }

  /// The virtual camera driving now (the target of a running blend), or nullptr.
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blending_; }
  /// 0..1 through the running blend (eased), 1 when none runs.
  float BlendProgress() const;

  /// Chooses, blends and poses the camera for one frame of `deltaTime` seconds. The virtual
  /// camera system calls it after every LateUpdate, with the time base the brain asks for.
  void Drive(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct BlendOverride {
    std::string from, to;
    CameraBlend blend;
  };
  void Apply(Camera& camera, const CameraPose& pose);

  CameraBlend defaultBlend_;
  std::vector<BlendOverride> overrides_;
  bool useUnscaledTime_ = false;
  Ref<VirtualCamera> active_;
  std::string activeName_;  // kept, so a blend away from a destroyed camera still finds its override
  bool hasDriven_ = false;
  bool blending_ = false;
  bool warnedNoCamera_ = false;
  CameraPose blendFrom_;
  CameraBlend blend_;
  float blendElapsed_ = 0;
};

}  // namespace tw
