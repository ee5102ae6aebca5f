/*
 * Checks component lookup by type against dynamic_cast, which serves as the reference. Two helpers
 * walk an object's components in order and cast each one, and ExpectLookupsMatchTheCasts compares
 * their results with the engine's over a small class hierarchy. The tests vary what could upset a
 * remembered answer: the mix and order of components, removal at the end of a frame, copying, and
 * searches through children and parents. The scene owns the objects it creates, so the raw
 * pointers here are only borrowed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

namespace tw {
namespace {

// Three levels under one base, a sibling branch, an unrelated class and an interface beside
// Component, so that every answer "is class X a T?" is asked of the lookup at least once.
struct Tinted {
  // Tinted does not derive from Component, so finding one means crossing from one base of the
  // object to another, which static_cast from Component cannot do.
  virtual ~Tinted() = default;
  virtual int Tint() const = 0;
};

class Base : public Component {};
class Mid : public Base {};
class Leaf final : public Mid, public Tinted {
 public:
  // The 3 here and the 5 in Unrelated tell which object a Tinted pointer really leads to.
  int Tint() const override { return 3; }
};
class Sibling final : public Base {};
class Unrelated final : public Component, public Tinted {
 public:
  int Tint() const override { return 5; }
};

// What the lookup must answer: the first live component that dynamic_cast accepts.
template <class T>
T* Expected(const GameObject& go) {
  for (const auto& c : go.Components()) {
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> ExpectedAll(const GameObject& go) {
  std::vector<T*> out;
  for (const auto& c : go.Components()) {
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

// Where a type is absent, null is compared with null and an empty list with an empty list, so
// misses are checked as well as hits.
void ExpectLookupsMatchTheCasts(const GameObject& go) {
  EXPECT_EQ(go.GetComponent<Component>(), Expected<Component>(go));
  EXPECT_EQ(go.GetComponent<Base>(), Expected<Base>(go));
  EXPECT_EQ(go.GetComponent<Mid>(), Expected<Mid>(go));
  EXPECT_EQ(go.GetComponent<Leaf>(), Expected<Leaf>(go));
  EXPECT_EQ(go.GetComponent<Sibling>(), Expected<Sibling>(go));
  EXPECT_EQ(go.GetComponent<Unrelated>(), Expected<Unrelated>(go));
  EXPECT_EQ(go.GetComponent<Tinted>(), Expected<Tinted>(go));
  EXPECT_EQ(go.GetComponents<Base>(), ExpectedAll<Base>(go));
  EXPECT_EQ(go.GetComponents<Mid>(), ExpectedAll<Mid>(go));
  EXPECT_EQ(go.GetComponents<Tinted>(), ExpectedAll<Tinted>(go));
}

class ComponentLookup : public ::testing::Test {
 protected:
  Engine engine;
  // Initialised from engine, which must therefore stay declared above it.
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
};

TEST_F(ComponentLookup, EachObjectsAnswersMatchDynamicCastWhateverWasAskedBefore) {
  // The same classes in different mixes and orders: an answer remembered for one (type, class)
  // pair must never leak into another pair.
  const std::vector<std::vector<int>> mixes{{4}, {3}, {2, 0}, {1, 3}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {}};
  // By the second round each pair has been asked once, so a wrong remembered answer would show
  // there.
  for (int round = 0; round < 2; ++round) {
    for (const auto& mix : mixes) {
      GameObject* go = scene.CreateObject("Mix");
      for (int kind : mix) {
        switch (kind) {
          case 0: go->AddComponent<Base>(); break;
          case 1: go->AddComponent<Mid>(); break;
          case 2: go->AddComponent<Leaf>(); break;
          case 3: go->AddComponent<Sibling>(); break;
          default: go->AddComponent<Unrelated>(); break;
        }
      }
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << mix.size() << " components");
      ExpectLookupsMatchTheCasts(*go);
    }
  }
}

TEST_F(ComponentLookup, DerivedClassesAreFoundThroughEveryBaseAndInterface) {
  GameObject* go = scene.CreateObject("Go");
  go->AddComponent<Sibling>();
  auto* leaf = go->AddComponent<Leaf>();
  auto* other = go->AddComponent<Unrelated>();
  // The Sibling was added first but is no Mid, so the search must go past it.
  EXPECT_EQ(go->GetComponent<Mid>(), leaf);
  // Asking a component searches the object it sits on, so the Sibling finds the Leaf beside it.
  EXPECT_EQ(go->GetComponent<Sibling>()->GetComponent<Leaf>(), leaf);
  // The interface sits at another address inside the object than its Component part.
  Tinted* tinted = go->GetComponent<Tinted>();
  ASSERT_NE(tinted, nullptr);
  // The static_cast moves the pointer to the Tinted part. A lookup that only relabelled the
  // Component pointer would fail here.
  EXPECT_EQ(tinted, static_cast<Tinted*>(leaf));
  EXPECT_EQ(tinted->Tint(), 3);
  EXPECT_EQ(go->GetComponents<Tinted>(), (std::vector<Tinted*>{leaf, other}));
  EXPECT_EQ(go->GetComponents<Tinted>().back()->Tint(), 5);
  EXPECT_EQ(ComponentCast<Tinted>(other), static_cast<Tinted*>(other));
  // Unrelated is a Component and a Tinted but not a Base, so this cast gives null.
  EXPECT_EQ(ComponentCast<Base>(other), nullptr);
}

TEST_F(ComponentLookup, DestroyedComponentsAreFoundUntilTheyAreRemoved) {
  GameObject* go = scene.CreateObject("Go");
  auto* mid = go->AddComponent<Mid>();
  auto* leaf = go->AddComponent<Leaf>();
  // Destroy only marks the component. The next Frame takes it out, and from then on mid must not
  // be followed.
  Scene::Destroy(mid);
  EXPECT_EQ(go->GetComponent<Base>(), mid) << "usable until the end of the frame";
  engine.Frame();
  // The same question to the same object now has another answer, so what is remembered may concern
  // classes but not the component found.
  EXPECT_EQ(go->GetComponent<Base>(), leaf);
  EXPECT_EQ(go->GetComponents<Mid>(), std::vector<Mid*>{leaf});
  Scene::Destroy(leaf);
  engine.Frame();
  EXPECT_EQ(go->GetComponent<Base>(), nullptr);
  EXPECT_EQ(go->GetComponent<Tinted>(), nullptr);
}

TEST_F(ComponentLookup, CopiesAreFoundAsTheirOriginalsClass) {
  auto prefab = GameObject::CreateDetached("Prefab");
  prefab->AddComponent<Sibling>();
  prefab->CreateChild("Part")->AddComponent<Leaf>();
  GameObject* copy = scene.Instantiate(*prefab);
  // A copy of a copy, so that the class must survive being cloned from a scene object as well as
  // from the prefab.
  GameObject* copy2 = scene.Instantiate(*copy);
  for (GameObject* go : {copy, copy2}) {
    GameObject* part = go->FindChild("Part");
    ASSERT_NE(part, nullptr);
    ExpectLookupsMatchTheCasts(*go);
    ExpectLookupsMatchTheCasts(*part);
    EXPECT_NE(part->GetComponent<Leaf>(), nullptr);
    // The copy has a Leaf of its own and does not share the prefab's.
    EXPECT_NE(part->GetComponent<Leaf>(), prefab->FindChild("Part")->GetComponent<Leaf>());
    // The copied root holds only a Sibling, which is not Tinted, so the search has to go down to
    // Part.
    EXPECT_EQ(go->GetComponentInChildren<Tinted>(), static_cast<Tinted*>(part->GetComponent<Leaf>()));
    EXPECT_EQ(part->GetComponentInParent<Sibling>(), go->GetComponent<Sibling>());
  }
}

TEST_F(ComponentLookup, ChildAndParentSearchesSkipWhatTheyShould) {
  GameObject* root = scene.CreateObject("Root");
  auto* rootSibling = root->AddComponent<Sibling>();
  GameObject* hidden = root->CreateChild("Hidden");
  auto* hiddenLeaf = hidden->AddComponent<Leaf>();
  GameObject* shown = root->CreateChild("Shown");
  GameObject* deep = shown->CreateChild("Deep");
  auto* deepMid = deep->AddComponent<Mid>();
  // Hidden was created before Shown and its Leaf is also a Mid, so it would be found first if
  // inactive objects were not skipped.
  hidden->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<Mid>(), deepMid) << "inactive objects are skipped";
  EXPECT_EQ(root->GetComponentInChildren<Mid>(true), hiddenLeaf);
  EXPECT_EQ(root->GetComponentInChildren<Base>(), rootSibling) << "the object itself first";
  EXPECT_EQ(root->GetComponentsInChildren<Mid>(true), (std::vector<Mid*>{hiddenLeaf, deepMid}));
  EXPECT_EQ(deep->GetComponentInParent<Sibling>(), rootSibling);
  // The search starts at the object itself, and deepMid is already a Base, so the Sibling on the
  // root is not reached.
  EXPECT_EQ(deep->GetComponentInParent<Base>(), deepMid);
  // The one Tinted component sits under Hidden, a neighbouring branch and not a parent of Deep.
  EXPECT_EQ(deep->GetComponentInParent<Tinted>(), nullptr);
}

}  // namespace
}  // namespace tw
