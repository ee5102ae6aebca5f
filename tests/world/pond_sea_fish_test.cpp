/*
 * Checks how FishManager fills the sea from templates, how a single Fish moves, and that fish swim
 * only in frames that are drawn with them in view. Spawning goes on without drawing, so tests can
 * first fill the sea undrawn and then compare positions before and after a stretch of frames. The
 * fixture serves tests that build their own objects, while Sea bundles an engine, a camera and a
 * full sea so that one test can make several and compare them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "world/fish_manager.h"

namespace tidewater {
namespace {

class SeaFishTest : public ::testing::Test {
 protected:
  SeaFishTest() : scene(engine.Scenes().CreateRunningScene("Game")) {}

  tw::Engine engine{11};
  tw::Scene& scene;
  // Owns the detached templates. The manager holds only plain pointers to them, so they must stay
  // alive while it is still spawning.
  std::vector<std::unique_ptr<tw::GameObject>> templates;
};

TEST_F(SeaFishTest, GroupsFillTheSeaSideBySideAtTheirHeightsAndAMissingTemplateIsLeftOut) {
  tw::GameObject* sea = scene.CreateObject("Fish");
  // Inactive until the template list is filled, as the manager begins its work when it is switched
  // on.
  sea->SetActive(false);
  auto* manager = sea->AddComponent<FishManager>();
  for (int i = 0; i < 7; ++i) {
    templates.push_back(tw::GameObject::CreateDetached("Fish" + std::to_string(i)));
    // Slot 3 is null but still takes its place in the list, so the other templates keep their
    // numbers.
    manager->fishTemplates.push_back(i == 3 ? nullptr : templates.back().get());
  }
  tw::LogCapture logs;
  sea->SetActive(true);
  engine.Frame();
  EXPECT_TRUE(logs.Contains("template 3"));

  const auto countByTemplate = [&] {
    std::map<std::string, int> counts;
    // The first five characters are "Fish" and the digit, which drops anything a copy's name
    // carries after them.
    for (int i = 0; i < sea->ChildCount(); ++i) ++counts[sea->Child(i)->Name().substr(0, 5)];
    return counts;
  };
  // A wait of 0.02 s lasts two frames of 1/60 s, as every timed wait ends on a frame.
  engine.Advance(1.0);
  std::map<std::string, int> counts = countByTemplate();
  EXPECT_EQ(counts["Fish0"], 15);
  // Two frames a fish make 30 a second, so about 30 of the big group are out by now. If the groups
  // ran one after another, it would not have got this far.
  EXPECT_GT(counts["Fish6"], 20) << "the big group runs alongside the others";
  EXPECT_LT(counts["Fish6"], 40);

  // The big group needs 150 / 30 = 5 s, so six seconds in all leave room to spare.
  engine.Advance(5.0);
  counts = countByTemplate();
  const std::map<std::string, int> expected{{"Fish0", 15}, {"Fish1", 3},  {"Fish2", 8},
                                            {"Fish4", 10}, {"Fish5", 10}, {"Fish6", 150}};
  // A kind gets an entry only when a fish of it is seen, so comparing the whole maps also proves
  // that no Fish3 appeared.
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

// A fresh engine with a full sea (seven groups of fish that wander 6 units at a time) and a
// camera at `eye` looking along +z; each step is one frame, drawn (its view gathered, as a window
// or a screenshot does) or not.
class Sea {
 public:
  Sea(uint64_t seed, tw::Vector3 eye) : engine_(seed), scene_(engine_.Scenes().CreateRunningScene("Game")) {
    // The screen's proportions decide how wide the camera sees, so they are fixed here and not
    // left to an earlier test.
    tw::Screen::SetSize(1080, 1920);
    camera_ = scene_.CreateObject("Camera")->AddComponent<tw::Camera>();
    camera_->GetTransform().SetPosition(eye);
    sea_ = scene_.CreateObject("Fish");
    sea_->SetActive(false);
    auto* manager = sea_->AddComponent<FishManager>();
    for (int i = 0; i < 7; ++i) {
      templates_.push_back(tw::GameObject::CreateDetached("Fish" + std::to_string(i)));
      // The component sits on the template, so the fish made from it come with this radius.
      templates_.back()->AddComponent<Fish>()->radius = 6;
      manager->fishTemplates.push_back(templates_.back().get());
    }
    sea_->SetActive(true);
  }
  void Run(double seconds, bool drawn) {
    // Adding 0.5 rounds to the nearest whole frame: 0.1 s gives 6, and a product a hair under a
    // whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine_.Frame();
      // Gathering the view is what counts as drawing here. Without it the engine still runs its
      // frame, but the fish rest.
      if (drawn) tw::RenderSystem::Current().Gather(camera_->View(), list_);
    }
  }
  std::vector<tw::Vector3> Positions() const {
    std::vector<tw::Vector3> out;
    // Positions come in child order, so two lists can be matched by index as long as no fish is
    // added or removed between them.
    for (int i = 0; i < sea_->ChildCount(); ++i) out.push_back(sea_->Child(i)->GetTransform().Position());
    return out;
  }
  tw::Camera& Eye() { return *camera_; }
  tw::Engine& GetEngine() { return engine_; }

 private:
  tw::Engine engine_;
  tw::Scene& scene_;
  tw::Camera* camera_;
  tw::GameObject* sea_;
  std::vector<std::unique_ptr<tw::GameObject>> templates_;
  tw::SceneDrawList list_;
};

// Far enough back that the whole sea is in view.
constexpr tw::Vector3 kOverview{0, 0, -400};

// Any difference counts as a move, however small. Surplus entries of the longer list are ignored,
// so callers check the sizes where they matter.
int CountMoved(const std::vector<tw::Vector3>& before, const std::vector<tw::Vector3>& after) {
  int moved = 0;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) moved += before[i] != after[i];
  return moved;
}

TEST(SeaFishRandom, FishLeaveTheGamesRandomSourceAloneAndRepeatForASeed) {
  // Each call makes a sea of its own and destroys it on return; only the positions and the one
  // number drawn outlive it.
  const auto swim = [](uint64_t seed, uint32_t* gameDraw = nullptr) {
    Sea sea(seed, kOverview);
    sea.Run(8, true);
    if (gameDraw) *gameDraw = sea.GetEngine().Rng().NextUInt();
    return sea.Positions();
  };
  uint32_t gameDraw = 0;
  const std::vector<tw::Vector3> first = swim(11, &gameDraw);
  // The six groups counted in the test above make 196, and the group of template 3, present here,
  // adds the other 30.
  ASSERT_EQ(first.size(), 226u);
  // The expected value is the first draw of an untouched source with the same seed, so equality
  // means that nothing was drawn from the engine's during the eight seconds.
  EXPECT_EQ(gameDraw, tw::RandomSource(11).NextUInt()) << "the game draws what it would with no fish";
  const std::vector<tw::Vector3> again = swim(11);
  ASSERT_EQ(again.size(), first.size());
  EXPECT_EQ(CountMoved(first, again), 0) << "the same seed, the same sea";
  EXPECT_GT(CountMoved(first, swim(12)), 200) << "another seed, another sea";
}

TEST(SeaFishWork, NothingSwimsWhileNothingIsDrawn) {
  Sea sea(11, kOverview);
  // Long enough for the largest group to finish spawning, so the later lists hold the same fish.
  sea.Run(6, false);
  const std::vector<tw::Vector3> spawned = sea.Positions();
  ASSERT_EQ(spawned.size(), 226u);
  sea.Run(5, false);
  EXPECT_EQ(CountMoved(spawned, sea.Positions()), 0);
  sea.Run(1, true);
  EXPECT_GT(CountMoved(spawned, sea.Positions()), 200) << "drawn frames set them swimming";
}

TEST(SeaFishWork, FishOutOfViewRestUntilTheyComeIntoIt) {
  // From behind the sea's near edge the view widens by 0.325 units a unit of depth (60 degrees
  // high on a 1080 x 1920 screen); a margin beyond the seen radius keeps the test off the edge.
  const tw::Vector3 eye{0, 0, -60};
  // Half of the 60 degrees gives tan 30 = 0.577, and the width is 1080 / 1920 = 0.5625 of the
  // height.
  const float slope = std::tan(30.0f * 3.14159265f / 180) * 1080 / 1920;
  const float margin = FishManager::kSeenRadius + 3;
  Sea sea(11, eye);
  sea.Run(6, false);
  const std::vector<tw::Vector3> before = sea.Positions();
  sea.Run(1, true);
  const std::vector<tw::Vector3> after = sea.Positions();
  int inside = 0, outside = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The distance outside the nearer side plane of the view.
    const float off = (std::abs(before[i].x) - slope * (before[i].z - eye.z)) / std::sqrt(1 + slope * slope);
    // A positive distance lies outside the view. At a depth of 30 the half width is about 9.7, so
    // a fish at x = 20 is 10.3 away sideways and 9.8 square to the plane. Fish within the margin
    // on either side are not judged.
    if (off > margin) {
      ++outside;
      EXPECT_EQ(after[i], before[i]) << "fish " << i << " is out of view";
    } else if (off < -margin) {
      ++inside;
      EXPECT_NE(after[i], before[i]) << "fish " << i << " is in view";
    }
  }
  // Without enough fish on both sides the loop could pass having checked next to nothing.
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);

  // Turned round, the camera sees none of them: those that swam rest now, where they are.
  sea.Eye().GetTransform().SetRotation(tw::Quaternion::AngleAxis(180, tw::Vector3::Up()));
  // A few drawn frames let the fish seen before the turn come to rest before their places are
  // noted.
  sea.Run(0.1, true);
  const std::vector<tw::Vector3> turned = sea.Positions();
  sea.Run(1, true);
  EXPECT_EQ(CountMoved(turned, sea.Positions()), 0);
}

TEST_F(SeaFishTest, AFishSwimsToItsTargetsTurningTowardsThemAndStaysInTheSea) {
  tw::GameObject* object = scene.CreateObject("Fish");
  // Placed towards high x and low z, the two sides whose limits the targets are checked against
  // below.
  object->GetTransform().SetPosition({69, 0.5f, -39});
  Fish* fish = object->AddComponent<Fish>();
  fish->radius = 6;
  fish->normalSpeed = 2;
  // The first frame sets the fish's height from where it stands, and its targets then keep that
  // height.
  engine.Frame();
  EXPECT_FLOAT_EQ(fish->height, 0.5f);

  // Targets are random, so many are drawn to give one beyond the limits a chance to show.
  for (int i = 0; i < 200; ++i) {
    const tw::Vector3 next = fish->NextTarget(object->GetTransform().Position());
    ASSERT_LE(next.x, Fish::kMaxX);
    ASSERT_GE(next.z, Fish::kMinZ);
    ASSERT_FLOAT_EQ(next.y, 0.5f);
  }

  // The target is 9 units off along both x and z, about 12.7 in all, so a second at speed 2 cannot
  // reach it and the distance covered can be measured.
  fish->target = {60, 0.5f, -30};
  const float start = tw::Vector3::Distance(object->GetTransform().Position(), fish->target);
  // Swim is called directly, so the fish moves here without being drawn.
  for (int i = 0; i < 60; ++i) fish->Swim(1.0f / 60);
  const tw::Vector3 position = object->GetTransform().Position();
  EXPECT_NEAR(start - tw::Vector3::Distance(position, fish->target), 2.0f, 0.05f) << "normalSpeed units a second";
  EXPECT_FLOAT_EQ(position.y, 0.5f);
  const tw::Vector3 toTarget = (fish->target - position).Normalized();
  // A dot product of 0.95 between unit vectors allows a heading about 18 degrees off the target.
  EXPECT_GT(tw::Vector3::Dot(object->GetTransform().Forward(), toTarget), 0.95f) << "it has turned to face its way";
}

}  // namespace
}  // namespace tidewater
