#include "world/model_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/assets/asset_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "tests/support/temp_dir.h"

namespace tidewater {
namespace {

// A kit read from text and built into a fresh scene, as the island builder does.
class ModelKitTest : public ::testing::Test {
 protected:
  tw::GameObject* Build(const std::string& parts) {
    kit = ModelKit::Parse(R"({"thing": {"parts": [)" + parts + "]}}", "test", tw::Palette());
    tw::GameObject* target = scene.CreateObject("Thing");
    kit.Build(scene, target, "thing");
    return target;
  }

  tw::Engine engine;
  tw::Scene scene{"Test"};
  ModelKit kit;
};

TEST_F(ModelKitTest, SidesAndRingsOutsideWhatAMeshCanHaveAreKeptInRangeWithALogLine) {
  struct Case {
    const char* part;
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
    tw::LogCapture log;
    tw::GameObject* thing = Build(c.part);
    const auto* renderer = thing->GetComponentInChildren<tw::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << c.part;
    EXPECT_EQ(renderer->Shape().segments, c.segments) << c.part;
    EXPECT_EQ(renderer->Shape().rings, c.rings) << c.part;
    EXPECT_TRUE(log.Contains("thing")) << "one line names the kind: " << c.part;
    EXPECT_NE(tw::RenderSystem::Current().ShapeMesh(renderer->Shape()), 0u) << c.part;
  }
}

TEST_F(ModelKitTest, AFenceNoYardCouldHaveIsTwoByTwoWithALogLine) {
  const auto posts = [](tw::GameObject* thing) {
    int count = 0;
    for (const auto* renderer : thing->FindChild("Fence")->GetComponentsInChildren<tw::MeshRenderer>()) {
      count += renderer->GetGameObject().Name() == "Post";
    }
    return count;
  };
  const int twoByTwo = posts(Build(R"({"fence": [2, 2]})"));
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
  for (int i = 0; i < 8; ++i) parts += R"(, {"model": "thing"})";
  tw::LogCapture log;
  tw::GameObject* thing = Build(parts);
  int objects = 0;
  std::function<void(const tw::GameObject&)> count = [&](const tw::GameObject& g) {
    ++objects;
    for (int i = 0; i < g.ChildCount(); ++i) count(*g.Child(i));
  };
  count(*thing);
  EXPECT_LE(objects, 5000);
  EXPECT_GT(objects, 100) << "what fits is still built";
  EXPECT_TRUE(log.Contains("more than"));
}

// Families of models live in files of their own; a kind two files describe keeps the first
// (files are read in name order), and a broken file costs only its own kinds.
TEST_F(ModelKitTest, EveryFileOfTheFolderAddsItsKindsAndADuplicateKeepsTheFirst) {
  tw::test::TempDir root;
  std::filesystem::create_directories(root.Path() / "models");
  const auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
  write("models/a.json", R"({"hut": {"parts": [{"shape": "box"}, {"shape": "box"}]}})");
  write("models/b.json", R"({"hut": {"parts": [{"shape": "box"}]}, "boat": {"parts": [{"shape": "cone"}]}})");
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

}  // namespace
}  // namespace tidewater
