/*
 * Checks which components get FixedUpdate, Update and LateUpdate in a frame, and in what order,
 * while components are added, copied, disabled and destroyed. A test adds named components and
 * calls NextFrame, which clears the shared journal, runs one frame and returns what was noted.
 * Several tests repeat the frame, because the order must also hold after components without a
 * given step have left its list. A callback in Updating lets a test change the scene in the middle
 * of a pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tw {
namespace {

// Every per-frame step lands here as "Phase:Name".
std::vector<std::string>* journal = nullptr;

void Note(const char* phase, const std::string& name) {
  if (journal) journal->push_back(std::string(phase) + ":" + name);
}

class Named : public Component {
 public:
  explicit Named(std::string name) : name(std::move(name)) {}
  std::string name;
  // Run by this component's Update after it notes itself: lets a test act from inside a pass.
  std::function<void()> during;
};

class Updating : public Named {
 public:
  using Named::Named;

 protected:
  void Update() override {
    Note("Update", name);
    if (during) during();
  }
};

class Fixed : public Named {
 public:
  using Named::Named;

 protected:
  void FixedUpdate() override { Note("Fixed", name); }
};

class Late : public Named {
 public:
  using Named::Named;

 protected:
  void LateUpdate() override { Note("Late", name); }
};

class Idle : public Named {
 public:
  using Named::Named;
};

// A step that calls its base class's step, two levels down; the middle class has no step of its
// own, so the leaf's is the only one.
class CallsBase : public Updating {
 public:
  using Updating::Updating;

 protected:
  void Update() override {
    Note("Before", name);
    Updating::Update();
  }
};

class Stepless : public Named {
 public:
  using Named::Named;
};

class StepBelowStepless : public Stepless {
 public:
  using Stepless::Stepless;

 protected:
  void LateUpdate() override { Note("Late", name); }
};

// Adds a priority to any of the component classes here without touching its steps. Classes used
// without it sort between negative and positive values.
template <int P, class Base>
class At : public Base {
 public:
  static constexpr int StartupPriority = P;
  using Base::Base;
};

class UpdateLists : public ::testing::Test {
 protected:
  UpdateLists() { journal = &lines; }
  ~UpdateLists() override { journal = nullptr; }

  template <class T>
  T* Add(const std::string& name) {
    return scene.CreateObject(name)->AddComponent<T>(name);
  }
  std::vector<std::string> NextFrame() {
    lines.clear();
    engine.Frame(1.0f / 50);  // exactly one physics step
    return lines;
  }

  std::vector<std::string> lines;
  // Has to precede scene, which is bound to a scene created by this engine, and follow lines,
  // which then outlives the components writing to it.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
};

TEST_F(UpdateLists, StepsRunInPriorityThenCreationOrderFrameAfterFrame) {
  Add<Updating>("A");
  Add<Idle>("Idle1");
  Add<At<-5, Updating>>("Early");
  Add<Late>("L");
  Add<Fixed>("F");
  Add<At<-5, Late>>("EarlyL");
  Add<Idle>("Idle2");
  Add<Updating>("B");
  Add<At<3, Fixed>>("LateF");
  Add<At<-9, Fixed>>("FirstF");
  // Phases come first, then priority, then creation order. F has no priority and falls between -9
  // and 3, and Early at -5 runs before A although it was added later.
  const std::vector<std::string> expected{"Fixed:FirstF", "Fixed:F",       "Fixed:LateF", "Update:Early", "Update:A",
                                          "Update:B",     "Late:EarlyL",   "Late:L"};
  // The first frames find the classes without steps; the order must not change when they leave.
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(NextFrame(), expected) << "frame " << frame;
}

TEST_F(UpdateLists, AStepThatCallsItsBaseStepKeepsRunning) {
  Add<CallsBase>("C");
  Add<StepBelowStepless>("S");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Before:C", "Update:C", "Late:S"})) << "frame " << frame;
  }
}

TEST_F(UpdateLists, DestroyedOrDisabledInsideAPassAreSkippedFromThen) {
  auto* first = Add<Updating>("First");
  auto* doomed = Add<Updating>("Doomed");
  auto* paused = Add<Updating>("Paused");
  auto* hidden = Add<Updating>("Hidden");
  Add<Updating>("Last");
  NextFrame();
  // First was created before the others, so its callback acts on them before their turn in the
  // same pass, and they must already be missing from that frame's result.
  first->during = [&] {
    Scene::Destroy(doomed);
    paused->SetEnabled(false);
    hidden->GetGameObject().SetActive(false);
  };
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Update:First", "Update:Last"}));
  // Doomed is gone after the frame above, so running the callback again would use a dangling
  // pointer.
  first->during = nullptr;
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Update:First", "Update:Last"}));
  // Left out while disabled, never dropped: they come back in their old places.
  paused->SetEnabled(true);
  hidden->GetGameObject().SetActive(true);
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Update:First", "Update:Paused", "Update:Hidden", "Update:Last"}));
}

TEST_F(UpdateLists, DestroyingAComponentAfterItLeftAListIsSafe) {
  auto* idle = Add<Idle>("Idle");
  auto* late = Add<Late>("L");
  // These frames let Idle, which has no steps, leave the lists before it is destroyed.
  NextFrame();
  NextFrame();
  Scene::Destroy(idle);
  Scene::Destroy(late);
  // Both are marked before the frame begins, so L gets no last LateUpdate even though it is
  // removed only when the frame ends.
  EXPECT_EQ(NextFrame(), std::vector<std::string>{});
  EXPECT_EQ(NextFrame(), std::vector<std::string>{});
  EXPECT_EQ(scene.LiveComponentCount(), 0u);
}

TEST_F(UpdateLists, ComponentsAddedInsideAPassJoinInOrderFromTheNextFrame) {
  auto* spawner = Add<Updating>("Spawner");
  Add<Updating>("Old");
  NextFrame();
  spawner->during = [&] {
    spawner->during = nullptr;
    Add<At<-1, Updating>>("NewFirst");
    Add<Late>("NewLate");
    Add<Updating>("NewLast");
  };
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Update:Spawner", "Update:Old"}))
      << "not started yet, so no step in the frame they were added";
  // NewFirst, at -1, goes ahead of components that were there before it, NewLast follows Old by
  // creation order, and NewLate waits for the later phase.
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Update:NewFirst", "Update:Spawner", "Update:Old",
                                                   "Update:NewLast", "Late:NewLate"}));
}

TEST_F(UpdateLists, CopiesOfAComponentThatLeftAListGetTheirOwnSteps) {
  auto* late = Add<Late>("L");
  NextFrame();
  NextFrame();
  GameObject* copy = scene.Instantiate(late->GetGameObject());
  // The copy takes over the name "L" too, so it is renamed before the next frame to tell the two
  // apart in the journal.
  copy->GetComponent<Late>()->name = "Copy";
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Late:L", "Late:Copy"}));
  EXPECT_EQ(NextFrame(), (std::vector<std::string>{"Late:L", "Late:Copy"}));
}

}  // namespace
}  // namespace tw
