// The water life of a pond: its colour by state, the fish that swim in ripe water and leap, the
// splash of the net. All of it scenery: it runs only while the pond is drawn and seen, and never
// touches the game's random source.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/types/pool_states.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/input/screen.h"
#include "platform/math/quaternion.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "world/effect.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using W = WholeFishPondController;
using S = PoolStates;

// Both the test water and every expected colour start from this one base through WaterColour,
// which is what lets the tests compare colours with exact equality.
constexpr tw::Color kPond{0.3f, 0.55f, 0.75f, 1.0f};

// Sums the differences of the three colour channels and ignores alpha, so a limit of 0.15 means
// 0.15 over red, green and blue together, not per channel.
float Distance(tw::Color a, tw::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// One clownfish pond of one 4 x 3 section built as the island does (water "Mode", the ring and
// leaping-fish effects unseeded), and a camera above it; each step is one frame, drawn (its view
// gathered, as a window does) or not.
class PondWater : public ::testing::Test {
 protected:
  // The pond object is switched off before its controller is added and on again only when the
  // section, the water mesh and the effects are in place, so it first becomes active with a
  // complete tree under it. The engine's seed 7 matters: the random source test compares against a
  // fresh source of the same seed.
  PondWater() : engine(7), scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::Screen::SetSize(1080, 1920);
    pools = scene.CreateObject("PoolManager")->AddComponent<PoolManager>();
    pools->poolContent = scene.CreateObject("Ponds");
    tw::GameObject* object = scene.CreateObject("Pond_1", pools->poolContent);
    object->SetActive(false);
    pond = object->AddComponent<W>();
    tw::GameObject* content = scene.CreateObject(W::kContent, object);
    section = scene.CreateObject("Pool_0", content);
    section->SetTag("SmallPool");
    pool = section->AddComponent<PoolController>();
    tw::GameObject* mode = scene.CreateObject(W::kSectionMode, section);
    mode->GetTransform().SetLocalScale({1, 0.12f, 1});
    water = mode->AddComponent<tw::MeshRenderer>();
    water->SetShape(tw::MeshShape::Water({4, 3}, 4, 4));
    water->SetColor(kPond);
    for (const char* name : {PoolController::kWaterWave, PoolController::kFishLeft, PoolController::kFishRight}) {
      // With no emission rate these effects throw nothing by themselves; the tests only ask
      // whether the section's controller has them playing.
      auto* ps = scene.CreateObject(name, section)->AddComponent<tw::ParticleSystem>();
      ps->Settings().emissionRate = 0;
      effects.push_back(ps);
    }
    object->SetActive(true);
    camera = scene.CreateObject("Camera")->AddComponent<tw::Camera>();
    camera->GetTransform().SetPosition({0, 12, -6});
    camera->GetTransform().LookAt({0, 0, 0});
  }

  // Turns seconds into whole frames at 60 a second. The added half rounds to the nearest frame, so
  // 1.0 / 60 gives 1 and 0.1 gives 6 even if the product lands a hair below the whole number. The
  // view is gathered after the frame, so it shows what that frame produced.
  void Run(double seconds, bool drawn) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine.Frame();
      if (drawn) tw::RenderSystem::Current().Gather(camera->View(), list);
    }
  }
  tw::Color Colour() const { return water->GetColor(); }
  bool AnyEffectPlaying() const {
    for (const tw::ParticleSystem* ps : effects) {
      if (ps->IsPlaying()) return true;
    }
    return false;
  }

  // The engine must stay declared before the scene: members are initialised in this order, and the
  // scene reference is taken from the engine.
  tw::Engine engine;
  tw::Scene& scene;
  PoolManager* pools = nullptr;
  W* pond = nullptr;
  tw::GameObject* section = nullptr;
  PoolController* pool = nullptr;
  tw::MeshRenderer* water = nullptr;
  std::vector<tw::ParticleSystem*> effects;
  tw::Camera* camera = nullptr;
  tw::SceneDrawList list;
};

TEST_F(PondWater, TheWaterTakesEachStatesColourAsThePondCycles) {
  const tw::Color empty = PoolController::WaterColour(kPond, S::Null);
  const tw::Color stocked = PoolController::WaterColour(kPond, S::Fry);
  const tw::Color ripe = PoolController::WaterColour(kPond, S::Collect);
  EXPECT_GT(Distance(empty, stocked), 0.15f);
  EXPECT_GT(Distance(stocked, ripe), 0.15f);
  EXPECT_GT(Distance(empty, ripe), 0.3f);
  EXPECT_GT(ripe.b + ripe.g, empty.b + empty.g) << "ripe water is the clearer";

  // Unseen, the colour follows at once; a clownfish pond stocks at 3 s and ripens at 6 s.
  Run(0.1, false);
  EXPECT_EQ(Colour(), empty);
  // With the 0.1 s already run this makes 3.1 s, just past stocking; the next 3 s reach 6.1 s,
  // just past ripening.
  Run(3.0, false);
  EXPECT_EQ(pool->States(), S::Fry);
  EXPECT_EQ(Colour(), stocked);
  Run(3.0, false);
  EXPECT_EQ(pond->States(), S::Collect);
  EXPECT_EQ(Colour(), ripe);

  // Seen, it eases over a moment instead of jumping, and gets there.
  Run(0.1, true);
  // Passing Collect harvests the section, so the colour the water now heads for is that of empty
  // water, not of ripe.
  pool->ChangeStates(S::Collect);
  Run(1.0 / 60, true);
  // One frame in, the colour must have left ripe and not yet reached empty. A jump would fail the
  // first check, and water that had not begun to change the second.
  EXPECT_GT(Distance(Colour(), empty), 0.01f);
  EXPECT_GT(Distance(Colour(), ripe), 0.01f) << "half way from ripe to empty after one frame";
  Run(1.0, true);
  EXPECT_EQ(Colour(), empty);
}

TEST_F(PondWater, UnseenPondsPlayNoSceneryAndTheGamesRandomSourceIsLeftAlone) {
  Run(6.2, false);
  // An assertion rather than an expectation: silence from an unripe pond would prove nothing about
  // being unseen.
  ASSERT_EQ(pond->States(), S::Collect);
  EXPECT_FALSE(AnyEffectPlaying()) << "nothing drawn, nothing played";
  EXPECT_TRUE(pool->Swimmers().empty());
  // Not even the object that holds the swimmers is made before the pond is first seen.
  EXPECT_EQ(section->FindChild(PoolController::kSwimmers), nullptr);

  Run(2.0, true);
  EXPECT_TRUE(AnyEffectPlaying()) << "rings and leaping fish once the ripe pond is seen";
  EXPECT_EQ(pool->Swimmers().size(), static_cast<std::size_t>(PoolController::kSwimmerCount));
  // The engine was seeded with 7, so its first draw matches that of a new source only if the 8.2 s
  // so far drew nothing from it. The check itself uses up one draw.
  EXPECT_EQ(engine.Rng().NextUInt(), tw::RandomSource(7).NextUInt())
      << "the game's next draw is the one it would make with no scenery";

  // Multiplying the half turn on the left turns the camera about the world's vertical and keeps
  // its downward tilt. From (0, 12, -6) its line of sight then meets the ground at z = -12, well
  // away from the pond at the origin.
  camera->GetTransform().SetRotation(tw::Quaternion::AngleAxis(180, tw::Vector3::Up()) *
                                     camera->GetTransform().Rotation());
  Run(0.2, true);
  EXPECT_FALSE(AnyEffectPlaying()) << "looked away from, the pond stops its effects";
}

TEST_F(PondWater, RipeWaterHasFishSwimmingInsideItThatNowAndThenLeap) {
  // Ripens the section directly, with no need to run through the 6 s cycle first.
  pool->Fry();
  Run(0.5, true);
  // Must stop the test on failure, since later lines index the swimmers by position.
  ASSERT_EQ(pool->Swimmers().size(), 3u);
  std::vector<tw::Vector3> before;
  for (const tw::GameObject* f : pool->Swimmers()) before.push_back(f->GetTransform().Position());

  float highest = 0;
  bool splashed = false;
  // 720 single frames, 12 s, so that the bounds hold at every step and a leap between two samples
  // cannot be missed.
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Run(1.0 / 60, true);
    for (const tw::GameObject* f : pool->Swimmers()) {
      // Subtracting positions is enough for local coordinates here because the section is neither
      // turned nor scaled. The limits 2.0 and 1.5 are half the 4 x 3 water.
      const tw::Vector3 local = f->GetTransform().Position() - section->GetTransform().Position();
      EXPECT_LE(std::abs(local.x), 2.0f) << "inside the 4 x 3 water";
      EXPECT_LE(std::abs(local.z), 1.5f);
      highest = std::max(highest, local.y);
    }
    // Looked up anew each frame because the child may not exist until a first splash, and
    // remembered once seen because a splash soon ends.
    if (const tw::GameObject* s = section->FindChild("Splash")) {
      splashed = splashed || s->GetComponent<WaterSplash>()->IsPlaying();
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_GT(tw::Vector3::Distance(before[i], pool->Swimmers()[i]->GetTransform().Position()), 0.01f);
  }
  EXPECT_GT(highest, 0.3f) << "a fish leapt out of the water";
  EXPECT_TRUE(splashed) << "and fell back with a splash";

  pool->ChangeStates(S::Collect);
  Run(0.1, true);
  EXPECT_FALSE(section->FindChild(PoolController::kSwimmers)->ActiveSelf()) << "a harvested section is empty";

  // Out of view a ripe pond's fish rest where they are.
  pool->Fry();
  // Drawn for a moment first, so the fish are out again before the camera turns away.
  Run(0.1, true);
  camera->GetTransform().SetRotation(tw::Quaternion::AngleAxis(180, tw::Vector3::Up()) *
                                     camera->GetTransform().Rotation());
  Run(0.1, true);
  // Sampled only after a few frames out of view, so the pond has had time to notice; from then on
  // the position must not change at all.
  const tw::Vector3 resting = pool->Swimmers()[0]->GetTransform().Position();
  Run(1.0, true);
  EXPECT_EQ(pool->Swimmers()[0]->GetTransform().Position(), resting);
}

// A net of five particles that all come down in the section.
class PondSplash : public PondWater {
 protected:
  // Makes a net whose outcome is fixed: a set seed and one burst of five at time zero, no steady
  // emission. It starts at (1, 0.1, 0.5) from the section's centre, inside the water's half size
  // of 2 by 1.5.
  tw::GameObject* Cast() {
    tw::GameObject* cast = scene.CreateObject("NetEffect");
    auto* particles = cast->AddComponent<tw::ParticleSystem>();
    tw::ParticleSettings& s = particles->Settings();
    s.seed = 3;
    s.emissionRate = 0;
    s.bursts = {{0.0f, 5}};
    s.shape.type = tw::ParticleShape::Point;
    s.startSpeed = 0.5f;
    s.startSize = 0.2f;
    s.startLifetime = 0.6f;
    s.collision.enabled = true;
    s.collision.tags = {"SmallPool"};
    cast->GetTransform().SetPosition(section->GetTransform().Position() + tw::Vector3{1, 0.1f, 0.5f});
    cast->GetTransform().SetEulerAngles({90, 0, 0});
    tw::GameObject* target = section;
    // Replaces the overlap search with one that reports the section for any position and radius,
    // so each touch counts without colliders in the scene.
    particles->SetOverlapQuery([target](tw::Vector3, float, std::vector<tw::GameObject*>& hits) {
      hits.push_back(target);
    });
    // The effect is attached and typed before Play, so it is in place when the burst at time zero
    // goes off.
    cast->AddComponent<Effect>()->type = EffectType::Web;
    particles->Play();
    return cast;
  }
  // Null until the section has made its first splash, which is itself something the test checks.
  WaterSplash* Splash() const {
    tw::GameObject* s = section->FindChild("Splash");
    return s ? s->GetComponent<WaterSplash>() : nullptr;
  }
};

TEST_F(PondSplash, TheNetSplashesOnceACastWhereItComesDownAndOnlyWhileDrawn) {
  pool->Fry();
  Cast();
  // Harvesting is part of the game and must work undrawn; only the splash depends on being seen.
  Run(0.3, false);
  EXPECT_EQ(pool->States(), S::Null) << "the net harvests as ever";
  EXPECT_EQ(Splash(), nullptr) << "nobody looks: no splash is made";

  pool->Fry();
  Run(0.1, true);
  Cast();
  // Two frames are enough for the burst to touch the water and for both the harvest and the splash
  // to follow.
  Run(2.0 / 60, true);
  EXPECT_EQ(pool->States(), S::Null);
  WaterSplash* splash = Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsPlaying());
  const tw::Vector3 at = splash->GetTransform().Position();
  EXPECT_NEAR(at.x, 1.0f, 0.3f) << "where the net's particles are";
  EXPECT_NEAR(at.z, 0.5f, 0.3f);
  const tw::ParticleSystem* drops = splash->GetGameObject().FindChild("Drops")->GetComponent<tw::ParticleSystem>();
  // Taken right after the splash starts; an equal count 0.3 s later shows that further touches of
  // the same cast threw no more drops.
  const int64_t thrown = drops->EmittedCount();
  EXPECT_GT(thrown, 10);
  Run(0.3, true);
  EXPECT_EQ(drops->EmittedCount(), thrown) << "five particles touching, one splash";
  // Added to the time already run since the splash, this carries the ring past its whole life.
  Run(WaterSplash::kRingSeconds, true);
  EXPECT_FALSE(splash->IsPlaying());
  EXPECT_FALSE(splash->GetGameObject().FindChild("Ring")->ActiveSelf()) << "the ring has faded away";
}

}  // namespace
}  // namespace tidewater
