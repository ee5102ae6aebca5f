/*
 * Builds animals in a live engine, steps it frame by frame at sixty a second, and checks the calls
 * they make, the animator states they reach and the ground they cover. The fixture gives the mixer
 * a recording device, so a sound is checked by clip name and time, and lays an open navigation
 * graph for wandering. Advance also gathers the camera's view after a frame unless a test turns
 * that off, because posing depends on being seen. Make places an animal, Bump sets the player on
 * it for a moment, and the tests then read the animal, its animator or the device's record.
 */
#include "world/animal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/render_system.h"
#include "platform/render/scene_draw_list.h"
#include "services/setting_manager.h"
#include "tests/platform/nav/nav_fixture.h"
#include "tests/services/services_fixture.h"
#include "world/animal_clips.h"
#include "world/model_kit.h"

namespace tidewater::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// The game's own chirp and moo, made from their recipes as the game makes them.
const tw::AudioClipLibrary& Calls() {
  // A function-local static: the recipes are read on the first call and the clips then last for
  // the whole run, longer than the fixture of whichever test plays them. A recipe that fails to
  // load is reported in the test that asks first.
  static const tw::AudioClipLibrary library = [] {
    tw::AudioClipLibrary calls;
    for (const char* name : {"chick", "cow"}) {
      std::string recipe;
      EXPECT_TRUE(tw::test::SourceAssets().ReadText(std::string("sounds/") + name + ".json", recipe));
      EXPECT_TRUE(calls.AddRecipe(recipe, name));
    }
    return calls;
  }();
  return library;
}

const ModelKit& Kit() {
  // Loaded once and kept until the program ends, so the kit outlives the scenes whose animals are
  // built from it.
  static const ModelKit kit = ModelKit::Load(tw::test::SourceAssets());
  return kit;
}

// Animals on a wide field of open land, each free of any ground (always out), with the game's
// calls heard through a recording device; and an islander to bump into them.
class AnimalTest : public ServicesTest {
 protected:
  AnimalTest() {
    auto recording = std::make_unique<tw::RecordingAudioDevice>();
    // The plain pointer must be taken before the move on the next line, since the mixer owns the
    // device from then on. Reading through it relies on the mixer keeping this device.
    device = recording.get();
    engine.System<tw::AudioMixer>().SetDevice(std::move(recording));
    engine.System<tw::NavSystem>().SetGraph(tw::test::OpenGraph(60, 60));
    settings = scene->CreateObject("Settings")->AddComponent<SettingManager>();
    player = scene->CreateObject("Player");
    player->SetTag("Player");
    // The sphere's centre is one radius (0.3) above the player's origin, so it rests on the ground
    // at y = 0.
    player->AddComponent<tw::SphereCollider>(0.3f, tw::Vector3{0, 0.3f, 0});
    player->GetTransform().SetPosition(kAway);
    // A view over the whole yard, drawn every frame: animals pose only where someone looks.
    camera = scene->CreateObject("Camera")->AddComponent<tw::Camera>();
    camera->GetTransform().SetPosition({30, 90, -20});
    camera->GetTransform().LookAt({30, 0, 30});
  }

  // Adding 0.5 rounds to the nearest whole frame instead of cutting down: 0.05 s gives 3.5 and so
  // three frames, 0.6 s gives 36, and kFrame itself gives one.
  void Advance(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine.Frame(kFrame);
      // Gathering stands in for drawing: it is how an animal gets seen. No test reads the list
      // itself.
      if (drawn) tw::RenderSystem::Current().Gather(camera->View(), list);
    }
  }

  // The one seed feeds both the wandering and the looks, so two animals made with the same seed
  // match until a test changes one. The counter keeps their object names apart.
  Animal* Make(AnimalKind kind, tw::Vector3 at, unsigned seed = 1) {
    AnimalBuild build;
    build.kind = kind;
    build.at = at;
    build.seed = seed;
    build.look = static_cast<int>(seed);
    build.sounds = {Calls().Get("chick"), Calls().Get("cow")};
    return BuildAnimal(*scene, nullptr, "Animal_" + std::to_string(++made), Kit(), build);
  }
  // The islander steps onto the animal for a few physics steps and walks off again.
  void Bump(const Animal* animal) {
    // The position is read once, so the player does not follow an animal that runs off during the
    // three frames.
    player->GetTransform().SetPosition(animal->GetTransform().Position());
    Advance(0.05);
    player->GetTransform().SetPosition(kAway);
  }
  int Plays(const char* clip) const { return device->PlayCount(clip); }
  std::vector<double> Times(const char* clip) const {
    std::vector<double> times;
    for (const tw::AudioPlayRecord& r : device->Plays()) {
      if (r.clip == clip) times.push_back(r.time);
    }
    return times;
  }
  // Finds the animator below "Mode" and then the part below the animator's own object. The
  // rotation is local, so the animal's turning as it walks does not count as movement of the part.
  static tw::Quaternion Pose(const Animal* animal, const char* part) {
    const tw::GameObject* mode = animal->GetGameObject().FindChild("Mode");
    const tw::Animator* animator = mode->GetComponentInChildren<tw::Animator>(true);
    return animator->GetGameObject().FindChild(part)->GetTransform().LocalRotation();
  }
  // Frames until `animal` is walking (and not running), at most `seconds`.
  bool UntilWalking(const Animal* animal, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      Advance(kFrame);
      if (animal->IsWalking() && !animal->IsRunning()) return true;
    }
    return false;
  }

  // The nearest animal is placed at (15, 0, 30), so a player parked here touches none of them.
  static constexpr tw::Vector3 kAway{2, 0, 2};
  tw::RecordingAudioDevice* device = nullptr;
  SettingManager* settings = nullptr;
  tw::GameObject* player = nullptr;
  tw::Camera* camera = nullptr;
  tw::SceneDrawList list;
  bool drawn = true;
  int made = 0;
};

TEST_F(AnimalTest, AChickCallsWhenItComesOutWhenBumpedAndTenSecondsAfterItsLastCall) {
  const Animal* chick = Make(AnimalKind::Chick, {30, 0, 30});
  Advance(0.6);
  EXPECT_EQ(Plays("chick"), 1) << "it calls within half a second of coming out";
  Bump(chick);
  EXPECT_EQ(Plays("chick"), 2) << "bumped, it calls at once";
  EXPECT_TRUE(chick->IsRunning());
  // The bump's call restarted the ten-second wait. At most 0.05 s passed inside Bump, so 9.8 s
  // more is still under ten, and the further 0.3 s carries it past.
  Advance(9.8);
  EXPECT_EQ(Plays("chick"), 2);
  Advance(0.3);
  EXPECT_EQ(Plays("chick"), 3) << "ten seconds after the bump's call";
  ASSERT_NE(chick->Voice(), nullptr);
  EXPECT_LE(chick->Voice()->Volume(), 0.3f) << "a yard of chicks is background";
}

TEST_F(AnimalTest, ACowMoosWhenItComesOutAndEveryTenSecondsButNeverOverItself) {
  const Animal* cow = Make(AnimalKind::Cow, {30, 0, 30});
  Advance(0.6);
  ASSERT_EQ(Plays("cow"), 1);
  Bump(cow);  // still mooing: the call is silent, but its wait starts again
  EXPECT_EQ(Plays("cow"), 1);
  Advance(9.8);
  EXPECT_EQ(Plays("cow"), 1);
  Advance(0.3);
  EXPECT_EQ(Plays("cow"), 2);
  // About 30.75 s have now run. The greeting, the call ten seconds after the bump, and two more at
  // ten-second steps make the four expected below.
  Advance(20);
  const std::vector<double> times = Times("cow");
  ASSERT_EQ(times.size(), 4u);
  // Starts at the third call because the bump lengthened the gap between the first two; from the
  // second call on, the gaps are plain ten-second waits.
  for (std::size_t i = 2; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 10.0, 0.05) << i;
}

TEST_F(AnimalTest, WithSoundEffectsOffNoAnimalMakesASoundUntilTheyAreOnAgain) {
  settings->ClickSound();
  ASSERT_FALSE(settings->IsOpenSound());
  const Animal* chick = Make(AnimalKind::Chick, {20, 0, 20}, 1);
  const Animal* cow = Make(AnimalKind::Cow, {40, 0, 40}, 2);
  Advance(0.6);
  Bump(chick);
  Bump(cow);
  // Long enough for at least two regular calls from both animals to fall due and pass in silence.
  Advance(25);
  EXPECT_EQ(Plays("chick"), 0);
  EXPECT_EQ(Plays("cow"), 0);
  // ClickSound toggles, so this second click turns the sound back on. The 10.5 s that follow
  // exceed one full wait, so both animals have a call due whatever point of their wait they had
  // reached.
  settings->ClickSound();
  Advance(10.5);
  EXPECT_GE(Plays("chick"), 1) << "the setting is read at each call";
  EXPECT_GE(Plays("cow"), 1);
}

TEST_F(AnimalTest, AHerdDoesNotCallAsOne) {
  for (unsigned seed = 1; seed <= 3; ++seed) Make(AnimalKind::Cow, {15.0f * static_cast<float>(seed), 0, 30}, seed);
  // Past the greetings and the first calls (one may fall while its greeting still plays): in any
  // ten seconds after, each cow moos once, at a time of its own.
  Advance(20.6);
  std::vector<double> periodic;
  for (const double t : Times("cow")) {
    // Keeps the calls between 10.6 s and 20.6 s, a window exactly one wait long, in which three
    // cows give three calls.
    if (t > 10.6) periodic.push_back(t);
  }
  ASSERT_EQ(periodic.size(), 3u) << "one moo a cow";
  std::sort(periodic.begin(), periodic.end());
  // Two frames are about 0.033 s. With the times sorted, checking neighbours is enough to show
  // that no two of the three cows call together.
  EXPECT_GT(periodic[1] - periodic[0], 2 * kFrame);
  EXPECT_GT(periodic[2] - periodic[1], 2 * kFrame);
}

TEST_F(AnimalTest, TheAnimatorFollowsWalkingRunningAndIdling) {
  const Animal* chick = Make(AnimalKind::Chick, {30, 0, 30});
  // One frame lets the animal start; its animator is read after that.
  Advance(kFrame);
  tw::Animator* anim = chick->Anim();
  ASSERT_NE(anim, nullptr);
  int walkFrames = 0, idleFrames = 0, steady = 0;
  bool wasWalking = false;
  std::vector<int> idleIds;
  for (int frame = 0; frame < 40 * 60; ++frame) {
    Advance(kFrame);
    const bool walking = chick->IsWalking();
    // Counts the frames since walking last changed and is 0 on the frame of the change. The
    // parameters are compared from 1 on, the state name from 3 on, which leaves the state machine
    // time to make its transition.
    steady = walking == wasWalking ? steady + 1 : 0;
    wasWalking = walking;
    // The parameters are written before the step that changes them: they trail by one frame.
    if (steady < 1) continue;
    EXPECT_EQ(anim->GetBool("Walk"), walking) << frame;
    EXPECT_FALSE(anim->GetBool("Run"));
    if (steady < 3) continue;
    if (walking) {
      ++walkFrames;
      EXPECT_EQ(anim->CurrentStateName(), "Walk") << frame;
    } else {
      ++idleFrames;
      const std::string& state = anim->CurrentStateName();
      EXPECT_TRUE(state == "Idle" || state == "Idle0" || state == "Idle1") << frame << " " << state;
      if (state != "Idle") {
        idleIds.push_back(anim->GetInt("IdleId"));
        EXPECT_EQ(state, "Idle" + std::to_string(anim->GetInt("IdleId"))) << "the idle its pick names";
      }
    }
  }
  EXPECT_GT(walkFrames, 60);
  EXPECT_GT(idleFrames, 60);
  EXPECT_TRUE(anim->GetBool("Move")) << "a move state was entered";
  EXPECT_NE(std::find(idleIds.begin(), idleIds.end(), 0), idleIds.end()) << "both idles are played";
  EXPECT_NE(std::find(idleIds.begin(), idleIds.end(), 1), idleIds.end());

  // Bumped last, because the loop above expects "Run" to stay false throughout.
  Bump(chick);
  Advance(0.1);
  ASSERT_TRUE(chick->IsRunning());
  EXPECT_TRUE(anim->GetBool("Run"));
  EXPECT_EQ(anim->CurrentStateName(), "Run");
}

TEST_F(AnimalTest, WalkingMovesTheLegsAndIdlingTheHeadOfEveryKind) {
  const struct {
    AnimalKind kind;
    const char* leg;
    const char* head;
  } cases[] = {
      {AnimalKind::Chick, "LegL", "Head"}, {AnimalKind::Cow, "LegFL", "Head"}, {AnimalKind::Npc, "LegL", "Head"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Animal* animal = Make(c.kind, {30, 0, 30}, 5);
    // Read before the first frame, so the rest pose is the one the model was built with, not one
    // an idle has already moved.
    const tw::Quaternion legRest = Pose(animal, c.leg), headRest = Pose(animal, c.head);
    float idleHead = 0, idleLeg = 0, walkLeg = 0;
    int walkFrames = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
      Advance(kFrame);
      const float leg = tw::Quaternion::Angle(legRest, Pose(animal, c.leg));
      if (animal->IsWalking()) {
        ++walkFrames;
        walkLeg = std::max(walkLeg, leg);
      } else if (walkFrames == 0) {
        // Idling is measured up to the first step and not after it, so a leg still settling from a
        // walk cannot count as movement while standing.
        idleHead = std::max(idleHead, tw::Quaternion::Angle(headRest, Pose(animal, c.head)));
        idleLeg = std::max(idleLeg, leg);
      }
    }
    ASSERT_GT(walkFrames, 10);
    EXPECT_GT(walkLeg, 12.0f) << "the leg swings through a step";
    EXPECT_LT(idleLeg, 1.0f) << "standing, it keeps its feet";
    EXPECT_GT(idleHead, 5.0f) << "an idle moves the head";
    // The old animal is removed, and a frame passes, before the next kind is built on the same
    // spot.
    tw::Scene::Destroy(&animal->GetGameObject());
    Advance(kFrame);
  }
}

TEST_F(AnimalTest, EveryClipMovesPartsTheModelHas) {
  for (const AnimalKind kind : {AnimalKind::Chick, AnimalKind::Cow, AnimalKind::Npc}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const Animal* animal = Make(kind, {30, 0, 30});
    Advance(kFrame);
    ASSERT_NE(animal->Anim(), nullptr);
    const tw::AnimatorController* controller = animal->Anim()->Controller();
    ASSERT_NE(controller, nullptr);
    for (const tw::AnimatorState& state : controller->States()) {
      if (!state.clip) continue;
      for (const tw::PoseTrack& track : state.clip->Tracks()) {
        // A track names its part by path, so a part renamed in the model but not in the clips
        // fails here.
        EXPECT_NE(animal->Anim()->GetGameObject().FindChild(track.path), nullptr) << state.name << ": " << track.path;
      }
    }
  }
}

TEST_F(AnimalTest, LooksAndSoundsNeverMoveAnAnimal) {
  // Two chicks of one wandering seed, far apart, one with other looks: they walk the same steps.
  Animal* a = Make(AnimalKind::Chick, {15, 0, 30}, 9);
  Animal* b = Make(AnimalKind::Chick, {45, 0, 30}, 9);
  // Both changes are made before the first frame, so the two chicks differ in looks from the start
  // of their wandering.
  b->lookSeed = 12345;
  b->GetGameObject().FindChild("Mode")->GetComponent<AnimalStates>()->seed = 777;
  const tw::Vector3 startA = a->GetTransform().Position(), startB = b->GetTransform().Position();
  Advance(20);
  const tw::Vector3 movedA = a->GetTransform().Position() - startA, movedB = b->GetTransform().Position() - startB;
  // Without this check, two chicks that both stood still would pass the comparison. Displacements
  // are compared because the starts lie 30 apart.
  EXPECT_GT(std::abs(movedA.x) + std::abs(movedA.z), 0.1f) << "it wandered";
  EXPECT_NEAR(movedA.x, movedB.x, 1e-3f);
  EXPECT_NEAR(movedA.z, movedB.z, 1e-3f);
}

TEST_F(AnimalTest, OnlyAnAnimalInViewIsPosedAndBeingSeenNeverMovesIt) {
  // The view takes in the left chick only; both wander the same steps all the same.
  camera->GetTransform().SetPosition({15, 16, 26});
  camera->GetTransform().LookAt({15, 0, 30});
  // Same seed as the chick below, so any difference in their paths could come from being seen.
  Animal* seen = Make(AnimalKind::Chick, {15, 0, 30}, 9);
  Animal* unseen = Make(AnimalKind::Chick, {45, 0, 30}, 9);
  const tw::Vector3 startA = seen->GetTransform().Position(), startB = unseen->GetTransform().Position();
  Advance(1);
  ASSERT_NE(seen->Anim(), nullptr);
  EXPECT_TRUE(seen->Anim()->Enabled());
  EXPECT_FALSE(unseen->Anim()->Enabled());
  Advance(20);
  const tw::Vector3 movedA = seen->GetTransform().Position() - startA;
  const tw::Vector3 movedB = unseen->GetTransform().Position() - startB;
  EXPECT_GT(std::abs(movedA.x) + std::abs(movedA.z), 0.1f) << "it wandered";
  EXPECT_NEAR(movedA.x, movedB.x, 1e-3f);
  EXPECT_NEAR(movedA.z, movedB.z, 1e-3f);
  // Nothing drawn at all (a headless run): nobody is posed.
  drawn = false;
  // Half a second without a gather is enough for the animator to be switched off again.
  Advance(0.5);
  EXPECT_FALSE(seen->Anim()->Enabled());
}

TEST_F(AnimalTest, ATownspersonIgnoresABumpAndIsSilent) {
  const Animal* npc = Make(AnimalKind::Npc, {30, 0, 30});
  Advance(0.6);
  Bump(npc);
  Advance(0.1);
  EXPECT_FALSE(npc->IsRunning());
  EXPECT_EQ(npc->Voice(), nullptr);
  // Looks at the whole record, so a sound of any name would fail the test, not just the two calls.
  EXPECT_TRUE(device->Plays().empty());
  EXPECT_NE(npc->Anim(), nullptr) << "its figure walks by the animals' machine";
}

}  // namespace
}  // namespace tidewater::test
