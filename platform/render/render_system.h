#pragma once
// Owns the meshes of the running engine and knows every enabled MeshRenderer and particle source;
// once per rendered frame the backend asks it to gather what a camera sees into a SceneDrawList.
// Reach it through Engine::Current().System<RenderSystem>().

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

class BlobShadow;

class RenderSystem final : public EngineSystem {
 public:
  static RenderSystem& Current() { return Engine::Current().System<RenderSystem>(); }

  /// Takes a mesh for drawing by id; the id stays valid as long as the engine runs.
  MeshId RegisterMesh(MeshData mesh);
  /// The mesh of `shape`, generated on first use and shared afterwards.
  MeshId ShapeMesh(const MeshShape& shape);
  /// The registered mesh, or nullptr for an unknown id.
  const MeshData* Mesh(MeshId id) const;

  SceneLighting& Lighting() { return lighting_; }

  /// Fills `out` with the renderers on active objects that `camera` sees: layer in its culling
  /// mask and bounds inside its frustum. Opaque instances are grouped by mesh; transparent ones
  /// are ordered far to near and merged only where neighbours share a mesh. The particles of
  /// enabled sources on active objects in the mask follow, billboards inside the frustum ordered
  /// far to near across all sources; then the contact shadows of enabled blob shadows whose disc
  /// the camera sees.
  void Gather(const CameraView& camera, SceneDrawList& out);
  /// Whether any view was gathered for drawing at the end of the last frame or since; never in
  /// runs that draw nothing (headless), so work that only shows can rest there.
  bool DrawnLately() const;
  /// Whether the sphere at `centre` lies inside a view gathered at the end of the last frame or
  /// since (false when none was).
  bool SeenLately(Vector3 centre, float radius) const;

  /// The enabled renderers on active objects whose bounding sphere, no larger than `maxRadius`,
  /// comes within `margin` of the segment from `from` to `to` (what stands between an eye and a
  /// point), in registration order.
  std::vector<MeshRenderer*> RenderersAlong(Vector3 from, Vector3 to, float margin, float maxRadius) const;

  /// MeshRenderer-facing: enable and disable registration.
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  std::size_t RendererCount() const { return renderers_.size(); }
  /// ParticleSource-facing: enable and disable registration (a second Add is ignored).
  void AddParticles(ParticleSource& source);
  void RemoveParticles(ParticleSource& source);
  std::size_t ParticleSourceCount() const { return particleSources_.size(); }
  /// BlobShadow-facing: enable and disable registration (a second Add is ignored).
  void AddBlob(BlobShadow& blob);
  void RemoveBlob(BlobShadow& blob);

 private:
  struct StoredMesh {
    MeshId id;
    std::unique_ptr<MeshData> data;
    Vector3 centre;
    float radius;
  };
  struct Candidate {
    std::size_t mesh;  // index into meshes_
    float depth;
    DrawInstance instance;
  };
  const StoredMesh* Find(MeshId id) const;
  /// A renderer's model matrix and the world sphere that bounds its mesh.
  struct Placed {
    Matrix4 model;
    Vector3 centre;
    float radius;
  };
  static Placed Place(const GameObject& object, const StoredMesh& mesh);
  using Planes = std::array<std::array<float, 4>, 6>;
  struct GatheredView {
    int64_t frame;
    Planes planes;
  };

  std::vector<StoredMesh> meshes_;
  std::vector<std::pair<MeshShape, MeshId>> shapes_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Candidate> opaque_, transparent_;
  std::vector<ParticleSource*> particleSources_;
  std::vector<BlobShadow*> blobs_;
  ParticleDrawList particleScratch_;
  std::vector<std::pair<float, Billboard>> billboardOrder_;
  SceneLighting lighting_;
  std::vector<GatheredView> gathered_;  // views of the last frames drawn, newest last
};

}  // namespace tw
