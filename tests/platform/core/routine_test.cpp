/*
 * Drives coroutines on a component through a real engine and checks when they resume, on scaled
 * time, real time or frames, and what ends them early. The coroutine bodies leave marks in a list
 * on their component, so a test starts one, moves the engine on with Frame or Advance, and reads
 * the list. A body runs up to its first wait inside StartRoutine, before any frame. The scene's
 * routine count shows whether a finished or stopped routine has been let go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace tw {
namespace {

class Sequencer : public Component {
 public:
  std::vector<std::string> marks;
  double startedAt = 0;

  Routine Steps(float first, float second) {
    marks.push_back("begin");
    co_await Wait(first);
    marks.push_back("first");
    co_await Wait(second);
    marks.push_back("second");
  }
  Routine Ticker() {
    for (;;) {
      marks.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine Inner() {
    marks.push_back("inner-begin");
    co_await Wait(0.1f);
    marks.push_back("inner-end");
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back("outer-after-inner");
    co_await Inner();
    marks.push_back("outer-end");
  }
  Routine Realtime() {
    co_await WaitRealtime(0.5f);
    marks.push_back("real");
  }
  int Count(const std::string& mark) const { return static_cast<int>(std::count(marks.begin(), marks.end(), mark)); }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    scene = &engine.Scenes().CreateRunningScene("Test");
    owner = scene->CreateObject("Owner");
    seq = owner->AddComponent<Sequencer>();
  }
  Engine engine;
  Scene* scene;
  GameObject* owner;
  Sequencer* seq;
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOnScaledTime) {
  seq->StartRoutine(seq->Steps(0.5f, 1.0f));
  EXPECT_EQ(seq->marks, std::vector<std::string>{"begin"});
  // 0.45 s falls short of the 0.5 s wait and the next 0.1 s passes it. The second wait counts from
  // that resumption, at 0.55 s at the latest, so one more second is enough to finish it.
  engine.Advance(0.45);
  EXPECT_EQ(seq->marks.size(), 1u);
  engine.Advance(0.1);
  EXPECT_EQ(seq->marks.back(), "first");
  engine.Advance(1.0);
  EXPECT_EQ(seq->marks.back(), "second");
  EXPECT_EQ(scene->Routines().Count(), 0u) << "a finished routine is dropped";
}

TEST_F(RoutineTest, WaitsFollowTheTimeScaleAndFreezeAtZero) {
  engine.Clock().SetTimeScale(3);
  seq->StartRoutine(seq->Steps(1.5f, 1.5f));
  engine.Advance(0.55);  // 1.65 s of game time
  EXPECT_EQ(seq->marks.back(), "first");
  engine.Clock().SetTimeScale(0);
  engine.Advance(10);
  EXPECT_EQ(seq->marks.back(), "first") << "time scale 0 freezes waits";
  engine.Clock().SetTimeScale(1);
  // The first wait ended at 1.5 s of the 1.65 s of game time, so about 0.15 s of the second wait
  // had already run. Some 1.35 s remain at scale 1, which 1.4 s covers.
  engine.Advance(1.4);
  EXPECT_EQ(seq->marks.back(), "second");
}

TEST_F(RoutineTest, RealtimeWaitsRunWhilePaused) {
  engine.Clock().SetTimeScale(0);
  seq->StartRoutine(seq->Realtime());
  engine.Advance(0.6);
  EXPECT_EQ(seq->Count("real"), 1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameStartingWithTheNextOne) {
  seq->StartRoutine(seq->Ticker(), "ticker");
  // The first tick comes from StartRoutine itself; three frames then add one each, which makes 4.
  EXPECT_EQ(seq->Count("tick"), 1);
  engine.Frame();
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(seq->Count("tick"), 4);
  engine.Clock().SetTimeScale(0);
  engine.Frame();
  EXPECT_EQ(seq->Count("tick"), 5) << "a frame wait is not timed";
}

TEST_F(RoutineTest, StoppingByHandleAndByName) {
  RoutineHandle a = seq->StartRoutine(seq->Ticker(), "ticker");
  seq->StartRoutine(seq->Ticker(), "ticker");
  RoutineHandle other = seq->StartRoutine(seq->Steps(1, 1), "steps");
  EXPECT_EQ(scene->Routines().Count(), 3u);

  seq->StopRoutine(a);
  EXPECT_FALSE(scene->Routines().IsRunning(a));
  EXPECT_EQ(scene->Routines().Count(), 2u);
  // The first ticker is already gone, so this stops the second one by name. The tick count is read
  // after a frame, and must then stay put for half a second.
  seq->StopRoutine("ticker");
  engine.Frame();
  const int ticks = seq->Count("tick");
  engine.Advance(0.5);
  EXPECT_EQ(seq->Count("tick"), ticks) << "every routine of the name stopped";
  EXPECT_TRUE(scene->Routines().IsRunning(other)) << "other names run on";
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrObject) {
  seq->StartRoutine(seq->Ticker());
  // No frame runs before the count is read: deactivation drops the routines at once.
  owner->SetActive(false);
  EXPECT_EQ(scene->Routines().Count(), 0u) << "deactivation ends routines";
  owner->SetActive(true);

  seq->StartRoutine(seq->Ticker());
  // The count of 1 below also shows that the ticker ended by the deactivation did not come back
  // when the object was activated again.
  seq->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(scene->Routines().Count(), 1u) << "disabling alone does not";

  Scene::Destroy(seq);
  engine.Frame();
  EXPECT_EQ(scene->Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  owner->SetActive(false);
  LogCapture log;
  // The returned handle tests false, and the routine's name appears in the log message, which is
  // how the test recognises it.
  EXPECT_FALSE(seq->StartRoutine(seq->Ticker(), "late"));
  EXPECT_TRUE(log.Contains("late"));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
  seq->StartRoutine(seq->Outer());
  EXPECT_EQ(seq->marks, std::vector<std::string>{"inner-begin"});
  // Ending the first Inner lets Outer go on and start the second, whose own 0.1 s wait begins
  // then, at 0.12 s at the latest. It is therefore over by 0.22 s, within the next 0.12 s step.
  engine.Advance(0.12);
  EXPECT_EQ(seq->marks, (std::vector<std::string>{"inner-begin", "inner-end", "outer-after-inner", "inner-begin"}));
  engine.Advance(0.12);
  EXPECT_EQ(seq->marks.back(), "outer-end");
}

TEST_F(RoutineTest, StoppingAnOuterRoutineEndsItsInnerOne) {
  RoutineHandle h = seq->StartRoutine(seq->Outer());
  seq->StopRoutine(h);
  // Long enough for the 0.1 s inner wait to run out, so an inner routine left alive would have
  // added "inner-end".
  engine.Advance(0.5);
  EXPECT_EQ(seq->marks, std::vector<std::string>{"inner-begin"});
}

class SelfDestroyer : public Component {
 public:
  int after = 0;
  Routine Run() {
    co_await Wait(0.1f);
    // Destruction is deferred, so the body still runs on to the wait below and is suspended there
    // when its object is removed.
    Scene::Destroy(&GetGameObject());
    co_await NextFrame();
    ++after;  // never reached: the object is gone before the next frame
  }
};

TEST(RoutineLifetime, ARoutineMayDestroyItsOwnObject) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto* c = scene.CreateObject("Self")->AddComponent<SelfDestroyer>();
  // The raw pointer c dangles once the object is gone, so the outcome is read through a Ref.
  Ref<SelfDestroyer> ref(c);
  c->StartRoutine(c->Run());
  engine.Advance(0.5);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

class Thrower : public Component {
 public:
  Routine Run() {
    // Waiting first makes the throw happen inside a frame of the engine rather than inside
    // StartRoutine. Advance must then return normally, with the exception's text in the log.
    co_await NextFrame();
    throw std::runtime_error("bad data");
  }
};

TEST(RoutineLifetime, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto* c = scene.CreateObject("T")->AddComponent<Thrower>();
  LogCapture log;
  c->StartRoutine(c->Run(), "thrower");
  engine.Advance(0.1);
  EXPECT_TRUE(log.Contains("bad data"));
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

}  // namespace
}  // namespace tw
