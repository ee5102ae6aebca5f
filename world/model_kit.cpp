#include "world/model_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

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
constexpr std::string_view kStandIn = "crate";
constexpr std::string_view kFolder = "models";
// Low-poly models need few sides; a typo of a few zeros must not ask for a mesh of millions.
constexpr int kMaxSegments = 64;
constexpr int kMaxRings = 32;
// A fence is a few posts a metre apart round one building's yard.
constexpr float kMaxFenceSide = 64;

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
  const int count = item[key].AsInt(fallback);
  if (count >= least && count <= most) return count;
  const int kept = std::clamp(count, least, most);
  tw::Log::Warning("Models ", where, ": a part's ", key, " of ", item[key].AsNumber(fallback), " is not from ", least,
                   " to ", most, "; it has ", kept);
  return kept;
}

// The mesh a part names, or false (with a log line) when the shape is unknown.
bool ReadShape(const tw::JsonValue& item, std::string_view where, MeshShape& out) {
  const std::string shape = item["shape"].AsString();
  const float radius = item["radius"].AsFloat(0.5f);
  const float height = item["height"].AsFloat(1);
  const auto segments = [&](int fallback) { return ReadCount(item, "segments", fallback, 3, kMaxSegments, where); };
  if (shape == "box") {
    out = MeshShape::Box(ReadVector3(item["size"], Vector3::One()));
  } else if (shape == "cylinder") {
    out = MeshShape::Cylinder(radius, height, segments(12));
  } else if (shape == "cone") {
    out = MeshShape::Cone(radius, height, segments(12));
  } else if (shape == "capsule") {
    out = MeshShape::Capsule(radius, height, segments(12));
  } else if (shape == "sphere") {
    out = MeshShape::Sphere(radius, segments(10), ReadCount(item, "rings", 6, 2, kMaxRings, where));
  } else if (shape == "tile") {
    out =
        MeshShape::Tile(ReadVector2(item["size"], {1, 1}), item["thickness"].AsFloat(0.1f), item["corner"].AsFloat(0));
  } else {
    tw::Log::Warning("Models ", where, ": a part has an unknown shape \"", shape, "\"; it is left out");
    return false;
  }
  return true;
}

std::vector<ModelPart> ReadParts(const tw::JsonValue& list, std::string_view where) {
  std::vector<ModelPart> parts;
  for (const tw::JsonValue& item : list.Items()) {
    ModelPart part;
    part.at = ReadVector3(item["at"]);
    part.euler = item.Has("euler") ? ReadVector3(item["euler"]) : Vector3{0, item["turn"].AsFloat(), 0};
    const tw::JsonValue& scale = item["scale"];
    part.scale = scale.IsNumber() ? Vector3::One() * scale.AsFloat(1) : ReadVector3(scale, Vector3::One());
    if (item.Has("fence")) {
      part.kind = ModelPart::Kind::Fence;
      part.name = "Fence";
      part.fenceSize = ReadVector2(item["fence"], {2, 2});
      const auto usable = [](float side) { return side > 0 && side <= kMaxFenceSide; };
      if (!usable(part.fenceSize.x) || !usable(part.fenceSize.y)) {
        tw::Log::Warning("Models ", where, ": a fence of ", part.fenceSize.x, " x ", part.fenceSize.y,
                         " is not from 0 to ", kMaxFenceSide, " a side; it is 2 x 2");
        part.fenceSize = {2, 2};
      }
      part.gate = item["gate"].AsBool();
    } else if (item.Has("model")) {
      part.kind = ModelPart::Kind::Reference;
      part.model = item["model"].AsString();
    } else if (item.Has("parts")) {
      part.kind = ModelPart::Kind::Group;
      part.name = item["name"].AsString("Group");
      part.parts = ReadParts(item["parts"], where);
    } else {
      if (!ReadShape(item, where, part.shape)) continue;
      part.name = item["name"].AsString("Mesh");
      part.colour = item["colour"].AsString();
      part.reachSea = item["reachSea"].AsBool();
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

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
    if (kinds_.count(name) != 0) {
      tw::Log::Warning("Models: ", source, " describes a \"", name, "\" again; the first one is kept");
      continue;
    }
    kinds_[name] = std::move(kind);
  }
}

bool ModelKit::Has(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }

void ModelKit::Build(tw::Scene& scene, tw::GameObject* target, std::string_view kind, float surface) const {
  auto found = kinds_.find(kind);
  if (found == kinds_.end()) {
    tw::Log::Warning("Models: nothing is known of a \"", kind, "\"; a crate stands in for it");
    found = kinds_.find(kStandIn);
    if (found == kinds_.end()) return;
  }
  if (!found->second.objectName.empty()) target->SetName(found->second.objectName);
  int budget = kMaxParts;
  BuildParts(scene, target, found->second.parts, surface, 0, budget);
  if (budget < 0) {
    tw::Log::Warning("Models: a \"", kind, "\" needs more than ", kMaxParts, " parts; the rest are left out");
  }
}

void ModelKit::BuildParts(tw::Scene& scene, tw::GameObject* parent, const std::vector<ModelPart>& parts, float surface,
                          int depth, int& budget) const {
  for (const ModelPart& part : parts) {
    if (budget <= 0) {
      budget = -1;  // spent: Build says so once
      return;
    }
    --budget;
    switch (part.kind) {
      case ModelPart::Kind::Mesh: {
        MeshShape shape = part.shape;
        Vector3 at = part.at;
        if (part.reachSea) {
          // Piles and posts stand on the sea floor: as long again as the land is high.
          shape.size.y += surface;
          at.y -= surface;
        }
        AddMeshPart(scene, parent, part.name.c_str(), shape, Colour(part.colour), at, part.euler, part.scale);
        break;
      }
      case ModelPart::Kind::Group:
        BuildParts(scene, Posed(scene, parent, part.name, part), part.parts, surface, depth + 1, budget);
        break;
      case ModelPart::Kind::Reference: {
        const auto found = kinds_.find(part.model);
        if (found == kinds_.end() || depth >= kMaxDepth) {
          tw::Log::Warning("Models: a part refers to \"", part.model, "\", which cannot be built; it is left out");
          break;
        }
        const std::string& name = found->second.objectName.empty() ? part.model : found->second.objectName;
        BuildParts(scene, Posed(scene, parent, name, part), found->second.parts, surface, depth + 1, budget);
        break;
      }
      case ModelPart::Kind::Fence:
        BuildFence(scene, parent, part);
        break;
    }
  }
}

void ModelKit::BuildFence(tw::Scene& scene, tw::GameObject* parent, const ModelPart& part) const {
  tw::GameObject* fence = Posed(scene, parent, part.name, part);
  const tw::Color wood = Colour("fence");
  const float hx = part.fenceSize.x / 2, hz = part.fenceSize.y / 2;
  const MeshShape post = MeshShape::Box({0.12f, 0.7f, 0.12f});
  for (float x = -hx; x <= hx + 0.01f; x += 1.0f) {
    for (float z : {-hz, hz}) {
      if (part.gate && z < 0 && std::abs(x) < 0.6f) continue;
      AddMeshPart(scene, fence, "Post", post, wood, {x, 0, z});
    }
  }
  for (float z = -hz + 1.0f; z < hz - 0.01f; z += 1.0f) {
    for (float x : {-hx, hx}) AddMeshPart(scene, fence, "Post", post, wood, {x, 0, z});
  }
  const MeshShape railX = MeshShape::Box({part.fenceSize.x, 0.08f, 0.06f});
  const MeshShape railZ = MeshShape::Box({0.06f, 0.08f, part.fenceSize.y});
  AddMeshPart(scene, fence, "Rail", railX, wood, {0, 0.45f, hz});
  AddMeshPart(scene, fence, "Rail", railZ, wood, {-hx, 0.45f, 0});
  AddMeshPart(scene, fence, "Rail", railZ, wood, {hx, 0.45f, 0});
  if (part.gate) {
    // The gate stays shut until the building opens.
    const MeshShape half = MeshShape::Box({hx - 0.6f, 0.08f, 0.06f});
    AddMeshPart(scene, fence, "Rail", half, wood, {-(hx + 0.6f) / 2, 0.45f, -hz});
    AddMeshPart(scene, fence, "Rail", half, wood, {(hx + 0.6f) / 2, 0.45f, -hz});
    AddMeshPart(scene, fence, "Gate", MeshShape::Box({1.2f, 0.55f, 0.06f}), Colour("woodDark"), {0, 0.1f, -hz});
  } else {
    AddMeshPart(scene, fence, "Rail", railX, wood, {0, 0.45f, -hz});
  }
}

}  // namespace tidewater
