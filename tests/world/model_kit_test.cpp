/*
 * Feeds JSON descriptions of models to ModelKit and inspects the objects, meshes, colours,
 * colliders and log lines that come out. Many tests go through the fixture's Build, which parses a
 * part list as a single kind and builds it in the shared scene; tests that need several kinds, a
 * palette or files on disk call Parse or Load themselves and keep the result in the same kit
 * member. Damaged input is expected to give a bounded model and a log line, not a failure, so the
 * log capture in those tests is opened before the text is parsed.
 */
#include "world/model_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <string>

#include "platform/assets/asset_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"
#include "world/avatar_builder.h"

namespace tidewater {
namespace {

// A kit read from text and built into a fresh scene, as the island builder does.
class ModelKitTest : public ::testing::Test {
 protected:
  // The text is pasted into a list, so several parts may be passed with commas between them. Each
  // call replaces the kit but leaves the objects built earlier in the scene, which lets a test
  // build repeatedly and compare the results.
  tw::GameObject* Build(const std::string& parts) {
    kit = ModelKit::Parse(R"({"thing": {"parts": [)" + parts + "]}}", "test", tw::Palette());
    tw::GameObject* target = scene.CreateObject("Thing");
    kit.Build(scene, target, "thing");
    return target;
  }

  // Declared first so that it is constructed before the scene and the kit and destroyed after
  // them.
  tw::Engine engine;
  tw::Scene scene{"Test"};
  ModelKit kit;
};

// The expected counts hold sides to 3 to 64 (2000000000 becomes 64, -7 becomes 3) and a sphere's
// rings to 2 to 32 (1000000 becomes 32, 1 becomes 2).
TEST_F(ModelKitTest, SidesAndRingsOutsideWhatAMeshCanHaveAreKeptInRangeWithALogLine) {
  struct Case {
    const char* part;
    // What the mesh shape must hold after the build, not what the text asks for.
    int segments, rings;
  };
  // Two billion sides once asked the renderer for gigabytes; two made the mesh factory assert.
  const Case cases[] = {
      {R"({"shape": "cylinder", "segments": 2000000000})", 64, 6},
      {R"({"shape": "cone", "segments": 2})", 3, 6},
      {R"({"shape": "capsule", "segments": -7})", 3, 3},
      {R"({"shape": "sphere", "segments": 1000, "rings": 1000000})", 64, 32},
      {R"({"shape": "sphere", "segments": 8, "rings": 1})", 8, 2},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a line logged by one case cannot satisfy the check of the
    // next.
    tw::LogCapture log;
    tw::GameObject* thing = Build(c.part);
    const auto* renderer = thing->GetComponentInChildren<tw::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << c.part;
    EXPECT_EQ(renderer->Shape().segments, c.segments) << c.part;
    EXPECT_EQ(renderer->Shape().rings, c.rings) << c.part;
    EXPECT_TRUE(log.Contains("thing")) << "one line names the kind: " << c.part;
    // Counts in range are not enough by themselves: the renderer must also be able to make a mesh
    // of them, and 0 counts as none.
    EXPECT_NE(tw::RenderSystem::Current().ShapeMesh(renderer->Shape()), 0u) << c.part;
  }
}

// The 2 by 2 fence is built first as the yardstick, and each damaged size must give exactly as
// many posts. One bad side is enough to replace both. The sizes cover a side that is too long, one
// past the largest float (about 3.4e38), a negative one and zero.
TEST_F(ModelKitTest, AFenceNoYardCouldHaveIsTwoByTwoWithALogLine) {
  const auto posts = [](tw::GameObject* thing) {
    int count = 0;
    for (const auto* renderer : thing->FindChild("Fence")->GetComponentsInChildren<tw::MeshRenderer>()) {
      // The comparison adds 1 for a renderer on an object named Post and 0 for another, so other
      // meshes of the fence do not disturb the count.
      count += renderer->GetGameObject().Name() == "Post";
    }
    return count;
  };
  const int twoByTwo = posts(Build(R"({"fence": [2, 2]})"));
  // If the yardstick had no posts, the comparisons below would hold as 0 equals 0 and prove
  // nothing.
  ASSERT_GT(twoByTwo, 0);
  // A side of a hundred million metres once meant a post a metre, past where a float can count.
  for (const char* fence : {"[100000000, 2]", "[2, 1e39]", "[-3, 2]", "[0, 0]"}) {
    tw::LogCapture log;
    EXPECT_EQ(posts(Build(std::string(R"({"fence": )") + fence + "}")), twoByTwo) << fence;
    EXPECT_TRUE(log.Contains("fence")) << fence;
  }
}

TEST_F(ModelKitTest, AKindThatMultipliesItselfIsCutShortWithOneLogLine) {
  // Eight references to itself, eight deep, once asked for sixteen million objects.
  std::string parts = R"({"shape": "box"})";
  // Each reference brings in the whole list again, so every level multiplies by eight: 8, 64, 512,
  // 4096 and so on up to 16777216 at the eighth.
  for (int i = 0; i < 8; ++i) parts += R"(, {"model": "thing"})";
  tw::LogCapture log;
  tw::GameObject* thing = Build(parts);
  int objects = 0;
  // A std::function, because a lambda held in auto cannot name itself to recurse. It refers to
  // itself by reference, so it may only be called while this variable lives.
  std::function<void(const tw::GameObject&)> count = [&](const tw::GameObject& g) {
    ++objects;
    for (int i = 0; i < g.ChildCount(); ++i) count(*g.Child(i));
  };
  count(*thing);
  // The count includes the root object. The upper bound shows that the growth was cut, the lower
  // one that the kind was not simply dropped.
  EXPECT_LE(objects, 5000);
  EXPECT_GT(objects, 100) << "what fits is still built";
  EXPECT_TRUE(log.Contains("more than"));
}

// Families of models live in files of their own; a kind two files describe keeps the first
// (files are read in name order), and a broken file costs only its own kinds.
TEST_F(ModelKitTest, EveryFileOfTheFolderAddsItsKindsAndADuplicateKeepsTheFirst) {
  tw::test::TempDir root;
  std::filesystem::create_directories(root.Path() / "models");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before Load reads it.
  const auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
  // Two boxes here against one in b.json: the number of renderers at the end tells which
  // description was kept.
  write("models/a.json", R"({"hut": {"parts": [{"shape": "box"}, {"shape": "box"}]}})");
  // The boat shares a file with the repeated hut, so finding it shows that a duplicate costs only
  // itself and not its whole file.
  write("models/b.json", R"({"hut": {"parts": [{"shape": "box"}]}, "boat": {"parts": [{"shape": "cone"}]}})");
  // The text stops inside the list, so it is not valid JSON and the raft must not turn up in the
  // kit.
  write("models/c.json", R"({"raft": [)");
  tw::LogCapture log;
  kit = ModelKit::Load(tw::AssetSource(root.Path().string()));
  EXPECT_TRUE(kit.Has("hut"));
  EXPECT_TRUE(kit.Has("boat"));
  EXPECT_FALSE(kit.Has("raft"));
  EXPECT_TRUE(log.Contains("models/b.json describes a \"hut\" again"));
  EXPECT_TRUE(log.Contains("models/c.json cannot be read"));
  tw::GameObject* hut = scene.CreateObject("Hut");
  kit.Build(scene, hut, "hut");
  EXPECT_EQ(hut->GetComponentsInChildren<tw::MeshRenderer>().size(), 2u) << "the first description is built";
}

// Gathers the renderers into a vector that can be counted and indexed. The pointers still belong
// to the scene's objects and are good only as long as those exist.
std::vector<const tw::MeshRenderer*> Renderers(const tw::GameObject* g) {
  std::vector<const tw::MeshRenderer*> all;
  for (const auto* r : g->GetComponentsInChildren<tw::MeshRenderer>()) all.push_back(r);
  return all;
}

TEST_F(ModelKitTest, TheNewShapesReadTheirOwnKeys) {
  struct Case {
    const char* part;
    tw::MeshShape shape;
  };
  // Each text is paired with the shape that the matching MeshShape function makes from the same
  // values, so whole shapes are compared. The bevelBox without further keys pins the defaults: a
  // size of 1 each way, a bevel of 0.05 and one step.
  const Case cases[] = {
      {R"({"shape": "bevelBox", "size": [2, 1, 0.5], "bevel": 0.1, "steps": 3})",
       tw::MeshShape::BevelBox({2, 1, 0.5f}, 0.1f, 3)},
      {R"({"shape": "bevelBox"})", tw::MeshShape::BevelBox({1, 1, 1}, 0.05f, 1)},
      {R"({"shape": "lathe", "profile": [[0.3, 0], [0.5, 0.4], [0.2, 1]], "segments": 9, "smooth": true})",
       tw::MeshShape::Lathe({{0.3f, 0}, {0.5f, 0.4f}, {0.2f, 1}}, 9, true)},
      {R"({"shape": "extrusion", "outline": [[0, 0], [1, 0], [0, 1]], "depth": 0.25})",
       tw::MeshShape::Extrusion({{0, 0}, {1, 0}, {0, 1}}, 0.25f)},
      {R"({"shape": "sphere", "radius": 0.2, "segments": 8, "rings": 5, "smooth": true})",
       tw::MeshShape::Sphere(0.2f, 8, 5, true)},
  };
  for (const Case& c : cases) {
    tw::LogCapture log;
    const auto renderers = Renderers(Build(c.part));
    ASSERT_EQ(renderers.size(), 1u) << c.part;
    EXPECT_TRUE(renderers[0]->Shape() == c.shape) << c.part;
    // Well-formed parts must be read in silence, so no line with this word may appear.
    EXPECT_FALSE(log.Contains("Models")) << c.part;
  }
}

// What damaged data asks for is kept to what a model can use, with one line naming the kind.
TEST_F(ModelKitTest, NewKeysOutsideWhatAModelNeedsAreKeptInRangeWithALogLine) {
  // The step of 0.0314 radians is about a two-hundredth of a full turn, so the points run almost
  // once round a unit circle, the last at 199 * 0.0314 = 6.25. They are distinct and in order,
  // which leaves their number as the only thing wrong.
  std::string longOutline = R"({"shape": "extrusion", "depth": 0.1, "outline": [)";
  for (int i = 0; i < 200; ++i) {
    longOutline += (i ? ", [" : "[") + std::to_string(std::cos(i * 0.0314f)) + ", " +
                   std::to_string(std::sin(i * 0.0314f)) + "]";
  }
  longOutline += "]}";
  struct Case {
    std::string part;
    // The word the log must hold besides the kind's name. For an outline or a profile it is
    // "points", not the key itself.
    const char* logged;
    std::function<void(const tw::MeshShape&)> check;
  };
  // Each case brings its own check because the limits land in different members of the shape: a
  // bevelled box's steps are read back from segments, an extrusion's depth from size.z and a
  // lathe's profile from outline.
  const Case cases[] = {
      {R"({"shape": "bevelBox", "steps": 1000})", "steps",
       [](const tw::MeshShape& s) { EXPECT_EQ(s.segments, tw::MeshFactory::kMaxBevelSteps); }},
      {R"({"shape": "bevelBox", "size": [-2, 1e9, 3]})", "size",
       [](const tw::MeshShape& s) {
         // Each side is limited by itself: -2 becomes 0, 1e9 comes down to 64 or less, and the
         // good 3 is left alone.
         EXPECT_EQ(s.size.x, 0);
         EXPECT_LE(s.size.y, 64);
         EXPECT_EQ(s.size.z, 3);
       }},
      {R"({"shape": "extrusion", "outline": [[0, 0], [1, 0], [0, 1]], "depth": -4})", "depth",
       [](const tw::MeshShape& s) { EXPECT_EQ(s.size.z, 0); }},
      {longOutline, "points",
       [](const tw::MeshShape& s) { EXPECT_EQ(s.outline.size(), std::size_t{tw::MeshFactory::kMaxOutlinePoints}); }},
      {R"({"shape": "lathe", "profile": [[0.5, 0], [1e30, 1]]})", "points",
       [](const tw::MeshShape& s) { EXPECT_LE(s.outline[1].x, 64); }},
      {R"({"shape": "lathe", "profile": [[0.5, 0], [0.5, 1]], "segments": 100000})", "segments",
       [](const tw::MeshShape& s) { EXPECT_EQ(s.segments, 64); }},
  };
  for (const Case& c : cases) {
    tw::LogCapture log;
    const auto renderers = Renderers(Build(c.part));
    ASSERT_EQ(renderers.size(), 1u) << c.part;
    c.check(renderers[0]->Shape());
    EXPECT_TRUE(log.Contains("thing")) << c.part;
    EXPECT_TRUE(log.Contains(c.logged)) << c.part;
    // Even a box with a side of 0 or an extrusion without depth must still give a mesh.
    EXPECT_NE(tw::RenderSystem::Current().ShapeMesh(renderers[0]->Shape()), 0u) << c.part;
  }
  // Too few points make no shape at all: the part is left out, the rest of the kind is built.
  tw::LogCapture log;
  // One point is one short of a lathe and two are one short of an extrusion, so both parts sit
  // just below the limits the log names.
  EXPECT_EQ(Renderers(Build(R"({"shape": "lathe", "profile": [[1, 0]]}, {"shape": "extrusion", "outline": [[0, 0], [1, 1]]},
                                {"shape": "box"})"))
                .size(),
            1u);
  EXPECT_TRUE(log.Contains("lathe needs at least 2 points"));
  EXPECT_TRUE(log.Contains("extrusion needs at least 3 points"));
}

// Copy i stands at the part's place plus i steps and takes colour i modulo the number of colours.
// Copy 3 is thus at (2.5, 2, 0) and white.
TEST_F(ModelKitTest, ARepeatedPartStepsItsCopiesAndDealsOutItsColours) {
  tw::Palette palette;
  // Parse returns how many colours it read; with one missing, the colour checks below would fail
  // for a misleading reason.
  ASSERT_EQ(palette.Parse(R"({"red": "#ff0000", "white": "#ffffff"})"), 2);
  kit = ModelKit::Parse(R"({"awning": {"parts": [{"name": "Stripe", "shape": "box", "at": [1, 2, 3],
      "repeat": {"count": 5, "step": [0.5, 0, -1]}, "colours": ["red", "white"]}]}})",
                        "test", palette);
  tw::GameObject* awning = scene.CreateObject("Awning");
  kit.Build(scene, awning, "awning");
  ASSERT_EQ(awning->ChildCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const tw::GameObject* stripe = awning->Child(i);
    EXPECT_EQ(stripe->Name(), "Stripe");
    // Halves and whole numbers are exact in a float, so the places can be compared without a
    // tolerance.
    EXPECT_EQ(stripe->GetTransform().LocalPosition(), (tw::Vector3{1 + 0.5f * i, 2, 3.0f - i}));
    const tw::Color expected = i % 2 == 0 ? tw::Color(1, 0, 0) : tw::Color(1, 1, 1);
    EXPECT_EQ(stripe->GetComponent<tw::MeshRenderer>()->GetColor(), expected) << i;
  }
  // A thousand copies are kept to a row a model can use.
  tw::LogCapture log;
  EXPECT_EQ(Renderers(Build(R"({"shape": "box", "repeat": {"count": 1000, "step": [1, 0, 0]}})")).size(), 64u);
  EXPECT_TRUE(log.Contains("count"));
}

// The yard hides one part of each sort, a group, a reference to another kind and a plain shape,
// and makes only the counter solid.
TEST_F(ModelKitTest, HiddenPartsAreBuiltSwitchedOffAndSolidOnesStopTheIslander) {
  kit = ModelKit::Parse(R"({"shed": {"parts": [{"name": "Wall", "shape": "box", "size": [2, 1, 0.5]}]},
      "yard": {"parts": [
        {"name": "Counter", "shape": "bevelBox", "size": [2.2, 0.9, 0.7], "at": [0, 0, 0.3], "solid": true},
        {"name": "Look", "hidden": true, "parts": [{"shape": "box"}]},
        {"model": "shed", "hidden": true},
        {"name": "Lamp", "shape": "sphere", "hidden": true}]}})",
                        "test", tw::Palette());
  tw::GameObject* yard = scene.CreateObject("Yard");
  kit.Build(scene, yard, "yard");
  ASSERT_EQ(yard->ChildCount(), 4);
  EXPECT_TRUE(yard->FindChild("Counter")->ActiveSelf());
  EXPECT_FALSE(yard->FindChild("Look")->ActiveSelf());
  // The reference carries no name of its own, so it is found under the name of the kind it refers
  // to.
  EXPECT_FALSE(yard->FindChild("shed")->ActiveSelf());
  EXPECT_FALSE(yard->FindChild("Lamp")->ActiveSelf());
  // Hidden does not mean left out: the wall inside the switched-off shed is there with its full
  // size.
  EXPECT_EQ(yard->FindChild({"shed", "Wall"})->GetComponent<tw::MeshRenderer>()->Shape().size, (tw::Vector3{2, 1, 0.5f}));
  // The volume is the mesh's own extent, standing on the part's pivot.
  const auto* solid = yard->FindChild("Counter")->GetComponent<tw::BoxCollider>();
  ASSERT_NE(solid, nullptr);
  EXPECT_FALSE(solid->IsTrigger());
  EXPECT_EQ(solid->Size(), (tw::Vector3{2.2f, 0.9f, 0.7f}));
  // Half of the height of 0.9 is 0.45, which puts the bottom of the box on the pivot. The centre
  // is relative to the part, so its offset of 0.3 along z does not show here.
  EXPECT_EQ(solid->Center(), (tw::Vector3{0, 0.45f, 0}));
  for (const char* plain : {"Look", "Lamp"}) EXPECT_EQ(yard->FindChild(plain)->GetComponent<tw::BoxCollider>(), nullptr);
}

TEST_F(ModelKitTest, AFigurePartIsAWalkingFigureDressedFromThePalette) {
  tw::Palette palette;
  ASSERT_EQ(palette.Parse(R"({"apron": "#ff8000", "navy": "#000080", "tan": "#d0a070", "black": "#000000"})"), 4);
  kit = ModelKit::Parse(R"({"stall": {"parts": [
        {"name": "Keeper", "figure": {"shirt": "apron", "trousers": "navy", "skin": "tan", "hair": "black"},
         "at": [0, 0, 0.9], "turn": 180},
        {"name": "Hatted", "figure": {"shirt": "apron", "hat": "navy"}}]}})",
                        "test", palette);
  tw::GameObject* stall = scene.CreateObject("Stall");
  kit.Build(scene, stall, "stall");
  tw::GameObject* keeper = stall->FindChild("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->GetTransform().LocalPosition(), (tw::Vector3{0, 0, 0.9f}));
  for (const char* joint : {"LegL", "LegR", "Body", "Head", "ArmL", "ArmR"}) {
    EXPECT_NE(keeper->FindChild(joint), nullptr) << joint;
  }
  // Follows a path of names down from the figure. The path must end at an object with a renderer,
  // as neither step is checked.
  const auto colour = [](tw::GameObject* figure, std::initializer_list<std::string_view> path) {
    return figure->FindChild(path)->GetComponent<tw::MeshRenderer>()->GetColor();
  };
  // The four keys colour different meshes: shirt the body, trousers the legs, skin the head and
  // hair its own mesh.
  EXPECT_EQ(colour(keeper, {"Body", "Mesh"}), tw::Color::FromBytes(0xff, 0x80, 0x00));
  EXPECT_EQ(colour(keeper, {"LegL", "Mesh"}), tw::Color::FromBytes(0, 0, 0x80));
  EXPECT_EQ(colour(keeper, {"Head", "Mesh"}), tw::Color::FromBytes(0xd0, 0xa0, 0x70));
  EXPECT_EQ(colour(keeper, {"Head", "Hair"}), tw::Color::FromBytes(0, 0, 0));
  EXPECT_EQ(keeper->FindChild({"Head", "Hat"}), nullptr) << "no hat named: bare-headed";
  tw::GameObject* hatted = stall->FindChild("Hatted");
  EXPECT_EQ(colour(hatted, {"Head", "Hat"}), tw::Color::FromBytes(0, 0, 0x80));
  EXPECT_EQ(colour(hatted, {"Head", "Mesh"}), FigureLook().skin) << "an unnamed colour keeps the look's own";
}

// The island's own models: the stall keeps the counter the islander stands at, and the house has
// one look per level under its "Mode", the first shown.
TEST_F(ModelKitTest, TheStallAndTheHouseOfTheIslandKeepWhatTheGameFindsInThem) {
  // Opened before Load, so the loop at the end sees the lines from reading the files as well as
  // those from building.
  tw::LogCapture log;
  kit = ModelKit::Load(tw::test::SourceAssets());
  tw::GameObject* stall = scene.CreateObject("Stall");
  kit.Build(scene, stall, "stall");
  const auto* counter = stall->FindChild("Counter")->GetComponent<tw::BoxCollider>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Size(), (tw::Vector3{2.2f, 0.9f, 0.7f}));
  EXPECT_EQ(stall->FindChild("Counter")->GetTransform().LocalPosition(), (tw::Vector3{0, 0, 0.3f}));
  int solids = 0;
  for (const auto* c : stall->GetComponentsInChildren<tw::BoxCollider>()) solids += c ? 1 : 0;
  EXPECT_EQ(solids, 1) << "nothing else of the stall stands in the islander's way";

  tw::GameObject* house = scene.CreateObject("Resource");
  kit.Build(scene, house, "house");
  // The object was created as "Resource", so building the house also renames it.
  EXPECT_EQ(house->Name(), "House");
  const tw::GameObject* mode = house->FindChild("Mode");
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->ChildCount(), 3);
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(mode->Child(level)->ActiveSelf(), level == 0) << level;
    // Levels 1 and 2 are switched off, so the search is told to take in inactive objects too.
    EXPECT_GT(mode->Child(level)->GetComponentsInChildren<tw::MeshRenderer>(true).size(), 10u) << level;
  }
  EXPECT_NE(house->FindChild({"Fence", "Gate"}), nullptr);
  for (const char* other : {"shopkeeper", "warehouse", "wharf"}) {
    EXPECT_TRUE(kit.Has(other)) << other;
    // Built only for the log lines this may cause; the objects themselves are not looked at.
    kit.Build(scene, scene.CreateObject(other), other);
  }
  // Every shape of these files can be made and every colour they name is in the palette.
  for (const std::string& line : log.Lines()) {
    // The whole line is printed on failure, which shows the complaint itself and not just that
    // there was one.
    EXPECT_EQ(line.find("Models"), std::string::npos) << line;
    EXPECT_EQ(line.find("palette"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace tidewater
