/*
 * Checks when a Singleton component becomes the registered instance, which one wins when two of
 * them wake, and when the registration is dropped. Manager reports its awake and destruction steps
 * to a journal shared by the whole file, and the fixture points that journal at its own lines
 * while a test runs. The tests create components through the engine's scenes, then compare
 * Instance() and the journal with the expected order of steps.
 */
#include "foundation/singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tidewater {
namespace {

std::vector<std::string>* journal = nullptr;

class Manager : public Singleton<Manager> {
 public:
  explicit Manager(std::string name = "") : name(std::move(name)) {}
  std::string name;

 protected:
  void OnAwake() override {
    // The mark is worked out inside the hook, so it records whether this component is registered
    // at that very step, not at the end of the test.
    if (journal) journal->push_back("awake " + name + (Instance() == this ? " (instance)" : ""));
  }
  void OnDestroying() override {
    if (journal) journal->push_back("destroying " + name + (Instance() == this ? " (instance)" : ""));
  }
};

class OtherManager : public Singleton<OtherManager> {};

class SingletonTest : public ::testing::Test {
 protected:
  SingletonTest() { journal = &lines; }
  // This body runs before the members are destroyed, so a manager that goes down with the engine
  // finds a null journal and writes nothing.
  ~SingletonTest() override { journal = nullptr; }

  std::vector<std::string> lines;
  tw::Engine engine;
};

TEST_F(SingletonTest, NoInstanceBeforeTheCreationStep) {
  engine.Scenes().Register("Game", [](tw::Scene& scene) {
    scene.CreateObject("Bag")->AddComponent<Manager>("bag");
    // The scene is only being built: nothing has been created yet.
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::IsInitialized());
  });
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  ASSERT_NE(Manager::Instance(), nullptr);
  EXPECT_EQ(Manager::Instance()->name, "bag");
  EXPECT_TRUE(Manager::IsInitialized());
}

TEST_F(SingletonTest, TheNewestComponentWinsAndTheOlderComponentAloneIsDestroyed) {
  engine.Scenes().Register("Game", [](tw::Scene& scene) {
    scene.CreateObject("First")->AddComponent<Manager>("first");
    scene.CreateObject("Second")->AddComponent<Manager>("second");
  });
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  tw::Scene& scene = *engine.ActiveScene();
  ASSERT_NE(Manager::Instance(), nullptr);
  EXPECT_EQ(Manager::Instance()->name, "second");

  // The frame lets the displaced component's destruction step run; the lookups below depend on it.
  engine.Frame();
  tw::GameObject* first = scene.Find("First");
  ASSERT_NE(first, nullptr) << "the older component's object stays";
  EXPECT_EQ(first->GetComponent<Manager>(), nullptr);
  EXPECT_EQ(Manager::Instance(), scene.Find("Second")->GetComponent<Manager>());
  // The displaced component's destruction step must not clear the newer registration.
  EXPECT_EQ(lines, (std::vector<std::string>{"awake first (instance)", "awake second (instance)", "destroying first"}));
}

TEST_F(SingletonTest, DestroyingTheInstanceClearsItWithoutTouchingOtherManagers) {
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
  Manager* manager = scene.CreateObject("Bag")->AddComponent<Manager>("bag");
  OtherManager* other = scene.CreateObject("Other")->AddComponent<OtherManager>();
  ASSERT_EQ(Manager::Instance(), manager);

  // After the next frame the pointer is stale, so the checks below compare the instance with null
  // and no longer use it.
  tw::Scene::Destroy(manager);
  engine.Frame();
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_FALSE(Manager::IsInitialized());
  EXPECT_EQ(OtherManager::Instance(), other);
  EXPECT_EQ(lines.back(), "destroying bag (instance)");
}

TEST_F(SingletonTest, NoManagerSurvivesASceneChange) {
  engine.Scenes().Register("Game", [](tw::Scene& scene) { scene.CreateObject("Bag")->AddComponent<Manager>("game"); });
  engine.Scenes().Register("Empty", [](tw::Scene&) {});
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  ASSERT_TRUE(Manager::IsInitialized());

  // No frame runs between the load and the check, so the old scene's manager must be gone when
  // LoadScene returns.
  ASSERT_TRUE(engine.Scenes().LoadScene("Empty"));
  EXPECT_EQ(Manager::Instance(), nullptr);
  ASSERT_TRUE(engine.Scenes().LoadScene("Game"));
  ASSERT_NE(Manager::Instance(), nullptr);
  EXPECT_EQ(Manager::Instance()->GetScene(), engine.ActiveScene());
}

}  // namespace
}  // namespace tidewater
