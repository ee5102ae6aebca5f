#include "world/island_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "commerce/shop_controller.h"
#include "meta/ui_builder.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/data/json.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/scene_draw_list.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/avatar_builder.h"
#include "world/effect.h"
#include "world/ground.h"
#include "world/model_kit.h"
#include "world/pool_controller.h"
#include "world/whole_fish_pond_controller.h"
#include "world/world_panel.h"

namespace tidewater {

namespace {

using tw::GameObject;
using tw::MeshShape;
using tw::Vector2;
using tw::Vector3;

// The "Model" of a ground grows to this scale when the ground opens, so its parts are built
// larger by the inverse to come out at their true size.
constexpr float kModelScale = 0.35f;
// The tops of the shallow shelf round bought land and of the sandbanks under every ground, below
// the sea's surface: the sea reads turquoise over the shelf and keeps its deep blue over the rest.
constexpr float kShelfDepth = -0.55f;
constexpr float kSandbankDepth = -1.7f;

// A sandbank or shelf round a ground of `size`: a little wider, with rounded corners.
MeshShape SandbankShape(Vector2 size) { return MeshShape::Tile({size.x + 2.4f, size.y + 2.4f}, 0.4f, 1.6f); }
// How far short of a ground's edges its blocking volume stops while it is not bought.
constexpr float kBlockInset = 0.2f;
constexpr float kBasinHalfDepth = 1.8f;   // half the basin's extent across a pond ground (z)
constexpr float kBasinEnd = 3.05f;        // where a closed end of the basin stands from the centre (x)
constexpr float kWaterDrop = 0.15f;       // the water lies this far below the land
constexpr float kCameraFieldOfView = 42;  // degrees, top to bottom
// The ghost of land on offer: how far under the land's height it lies, how much sand its slab's
// shoal colour has, the width, height and inset of its rim and the dashes a side of the rim of a ground that
// waits for plots.
constexpr float kGhostDepth = 0.35f;
constexpr float kGhostSand = 0.35f;
constexpr float kGhostShade = 0.9f;  // a little darker than the shallows, so it stays faint
constexpr float kGhostRim = 0.22f;
constexpr float kGhostInset = 0.35f;  // from the square's edges: two offers side by side show two rims
constexpr float kGhostRimHeight = 0.12f;
constexpr int kGhostDashes = 4;

// The rendering camera, tagged MainCamera, with the island's lens and the sky behind.
GameObject* AddMainCamera(tw::Scene& scene, tw::Color sky) {
  GameObject* o = scene.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  auto* camera = o->AddComponent<tw::Camera>();
  camera->SetFieldOfView(kCameraFieldOfView);
  camera->SetNearClipPlane(0.5f);
  camera->SetFarClipPlane(220);
  camera->SetBackgroundColor(sky);
  return o;
}

class Builder {
 public:
  Builder(tw::Scene& scene, const IslandLayout& layout, const ModelKit& kit)
      : scene_(scene), layout_(layout), kit_(kit), surface_(layout.surface) {}

  BuiltIsland Build();

 private:
  tw::Color Colour(std::string_view name) const { return kit_.Colour(name); }
  tw::MeshRenderer* Part(GameObject* parent, const char* name, const MeshShape& shape, std::string_view colour,
                         Vector3 at, Vector3 euler = {}, Vector3 scale = Vector3::One()) {
    return AddMeshPart(scene_, parent, name, shape, Colour(colour), at, euler, scale);
  }
  GameObject* Object(const char* name, GameObject* parent, Vector3 at = {}, float turn = 0) {
    GameObject* o = scene_.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    if (turn != 0) o->GetTransform().SetLocalEulerAngles({0, turn, 0});
    return o;
  }

  void BuildCamera();
  void BuildSea();
  void BuildWalls();
  GameObject* BuildGround(const IslandGround& g);
  void BuildGhost(GameObject* ground, const IslandGround& g);
  void BuildLand(GameObject* model, float fromX, float toX, float fromZ, float toZ);
  /// The shallow shelf round a ground's land of `size`, just under the surface, in the scaled model.
  void BuildShelf(GameObject* model, Vector2 size);
  void BuildPondPiece(GameObject* model, const char* name, Vector2 size, bool closedLeft, bool closedRight);
  GameObject* BuildCanvas(GameObject* parent, const char* name, Vector3 at, Vector2 size);
  GameObject* Badge(GameObject* canvas, const char* name, const char* icon, Vector2 at);
  void BuildResource(GameObject* parent, const IslandResource& r);
  void BuildPonds();
  void BuildSection(GameObject* content, Vector3 pondAt, const IslandGround& g, const IslandSection& s, int index);
  void BuildShop(const IslandShop& s, std::size_t rows);
  std::unique_ptr<GameObject> BuildEffect(const char* name, EffectType type, tw::Color colour);
  void BuildFishTemplates(BuiltIsland& island);

  tw::Scene& scene_;
  const IslandLayout& layout_;
  const ModelKit& kit_;
  float surface_;
  BuiltIsland island_;
  tw::Quaternion cameraRotation_;
  std::map<int, GameObject*> groundObjects_;
  std::map<int, Ground*> grounds_;
};

void Builder::BuildCamera() {
  island_.camera = AddMainCamera(scene_, Colour("sky"));
  // The same view of the avatar as the follow camera keeps: from behind and high above.
  island_.camera->GetTransform().SetPosition(island_.spawnPoint + Vector3{0, 19.5f, -17.5f});
  island_.camera->GetTransform().LookAt(island_.spawnPoint + Vector3{0, 0, 1.0f});
  cameraRotation_ = island_.camera->GetTransform().Rotation();
  tw::SceneLighting& light = tw::RenderSystem::Current().Lighting();
  light.fogStart = 40;
  light.fogEnd = 95;
}

void Builder::BuildSea() {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  for (const IslandGround& g : layout_.grounds) {
    minX = std::min(minX, g.place.x - g.size.x / 2);
    maxX = std::max(maxX, g.place.x + g.size.x / 2);
    minZ = std::min(minZ, g.place.y - g.size.y / 2);
    maxZ = std::max(maxZ, g.place.y + g.size.y / 2);
  }
  const Vector3 middle{(minX + maxX) / 2, 0, (minZ + maxZ) / 2};
  const float span = std::max(maxX - minX, maxZ - minZ) + 160;
  // The sea is see-through, so the sandbanks under every ground show faintly where land will
  // rise; they lie deep enough for the sea over them to keep its blue. The shallows proper are the
  // shelf around each ground's land, which comes with the land.
  Part(island_.root, "Sea", MeshShape::Water({span, span}, 64, 64), "sea", middle)->SetTransparent(true);
  GameObject* shallows = Object("Shallows", island_.root);
  for (const IslandGround& g : layout_.grounds) {
    Part(shallows, "Sandbank", SandbankShape(g.size), "seaShallow", {g.place.x, kSandbankDepth, g.place.y});
  }
}

void Builder::BuildShelf(GameObject* model, Vector2 size) {
  const float k = 1 / kModelScale;
  Part(model, "Shelf", SandbankShape(size), "seaShallow", {0, (kShelfDepth - surface_) * k, 0}, {}, Vector3::One() * k);
}

// Low walls wherever the edge of a ground meets open sea, so the avatar stays on land; edges
// between grounds need none (an unbought ground blocks with its own volume).
void Builder::BuildWalls() {
  GameObject* walls = Object("Walls", island_.root);
  constexpr float kStep = 0.5f;
  auto wall = [&](Vector2 from, Vector2 to) {
    const Vector2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    const Vector3 size{std::max(std::abs(to.x - from.x), 0.3f), 1.2f, std::max(std::abs(to.y - from.y), 0.3f)};
    GameObject* w = Object("Wall", walls, {mid.x, surface_, mid.y});
    w->AddComponent<tw::BoxCollider>(size, Vector3{0, size.y / 2, 0});
  };
  for (const IslandGround& g : layout_.grounds) {
    const Vector2 half{g.size.x / 2, g.size.y / 2};
    const struct {
      Vector2 from, dir, out;
      float length;
    } edges[] = {{{g.place.x - half.x, g.place.y + half.y}, {1, 0}, {0, 1}, g.size.x},
                 {{g.place.x - half.x, g.place.y - half.y}, {1, 0}, {0, -1}, g.size.x},
                 {{g.place.x - half.x, g.place.y - half.y}, {0, 1}, {-1, 0}, g.size.y},
                 {{g.place.x + half.x, g.place.y - half.y}, {0, 1}, {1, 0}, g.size.y}};
    for (const auto& e : edges) {
      float runStart = -1;
      for (float t = 0; t < e.length + kStep / 2; t += kStep) {
        const bool inside = t < e.length;
        const Vector2 probe{e.from.x + e.dir.x * (t + kStep / 2) + e.out.x * 0.25f,
                            e.from.y + e.dir.y * (t + kStep / 2) + e.out.y * 0.25f};
        const bool sea = inside && !layout_.GroundAt(probe);
        if (sea && runStart < 0) runStart = t;
        if (!sea && runStart >= 0) {
          wall({e.from.x + e.dir.x * runStart, e.from.y + e.dir.y * runStart},
               {e.from.x + e.dir.x * t, e.from.y + e.dir.y * t});
          runStart = -1;
        }
      }
    }
  }
}

// One slab of land, from x0..x1 and z0..z1 of the tile (tile units), built into the scaled model.
void Builder::BuildLand(GameObject* model, float x0, float x1, float z0, float z1) {
  const float k = 1 / kModelScale;
  const Vector2 extent{x1 - x0, z1 - z0};
  const Vector3 centre{(x0 + x1) / 2 * k, 0, (z0 + z1) / 2 * k};
  Part(model, "Cliff", MeshShape::Tile({extent.x, extent.y}, surface_ + 0.4f, 0.15f), "sand",
       centre + Vector3{0, -0.12f * k, 0}, {}, Vector3::One() * k);
  Part(model, "Grass", MeshShape::Tile({extent.x - 0.15f, extent.y - 0.15f}, 0.3f, 0.15f), "grass", centre, {},
       Vector3::One() * k);
}

void Builder::BuildPondPiece(GameObject* model, const char* name, Vector2 size, bool closedLeft, bool closedRight) {
  GameObject* piece = Object(name, model);
  const float hx = size.x / 2, hz = size.y / 2;
  BuildLand(piece, -hx, hx, kBasinHalfDepth, hz);
  BuildLand(piece, -hx, hx, -hz, -kBasinHalfDepth);
  const float left = closedLeft ? -kBasinEnd : -hx;
  const float right = closedRight ? kBasinEnd : hx;
  if (closedLeft) BuildLand(piece, -hx, -kBasinEnd, -kBasinHalfDepth, kBasinHalfDepth);
  if (closedRight) BuildLand(piece, kBasinEnd, hx, -kBasinHalfDepth, kBasinHalfDepth);
  const float k = 1 / kModelScale;
  Part(piece, "Bed", MeshShape::Tile({right - left, kBasinHalfDepth * 2}, 0.3f), "pondBed",
       {(left + right) / 2 * k, -0.7f * k, 0}, {}, Vector3::One() * k);
  BuildShelf(piece, size);
}

GameObject* Builder::BuildCanvas(GameObject* parent, const char* name, Vector3 at, Vector2 size) {
  GameObject* o = Object(name, parent, at);
  AddWorldCanvas(*o, size, 0.01f, 2);
  o->AddComponent<WorldPanel>();
  o->GetTransform().SetRotation(cameraRotation_);
  return o;
}

GameObject* Builder::Badge(GameObject* canvas, const char* name, const char* icon, Vector2 at) {
  GameObject* badge = scene_.CreateObject(name, canvas);
  auto* rect = badge->AddComponent<tw::RectTransform>();
  rect->SetAnchoredPosition(at);
  rect->SetSizeDelta({220, 90});
  badge->AddComponent<tw::UiImage>()->SetSprite("PanelDark");
  badge->GetComponent<tw::UiImage>()->SetSliced(true);
  if (icon) {
    GameObject* iconObject = scene_.CreateObject(Ground::kBadgeIcon, badge);
    auto* iconRect = iconObject->AddComponent<tw::RectTransform>();
    iconRect->SetAnchoredPosition({-70, 0});
    iconRect->SetSizeDelta({70, 70});
    iconObject->AddComponent<tw::UiImage>()->SetSprite(icon);
  }
  GameObject* textObject = scene_.CreateObject(Ground::kBadgeText, badge);
  auto* textRect = textObject->AddComponent<tw::RectTransform>();
  textRect->SetAnchoredPosition({icon ? 30.0f : 0.0f, 0});
  textRect->SetSizeDelta({icon ? 140.0f : 200.0f, 80});
  AddText(textObject, 52, tw::Color::White(), tw::TextAlign::Center, /*wrap=*/false);
  return badge;
}

GameObject* Builder::BuildGround(const IslandGround& g) {
  GameObject* o = scene_.CreateObject("Ground_" + std::to_string(g.id), island_.groundContent);
  o->GetTransform().SetPosition({g.place.x, surface_, g.place.y});
  const bool open = g.type == GroundType::Show;
  auto* ground = o->AddComponent<Ground>();
  ground->type = g.type;
  ground->id = g.id;
  ground->requiredCost = g.requiredCost;
  ground->needPlotNum = g.needPlotNum;
  ground->travelId = g.travelId;
  ground->isHaveHouseOrFactory = g.isHaveHouseOrFactory;

  // The payment volume is the ground's own square, so walking past it on the land beside pays
  // nothing; the blocking volume stops short of the square's edges, so an avatar pressed against
  // it stands a little way into the square, in the payment volume.
  auto* coll = o->AddComponent<tw::BoxCollider>(Vector3{g.size.x - 2 * kBlockInset, 3, g.size.y - 2 * kBlockInset},
                                                Vector3{0, 1.0f, 0});
  coll->SetEnabled(!open);
  ground->coll = coll;
  GameObject* trigger = Object("Trigger", o);
  trigger->SetTag("Ground");
  auto* triggerBox = trigger->AddComponent<tw::BoxCollider>(Vector3{g.size.x, 2.6f, g.size.y}, Vector3{0, 1.0f, 0});
  triggerBox->SetIsTrigger(true);
  triggerBox->SetEnabled(g.type == GroundType::NeedGold);
  ground->trigger = triggerBox;
  GameObject* path = Object("PathBounds", o);
  path->AddComponent<tw::BoxCollider>(Vector3{g.size.x, 2, g.size.y})->SetEnabled(false);
  ground->aPathCollider = path;
  GameObject* mapCheck = Object("MapCheck", o);
  // Only the avatar's walking into it counts: the pond probe looks past it.
  mapCheck->SetLayer(tw::LayerMask::kIgnoreRaycastLayer);
  mapCheck->AddComponent<tw::BoxCollider>(Vector3{g.size.x - 0.5f, 1, g.size.y - 0.5f}, Vector3{0, 0.5f, 0})
      ->SetIsTrigger(true);
  mapCheck->SetActive(open);
  ground->checkMapTrigger = mapCheck;

  GameObject* model = Object(Ground::kModel, o);
  model->GetTransform().SetLocalScale(Vector3::One() * kModelScale);
  const IslandPond* pond = nullptr;
  int pondIndex = 0;
  for (const IslandPond& p : layout_.ponds) {
    const auto at = std::find(p.poolContainGrounds.begin(), p.poolContainGrounds.end(), g.id);
    if (at != p.poolContainGrounds.end()) {
      pond = &p;
      pondIndex = static_cast<int>(at - p.poolContainGrounds.begin());
    }
  }
  if (pond) {
    BuildPondPiece(model, WholeFishPondController::kPieceLeft, g.size, true, false);
    BuildPondPiece(model, WholeFishPondController::kPieceRight, g.size, false, true);
    BuildPondPiece(model, WholeFishPondController::kPieceMiddle, g.size, false, false);
    BuildPondPiece(model, WholeFishPondController::kPieceLoop, g.size, true, true);
    // The piece the pond itself would pick for its open grounds.
    const int n = pond->poolGroundNum;
    const char* shown = nullptr;
    if (n == 1 && pondIndex == 0) shown = WholeFishPondController::kPieceLoop;
    if (n >= 2 && pondIndex == 0) shown = WholeFishPondController::kPieceLeft;
    if (n >= 2 && pondIndex == n - 1) shown = WholeFishPondController::kPieceRight;
    if (n >= 2 && pondIndex > 0 && pondIndex < n - 1) shown = WholeFishPondController::kPieceMiddle;
    for (int i = 0; i < model->ChildCount(); ++i) {
      model->Child(i)->SetActive(shown && model->Child(i)->Name() == shown);
    }
  } else {
    BuildLand(model, -g.size.x / 2, g.size.x / 2, -g.size.y / 2, g.size.y / 2);
    BuildShelf(model, g.size);
  }
  model->SetActive(open);

  GameObject* resources = Object(Ground::kResources, o);
  for (const IslandResource& r : g.resources) BuildResource(resources, r);
  for (int i = 0; i < resources->ChildCount(); ++i) resources->Child(i)->SetActive(open);

  GameObject* roads = Object(Ground::kRoads, o);
  for (const IslandRoad& r : g.roads) {
    Part(roads, "Road", MeshShape::Tile({r.size.x, r.size.y}, 0.06f, 0.1f), "road", {r.place.x, 0.03f, r.place.y});
  }
  for (int i = 0; i < roads->ChildCount(); ++i) roads->Child(i)->SetActive(open);

  if (!open) BuildGhost(o, g);

  GameObject* canvas = BuildCanvas(o, Ground::kCanvas, {0, 1.6f, 0}, {300, 200});
  GameObject* plot = Badge(canvas, Ground::kPlotBadge, "Plot", {0, 0});
  GameObject* gold = Badge(canvas, Ground::kGoldBadge, "GoldCoin", {0, 0});
  plot->SetActive(g.type == GroundType::NeedPlotOfLand);
  gold->SetActive(g.type == GroundType::NeedGold);

  groundObjects_[g.id] = o;
  grounds_[g.id] = ground;
  return o;
}

// Land on offer shows where it lies before it is bought: a pale shoal a little under the
// land's height, the size of the square, and a rim in the colour of what the ground waits for,
// solid gold while it takes gold, dashed white while it waits for plots. The ground shows the
// rim of its state; the land that grows when it is bought fills the slab.
void Builder::BuildGhost(GameObject* ground, const IslandGround& g) {
  GameObject* ghost = Object(Ground::kGhost, ground, {0, -kGhostDepth, 0});
  // A shoal's pale colour, between the shallows and the sand, and opaque: a see-through slab
  // would blend over a third of the screen again after the sea, which software GL feels.
  const tw::Color shallow = Colour("seaShallow"), sand = Colour("sand");
  const auto mix = [](float a, float b) { return (a + (b - a) * kGhostSand) * kGhostShade; };
  const tw::Color shoal{mix(shallow.r, sand.r), mix(shallow.g, sand.g), mix(shallow.b, sand.b)};
  const Vector2 half{g.size.x / 2 - kGhostInset, g.size.y / 2 - kGhostInset};
  AddMeshPart(scene_, ghost, "Slab", MeshShape::Tile({2 * half.x, 2 * half.y}, 0.08f, 0.3f), shoal, {});
  const auto bar = [&](GameObject* rim, Vector2 at, Vector2 extent, std::string_view colour) {
    AddMeshPart(scene_, rim, "Bar", MeshShape::Box({extent.x, kGhostRimHeight, extent.y}), Colour(colour),
                {at.x, 0, at.y});
  };
  GameObject* goldRim = Object(Ground::kGhostGold, ghost);
  // The sides along x run over the corners, so the rim closes.
  for (const float z : {-half.y, half.y}) bar(goldRim, {0, z}, {2 * half.x + kGhostRim, kGhostRim}, "uiAccent");
  for (const float x : {-half.x, half.x}) bar(goldRim, {x, 0}, {kGhostRim, 2 * half.y - kGhostRim}, "uiAccent");
  GameObject* plotRim = Object(Ground::kGhostPlot, ghost);
  for (int d = 0; d < kGhostDashes; ++d) {
    // Dash d of each side, three fifths of its share of the side, centred in it.
    const float t = (static_cast<float>(d) + 0.5f) / kGhostDashes * 2 - 1;
    const Vector2 dash{2 * half.x / kGhostDashes * 0.6f, 2 * half.y / kGhostDashes * 0.6f};
    for (const float z : {-half.y, half.y}) bar(plotRim, {t * half.x, z}, {dash.x, kGhostRim}, "sail");
    for (const float x : {-half.x, half.x}) bar(plotRim, {x, t * half.y}, {kGhostRim, dash.y}, "sail");
  }
  goldRim->SetActive(g.type == GroundType::NeedGold);
  plotRim->SetActive(g.type == GroundType::NeedPlotOfLand);
  ghost->SetActive(g.type == GroundType::NeedGold || g.type == GroundType::NeedPlotOfLand);
}

void Builder::BuildResource(GameObject* parent, const IslandResource& r) {
  GameObject* o = Object(r.kind.c_str(), parent, {r.place.x, 0, r.place.y}, r.turn);
  kit_.Build(scene_, o, r.kind, surface_);
  // Each box is found by the piece it holds.
  if (r.furniture >= 0) o->SetName("FurnitureBox_" + std::to_string(r.furniture));
}

void Builder::BuildSection(GameObject* content, Vector3 pondAt, const IslandGround& g, const IslandSection& s,
                           int index) {
  GameObject* section = scene_.CreateObject("Pool_" + std::to_string(index), content);
  section->SetTag("SmallPool");
  section->GetTransform().SetLocalPosition(
      Vector3{g.place.x + s.place.x, surface_ - kWaterDrop, g.place.y + s.place.y} - pondAt);
  // Its top is the water's surface, where the avatar's downward probe meets it.
  auto* box = section->AddComponent<tw::BoxCollider>(Vector3{s.size.x, 0.6f, s.size.y}, Vector3{0, -0.3f, 0});
  box->SetIsTrigger(true);
  section->AddComponent<PoolController>();
  GameObject* mode = Object(WholeFishPondController::kSectionMode, section);
  mode->GetTransform().SetLocalScale({1, 0.12f, 1});
  auto* water = mode->AddComponent<tw::MeshRenderer>();
  water->SetShape(MeshShape::Water({s.size.x, s.size.y}, 4, 4));
  water->SetColor(Colour("pond"));

  auto particles = [&](GameObject* on, float speed, float gravity, float lifetime, const char* material) {
    auto* ps = on->AddComponent<tw::ParticleSystem>();
    tw::ParticleSettings& p = ps->Settings();
    p.loop = true;
    p.playOnEnable = false;
    p.emissionRate = 0;
    p.startSpeed = speed;
    p.gravity = gravity;
    p.startLifetime = lifetime;
    p.material = material;
    p.maxParticles = 40;
    p.shape.type = tw::ParticleShape::Box;
    p.shape.boxSize = {s.size.x * 0.8f, 0.05f, s.size.y * 0.8f};
    return ps;
  };
  // Fish leaping from the water, rings spreading on it.
  auto* fish = particles(section, 3.0f, 1.0f, 0.6f, "fish");
  fish->Settings().shape.type = tw::ParticleShape::Sphere;
  fish->Settings().shape.radius = 0.6f;
  fish->Settings().startSize = 0.4f;
  GameObject* wave = Object(PoolController::kWaterWave, section, {0, 0.02f, 0});
  particles(wave, 0, 0, 1.5f, "ring");
  GameObject* left = Object(PoolController::kFishLeft, section, {-s.size.x / 4, 0, 0});
  particles(left, 2.4f, 1.0f, 0.7f, "fish");
  GameObject* right = Object(PoolController::kFishRight, section, {s.size.x / 4, 0, 0});
  particles(right, 2.4f, 1.0f, 0.7f, "fish");
  // Emitting along +z would skim the water; the leaping fish start upwards.
  for (GameObject* jumper : {left, right}) jumper->GetTransform().SetLocalEulerAngles({-70, 0, 0});
  section->SetActive(g.type == GroundType::Show);
}

void Builder::BuildPonds() {
  island_.poolsContent = scene_.CreateObject("Pools");
  for (const IslandPond& p : layout_.ponds) {
    const IslandGround* first = layout_.FindGround(p.poolContainGrounds.front());
    const Vector3 at{first->place.x, surface_, first->place.y};
    GameObject* o = scene_.CreateObject("Pond_" + std::to_string(p.id), island_.poolsContent);
    o->GetTransform().SetPosition(at);
    auto* pond = o->AddComponent<WholeFishPondController>();
    pond->type = p.type;
    pond->id = p.id;
    pond->states = PoolStates::Null;
    pond->poolGroundNum = p.poolGroundNum;
    for (int id : p.poolContainGrounds) pond->poolContainGrounds.push_back(groundObjects_.at(id));

    GameObject* content = Object(WholeFishPondController::kContent, o);
    int index = 0;
    for (int id : p.poolContainGrounds) {
      const IslandGround& g = *layout_.FindGround(id);
      for (const IslandSection& s : g.pools) {
        if (s.pond != p.id) continue;
        BuildSection(content, at, g, s, index++);
        grounds_.at(id)->poolsContent.push_back(content->Child(content->ChildCount() - 1));
      }
    }

    GameObject* canvas = BuildCanvas(o, WholeFishPondController::kCanvas, {0, 1.85f, 0}, {200, 200});
    GameObject* gold = scene_.CreateObject(WholeFishPondController::kRemind, canvas);
    gold->AddComponent<tw::RectTransform>()->SetSizeDelta({150, 150});
    gold->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
    GameObject* progress = scene_.CreateObject(WholeFishPondController::kProgress, gold);
    progress->AddComponent<tw::RectTransform>()->SetStretch();
    auto* fill = progress->AddComponent<tw::UiImage>();
    fill->SetSprite("ButtonRoundYellow");
    fill->SetFillMethod(tw::FillMethod::Radial360);
    fill->SetFillOrigin(tw::FillOrigin::Top);
    fill->SetFillAmount(0);
    GameObject* icon = scene_.CreateObject(WholeFishPondController::kIcon, gold);
    icon->AddComponent<tw::RectTransform>()->SetSizeDelta({100, 100});
    icon->AddComponent<tw::UiImage>()->SetSprite(ResourceTypeName(p.type));
    // A pond with no open ground has nothing to remind of until its first ground is bought.
    canvas->SetActive(p.poolGroundNum > 0);
  }
}

void Builder::BuildShop(const IslandShop& s, std::size_t rows) {
  const IslandGround& g = *layout_.FindGround(s.ground);
  GameObject* ground = groundObjects_.at(s.ground);
  GameObject* o = Object(("Shop_" + std::to_string(s.id)).c_str(), ground, {s.place.x, 0, s.place.y}, s.turn);
  auto* shop = o->AddComponent<ShopController>();
  shop->sellType = s.sellType;
  shop->shopId = s.id;
  // The customer's side is in front of the counter (-z); the keeper stands behind it.
  auto* trigger = o->AddComponent<tw::BoxCollider>(Vector3{2.8f, 2.0f, 2.6f}, Vector3{0, 1.0f, -0.5f});
  trigger->SetIsTrigger(true);
  // The stall's counter is solid, so the islander stands on the customers' side instead of inside it.
  kit_.Build(scene_, Object("Stall", o), "stall");
  GameObject* man = Object(ShopController::kMan, o, {0, 0, 0.9f}, 180);
  kit_.Build(scene_, man, "shopkeeper");
  GameObject* canvas = BuildCanvas(man, ShopController::kCanvas, {0, 2.3f, 0}, {400, 400});
  // The sale badge: a coin, then the icons of the goods in the bag that this counter buys.
  GameObject* badge = scene_.CreateObject(ShopController::kGoldRemind, canvas);
  auto* badgeRect = badge->AddComponent<tw::RectTransform>();
  badgeRect->SetAnchoredPosition({0, 40});
  badgeRect->SetSizeDelta(
      {ShopController::kBadgeCoinWidth + ShopController::kBadgeIconPitch + 20, ShopController::kBadgeHeight});
  badge->AddComponent<tw::UiImage>()->SetSprite("PanelDark");
  badge->GetComponent<tw::UiImage>()->SetSliced(true);
  GameObject* coin = scene_.CreateObject(ShopController::kBadgeCoin, badge);
  coin->AddComponent<tw::RectTransform>()->SetSizeDelta({70, 70});
  coin->AddComponent<tw::UiImage>()->SetSprite("GoldCoin");
  GameObject* goods = scene_.CreateObject(ShopController::kRemindGoods, badge);
  goods->AddComponent<tw::RectTransform>();
  for (std::size_t i = 0; i < rows; ++i) {
    GameObject* slot = scene_.CreateObject("Good_" + std::to_string(i), goods);
    slot->AddComponent<tw::RectTransform>()->SetSizeDelta({64, 64});
    slot->AddComponent<tw::UiImage>();
  }
  badge->SetActive(false);
  GameObject* panel = scene_.CreateObject(ShopController::kPanel, canvas);
  panel->AddComponent<tw::RectTransform>()->SetSizeDelta(
      {ShopController::kBoardWidth,
       ShopController::kBoardRowPitch * static_cast<float>(rows) + ShopController::kBoardPadding});
  panel->AddComponent<tw::UiImage>()->SetSprite("Panel");
  panel->GetComponent<tw::UiImage>()->SetSliced(true);
  panel->GetTransform().SetLocalScale(Vector3::Zero());
  GameObject* content = scene_.CreateObject(ShopController::kContent, panel);
  content->AddComponent<tw::RectTransform>()->SetStretch();
  for (std::size_t i = 0; i < rows; ++i) {
    GameObject* row = scene_.CreateObject("Row_" + std::to_string(i), content);
    auto* rect = row->AddComponent<tw::RectTransform>();
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, -65 - ShopController::kBoardRowPitch * static_cast<float>(i)});
    rect->SetSizeDelta({320, 90});
    GameObject* iconBg = scene_.CreateObject(ShopController::kRowIconBg, row);
    auto* bgRect = iconBg->AddComponent<tw::RectTransform>();
    bgRect->SetAnchoredPosition({-100, 0});
    bgRect->SetSizeDelta({86, 86});
    iconBg->AddComponent<tw::UiImage>()->SetSprite("ButtonRound");
    GameObject* icon = scene_.CreateObject(ShopController::kRowIcon, iconBg);
    icon->AddComponent<tw::RectTransform>()->SetSizeDelta({70, 70});
    icon->AddComponent<tw::UiImage>();
    GameObject* textObject = scene_.CreateObject(ShopController::kRowText, row);
    auto* textRect = textObject->AddComponent<tw::RectTransform>();
    textRect->SetAnchoredPosition({50, 0});
    textRect->SetSizeDelta({180, 80});
    AddText(textObject, 48, kInk, tw::TextAlign::Left, /*wrap=*/false);
  }
  o->SetActive(g.type == GroundType::Show);
  grounds_.at(s.ground)->shopContent.push_back(o);
}

std::unique_ptr<GameObject> Builder::BuildEffect(const char* name, EffectType type, tw::Color colour) {
  auto effect = GameObject::CreateDetached(name);
  auto* ps = effect->AddComponent<tw::ParticleSystem>();
  tw::ParticleSettings& p = ps->Settings();
  // Thrown forward from the avatar's hand and falling onto the water a few units ahead.
  p.duration = 0.5f;
  p.loop = false;
  p.playOnEnable = true;
  p.emissionRate = 60;
  p.startLifetime = {0.7f, 0.9f};
  p.startSpeed = {4.5f, 6.0f};
  p.startSize = {0.18f, 0.3f};
  p.startColor = colour;
  p.gravity = 1.2f;
  p.shape.type = tw::ParticleShape::Cone;
  p.shape.angle = 22;
  p.shape.radius = 0.1f;
  p.maxParticles = 80;
  p.material = type == EffectType::Web ? "net" : "spray";
  p.collision.enabled = true;
  p.collision.tags = {"SmallPool"};
  p.collision.radiusScale = 1.0f;
  effect->AddComponent<Effect>()->type = type;
  return effect;
}

void Builder::BuildFishTemplates(BuiltIsland& island) {
  const struct {
    const char* colour;
    float length;
  } kinds[] = {{"seaFishOrange", 0.5f}, {"seaFishDark", 1.4f},  {"seaFishBlue", 0.7f},   {"seaFishYellow", 0.4f},
               {"seaFishPink", 0.5f},   {"seaFishBlue", 0.35f}, {"seaFishSilver", 0.22f}};
  int index = 0;
  for (const auto& k : kinds) {
    auto fish = GameObject::CreateDetached("SeaFish_" + std::to_string(index++));
    const tw::Color colour = Colour(k.colour);
    auto part = [&](const char* name, const MeshShape& shape, Vector3 at, Vector3 euler) {
      GameObject* g = fish->CreateChild(name);
      g->GetTransform().SetLocalPosition(at);
      g->GetTransform().SetLocalEulerAngles(euler);
      auto* r = g->AddComponent<tw::MeshRenderer>();
      r->SetShape(shape);
      r->SetColor(colour);
    };
    const float l = k.length;
    part("Body", MeshShape::Sphere(l / 2, 6, 4), {0, 0, 0}, {});
    fish->Child(0)->GetTransform().SetLocalScale({0.45f, 0.6f, 1.0f});
    part("Tail", MeshShape::Cone(l * 0.22f, l * 0.35f, 4), {0, l * 0.3f, -l * 0.45f}, {-90, 0, 0});
    island.fishTemplates.push_back(std::move(fish));
  }
}

BuiltIsland Builder::Build() {
  island_.spawnPoint = {layout_.start.x, surface_, layout_.start.y};
  BuildCamera();
  island_.root = scene_.CreateObject("Island");
  BuildSea();
  BuildWalls();
  island_.groundContent = scene_.CreateObject("Grounds");
  for (const IslandGround& g : layout_.grounds) BuildGround(g);
  for (const IslandGround& g : layout_.grounds) {
    for (int next : g.nextGrounds) grounds_.at(g.id)->nextGrounds.push_back(groundObjects_.at(next));
  }
  BuildPonds();
  // Each counter's board and badge have a row for each good it buys.
  for (const IslandShop& s : layout_.shops) BuildShop(s, s.sellType.size());
  island_.fryEffect = BuildEffect("FryEffect", EffectType::Fry, Colour("fryWater"));
  island_.feedEffect = BuildEffect("FeedEffect", EffectType::Feed, Colour("feedWater"));
  island_.webEffect = BuildEffect("WebEffect", EffectType::Web, Colour("net"));
  BuildFishTemplates(island_);
  return std::move(island_);
}

// The crossing: the boat leaves the prologue's quay far south of the main island and ends off its
// landing, where the first landing on the main island takes over.
constexpr float kCrossingFrom = -48;   // z of the quay
constexpr float kCrossingTo = -14;     // z where the boat arrives
constexpr float kCrossingSpan = 260;   // the sea's side
constexpr float kSwellDegrees = 2.5f;  // how far the boat rolls and pitches on the swell
constexpr float kSwellSeconds = 1.3f;  // one roll from side to side

void AddCrossingSea(tw::Scene& scene, tw::GameObject* parent, const ModelKit& kit, float middleZ) {
  tw::Color deep = kit.Colour("sea");
  deep = {deep.r * 0.45f, deep.g * 0.55f, deep.b * 0.7f, 1};
  // The sea is see-through, as round the island: a deep floor under it gives it its colour.
  AddMeshPart(scene, parent, "SeaFloor", MeshShape::Tile({kCrossingSpan, kCrossingSpan}, 0.2f), deep,
              {0, -4.0f, middleZ});
  AddMeshPart(scene, parent, "Sea", MeshShape::Water({kCrossingSpan, kCrossingSpan}, 64, 64), kit.Colour("sea"),
              {0, 0, middleZ})
      ->SetTransparent(true);
}

// The main island as it is seen from the sea: the land of its open grounds with their
// sandbanks and what stands on them, without anything that plays.
tw::GameObject* AddDistantIsland(tw::Scene& scene, const IslandLayout& layout, const ModelKit& kit) {
  tw::GameObject* island = scene.CreateObject("MainIsland");
  for (const IslandGround& g : layout.grounds) {
    if (g.type != GroundType::Show) continue;
    const Vector3 at{g.place.x, layout.surface, g.place.y};
    AddMeshPart(scene, island, "Shelf", SandbankShape(g.size), kit.Colour("seaShallow"),
                {g.place.x, kShelfDepth, g.place.y});
    AddMeshPart(scene, island, "Cliff", MeshShape::Tile(g.size, layout.surface + 0.4f, 0.15f), kit.Colour("sand"),
                at + Vector3{0, -0.12f, 0});
    AddMeshPart(scene, island, "Grass", MeshShape::Tile({g.size.x - 0.15f, g.size.y - 0.15f}, 0.3f, 0.15f),
                kit.Colour("grass"), at);
    for (const IslandResource& r : g.resources) {
      tw::GameObject* prop = scene.CreateObject(r.kind, island);
      prop->GetTransform().SetLocalPosition(at + Vector3{r.place.x, 0, r.place.y});
      prop->GetTransform().SetLocalEulerAngles({0, r.turn, 0});
      kit.Build(scene, prop, r.kind, layout.surface);
    }
  }
  return island;
}

}  // namespace

BuiltIsland BuildIsland(tw::Scene& scene, const IslandLayout& layout, const ModelKit& kit) {
  return Builder(scene, layout, kit).Build();
}

BuiltCrossing BuildCrossing(tw::Scene& scene, const IslandLayout& mainIsland, const ModelKit& kit) {
  BuiltCrossing crossing;
  const float x = mainIsland.hasLanding ? mainIsland.landingFrom.x : 0;
  crossing.boatTarget = {x, 0, kCrossingTo};
  const Vector3 quay{x, 0, kCrossingFrom};

  crossing.camera = AddMainCamera(scene, kit.Colour("sky"));
  crossing.camera->AddComponent<tw::CameraBrain>();
  tw::SceneLighting& light = tw::RenderSystem::Current().Lighting();
  light.fogStart = 45;
  light.fogEnd = 110;

  tw::GameObject* world = scene.CreateObject("Crossing");
  AddCrossingSea(scene, world, kit, (kCrossingFrom + kCrossingTo) / 2);
  crossing.island = AddDistantIsland(scene, mainIsland, kit);
  tw::GameObject* prologue = scene.CreateObject("Quay", world);
  prologue->GetTransform().SetPosition(quay + Vector3{-2.0f, 0, 0});
  kit.Build(scene, prologue, "crossingQuay");

  crossing.boat = scene.CreateObject("Boat");
  crossing.boat->GetTransform().SetPosition(quay);
  // The boat rolls and pitches on the swell inside its object, which the crossing moves.
  tw::GameObject* hull = scene.CreateObject("Swell", crossing.boat);
  kit.Build(scene, hull, "crossingBoat");
  hull->GetTransform().SetLocalEulerAngles({-kSwellDegrees * 0.5f, 0, -kSwellDegrees});
  tw::Tweens::LocalRotate(hull, {kSwellDegrees * 0.5f, 0, kSwellDegrees}, kSwellSeconds)
      .SetEase(tw::Ease::InOutSine)
      .SetLoops(-1, tw::LoopType::Yoyo);
  crossing.gangway = scene.CreateObject("Gangway", hull);
  crossing.gangway->GetTransform().SetLocalPosition({-0.6f, 0.48f, -0.4f});
  kit.Build(scene, crossing.gangway, "crossingGangway");
  crossing.pennant = scene.CreateObject("Pennant", hull);
  crossing.pennant->GetTransform().SetLocalPosition({0, 3.25f, 0.6f});
  kit.Build(scene, crossing.pennant, "crossingPennant");
  // Aboard, turned half towards the camera astern so the face shows, looking out to the island.
  crossing.islander = BuildFigure(scene, hull, "Islander", IslanderLook());
  crossing.islander->GetTransform().SetLocalPosition({0.15f, 0.51f, -0.3f});
  crossing.islander->GetTransform().SetLocalEulerAngles({0, 150, 0});

  tw::GameObject* view = scene.CreateObject("FollowCamera");
  // From astern and to starboard, looking ahead past the bow to the island on the port side.
  const Vector3 offset{4.0f, 12.0f, -15.5f};
  view->GetTransform().SetPosition(quay + offset);
  view->GetTransform().LookAt(quay + Vector3{-3.0f, 0, 10.0f});
  auto* follow = view->AddComponent<tw::VirtualCamera>();
  follow->SetCameraPriority(10);
  follow->SetFieldOfView(kCameraFieldOfView);
  follow->SetFollow(crossing.boat);
  follow->SetFollowOffset(offset);
  crossing.camera->GetTransform().SetPosition(view->GetTransform().Position());
  crossing.camera->GetTransform().SetRotation(view->GetTransform().Rotation());
  return crossing;
}

}  // namespace tidewater
