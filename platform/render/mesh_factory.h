#pragma once
// The low-poly meshes our own code generates for land, water, buildings and props. Solids stand
// on y = 0 with their pivot at the bottom centre (a sphere too), so an object's position is where
// it touches the ground; a tile's top face lies at y = 0 and a water plane is the plane y = 0.
// Faceted shapes get one normal per face (flat shading); `smooth` shares normals across faces.

#include "platform/render/mesh.h"

namespace tw {

class MeshFactory {
 public:
  /// A box of `size` (x, y, z).
  static MeshData Box(Vector3 size);
  /// An upright prism with `segments` sides (at least 3).
  static MeshData Cylinder(float radius, float height, int segments = 12);
  /// A cone with `segments` sides (at least 3); 4 segments make a pyramid roof.
  static MeshData Cone(float radius, float height, int segments = 12);
  /// A globe of `radius` resting on y = 0: `segments` around (at least 3), `rings` from pole to
  /// pole (at least 2).
  static MeshData Sphere(float radius, int segments = 10, int rings = 6, bool smooth = false);
  /// A pill of total `height` (at least 2 * radius) standing upright.
  static MeshData Capsule(float radius, float height, int segments = 12, int capRings = 3, bool smooth = true);
  /// A flat slab of `size` (x, z) whose top face is at y = 0, `thickness` deep, its corners
  /// rounded by `cornerRadius` (0: square; clamped to half the shorter side).
  static MeshData Tile(Vector2 size, float thickness, float cornerRadius = 0, int cornerSegments = 4);
  /// A flat grid of `size` (x, z) with `cellsX` x `cellsZ` cells (each at least 1), facing up,
  /// that the renderer waves with time (the object's y scale scales the waves: 0 is calm).
  static MeshData WaterPlane(Vector2 size, int cellsX, int cellsZ);
};

}  // namespace tw
