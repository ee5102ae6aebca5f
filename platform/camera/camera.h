#pragma once
// A perspective camera on a GameObject: it looks along its object's forward (+z) axis with its
// up (+y) axis up, over the whole screen, whose size and aspect come from tw::Screen. Screen
// points are pixels with the origin bottom-left, as tw::Input reports them.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix4.h"
#include "platform/math/ray.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera& other);

  /// The camera the frame is drawn with: among enabled cameras on active objects, the ones tagged
  /// "MainCamera" win, then the highest depth, then the earliest enabled; nullptr when none.
  static Camera* Main();
  /// Every enabled camera on an active object, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras();

  /// Vertical field of view in degrees (clamped to 1..179 on use).
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }
  /// Bit n set: objects on layer n are drawn.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  /// Higher depth wins Main() among untagged cameras.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  /// Screen width over height now.
  static float Aspect();
  /// World to a right-handed view space looking down -z (the camera's forward is view -z).
  Matrix4 WorldToCameraMatrix() const;
  Matrix4 ProjectionMatrix() const;
  /// Matrices, position, mask and clear colour, as the renderer and the render system take them.
  CameraView View() const;

  /// Screen pixels (origin bottom-left) of a world point; z is its depth along the camera's
  /// forward axis (negative behind the camera, where x and y mean nothing).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point at screen pixel (x, y) and depth z along the camera's forward axis.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The ray from the near plane through the screen pixel, pointing away from the camera.
  Ray ScreenPointToRay(Vector2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  Color backgroundColor_ = Color::FromBytes(150, 210, 240);
  uint32_t cullingMask_ = 0xFFFFFFFFu;
  float depth_ = 0;
  bool registered_ = false;
};

}  // namespace tw
