/*
 * Runs small scenes through the engine and checks component step order, activation, deferred
 * destruction, copying, hierarchy and poses, scene loading and the clocks. The step order tests
 * use components that write to a vector through the shared journal pointer, which the fixture sets
 * and clears; other tests read counters or engine state. In a running scene, creation steps run as
 * soon as an active object gets a component, while start steps, updates and removal wait for
 * Frame. LoadScene called outside a frame runs both creation and start steps before it returns.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace tw {
namespace {

// Every step of every component lands here, as "Step:Name".
std::vector<std::string>* journal = nullptr;

// Turns each lifecycle step into one journal line such as "Awake:Box". With no journal set the
// steps do nothing, so the component can still be torn down after the fixture has let go of the
// list.
class Journaled : public Component {
 public:
  explicit Journaled(std::string name = "") : name_(std::move(name)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* step) {
    if (journal) journal->push_back(std::string(step) + ":" + name_);
  }
  std::string name_;
};

// The priority is a constant of the type, so each P makes a separate class, and lower values run
// earlier. Plain Journaled has no such constant and comes after the negative priorities.
template <int P>
class Prioritised : public Journaled {
 public:
  static constexpr int StartupPriority = P;
  using Journaled::Journaled;
};

class JournalTest : public ::testing::Test {
 protected:
  JournalTest() { journal = &lines; }
  // This body runs before the members are destroyed, so any step that runs while engine is torn
  // down finds a null journal and writes nothing.
  ~JournalTest() override { journal = nullptr; }

  // Keeps the names noted for one step, in journal order. The rfind call with position 0 is a
  // starts-with test, and the colon stops a step from matching a longer one that begins alike. For
  // "Awake", the line "Awake:Box" yields "Box", cut from index 6.
  std::vector<std::string> Only(const std::string& step) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.rfind(step + ":", 0) == 0) out.push_back(l.substr(step.size() + 1));
    }
    return out;
  }

  // Declared before engine, so it is destroyed after it and outlives the components that write to
  // it.
  std::vector<std::string> lines;
  Engine engine;
};

TEST_F(JournalTest, LoadingSceneRunsCreationStepsByPriorityThenStartSteps) {
  engine.Scenes().Register("Game", [](Scene& s) {
    // Deliberately out of order, and with two classes at the same priority kept in creation order.
    s.CreateObject("Ui")->AddComponent<Prioritised<-100>>("UiManager");
    s.CreateObject("Player")->AddComponent<Journaled>("Player");
    s.CreateObject("Bag")->AddComponent<Prioritised<-99>>("BagManager");
    s.CreateObject("SignIn")->AddComponent<Prioritised<-80>>("SignInManager");
    GameObject* grounds = s.CreateObject("Grounds");
    // The only component placed on a child object. It still sorts among those on root objects,
    // which shows that priority applies across the scene and not tree by tree.
    grounds->CreateChild("G1")->AddComponent<Prioritised<-101>>("Ground");
    s.CreateObject("House")->AddComponent<Prioritised<-500>>("HouseManager");
    s.CreateObject("Map")->AddComponent<Prioritised<-103>>("MapManager");
    s.CreateObject("MapGround")->AddComponent<Prioritised<-102>>("MapGround");
    s.CreateObject("Data")->AddComponent<Prioritised<-501>>("DataManager");
    s.CreateObject("Game")->AddComponent<Prioritised<-1000>>("GameManager");
    s.CreateObject("Joystick")->AddComponent<Prioritised<-100>>("GestureController");
  });
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));

  // Sorted from -1000 up to -80, with Player, which has no priority, last. UiManager and
  // GestureController share -100 and keep their creation order although many objects were created
  // between them.
  const std::vector<std::string> expected{"GameManager", "DataManager",   "HouseManager", "MapManager",
                                          "MapGround",   "Ground",        "UiManager",    "GestureController",
                                          "BagManager",  "SignInManager", "Player"};
  EXPECT_EQ(Only("Awake"), expected);
  EXPECT_EQ(Only("Start"), expected);
  // Every creation step comes before the first start step.
  ASSERT_FALSE(lines.empty());
  // firstStart begins at lines.size() to mean "none found yet", so only the first match sets it,
  // while lastAwake is overwritten by each match and ends at the last one.
  std::size_t lastAwake = 0, firstStart = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Awake:", 0) == 0) lastAwake = i;
    if (lines[i].rfind("Start:", 0) == 0 && firstStart == lines.size()) firstStart = i;
  }
  EXPECT_LT(lastAwake, firstStart);
  EXPECT_TRUE(Only("Update").empty()) << "no frame has run yet";
}

class Spawner : public Component {
 public:
  bool spawned = false;

 protected:
  void Update() override {
    // Without this guard the second frame would create another object and add its steps to the
    // journal that the test compares exactly.
    if (spawned) return;
    spawned = true;
    GetScene()->CreateObject("Late")->AddComponent<Journaled>("Late");
    if (journal) journal->push_back("AfterSpawn");
  }
};

TEST_F(JournalTest, ObjectsCreatedLaterAwakeAtOnceAndStartBeforeTheirNextFrame) {
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  scene.CreateObject("Spawner")->AddComponent<Spawner>();
  engine.Frame();
  // Awake and OnEnable happened inside AddComponent, before the spawner went on; no Start yet.
  EXPECT_EQ(lines, (std::vector<std::string>{"Awake:Late", "OnEnable:Late", "AfterSpawn"}));
  // Clearing here leaves only the second frame's lines, where Start comes just before the first
  // Update, both in the same frame.
  lines.clear();
  engine.Frame();
  EXPECT_EQ(lines, (std::vector<std::string>{"Start:Late", "Update:Late"}));
}

TEST_F(JournalTest, InactiveObjectsWaitForActivationBeforeAnyStep) {
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* box = scene.CreateObject("Box");
  // Must come before AddComponent: on an active object of a running scene, Awake and OnEnable
  // would run inside that call.
  box->SetActive(false);
  box->AddComponent<Journaled>("Box");
  engine.Frame();
  EXPECT_TRUE(lines.empty());

  box->SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"Awake:Box", "OnEnable:Box"}));
  engine.Frame();
  EXPECT_EQ(Only("Start"), std::vector<std::string>{"Box"});

  lines.clear();
  box->SetActive(false);
  // The object is already inactive, so this call changes nothing and must not add a second
  // OnDisable.
  box->SetActive(false);
  engine.Frame();
  EXPECT_EQ(lines, std::vector<std::string>{"OnDisable:Box"});
}

TEST_F(JournalTest, ActivationFollowsTheParentChain) {
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* parent = scene.CreateObject("Parent");
  GameObject* child = parent->CreateChild("Child");
  child->AddComponent<Journaled>("Child");
  // Only the parent's own flag changes. The child keeps its active flag but is inactive in the
  // hierarchy, and its component gets OnDisable at once, without a frame.
  parent->SetActive(false);
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(Only("OnDisable"), std::vector<std::string>{"Child"});

  // Moving the child out from under the inactive parent activates it.
  child->SetParent(nullptr);
  EXPECT_TRUE(child->ActiveInHierarchy());
  // One OnEnable comes from adding the component under an active parent, the other from the move
  // to the root.
  EXPECT_EQ(Only("OnEnable").size(), 2u);
}

TEST_F(JournalTest, DestructionIsDeferredToTheEndOfTheFrame) {
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* doomed = scene.CreateObject("Doomed");
  // The component sits on a child, so its steps show that destroying the parent takes the whole
  // tree with it.
  doomed->CreateChild("Inner")->AddComponent<Journaled>("Inner");
  Ref<GameObject> ref(doomed);
  Ref<GameObject> inner(doomed->FindChild("Inner"));
  engine.Frame();

  Scene::Destroy(doomed);
  // Marking twice is allowed: the lines compared below hold a single OnDisable and a single
  // OnDestroy.
  Scene::Destroy(doomed);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(doomed->IsDestroyPending());
  EXPECT_EQ(scene.Find("Doomed"), doomed) << "still there until the pass ends";
  lines.clear();
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_TRUE(inner.IsDestroyed());
  EXPECT_EQ(scene.Find("Doomed"), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"OnDisable:Inner", "OnDestroy:Inner"}))
      << "a component marked for destruction gets no more updates";
  EXPECT_FALSE(Ref<GameObject>().IsDestroyed()) << "an empty reference was never destroyed";
}

TEST_F(JournalTest, DestroyingAComponentLeavesItsObject) {
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* go = scene.CreateObject("Keeper");
  auto* c = go->AddComponent<Journaled>("C");
  Scene::Destroy(c);
  engine.Frame();
  EXPECT_EQ(go->GetComponent<Journaled>(), nullptr);
  EXPECT_EQ(scene.Find("Keeper"), go);
  EXPECT_EQ(Only("OnDestroy"), std::vector<std::string>{"C"});
}

// Holds one field for a copy to take over and one that counts its own Awake calls, so a test can
// tell copied state from steps that ran.
class Counter : public Component {
 public:
  int value = 0;
  int awakes = 0;

 protected:
  void Awake() override { ++awakes; }
};

TEST(SceneCopies, InstantiateCopiesTheWholeTreeAndItsComponents) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto prefab = GameObject::CreateDetached("Coin");
  prefab->SetTag("Gold");
  prefab->SetLayer(5);
  prefab->GetTransform().SetLocalPosition({1, 2, 3});
  // Set after construction, so finding 7 in the copy shows that field values are copied and the
  // component is not merely built anew.
  prefab->AddComponent<Counter>()->value = 7;
  GameObject* icon = prefab->CreateChild("Icon");
  icon->SetActive(false);
  icon->AddComponent<Counter>()->value = 9;
  EXPECT_EQ(prefab->GetComponent<Counter>()->awakes, 0) << "templates never run";

  GameObject* parent = scene.CreateObject("Content");
  // The template's local position (1, 2, 3) is kept under this parent, so the copy's world x is 10
  // + 1 = 11.
  parent->GetTransform().SetPosition({10, 0, 0});
  GameObject* copy = scene.Instantiate(*prefab, parent);
  EXPECT_EQ(copy->Name(), "Coin");
  EXPECT_EQ(copy->Tag(), "Gold");
  EXPECT_EQ(copy->Layer(), 5);
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(11, 2, 3)) << "local pose kept under the parent";
  ASSERT_NE(copy->GetComponent<Counter>(), nullptr);
  EXPECT_NE(copy->GetComponent<Counter>(), prefab->GetComponent<Counter>());
  EXPECT_EQ(copy->GetComponent<Counter>()->value, 7);
  // The template's count was 0 when copied, so the 1 comes from the copy's own Awake, run during
  // Instantiate because the parent is active.
  EXPECT_EQ(copy->GetComponent<Counter>()->awakes, 1);
  GameObject* copiedIcon = copy->FindChild("Icon");
  ASSERT_NE(copiedIcon, nullptr);
  EXPECT_FALSE(copiedIcon->ActiveSelf());
  EXPECT_EQ(copiedIcon->GetComponent<Counter>()->awakes, 0) << "inactive parts wake when shown";
  // The inactive flag was copied with the child, so Awake had to wait for this call. The value 9
  // was already in place and survives it.
  copiedIcon->SetActive(true);
  EXPECT_EQ(copiedIcon->GetComponent<Counter>()->awakes, 1);
  EXPECT_EQ(copiedIcon->GetComponent<Counter>()->value, 9);
}

TEST(SceneHierarchy, PathsSiblingsAndReparenting) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* canvas = scene.CreateObject("Canvas");
  GameObject* gold = canvas->CreateChild("Gold");
  GameObject* icon = gold->CreateChild("Icon");
  GameObject* text = gold->CreateChild("Text");
  EXPECT_EQ(scene.Find("Canvas/Gold/Icon"), icon);
  EXPECT_EQ(canvas->FindChild("Gold/Text"), text);
  EXPECT_EQ(scene.Find("Canvas/Gold/Missing"), nullptr);
  EXPECT_EQ(scene.Find("Gold"), nullptr) << "paths start at the roots";

  EXPECT_EQ(text->SiblingIndex(), 1);
  // Text moves from index 1 to 0, which pushes Icon from 0 to 1.
  text->SetAsFirstSibling();
  EXPECT_EQ(gold->Child(0), text);
  EXPECT_EQ(icon->SiblingIndex(), 1);

  // A parent cannot become its own descendant.
  canvas->SetParent(icon);
  EXPECT_EQ(canvas->Parent(), nullptr);
}

// The list form takes each entry as one whole child name, so a name holding '/' is found as it
// is, where the path form would split it.
TEST(SceneHierarchy, ChildNamesAreWalkedInTurnEachMatchedWhole) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* canvas = scene.CreateObject("Canvas");
  GameObject* gold = canvas->CreateChild("Gold");
  GameObject* icon = gold->CreateChild("Icon");
  // A direct child whose name reads just like the path to icon, so the two forms of FindChild must
  // give different results for the same text.
  GameObject* slashed = canvas->CreateChild("Gold/Icon");
  EXPECT_EQ(canvas->FindChild({"Gold", "Icon"}), icon);
  EXPECT_EQ(gold->FindChild({"Icon"}), icon);
  const std::initializer_list<std::string_view> none;
  EXPECT_EQ(canvas->FindChild(none), canvas) << "no names: the object itself";
  EXPECT_EQ(canvas->FindChild({"Gold", "Missing"}), nullptr);
  EXPECT_EQ(canvas->FindChild({"Missing", "Icon"}), nullptr) << "no skipping past a missing name";
  EXPECT_EQ(canvas->FindChild({"Icon"}), nullptr) << "children only, not any descendant";
  EXPECT_EQ(canvas->FindChild({"Gold/Icon"}), slashed) << "one name, not a path";
  EXPECT_EQ(canvas->FindChild("Gold/Icon"), icon) << "the path form splits it";
  // After "Gold" the search is among gold's children, whereas the object named "Gold/Icon" is a
  // child of canvas.
  EXPECT_EQ(canvas->FindChild({"Gold", "Gold/Icon"}), nullptr);
}

TEST(SceneHierarchy, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* boat = scene.CreateObject("Boat");
  boat->GetTransform().SetPosition({5, 0, 5});
  boat->GetTransform().SetEulerAngles({0, 90, 0});
  boat->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* player = scene.CreateObject("Player");
  player->GetTransform().SetPosition({5, 2.15f, 6});

  // Passing true keeps the world pose. The boat is scaled by 2, so the player's local scale has to
  // become 0.5 for its world scale to remain 1.
  player->SetParent(boat, true);
  const Vector3 p = player->GetTransform().Position();
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.y, 2.15, 1e-4);
  EXPECT_NEAR(p.z, 6, 1e-4);
  EXPECT_NEAR(player->GetTransform().LossyScale().x, 1, 1e-5);

  // The boat sails: the child goes along.
  boat->GetTransform().SetPosition({5, 0, 25});
  // The player stood at z 6, one unit past the boat's 5, and keeps that offset: 25 + 1 = 26.
  EXPECT_NEAR(player->GetTransform().Position().z, 26, 1e-4);

  GameObject* marker = scene.CreateObject("Marker");
  marker->GetTransform().SetLocalPosition({1, 0, 0});
  // Passing false keeps the local numbers as they are, so the marker's world position changes
  // instead.
  marker->SetParent(boat, false);
  EXPECT_EQ(marker->GetTransform().LocalPosition(), Vector3(1, 0, 0));
  const Vector3 m = marker->GetTransform().Position();  // one unit along the boat's turned x axis, scaled by 2
  EXPECT_NEAR(m.x, 5, 1e-4);
  // A turn of 90 degrees about y points the boat's x axis along negative z. One local unit scaled
  // by 2 gives 25 - 2 = 23, and x stays at the boat's 5.
  EXPECT_NEAR(m.z, 23, 1e-4);
}

TEST(SceneLoading, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  Engine engine;
  int built = 0;
  engine.Scenes().Register("Boot", [](Scene& s) { s.CreateObject("Bar"); });
  engine.Scenes().Register("Game", [&](Scene& s) {
    // Counts builder runs: the scene is built once while activation is held back, and the held
    // frames do not build it again.
    ++built;
    s.CreateObject("Island");
  });
  engine.Scenes().LoadScene("Boot");
  auto load = engine.Scenes().LoadSceneAsync("Game");
  ASSERT_NE(load, nullptr);
  // Has to be set before any frame runs, or the load could go on to activate the scene.
  load->SetAllowSceneActivation(false);
  EXPECT_EQ(load->Progress(), 0.0f);

  for (int i = 0; i < 5; ++i) engine.Frame();
  EXPECT_EQ(built, 1);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(engine.ActiveScene()->Name(), "Boot");

  // Allowing activation does not switch scenes by itself; the next Frame does.
  load->SetAllowSceneActivation(true);
  engine.Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
  EXPECT_NE(engine.ActiveScene()->Find("Island"), nullptr);
  EXPECT_EQ(engine.ActiveScene()->Find("Bar"), nullptr);
}

class SceneSwitcher : public Component {
 protected:
  // The request comes from a component of the scene being replaced, while its own Update is still
  // running, which is why the switch waits for the frame to end.
  void Update() override { Engine::Current().Scenes().LoadScene("Next"); }
};

TEST(SceneLoading, LoadingFromInsideAFrameSwitchesAtItsEnd) {
  Engine engine;
  engine.Scenes().Register("First", [](Scene& s) { s.CreateObject("A")->AddComponent<SceneSwitcher>(); });
  engine.Scenes().Register("Next", [](Scene& s) { s.CreateObject("B"); });
  engine.Scenes().LoadScene("First");
  EXPECT_EQ(engine.ActiveScene()->Name(), "First");
  engine.Frame();
  EXPECT_EQ(engine.ActiveScene()->Name(), "Next");

  LogCapture log;
  // A name that was not registered makes LoadScene return false and log the name, and the active
  // scene stays.
  EXPECT_FALSE(engine.Scenes().LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_EQ(engine.ActiveScene()->Name(), "Next");
}

TEST(EngineTime, TimeScaleAndFixedSteps) {
  Engine engine;
  engine.Scenes().CreateRunningScene("Test");
  engine.Advance(1.0);
  EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-4);
  // Game time grows by real time multiplied by the scale: 1 + 3 = 4 after this second, and nothing
  // more at scale 0. Real time counts all three seconds alike.
  engine.Clock().SetTimeScale(3);
  engine.Advance(1.0);
  EXPECT_NEAR(Time::TimeSinceStart(), 4.0, 1e-3);
  engine.Clock().SetTimeScale(0);
  engine.Advance(1.0);
  EXPECT_NEAR(Time::TimeSinceStart(), 4.0, 1e-3);
  EXPECT_NEAR(Time::RealtimeSinceStart(), 3.0, 1e-3);
  engine.Clock().SetTimeScale(-1);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "a negative scale is refused";
}

class FixedCounter : public Component {
 public:
  int steps = 0;
  float seenDelta = 0;

 protected:
  void FixedUpdate() override {
    ++steps;
    // Read inside a physics step, DeltaTime gives the fixed step length, 0.02 s, and not the
    // length of the frame.
    seenDelta = Time::DeltaTime();
  }
};

TEST(EngineTime, PhysicsStepsAreFiftyPerScaledSecond) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto* counter = scene.CreateObject("C")->AddComponent<FixedCounter>();
  engine.Advance(1.0);
  // One second divided by 0.02 s is 50 steps. At scale 3 the next second adds 150, for 200 in all.
  // The tolerance allows for a step falling just before or after the end of the run.
  EXPECT_NEAR(counter->steps, 50, 1);
  EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
  engine.Clock().SetTimeScale(3);
  engine.Advance(1.0);
  EXPECT_NEAR(counter->steps, 200, 2);
}

TEST(EngineTime, SimulatedUtcClockMovesWithFramesAndJumps) {
  Engine engine;
  auto clock = std::make_unique<SimulatedUtcClock>(1'000'000);
  // Ownership moves to the engine below, so this plain pointer is kept to reach the clock
  // afterwards. It is good only while the engine holds that clock.
  SimulatedUtcClock* sim = clock.get();
  engine.SetUtcClock(std::move(clock));
  engine.Advance(2.0);
  EXPECT_NEAR(static_cast<double>(UtcClock::Current().NowMilliseconds()), 1'002'000, 2);
  // Moves the clock without running a frame. Starting from 1,000,000 ms, the 2 s of frames add
  // 2,000 and this adds 86,400,000, giving 87,402,000.
  sim->Advance(86'400'000);
  EXPECT_NEAR(static_cast<double>(UtcClock::Current().NowMilliseconds()), 87'402'000, 2);
}

}  // namespace
}  // namespace tw
