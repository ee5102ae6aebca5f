/*
 * Composes the whole scene from primitive meshes, each put under a parent object by one shared
 * helper, so moving or turning a parent carries its pieces along. The island has to be built
 * first: what it returns carries the root and palette that the clutter step reuses for its own
 * objects. Both steps also depend on the current render system, one to set its fog and the other
 * to read its renderer count, so one must be current before either runs.
 */
#pragma once
// A small toy island for the render tests and benchmarks, built from the engine alone:
// a grass tile on a sand tile in the sea, a wooden hut with a roof, a pond, two trees and a few
// crates, seen by a portrait camera from above and in front. Colours come from assets/palette.json.

#include <string>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/render_system.h"
#include "tests/support/test_assets.h"

namespace tidewater::fixtures {

using namespace tw;

inline Palette LoadPalette() {
  Palette palette;
  // A failed load falls back to parsing an empty object, so a palette is returned either way and
  // the caller isn't told which.
  if (!palette.Load(tw::test::SourceAssets(), "palette.json")) palette.Parse("{}");
  return palette;
}

struct Island {
  Palette palette;
  GameObject* camera = nullptr;
  GameObject* root = nullptr;
  Vector3 focus;  // what the camera looks at: the middle of the island's top
};

// Position, angles and scale are all relative to `parent`. Each call adds exactly one renderer,
// which AddClutter's tally relies on, and returns it for further settings, such as the sea's
// transparency.
inline MeshRenderer* AddPart(Scene& scene, GameObject* parent, const char* name, const MeshShape& shape, Color color,
                             Vector3 position, Vector3 euler = {}, Vector3 scale = Vector3::One()) {
  GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(position);
  o->GetTransform().SetLocalEulerAngles(euler);
  o->GetTransform().SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetShape(shape);
  r->SetColor(color);
  return r;
}

inline void AddTree(Scene& scene, GameObject* parent, const Palette& p, Vector3 at, bool pine, float size = 1) {
  GameObject* tree = scene.CreateObject(pine ? "Pine" : "Tree", parent);
  tree->GetTransform().SetLocalPosition(at);
  tree->GetTransform().SetLocalScale(Vector3::One() * size);
  AddPart(scene, tree, "Trunk", MeshShape::Cylinder(0.14f, 0.9f, 6), p.Get("trunk"), {});
  if (pine) {
    AddPart(scene, tree, "Crown", MeshShape::Cone(0.75f, 1.5f, 7), p.Get("leaves"), {0, 0.6f, 0});
    AddPart(scene, tree, "Top", MeshShape::Cone(0.55f, 1.1f, 7), p.Get("leavesLight"), {0, 1.3f, 0}, {0, 25, 0});
  } else {
    AddPart(scene, tree, "Crown", MeshShape::Sphere(0.75f, 7, 5), p.Get("leaves"), {0, 0.65f, 0});
    AddPart(scene, tree, "Tuft", MeshShape::Sphere(0.45f, 6, 4), p.Get("leavesLight"), {0.35f, 1.3f, -0.2f});
  }
}

inline void AddCrate(Scene& scene, GameObject* parent, const Palette& p, Vector3 at, float turn, float size = 0.5f) {
  GameObject* crate = scene.CreateObject("Crate", parent);
  crate->GetTransform().SetLocalPosition(at);
  crate->GetTransform().SetLocalEulerAngles({0, turn, 0});
  AddPart(scene, crate, "Box", MeshShape::Box(Vector3::One() * size), p.Get("crate"), {});
  // Slightly wider than the box, so its faces don't coincide with the box's sides. For size 0.5 it
  // is 0.52 wide and spans heights 0.21 to 0.29, around the middle at 0.25.
  AddPart(scene, crate, "Band", MeshShape::Box({size * 1.04f, size * 0.16f, size * 1.04f}), p.Get("woodDark"),
          {0, size * 0.42f, 0});
}

/// Builds the island into `scene` and puts the camera (tagged MainCamera) over it.
inline Island BuildIsland(Scene& scene) {
  Island island;
  island.palette = LoadPalette();
  const Palette& p = island.palette;
  constexpr float kGround = 0.35f;  // the grass surface
  island.focus = {0, kGround, 0.5f};

  GameObject* root = scene.CreateObject("Island");
  island.root = root;
  // The sea is see-through, so the shallows show as a lighter ring around the beach.
  AddPart(scene, root, "Sea", MeshShape::Water({90, 90}, 45, 45), p.Get("sea"), {0, 0, 25})->SetTransparent(true);
  // Lies 0.12 under the sea's surface and reaches 1.4 beyond the sand on every side, which gives
  // the ring its width.
  AddPart(scene, root, "Shallows", MeshShape::Tile({13.4f, 15.8f}, 0.6f, 3.6f), p.Get("seaShallow"), {0, -0.12f, 0.5f});
  AddPart(scene, root, "Sand", MeshShape::Tile({10.6f, 13.0f}, 0.8f, 2.4f), p.Get("sand"), {0, 0.2f, 0.5f});
  AddPart(scene, root, "Grass", MeshShape::Tile({9.0f, 11.4f}, 0.3f, 1.8f), p.Get("grass"), {0, kGround, 0.6f});

  GameObject* hut = scene.CreateObject("Hut", root);
  hut->GetTransform().SetLocalPosition({-1.6f, kGround, 2.4f});
  hut->GetTransform().SetLocalEulerAngles({0, -12, 0});
  AddPart(scene, hut, "Floor", MeshShape::Box({2.6f, 0.2f, 2.2f}), p.Get("woodDark"), {});
  AddPart(scene, hut, "Walls", MeshShape::Box({2.2f, 1.4f, 1.8f}), p.Get("wood"), {0, 0.2f, 0});
  AddPart(scene, hut, "Door", MeshShape::Box({0.6f, 0.95f, 0.08f}), p.Get("woodDark"), {0.3f, 0.2f, -0.92f});
  // Starts at 1.6, the floor's 0.2 plus the walls' 1.4, so a change to either height has to move
  // the roof too.
  AddPart(scene, hut, "Roof", MeshShape::Cone(1.95f, 1.2f, 4), p.Get("roof"), {0, 1.6f, 0}, {0, 45, 0},
          {1.0f, 1, 0.85f});

  GameObject* pond = scene.CreateObject("Pond", root);
  pond->GetTransform().SetLocalPosition({1.7f, kGround, -1.0f});
  AddPart(scene, pond, "Rim", MeshShape::Tile({2.9f, 2.2f}, 0.1f, 1.0f), p.Get("stone"), {0, 0.03f, 0});
  // Sits 0.02 above the rim, which is itself 0.03 above the grass; at equal heights the
  // overlapping surfaces would flicker.
  AddPart(scene, pond, "Water", MeshShape::Tile({2.5f, 1.8f}, 0.1f, 0.85f), p.Get("pond"), {0, 0.05f, 0});

  GameObject* dock = scene.CreateObject("Dock", root);
  dock->GetTransform().SetLocalPosition({3.2f, 0.22f, -5.6f});
  dock->GetTransform().SetLocalEulerAngles({0, 8, 0});
  AddPart(scene, dock, "Deck", MeshShape::Box({1.2f, 0.12f, 2.6f}), p.Get("wood"), {0, 0, -0.8f});
  for (float z : {-0.3f, -1.9f}) {
    for (float x : {-0.5f, 0.5f}) {
      // Runs from 0.45 below the deck's underside to 0.1 above it, so the top ends inside the 0.12
      // thick deck and the foot stands below the sea's surface.
      AddPart(scene, dock, "Post", MeshShape::Cylinder(0.08f, 0.55f, 6), p.Get("woodDark"), {x, -0.45f, z});
    }
  }
  AddPart(scene, root, "Bush", MeshShape::Sphere(0.38f, 6, 4), p.Get("grassDark"), {-3.3f, kGround - 0.05f, 3.4f});
  AddPart(scene, root, "Bush", MeshShape::Sphere(0.28f, 6, 4), p.Get("leavesLight"), {-2.9f, kGround - 0.05f, 3.7f});
  AddPart(scene, root, "Bush", MeshShape::Sphere(0.32f, 6, 4), p.Get("grassDark"), {3.3f, kGround - 0.05f, -3.4f});
  AddPart(scene, root, "Rock", MeshShape::Sphere(0.35f, 5, 3), p.Get("stone"), {-4.6f, 0.05f, -3.5f}, {0, 20, 0},
          {1.2f, 0.6f, 1});
  AddPart(scene, root, "Rock", MeshShape::Sphere(0.25f, 5, 3), p.Get("stone"), {4.9f, 0.0f, 2.0f}, {0, 70, 0},
          {1, 0.7f, 1.3f});

  AddTree(scene, root, p, {2.6f, kGround, 3.3f}, false, 1.1f);
  AddTree(scene, root, p, {-2.9f, kGround, -2.0f}, true, 1.0f);

  AddCrate(scene, root, p, {0.2f, kGround, 1.2f}, 10);
  AddCrate(scene, root, p, {0.75f, kGround, 1.05f}, -18);
  // Rests on the two crates before it: the 0.5 added is their default size.
  AddCrate(scene, root, p, {0.45f, kGround + 0.5f, 1.15f}, 35);
  AddCrate(scene, root, p, {-0.4f, kGround, -2.6f}, 5, 0.45f);

  island.camera = scene.CreateObject("Main Camera");
  island.camera->SetTag("MainCamera");
  auto* camera = island.camera->AddComponent<Camera>();
  camera->SetFieldOfView(42);
  camera->SetNearClipPlane(0.5f);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(p.Get("sky"));
  island.camera->GetTransform().SetPosition({0, 17, -23});
  // Aims one unit beyond `focus`, at z 1.5. The position has to be set first, since the direction
  // is worked out from it.
  island.camera->GetTransform().LookAt(island.focus + Vector3{0, 0, 1.0f});

  SceneLighting& light = RenderSystem::Current().Lighting();
  // The beach's far edge is about 34 from the camera and the sea's far edge over 90, so the island
  // stays almost clear while the sea's end lies beyond the fog's end. These values stay on the
  // render system, not in the scene.
  light.fogStart = 34;
  light.fogEnd = 66;
  return island;
}

/// Adds crates and trees in rows over the island until the scene holds about `instances` mesh
/// instances (for benchmarks).
inline void AddClutter(Scene& scene, const Island& island, int instances) {
  // Counts every renderer in the current render system, not just this scene's. If that already
  // reaches `instances`, nothing is added.
  int made = static_cast<int>(RenderSystem::Current().RendererCount());
  for (int i = 0; made < instances; ++i) {
    // Fills 16 columns by 20 rows, then starts a new layer 0.5 higher every 320 items. Item 340
    // gets column 4, row 1, layer 1: x -1.68, z -3.52, y 0.85. A second call starts at item 0
    // again, over the first call's items.
    const float x = -3.6f + static_cast<float>(i % 16) * 0.48f;
    const float z = -4.0f + static_cast<float>((i / 16) % 20) * 0.48f;
    const float y = 0.35f + static_cast<float>(i / 320) * 0.5f;
    if (i % 5 == 4) {
      AddTree(scene, island.root, island.palette, {x, y, z}, i % 2 == 0, 0.4f);
      // Must match the parts AddTree makes, as the 2 below must match AddCrate. The total can pass
      // the target by up to 2: from 34 towards 50, it stops at 51.
      made += 3;
    } else {
      AddCrate(scene, island.root, island.palette, {x, y, z}, static_cast<float>(i * 17 % 90), 0.35f);
      made += 2;
    }
  }
}

}  // namespace tidewater::fixtures
