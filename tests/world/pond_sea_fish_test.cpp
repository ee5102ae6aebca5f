#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "world/fish_manager.h"

namespace tidewater {
namespace {

class SeaFishTest : public ::testing::Test {
 protected:
  SeaFishTest() : scene(engine.Scenes().CreateRunningScene("Game")) {}

  tw::Engine engine{11};
  tw::Scene& scene;
  std::vector<std::unique_ptr<tw::GameObject>> templates;
};

TEST_F(SeaFishTest, GroupsFillTheSeaSideBySideAtTheirHeightsAndAMissingTemplateIsLeftOut) {
  tw::GameObject* sea = scene.CreateObject("Fish");
  sea->SetActive(false);
  auto* manager = sea->AddComponent<FishManager>();
  for (int i = 0; i < 7; ++i) {
    templates.push_back(tw::GameObject::CreateDetached("Fish" + std::to_string(i)));
    manager->fishTemplates.push_back(i == 3 ? nullptr : templates.back().get());
  }
  tw::LogCapture logs;
  sea->SetActive(true);
  engine.Frame();
  EXPECT_TRUE(logs.Contains("template 3"));

  const auto countByTemplate = [&] {
    std::map<std::string, int> counts;
    for (int i = 0; i < sea->ChildCount(); ++i) ++counts[sea->Child(i)->Name().substr(0, 5)];
    return counts;
  };
  // A wait of 0.02 s lasts two frames of 1/60 s, as every timed wait ends on a frame.
  engine.Advance(1.0);
  std::map<std::string, int> counts = countByTemplate();
  EXPECT_EQ(counts["Fish0"], 15);
  EXPECT_GT(counts["Fish6"], 20) << "the big group runs alongside the others";
  EXPECT_LT(counts["Fish6"], 40);

  engine.Advance(5.0);
  counts = countByTemplate();
  const std::map<std::string, int> expected{{"Fish0", 15}, {"Fish1", 3},  {"Fish2", 8},
                                            {"Fish4", 10}, {"Fish5", 10}, {"Fish6", 150}};
  EXPECT_EQ(counts, expected);

  const std::map<std::string, float> heights{{"Fish0", -0.5f}, {"Fish1", -2}, {"Fish2", -1},
                                             {"Fish4", -0.4f}, {"Fish5", 0},  {"Fish6", 0.5f}};
  for (int i = 0; i < sea->ChildCount(); ++i) {
    const tw::Transform& t = sea->Child(i)->GetTransform();
    const std::string kind = sea->Child(i)->Name().substr(0, 5);
    ASSERT_NE(sea->Child(i)->GetComponent<Fish>(), nullptr);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, heights.at(kind)) << "a fish keeps its group's height as it wanders";
    EXPECT_GE(t.LocalScale().x, 1.0f);
    EXPECT_LE(t.LocalScale().x, 2.0f);
    EXPECT_GE(t.LocalPosition().x, Fish::kMinX);
    EXPECT_LE(t.LocalPosition().x, Fish::kMaxX);
    EXPECT_GE(t.LocalPosition().z, Fish::kMinZ);
    EXPECT_LE(t.LocalPosition().z, Fish::kMaxZ);
  }
}

// The sea of a fresh engine with `seed` after a few seconds: every fish's position, and the game's
// next random number.
struct SeaAfterAWhile {
  std::vector<tw::Vector3> fish;
  uint32_t gameDraw;
};
SeaAfterAWhile FillTheSea(uint64_t seed) {
  tw::Engine engine(seed);
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  std::vector<std::unique_ptr<tw::GameObject>> templates;
  tw::GameObject* sea = scene.CreateObject("Fish");
  sea->SetActive(false);
  auto* manager = sea->AddComponent<FishManager>();
  for (int i = 0; i < 7; ++i) {
    templates.push_back(tw::GameObject::CreateDetached("Fish" + std::to_string(i)));
    templates.back()->AddComponent<Fish>()->radius = 6;
    manager->fishTemplates.push_back(templates.back().get());
  }
  sea->SetActive(true);
  engine.Advance(8.0);
  SeaAfterAWhile out;
  for (int i = 0; i < sea->ChildCount(); ++i) out.fish.push_back(sea->Child(i)->GetTransform().Position());
  out.gameDraw = engine.Rng().NextUInt();
  return out;
}

TEST(SeaFishRandom, FishLeaveTheGamesRandomSourceAloneAndRepeatForASeed) {
  const SeaAfterAWhile first = FillTheSea(11);
  ASSERT_EQ(first.fish.size(), 226u);
  EXPECT_EQ(first.gameDraw, tw::RandomSource(11).NextUInt()) << "the game draws what it would with no fish";
  const SeaAfterAWhile again = FillTheSea(11);
  ASSERT_EQ(again.fish.size(), first.fish.size());
  for (std::size_t i = 0; i < first.fish.size(); ++i) {
    ASSERT_EQ(again.fish[i], first.fish[i]) << "fish " << i;
  }
  const SeaAfterAWhile other = FillTheSea(12);
  ASSERT_EQ(other.fish.size(), first.fish.size());
  int moved = 0;
  for (std::size_t i = 0; i < first.fish.size(); ++i) moved += other.fish[i] != first.fish[i];
  EXPECT_GT(moved, 200) << "another seed, another sea";
}

TEST_F(SeaFishTest, AFishSwimsToItsTargetsTurningTowardsThemAndStaysInTheSea) {
  tw::GameObject* object = scene.CreateObject("Fish");
  object->GetTransform().SetPosition({69, 0.5f, -39});
  Fish* fish = object->AddComponent<Fish>();
  fish->radius = 6;
  fish->normalSpeed = 2;
  engine.Frame();
  EXPECT_FLOAT_EQ(fish->height, 0.5f);

  for (int i = 0; i < 200; ++i) {
    const tw::Vector3 next = fish->NextTarget(object->GetTransform().Position());
    ASSERT_LE(next.x, Fish::kMaxX);
    ASSERT_GE(next.z, Fish::kMinZ);
    ASSERT_FLOAT_EQ(next.y, 0.5f);
  }

  fish->target = {60, 0.5f, -30};
  const float start = tw::Vector3::Distance(object->GetTransform().Position(), fish->target);
  engine.Advance(1.0);
  const tw::Vector3 position = object->GetTransform().Position();
  EXPECT_NEAR(start - tw::Vector3::Distance(position, fish->target), 2.0f, 0.05f) << "normalSpeed units a second";
  EXPECT_FLOAT_EQ(position.y, 0.5f);
  const tw::Vector3 toTarget = (fish->target - position).Normalized();
  EXPECT_GT(tw::Vector3::Dot(object->GetTransform().Forward(), toTarget), 0.95f) << "it has turned to face its way";
}

}  // namespace
}  // namespace tidewater
