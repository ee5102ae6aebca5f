#pragma once
// What one camera sees in one frame, as the renderer consumes it: instances in one flat array,
// grouped by mesh for instanced drawing, opaque groups first and then transparent ones back to
// front; then the particles the camera sees; plus the camera's matrices and the scene's light.

#include <cstdint>
#include <vector>

#include "platform/math/matrix4.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_draw_list.h"

namespace tw {

/// The camera a frame is drawn with, in renderer terms (the camera component builds it).
struct CameraView {
  Matrix4 view;            // world to a right-handed view space looking down -z
  Matrix4 projection;      // view to GL clip space
  Matrix4 viewProjection;  // projection * view
  Vector3 position;
  Vector3 forward = Vector3::Forward();
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn
  Color clearColor = Color::FromBytes(150, 210, 240);
};

/// What the renderer spends on looks: Low keeps the frame near its plainest cost (no shadow map,
/// calm water), High is the full look.
enum class RenderQuality : uint8_t { Low, High };

/// One sun and a soft sky/ground ambient. Directions point from the light towards the scene.
struct SceneLighting {
  // From high on the camera's left: shadows fall to the right of what casts them, where the
  // camera behind and above sees them, instead of hiding behind their casters.
  Vector3 sunDirection = Vector3{0.4f, -0.85f, 0.3f}.Normalized();
  Color sunColor = Color::FromBytes(255, 244, 226);
  float sunIntensity = 0.62f;
  Color skyAmbient = Color::FromBytes(196, 222, 246);
  Color groundAmbient = Color::FromBytes(170, 158, 134);
  float ambientIntensity = 0.58f;
  /// Distances from the camera over which surfaces fade into its clear colour (end <= start: none).
  float fogStart = 0;
  float fogEnd = 0;
  RenderQuality quality = RenderQuality::High;
};

/// Per-instance data as the GL renderer uploads it: 16 floats of model matrix, 4 of colour.
struct DrawInstance {
  Matrix4 model;
  Color color;
};

struct DrawGroup {
  MeshId mesh = 0;
  const MeshData* data = nullptr;  // owned by the render system; valid for this frame
  bool transparent = false;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

/// A soft dark disc lying flat on the ground (BlobShadow), drawn over what is solid.
struct GroundBlob {
  Vector3 centre;
  float radius = 0;
  float strength = 0;  // darkness at the centre, 0 to 1
};

struct SceneDrawList {
  std::vector<DrawInstance> instances;
  std::vector<DrawGroup> groups;  // opaque, then transparent sorted back to front
  /// Every visible system's particles, drawn after the transparent groups: billboards far to near
  /// (colours already tinted by their material), trails in gathering order.
  ParticleDrawList particles;
  /// Contact shadows the camera sees, drawn after the meshes and before the particles.
  std::vector<GroundBlob> blobs;
  SceneLighting lighting;
  float time = 0;  // seconds, for water waves

  void Clear() {
    instances.clear();
    groups.clear();
    particles.Clear();
    blobs.clear();
  }
  std::size_t InstanceCount() const { return instances.size(); }
  std::size_t ParticleCount() const { return particles.billboards.size() + particles.trails.size(); }
};

}  // namespace tw
