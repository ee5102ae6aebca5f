/*
 * Turns JSON descriptions of models into scene objects. Load reads the palette and then each file;
 * Parse makes a kit of named kinds from one text, each a tree of ModelParts, and Merge joins the
 * kits, keeping the first kind of a name. Build looks a kind up and BuildParts walks its tree,
 * with one budget shared by the whole walk. Counts, lengths and outlines are brought into range
 * while reading, with a log line, so the building code does not check them again. References are
 * looked up only while building, so a kind may name one from another file.
 */
#include "world/model_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_factory.h"
#include "world/figure_builder.h"

namespace tidewater {
namespace {

using tw::MeshShape;
using tw::Vector2;
using tw::Vector3;

// References may nest (a kind holding a kind); a cycle in the data stops here.
constexpr int kMaxDepth = 8;
// The most parts one Build makes: a kind holding itself eight times, eight deep, would otherwise
// ask for sixteen million objects. The island's largest model has a few dozen.
constexpr int kMaxParts = 4096;
// Looked up among the loaded kinds like any other, so the data has to describe it.
constexpr std::string_view kStandIn = "crate";
constexpr std::string_view kFolder = "models";
// Low-poly models need few sides; a typo of a few zeros must not ask for a mesh of millions.
constexpr int kMaxSegments = 64;
constexpr int kMaxRings = 32;
// A fence is a few posts a metre apart round one building's yard.
constexpr float kMaxFenceSide = 64;
// No part of a model is larger than a building's ground, nor turned inside out.
constexpr float kMaxExtent = 64;
// Copies of one part in a row: a fence's pickets, an awning's stripes.
constexpr int kMaxRepeat = 64;

// All or nothing: a list that does not hold exactly three values gives the whole fallback, without
// a log line. Values are not limited here. The indices are spelt as std::size_t because a literal
// 0 also converts to a null pointer, which the lookup by key could take.
Vector3 ReadVector3(const tw::JsonValue& value, Vector3 fallback = {}) {
  if (!value.IsArray() || value.Size() != 3) return fallback;
  return {value[std::size_t{0}].AsFloat(), value[std::size_t{1}].AsFloat(), value[std::size_t{2}].AsFloat()};
}

Vector2 ReadVector2(const tw::JsonValue& value, Vector2 fallback = {}) {
  if (!value.IsArray() || value.Size() != 2) return fallback;
  return {value[std::size_t{0}].AsFloat(), value[std::size_t{1}].AsFloat()};
}

// The count `key` of `item`, kept within [least, most] (a count outside logs a line).
int ReadCount(const tw::JsonValue& item, const char* key, int fallback, int least, int most, std::string_view where) {
  // With limits of 3 and 64, a count of 2 becomes 3 and one of 1000 becomes 64. The fallback goes
  // through the same test, so it should lie within the limits. The log line shows the value read
  // as a number, not cut to an int.
  const int count = item[key].AsInt(fallback);
  if (count >= least && count <= most) return count;
  const int kept = std::clamp(count, least, most);
  tw::Log::Warning("Models ", where, ": a part's ", key, " of ", item[key].AsNumber(fallback), " is not from ", least,
                   " to ", most, "; it has ", kept);
  return kept;
}

// The length `key` of `item`, kept within [0, kMaxExtent] (a length outside logs a line).
float ReadLength(const tw::JsonValue& item, const char* key, float fallback, std::string_view where) {
  const float length = item[key].AsFloat(fallback);
  // NaN fails both comparisons and so goes on to the repair below.
  if (length >= 0 && length <= kMaxExtent) return length;
  // A finite length moves to the nearest limit, -1 to 0 and 100 to 64; an infinite one or NaN has
  // no nearest limit worth having and takes the fallback.
  const float kept = std::isfinite(length) ? std::clamp(length, 0.0f, kMaxExtent) : fallback;
  tw::Log::Warning("Models ", where, ": a part's ", key, " of ", length, " is not from 0 to ", kMaxExtent, "; it has ",
                   kept);
  return kept;
}

// The sizes `key` of `item` (each kept within [0, kMaxExtent], one log line for any outside).
Vector3 ReadSize(const tw::JsonValue& item, const char* key, Vector3 fallback, std::string_view where) {
  const Vector3 size = ReadVector3(item[key], fallback);
  // Each side is repaired alone, and one that is not finite becomes 1 whatever the fallback says.
  const auto kept = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, kMaxExtent) : 1.0f; };
  const Vector3 clamped{kept(size.x), kept(size.y), kept(size.z)};
  if (!(clamped == size)) {
    tw::Log::Warning("Models ", where, ": a part's ", key, " of ", size.x, " x ", size.y, " x ", size.z,
                     " is not from 0 to ", kMaxExtent, " a side; it is ", clamped.x, " x ", clamped.y, " x ",
                     clamped.z);
  }
  return clamped;
}

// The points `key` of `item` ([[a, b], ...]), at most MeshFactory::kMaxOutlinePoints, each
// coordinate within +-kMaxExtent; a list too long or a point outside logs one line.
std::vector<Vector2> ReadOutline(const tw::JsonValue& item, const char* key, std::string_view where) {
  std::vector<Vector2> points;
  bool clamped = false;
  const auto kept = [&](float v) {
    const float c = std::isfinite(v) ? std::clamp(v, -kMaxExtent, kMaxExtent) : 0.0f;
    // NaN differs from everything, itself included, so a coordinate that was not finite also
    // raises the flag.
    clamped |= c != v;
    return c;
  };
  for (const tw::JsonValue& point : item[key].Items()) {
    // Tested before a point is added, so a list of exactly the limit passes without a log line;
    // only one point more brings it.
    if (points.size() == static_cast<std::size_t>(tw::MeshFactory::kMaxOutlinePoints)) {
      tw::Log::Warning("Models ", where, ": a part's ", key, " has ", item[key].Size(), " points; the first ",
                       points.size(), " are kept");
      break;
    }
    // A point that is not a pair gets NaN on purpose: `kept` turns it into 0 and raises the flag.
    // So [5] becomes {0, 0} and is reported, while [100, -3] becomes {64, -3}.
    const Vector2 p = ReadVector2(point, {std::nanf(""), 0});
    points.push_back({kept(p.x), kept(p.y)});
  }
  if (clamped) {
    tw::Log::Warning("Models ", where, ": a part's ", key, " has points not within ", kMaxExtent,
                     " of its pivot; they are moved in");
  }
  return points;
}

// The mesh a part names, or false (with a log line) when the shape is unknown or cannot be made.
bool ReadShape(const tw::JsonValue& item, std::string_view where, MeshShape& out) {
  // `out` is written only on success. Radius and height are read before the shape is known, so a
  // bad one is logged even for a shape that does not use it.
  const std::string shape = item["shape"].AsString();
  const float radius = ReadLength(item, "radius", 0.5f, where);
  const float height = ReadLength(item, "height", 1, where);
  // A function rather than a value, so the count is read, and perhaps logged, only for round
  // shapes, each with its own default.
  const auto segments = [&](int fallback) { return ReadCount(item, "segments", fallback, 3, kMaxSegments, where); };
  if (shape == "box") {
    out = MeshShape::Box(ReadSize(item, "size", Vector3::One(), where));
  } else if (shape == "bevelBox") {
    out = MeshShape::BevelBox(ReadSize(item, "size", Vector3::One(), where), ReadLength(item, "bevel", 0.05f, where),
                              ReadCount(item, "steps", 1, 1, tw::MeshFactory::kMaxBevelSteps, where));
  } else if (shape == "cylinder") {
    out = MeshShape::Cylinder(radius, height, segments(12));
  } else if (shape == "cone") {
    out = MeshShape::Cone(radius, height, segments(12));
  } else if (shape == "capsule") {
    out = MeshShape::Capsule(radius, height, segments(12));
  } else if (shape == "sphere") {
    out = MeshShape::Sphere(radius, segments(10), ReadCount(item, "rings", 6, 2, kMaxRings, where),
                            item["smooth"].AsBool());
  } else if (shape == "tile") {
    // The size may be a pair or a triple. [2, 3] is read as a pair and reaches ReadSize as the
    // fallback {2, 0, 3}; [2, 9, 3] fails as a pair and is read there as it stands. Both make a
    // tile of 2 by 3, as the middle value is dropped.
    const Vector2 flat = ReadVector2(item["size"], {1, 1});
    const Vector3 size = ReadSize(item, "size", {flat.x, 0, flat.y}, where);
    out = MeshShape::Tile({size.x, size.z}, ReadLength(item, "thickness", 0.1f, where),
                          ReadLength(item, "corner", 0, where));
  } else if (shape == "lathe" || shape == "extrusion") {
    const bool lathe = shape == "lathe";
    const char* key = lathe ? "profile" : "outline";
    std::vector<Vector2> points = ReadOutline(item, key, where);
    // A profile needs a line to turn round the axis, an outline at least a triangle.
    if (points.size() < (lathe ? 2u : 3u)) {
      tw::Log::Warning("Models ", where, ": a ", shape, " needs at least ", lathe ? 2 : 3, " points in its ", key,
                       " and has ", points.size(), "; it is left out");
      return false;
    }
    // Only the chosen branch runs, so `points` is moved once and only that shape's own settings
    // are read.
    out = lathe ? MeshShape::Lathe(std::move(points), segments(12), item["smooth"].AsBool())
                : MeshShape::Extrusion(std::move(points), ReadLength(item, "depth", 0.1f, where));
  } else {
    tw::Log::Warning("Models ", where, ": a part has an unknown shape \"", shape, "\"; it is left out");
    return false;
  }
  return true;
}

// Calls itself for groups, so a list becomes a tree in the order of the data. The keys are tested
// in turn, and an item with several takes the first of fence, figure, model and parts; with none
// of them it is a mesh.
std::vector<ModelPart> ReadParts(const tw::JsonValue& list, std::string_view where) {
  std::vector<ModelPart> parts;
  for (const tw::JsonValue& item : list.Items()) {
    ModelPart part;
    part.at = ReadVector3(item["at"]);
    // "euler" wins over "turn", which is the short form for the upright axis: a turn of 90 is {0,
    // 90, 0}.
    part.euler = item.Has("euler") ? ReadVector3(item["euler"]) : Vector3{0, item["turn"].AsFloat(), 0};
    const tw::JsonValue& scale = item["scale"];
    // A single number scales all sides alike, 2 giving {2, 2, 2}; a list gives each side its own,
    // and anything else means no scaling.
    part.scale = scale.IsNumber() ? Vector3::One() * scale.AsFloat(1) : ReadVector3(scale, Vector3::One());
    if (item.Has("fence")) {
      part.kind = ModelPart::Kind::Fence;
      part.name = "Fence";
      part.fenceSize = ReadVector2(item["fence"], {2, 2});
      // Written so that NaN fails too. One bad side replaces both: 10 x 0 becomes 2 x 2, not 10 x
      // 2.
      const auto usable = [](float side) { return side > 0 && side <= kMaxFenceSide; };
      if (!usable(part.fenceSize.x) || !usable(part.fenceSize.y)) {
        tw::Log::Warning("Models ", where, ": a fence of ", part.fenceSize.x, " x ", part.fenceSize.y,
                         " is not from 0 to ", kMaxFenceSide, " a side; it is 2 x 2");
        part.fenceSize = {2, 2};
      }
      part.gate = item["gate"].AsBool();
    } else if (item.Has("figure")) {
      part.kind = ModelPart::Kind::Figure;
      part.name = item["name"].AsString("Figure");
      const tw::JsonValue& look = item["figure"];
      // The order is a contract with ModelKit::BuildFigure, which reads these by index: the hat is
      // 4, the shoes 5. All six are pushed even when a key is absent, so the indices hold.
      for (const char* key : {"shirt", "trousers", "skin", "hair", "hat", "shoes"}) {
        part.figure.push_back(look[key].AsString());
      }
    } else if (item.Has("model")) {
      part.kind = ModelPart::Kind::Reference;
      // Not checked here, as the kind may stand further on or in a file not yet read.
      part.model = item["model"].AsString();
    } else if (item.Has("parts")) {
      part.kind = ModelPart::Kind::Group;
      part.name = item["name"].AsString("Group");
      part.parts = ReadParts(item["parts"], where);
    } else {
      // A mesh that cannot be made is dropped alone; the parts after it are still read. This
      // branch does not set `kind`, so it relies on Mesh being a ModelPart's default.
      if (!ReadShape(item, where, part.shape)) continue;
      part.name = item["name"].AsString("Mesh");
      part.colour = item["colour"].AsString();
      part.reachSea = item["reachSea"].AsBool();
      part.solid = item["solid"].AsBool();
      for (const tw::JsonValue& colour : item["colours"].Items()) part.colours.push_back(colour.AsString());
      if (item.Has("repeat")) {
        part.repeat = ReadCount(item["repeat"], "count", 1, 1, kMaxRepeat, where);
        part.repeatStep = ReadVector3(item["repeat"]["step"]);
      }
    }
    part.hidden = item["hidden"].AsBool();
    parts.push_back(std::move(part));
  }
  return parts;
}

// The pose is local to the parent, so what is built inside a group, reference or fence moves,
// turns and scales with it.
tw::GameObject* Posed(tw::Scene& scene, tw::GameObject* parent, const std::string& name, const ModelPart& part) {
  tw::GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(part.at);
  o->GetTransform().SetLocalEulerAngles(part.euler);
  o->GetTransform().SetLocalScale(part.scale);
  return o;
}

}  // namespace

tw::MeshRenderer* AddMeshPart(tw::Scene& scene, tw::GameObject* parent, const char* name, const MeshShape& shape,
                              tw::Color color, Vector3 position, Vector3 euler, Vector3 scale) {
  tw::GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(position);
  o->GetTransform().SetLocalEulerAngles(euler);
  o->GetTransform().SetLocalScale(scale);
  auto* r = o->AddComponent<tw::MeshRenderer>();
  r->SetShape(shape);
  r->SetColor(color);
  return r;
}

// The palette comes first because every file is parsed with a copy of it. Neither a missing
// palette nor an empty folder stops the load; both only log. The order in which the files arrive
// decides which of two kinds with one name is kept.
ModelKit ModelKit::Load(const tw::AssetSource& assets) {
  tw::Palette palette;
  if (!palette.Load(assets, "palette.json")) tw::Log::Error("The palette cannot be read; colours show as magenta");
  ModelKit kit;
  kit.palette_ = std::move(palette);
  const std::size_t files = assets.ForEachFile(
      kFolder, ".json", "Models",
      [&](const std::string& path, std::string_view text) { kit.Merge(Parse(text, path, kit.palette_), path); });
  if (files == 0)
    tw::Log::Error("The model kit ", kFolder, "/ holds no files under ", assets.Root(),
                   "; every building stands as a crate");
  return kit;
}

// A text that cannot be read gives a kit with the palette and no kinds, which Merge can take
// without effect. Log lines about parts name the kind, not the source.
ModelKit ModelKit::Parse(std::string_view text, std::string_view source, tw::Palette palette) {
  ModelKit kit;
  kit.palette_ = std::move(palette);
  const tw::JsonParseResult parsed = tw::ParseJson(text);
  if (!parsed.Ok() || !parsed.value.IsObject()) {
    tw::Log::Error("The model kit ", source, " cannot be read: ", parsed.Ok() ? "it holds no object" : parsed.error);
    return kit;
  }
  for (const auto& [name, item] : parsed.value.Members()) {
    ModelKind kind;
    kind.objectName = item["name"].AsString();
    kind.parts = ReadParts(item["parts"], name);
    kit.kinds_[name] = std::move(kind);
  }
  return kit;
}

void ModelKit::Merge(ModelKit&& other, std::string_view source) {
  for (auto& [name, kind] : other.kinds_) {
    // Tested before the move, so a kind already known stays as it was.
    if (kinds_.count(name) != 0) {
      tw::Log::Warning("Models: ", source, " describes a \"", name, "\" again; the first one is kept");
      continue;
    }
    kinds_[name] = std::move(kind);
  }
}

bool ModelKit::Has(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }

// The parts are added as children and nothing is cleared first, so building twice on one target
// gives two sets. `surface` is how far parts marked `reachSea` are carried down.
void ModelKit::Build(tw::Scene& scene, tw::GameObject* target, std::string_view kind, float surface) const {
  auto found = kinds_.find(kind);
  if (found == kinds_.end()) {
    tw::Log::Warning("Models: nothing is known of a \"", kind, "\"; a crate stands in for it");
    found = kinds_.find(kStandIn);
    if (found == kinds_.end()) return;
  }
  // This replaces the target's name, so a caller that needs its own must set it after Build.
  if (!found->second.objectName.empty()) target->SetName(found->second.objectName);
  // One counter for the whole tree, passed down by reference. Exactly 4096 parts leave it at 0 and
  // log nothing; the next one turns it to -1, which brings the single line below.
  int budget = kMaxParts;
  BuildParts(scene, target, found->second.parts, surface, 0, budget);
  if (budget < 0) {
    tw::Log::Warning("Models: a \"", kind, "\" needs more than ", kMaxParts, " parts; the rest are left out");
  }
}

// Groups and references both add to `depth`, but only a reference is refused for it. A fence or a
// figure takes one from the budget, however many objects it makes.
void ModelKit::BuildParts(tw::Scene& scene, tw::GameObject* parent, const std::vector<ModelPart>& parts, float surface,
                          int depth, int& budget) const {
  for (const ModelPart& part : parts) {
    // Every caller up the tree meets this same test at its next part, so the whole walk ends.
    if (budget <= 0) {
      budget = -1;  // spent: Build says so once
      return;
    }
    --budget;
    switch (part.kind) {
      case ModelPart::Kind::Mesh:
        BuildMesh(scene, parent, part, surface, budget);
        break;
      case ModelPart::Kind::Group: {
        tw::GameObject* group = Posed(scene, parent, part.name, part);
        BuildParts(scene, group, part.parts, surface, depth + 1, budget);
        // Hiding the group hides what is inside it, so its parts need no flag of their own.
        if (part.hidden) group->SetActive(false);
        break;
      }
      case ModelPart::Kind::Reference: {
        const auto found = kinds_.find(part.model);
        if (found == kinds_.end() || depth >= kMaxDepth) {
          tw::Log::Warning("Models: a part refers to \"", part.model, "\", which cannot be built; it is left out");
          break;
        }
        const std::string& name = found->second.objectName.empty() ? part.model : found->second.objectName;
        tw::GameObject* built = Posed(scene, parent, name, part);
        BuildParts(scene, built, found->second.parts, surface, depth + 1, budget);
        if (part.hidden) built->SetActive(false);
        break;
      }
      case ModelPart::Kind::Fence:
        BuildFence(scene, parent, part);
        break;
      case ModelPart::Kind::Figure:
        BuildFigure(scene, parent, part);
        break;
    }
  }
}

void ModelKit::BuildMesh(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part, float surface,
                         int& budget) const {
  // Copies, since the kit's part must stay as read for the next Build.
  MeshShape shape = part.shape;
  Vector3 at = part.at;
  if (part.reachSea) {
    // Piles and posts stand on the sea floor: as long again as the land is high.
    shape.size.y += surface;
    // With a surface of 1.5, a post 2 high at 0 becomes 3.5 high and starts at -1.5, so its top
    // stays at 2.
    at.y -= surface;
  }
  // A copy takes one from the budget like any part; the first was taken by BuildParts.
  for (int copy = 0; copy < part.repeat && (copy == 0 || budget-- > 0); ++copy) {
    // The colours go round: with two of them, copies 0, 1 and 2 take the first, the second and the
    // first again.
    const std::string& colour =
        part.colours.empty() ? part.colour : part.colours[static_cast<std::size_t>(copy) % part.colours.size()];
    // The step is added in the parent's space and is not turned by `euler`: a step of {0.5, 0, 0}
    // puts copy 3 at 1.5 along the parent's x.
    tw::MeshRenderer* renderer = AddMeshPart(scene, parent, part.name.c_str(), shape, Colour(colour),
                                             at + part.repeatStep * static_cast<float>(copy), part.euler, part.scale);
    tw::GameObject& built = renderer->GetGameObject();
    if (part.solid) {
      // The volume round the mesh as it stands on its pivot: what the islander walks up against.
      const tw::MeshData mesh = tw::MeshFactory::FromShape(shape);
      // Measured from the lengthened shape, so the collider of a part reaching the sea floor
      // covers its full height.
      built.AddComponent<tw::BoxCollider>(mesh.boundsMax - mesh.boundsMin, mesh.BoundsCenter());
    }
    if (part.hidden) built.SetActive(false);
  }
  // A row cut short leaves -1, the mark Build looks for, even when it was the last part. With 2
  // left and a repeat of 5, three copies are made: the first is already paid for, two use up the
  // budget, and the fourth finds 0.
  if (budget < 0) budget = -1;
}

void ModelKit::BuildFigure(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part) const {
  FigureLook look;
  const auto colour = [&](std::size_t i, tw::Color& into) {
    // An empty name leaves FigureLook's own default in place.
    if (!part.figure[i].empty()) into = Colour(part.figure[i]);
  };
  colour(0, look.shirt);
  colour(1, look.trousers);
  colour(2, look.skin);
  colour(3, look.hair);
  colour(5, look.shoes);
  // The hat has no flag in the data: naming its colour is what puts it on.
  look.hasHat = !part.figure[4].empty();
  colour(4, look.hat);
  // The qualifier is needed, as the member of the same name would otherwise hide the free
  // function. That function takes no pose, so it is set afterwards.
  tw::GameObject* figure = tidewater::BuildFigure(scene, parent, part.name.c_str(), look);
  figure->GetTransform().SetLocalPosition(part.at);
  figure->GetTransform().SetLocalEulerAngles(part.euler);
  figure->GetTransform().SetLocalScale(part.scale);
  if (part.hidden) figure->SetActive(false);
}

void ModelKit::BuildFence(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part) const {
  tw::GameObject* fence = Posed(scene, parent, part.name, part);
  const tw::Color wood = Colour("fence");
  const float hx = part.fenceSize.x / 2, hz = part.fenceSize.y / 2;
  const MeshShape post = MeshShape::Box({0.12f, 0.7f, 0.12f});
  // Posts stand a metre apart along the two sides across x, corners included; the 0.01 keeps a
  // rounding error in the sum from losing the last one. A 2 x 2 fence gets x = -1, 0 and 1 on both
  // sides, six posts.
  for (float x = -hx; x <= hx + 0.01f; x += 1.0f) {
    for (float z : {-hz, hz}) {
      // Leaves the gate's 1.2 units free in the side at -hz: in a 2 x 2 fence the post at x = 0
      // goes.
      if (part.gate && z < 0 && std::abs(x) < 0.6f) continue;
      AddMeshPart(scene, fence, "Post", post, wood, {x, 0, z});
    }
  }
  // Starts a metre in and stops short of the end, as the loop above already set the corners; a 2 x
  // 2 fence adds only z = 0 here.
  for (float z = -hz + 1.0f; z < hz - 0.01f; z += 1.0f) {
    for (float x : {-hx, hx}) AddMeshPart(scene, fence, "Post", post, wood, {x, 0, z});
  }
  const MeshShape railX = MeshShape::Box({part.fenceSize.x, 0.08f, 0.06f});
  const MeshShape railZ = MeshShape::Box({0.06f, 0.08f, part.fenceSize.y});
  // Three sides have a full rail in any case; the one at -hz depends on the gate.
  AddMeshPart(scene, fence, "Rail", railX, wood, {0, 0.45f, hz});
  AddMeshPart(scene, fence, "Rail", railZ, wood, {-hx, 0.45f, 0});
  AddMeshPart(scene, fence, "Rail", railZ, wood, {hx, 0.45f, 0});
  if (part.gate) {
    // The gate stays shut until the building opens.
    const MeshShape half = MeshShape::Box({hx - 0.6f, 0.08f, 0.06f});
    // Each half rail runs from the gate's edge to the corner. For a width of 6, hx is 3, the half
    // is 2.4 long and its middle lies at 1.8, so it covers 0.6 to 3.
    AddMeshPart(scene, fence, "Rail", half, wood, {-(hx + 0.6f) / 2, 0.45f, -hz});
    AddMeshPart(scene, fence, "Rail", half, wood, {(hx + 0.6f) / 2, 0.45f, -hz});
    AddMeshPart(scene, fence, "Gate", MeshShape::Box({1.2f, 0.55f, 0.06f}), Colour("woodDark"), {0, 0.1f, -hz});
  } else {
    AddMeshPart(scene, fence, "Rail", railX, wood, {0, 0.45f, -hz});
  }
}

}  // namespace tidewater
