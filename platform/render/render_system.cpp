#include "platform/render/render_system.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/mesh_occlusion.h"
#include "platform/render/world_matrix.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {

// Ids run across engines, so a renderer that outlives one engine never mistakes a new mesh for an
// old one it has cached.
MeshId NextMeshId() {
  static std::atomic<MeshId> next{1};
  return next.fetch_add(1);
}

using Planes = std::array<std::array<float, 4>, 6>;

// How many frames back a gathered view still counts as seen, and how many views are kept (a
// frame may be drawn more than once: a window and a screenshot).
constexpr int64_t kSeenFrames = 1;
constexpr std::size_t kKeptViews = 4;

// Frustum planes of a GL view-projection matrix, normalised so a plane test gives distances.
Planes FrustumPlanes(const Matrix4& m) {
  Planes planes{};
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    std::array<float, 4> p{};
    for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = m(3, c) + sign * m(row, c);
    const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > 1e-12f) {
      for (float& v : p) v /= len;
    }
    planes[static_cast<std::size_t>(i)] = p;
  }
  return planes;
}

bool SphereOutside(const Planes& planes, Vector3 c, float r) {
  for (const auto& p : planes) {
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return true;
  }
  return false;
}

// Whether the shadow of the sphere at `c` of radius `r` may fall inside the view: something just
// out of view on the sun's side still casts into it. On the height of the sphere's foot the shadow
// is an ellipse round the point the sun's ray through `c` meets there, r / down at its longest.
bool ShadowInView(const Planes& planes, Vector3 c, float r, Vector3 sunDirection) {
  const Vector3 sun = sunDirection.Normalized();
  const float down = std::max(-sun.y, 0.05f);
  const Vector3 middle = c + sun * (r / down);
  return !SphereOutside(planes, middle, r / down);
}

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

MeshId RenderSystem::RegisterMesh(MeshData mesh) {
  if (mesh.vertices.empty() || mesh.indices.empty()) Log::Warning("render: registering an empty mesh");
  mesh.ComputeBounds();
  StoredMesh stored{NextMeshId(), std::make_unique<MeshData>(std::move(mesh)), {}, 0};
  stored.centre = stored.data->BoundsCenter();
  stored.radius = stored.data->BoundingRadius();
  meshes_.push_back(std::move(stored));
  return meshes_.back().id;
}

MeshId RenderSystem::ShapeMesh(const MeshShape& shape) {
  for (const auto& [known, id] : shapes_) {
    if (known == shape) return id;
  }
  MeshData mesh = MeshFactory::FromShape(shape);
  // The ground and the sea are what shadows and occlusion fall on, not what makes them.
  if (shape.kind == MeshKind::Tile || shape.kind == MeshKind::Water) {
    mesh.castsShadow = false;
  } else {
    BakeGroundOcclusion(mesh);
  }
  const MeshId id = RegisterMesh(std::move(mesh));
  shapes_.emplace_back(shape, id);
  return id;
}

const RenderSystem::StoredMesh* RenderSystem::Find(MeshId id) const {
  // Ids grow as meshes are added, so the list is sorted by id.
  auto it = std::lower_bound(meshes_.begin(), meshes_.end(), id,
                             [](const StoredMesh& m, MeshId wanted) { return m.id < wanted; });
  return it != meshes_.end() && it->id == id ? &*it : nullptr;
}

const MeshData* RenderSystem::Mesh(MeshId id) const {
  const StoredMesh* m = Find(id);
  return m ? m->data.get() : nullptr;
}

namespace {

// The registries keep each member's place in it, so leaving is a swap with the last.
template <class T>
void Enlist(std::vector<T*>& list, T& item, int T::*place) {
  if (item.*place >= 0) return;
  item.*place = static_cast<int>(list.size());
  list.push_back(&item);
}

template <class T>
void Delist(std::vector<T*>& list, T& item, int T::*place, const char* what) {
  const int index = item.*place;
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  TW_ASSERT(at < list.size() && list[at] == &item, what);
  list[at] = list.back();
  list[at]->*place = index;
  list.pop_back();
  item.*place = -1;
}

}  // namespace

void RenderSystem::Add(MeshRenderer& renderer) { Enlist(renderers_, renderer, &MeshRenderer::registryIndex_); }

void RenderSystem::Remove(MeshRenderer& renderer) {
  Delist(renderers_, renderer, &MeshRenderer::registryIndex_, "mesh renderer registry out of step");
}

void RenderSystem::AddParticles(ParticleSource& source) {
  Enlist(particleSources_, source, &ParticleSource::particleRegistryIndex_);
}

void RenderSystem::RemoveParticles(ParticleSource& source) {
  Delist(particleSources_, source, &ParticleSource::particleRegistryIndex_, "particle source registry out of step");
}

void RenderSystem::AddBlob(BlobShadow& blob) { Enlist(blobs_, blob, &BlobShadow::registryIndex_); }

void RenderSystem::RemoveBlob(BlobShadow& blob) {
  Delist(blobs_, blob, &BlobShadow::registryIndex_, "blob shadow registry out of step");
}

RenderSystem::Placed RenderSystem::Place(const GameObject& object, const StoredMesh& mesh) {
  const Matrix4 model = LocalToWorldMatrix(object.GetTransform());
  const float scale =
      std::max({model.Column3(0).Magnitude(), model.Column3(1).Magnitude(), model.Column3(2).Magnitude()});
  return {model, model.MultiplyPoint3x4(mesh.centre), mesh.radius * scale};
}

std::vector<MeshRenderer*> RenderSystem::RenderersAlong(Vector3 from, Vector3 to, float margin, float maxRadius) const {
  std::vector<MeshRenderer*> along;
  const Vector3 d = to - from;
  const float lengthSq = d.SqrMagnitude();
  for (MeshRenderer* r : renderers_) {
    const GameObject& object = r->GetGameObject();
    if (!object.ActiveInHierarchy() || !r->Enabled()) continue;
    const StoredMesh* mesh = Find(r->ResolveMesh());
    if (!mesh) continue;
    const Placed placed = Place(object, *mesh);
    if (placed.radius > maxRadius) continue;
    const Vector3 centre = placed.centre;
    const float t = lengthSq > 0 ? std::clamp(Vector3::Dot(centre - from, d) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const float reach = placed.radius + margin;
    if ((from + d * t - centre).SqrMagnitude() <= reach * reach) along.push_back(r);
  }
  return along;
}

void RenderSystem::Gather(const CameraView& camera, SceneDrawList& out) {
  out.Clear();
  out.lighting = lighting_;
  out.time = Time::Bound() ? static_cast<float>(Time::TimeSinceStart()) : 0.0f;
  opaque_.clear();
  transparent_.clear();
  const Planes planes = FrustumPlanes(camera.viewProjection);
  const int64_t frame = Time::Bound() ? Time::FrameCount() : 0;
  std::erase_if(gathered_, [frame](const GatheredView& v) { return v.frame < frame - kSeenFrames; });
  if (gathered_.size() >= kKeptViews) gathered_.erase(gathered_.begin());
  gathered_.push_back({frame, planes});

  // Only the full look draws the sun's shadow map, whose casters come from this list.
  const bool castShadows = lighting_.quality == RenderQuality::High;
  for (MeshRenderer* r : renderers_) {
    const GameObject& object = r->GetGameObject();
    if (!object.ActiveInHierarchy() || !r->Enabled()) continue;
    if (((camera.cullingMask >> static_cast<unsigned>(object.Layer())) & 1u) == 0) continue;
    const StoredMesh* mesh = Find(r->ResolveMesh());
    if (!mesh) continue;
    const Placed placed = Place(object, *mesh);
    if (SphereOutside(planes, placed.centre, placed.radius) &&
        !(castShadows && mesh->data->castsShadow && !r->Transparent() &&
          ShadowInView(planes, placed.centre, placed.radius, lighting_.sunDirection))) {
      continue;
    }
    Candidate c{static_cast<std::size_t>(mesh - meshes_.data()),
                Vector3::Dot(placed.centre - camera.position, camera.forward),
                {placed.model, r->GetColor()}};
    (r->Transparent() ? transparent_ : opaque_).push_back(c);
  }

  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.mesh < b.mesh; });
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
  out.instances.reserve(opaque_.size() + transparent_.size());
  auto emit = [&](const std::vector<Candidate>& list, bool transparent) {
    for (const Candidate& c : list) {
      const StoredMesh& mesh = meshes_[c.mesh];
      if (out.groups.empty() || out.groups.back().mesh != mesh.id || out.groups.back().transparent != transparent) {
        out.groups.push_back({mesh.id, mesh.data.get(), transparent, static_cast<uint32_t>(out.instances.size()), 0});
      }
      out.instances.push_back(c.instance);
      ++out.groups.back().instanceCount;
    }
  };
  emit(opaque_, false);
  emit(transparent_, true);

  billboardOrder_.clear();
  for (const ParticleSource* source : particleSources_) {
    const GameObject& object = source->SourceObject();
    if (!object.ActiveInHierarchy()) continue;
    if (((camera.cullingMask >> static_cast<unsigned>(object.Layer())) & 1u) == 0) continue;
    particleScratch_.Clear();
    particleScratch_.material.clear();
    source->AppendDrawList(particleScratch_);
    if (particleScratch_.Empty()) continue;
    // All particles share one blended pass and one sprite, so a colour material becomes a tint
    // here; other names have no drawing of their own and keep the particles' colours.
    const std::optional<Color> tint = Color::FromHex(particleScratch_.material);
    for (Billboard b : particleScratch_.billboards) {
      if (SphereOutside(planes, b.position, b.size * 0.7072f)) continue;
      if (tint) b.color = Tinted(b.color, *tint);
      billboardOrder_.emplace_back(Vector3::Dot(b.position - camera.position, camera.forward), b);
    }
    for (TrailSegment t : particleScratch_.trails) {
      const Vector3 middle = (t.from + t.to) * 0.5f;
      if (SphereOutside(planes, middle, (t.to - t.from).Magnitude() * 0.5f + t.width)) continue;
      if (tint) {
        t.fromColor = Tinted(t.fromColor, *tint);
        t.toColor = Tinted(t.toColor, *tint);
      }
      out.particles.trails.push_back(t);
    }
  }
  std::stable_sort(billboardOrder_.begin(), billboardOrder_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  out.particles.billboards.reserve(billboardOrder_.size());
  for (const auto& [depth, b] : billboardOrder_) out.particles.billboards.push_back(b);

  for (const BlobShadow* blob : blobs_) {
    const GameObject& object = blob->GetGameObject();
    if (!object.ActiveInHierarchy() || !blob->Enabled()) continue;
    if (((camera.cullingMask >> static_cast<unsigned>(object.Layer())) & 1u) == 0) continue;
    const GroundBlob disc = blob->Blob();
    if (disc.strength <= 0 || disc.radius <= 0 || SphereOutside(planes, disc.centre, disc.radius)) continue;
    out.blobs.push_back(disc);
  }
}

bool RenderSystem::DrawnLately() const {
  const int64_t frame = Time::Bound() ? Time::FrameCount() : 0;
  return !gathered_.empty() && gathered_.back().frame >= frame - kSeenFrames;
}

bool RenderSystem::SeenLately(Vector3 centre, float radius) const {
  const int64_t frame = Time::Bound() ? Time::FrameCount() : 0;
  for (const GatheredView& v : gathered_) {
    if (v.frame >= frame - kSeenFrames && !SphereOutside(v.planes, centre, radius)) return true;
  }
  return false;
}

}  // namespace tw
