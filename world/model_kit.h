#pragma once
// The island's low-poly models as designer data (every file in assets/models/, one family of
// models a file, so that each can be edited on its own): each kind is a list of
// parts (a mesh shape with a palette colour and a pose), groups of parts, references to other
// kinds, fences and walking figures. The island builder raises buildings and props from it;
// colours come from assets/palette.json.
//
// A file is an object of kinds: "kind": {"name": object name (optional), "parts": [...]}. A part:
//   every part   "at" [x, y, z], "euler" [x, y, z] or "turn" (degrees about y), "scale" s or [x, y, z],
//                "name", "hidden": true (built switched off: a look shown later, as a house's
//                next level)
//   a mesh       "shape" and its keys, "colour" (a palette name), "reachSea": true (grows down to
//                the sea floor), "solid": true (a box volume round the mesh that the islander
//                cannot walk into), "repeat": {"count": n, "step": [x, y, z]} (n copies, each
//                one step further) with "colours": [names] taken in turn by the copies
//     "box"        "size" [x, y, z]
//     "bevelBox"   "size", "bevel" (how far the edges are cut in), "steps" (1: a chamfer; more: round)
//     "cylinder", "cone", "capsule"   "radius", "height", "segments"
//     "sphere"     "radius", "segments", "rings", "smooth"
//     "tile"       "size" [x, z], "thickness", "corner"
//     "lathe"      "profile" [[radius, height], ...] bottom to top, "segments", "smooth"
//     "extrusion"  "outline" [[x, y], ...] as seen from the front, "depth" (along z, centred)
//   a group      "parts": [...]
//   a reference  "model": another kind
//   a fence      "fence" [x, z] (its inner size), "gate": true (a shut gate in the front side)
//   a figure     "figure": {"shirt", "trousers", "skin", "hair", "hat", "shoes": palette names}, a
//                walking figure (no "hat": bare-headed)
// Numbers outside what a low-poly model needs (sides, points, sizes, copies) are kept in range
// with one log line naming the kind.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"
#include "platform/math/vector.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"

namespace tw {
class AssetSource;
class JsonValue;
}  // namespace tw

namespace tidewater {

/// One node of a model: a mesh (`shape` set), a group of nodes, a reference to another kind, or
/// a fence around the model's centre.
struct ModelPart {
  enum class Kind { Mesh, Group, Reference, Fence, Figure };
  Kind kind = Kind::Mesh;
  std::string name;
  tw::MeshShape shape;
  std::string colour;
  tw::Vector3 at, euler, scale = tw::Vector3::One();
  bool reachSea = false;         // a mesh that stands in the sea: it grows down by the land's height
  std::string model;             // a reference's kind
  tw::Vector2 fenceSize;         // a fence's inner size (x, z)
  bool gate = false;             // a fence with a shut gate in its front (-z) side
  bool hidden = false;           // built inactive
  bool solid = false;            // a mesh with a box volume round it
  int repeat = 1;                // copies of a mesh, each `repeatStep` from the last
  tw::Vector3 repeatStep;
  std::vector<std::string> colours;  // the copies' colours in turn (empty: `colour` for all)
  std::vector<std::string> figure;   // a figure's palette names: shirt, trousers, skin, hair, hat, shoes
  std::vector<ModelPart> parts;      // a group's nodes
};

struct ModelKind {
  std::string objectName;  // what the built object is called ("" keeps the caller's name)
  std::vector<ModelPart> parts;
};

class ModelKit {
 public:
  /// Reads the kit (every models/*.json, in name order) and the palette (palette.json) from
  /// `assets`. A missing or broken file logs one line and adds nothing (a kind it would have
  /// described builds as the stand-in crate); a kind described twice keeps its first description.
  static ModelKit Load(const tw::AssetSource& assets);
  /// The same from text, for tests; `source` names it in log lines.
  static ModelKit Parse(std::string_view text, std::string_view source, tw::Palette palette);

  const tw::Palette& Palette() const { return palette_; }
  tw::Color Colour(std::string_view name) const { return palette_.Get(name); }
  bool Has(std::string_view kind) const;

  /// Builds `kind` into `target` (renaming it when the kind names its object); `surface` is the
  /// land's height over the sea. An unknown kind logs one warning and builds a crate instead; a
  /// kind that would need more than a few thousand parts (references multiplying) is cut short
  /// with one warning.
  void Build(tw::Scene& scene, tw::GameObject* target, std::string_view kind, float surface = 0) const;

 private:
  /// Builds `parts` under `parent`, each taking one from `budget`; a spent budget leaves it at -1.
  void BuildParts(tw::Scene& scene, tw::GameObject* parent, const std::vector<ModelPart>& parts, float surface,
                  int depth, int& budget) const;
  /// Takes `other`'s kinds that this kit lacks; `source` names `other` in the warning for the rest.
  void Merge(ModelKit&& other, std::string_view source);
  void BuildFence(tw::Scene& scene, tw::GameObject* parent, const ModelPart& fence) const;
  void BuildMesh(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part, float surface, int& budget) const;
  void BuildFigure(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part) const;

  tw::Palette palette_;
  std::map<std::string, ModelKind, std::less<>> kinds_;
};

/// A mesh part under `parent`: an object `name` posed at `position`, `euler`, `scale`.
tw::MeshRenderer* AddMeshPart(tw::Scene& scene, tw::GameObject* parent, const char* name, const tw::MeshShape& shape,
                              tw::Color color, tw::Vector3 position, tw::Vector3 euler = {},
                              tw::Vector3 scale = tw::Vector3::One());

}  // namespace tidewater
