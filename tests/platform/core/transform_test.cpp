/*
 * Checks that the world values a Transform hands out equal what its chain of local poses gives
 * when composed from scratch. Recompose and FreshPoint walk up the parents and keep nothing, and
 * ExpectCurrent compares their answers with the transform's own. The tests edit poses, parents,
 * sibling order and activity, or make copies, and compare again after the edits. Since a
 * comparison also reads the transform, the next edit meets values that have already been asked
 * for, which is where a stale one would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace tw {
namespace {

// World values composed afresh from the local poses, in the same order of operations as the
// transform composes them, so that kept values must match bit for bit.
struct Fresh {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  // Built from the parent's accumulated rotation and scale, so it parts from position once a
  // non-uniform scale sits above a rotated object: three scale factors cannot express the skew.
  Vector3 composed;
};

// Takes a point from go's local space to the world by scaling, rotating and offsetting at each
// level up to the root. With scale 2, no rotation and offset (0, 3, 0), the point (1, 0, 0)
// becomes (2, 3, 0) in the parent's space.
Vector3 FreshPoint(const GameObject& go, Vector3 local) {
  const Transform& t = go.GetTransform();
  const Vector3 inParent = t.LocalPosition() + t.LocalRotation() * Vector3::Scale(t.LocalScale(), local);
  return go.Parent() ? FreshPoint(*go.Parent(), inParent) : inParent;
}

Fresh Recompose(const GameObject& go) {
  const Transform& t = go.GetTransform();
  if (!go.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale(), t.LocalPosition()};
  const Fresh up = Recompose(*go.Parent());
  // The walk starts at the parent because an object's own rotation and scale do not move its own
  // origin.
  return {FreshPoint(*go.Parent(), t.LocalPosition()), up.rotation * t.LocalRotation(),
          Vector3::Scale(up.scale, t.LocalScale()),
          up.composed + up.rotation * Vector3::Scale(up.scale, t.LocalPosition())};
}

// Compares bytes, which is stricter than ==: 0.0f and -0.0f differ here. T must have no padding,
// since padding bytes would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectCurrent(const GameObject& go) {
  const Fresh f = Recompose(go);
  const Transform& t = go.GetTransform();
  EXPECT_TRUE(SameBits(t.Position(), f.position)) << go.Name() << " position";
  EXPECT_TRUE(SameBits(t.Rotation(), f.rotation)) << go.Name() << " rotation";
  EXPECT_TRUE(SameBits(t.LossyScale(), f.scale)) << go.Name() << " scale";
  EXPECT_TRUE(SameBits(t.ComposedPosition(), f.composed)) << go.Name() << " composed position";
  // The three unequal coordinates make a swapped or dropped axis visible.
  EXPECT_TRUE(SameBits(t.TransformPoint({1, 2, 3}), FreshPoint(go, {1, 2, 3}))) << go.Name() << " point";
}

// For world values that were set or carried over a reparenting: rounding on the way to a local
// pose and back can change the last bits.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformCache : public ::testing::Test {
 protected:
  // A chain Node0 > Node1 > ... each turned, moved and scaled a little.
  std::vector<GameObject*> Chain(int depth) {
    std::vector<GameObject*> chain;
    GameObject* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
      GameObject* go = scene.CreateObject("Node" + std::to_string(i), parent);
      // The pose depends on i, so levels differ: Node2 sits at (1.2, 0.5, -0.5), turned by (10,
      // 19, 3) and scaled by (1.1, 0.9, 1.1). Turns under unequal scales also drive the two kinds
      // of position apart.
      go->GetTransform().SetLocalPosition({1.0f + i * 0.1f, 0.5f, -0.25f * i});
      go->GetTransform().SetLocalEulerAngles({5.0f * i, 17.0f + i, 3.0f});
      go->GetTransform().SetLocalScale({1.1f, 0.9f, 1.0f + 0.05f * i});
      chain.push_back(go);
      parent = go;
    }
    return chain;
  }

  // Must stay declared before scene, whose initialiser calls into it; members are initialised in
  // declaration order.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
};

TEST_F(TransformCache, ADeepChainFollowsEveryChangeOfAnAncestor) {
  const std::vector<GameObject*> chain = Chain(12);
  GameObject* leaf = chain.back();
  for (GameObject* go : chain) ExpectCurrent(*go);  // every value now kept

  // Changes high up, in the middle and at the leaf, each after the leaf's values were read.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{11}}) {
    SCOPED_TRACE(testing::Message() << "changed Node" << at);
    Transform& t = chain[at]->GetTransform();
    // The leaf is read after each single setter, so one that failed to reach the descendants could
    // not hide behind the next.
    t.SetLocalPosition(t.LocalPosition() + Vector3{0.5f, -1, 2});
    ExpectCurrent(*leaf);
    t.SetLocalRotation(Quaternion::Euler(10, 20, 30) * t.LocalRotation());
    ExpectCurrent(*leaf);
    t.SetLocalScale({2, 0.5f, 1.5f});
    ExpectCurrent(*leaf);
    // Two checks follow: the leaf must agree with the local pose this stores, and that pose must
    // land on the requested world point.
    t.SetPosition({3, 4, 5});
    ExpectCurrent(*leaf);
    ExpectNear(t.Position(), {3, 4, 5});
    t.SetEulerAngles({0, 45, 0});
    ExpectCurrent(*leaf);
    for (GameObject* go : chain) ExpectCurrent(*go);
  }
  // Reading only the middle, then changing the root, must still reach the leaf.
  (void)chain[6]->GetTransform().Position();
  chain[0]->GetTransform().Translate({0, 10, 0});
  ExpectCurrent(*leaf);
}

TEST_F(TransformCache, ReparentingRefreshesTheMovedSubtree) {
  const std::vector<GameObject*> a = Chain(4);
  GameObject* b = scene.CreateObject("B");
  b->GetTransform().SetLocalPosition({-7, 1, 2});
  b->GetTransform().SetLocalEulerAngles({0, 90, 0});
  b->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* moved = a[2];
  GameObject* below = a[3];
  // Reading before the move leaves values from the old parents in place, which would show up
  // afterwards if the move did not drop them.
  const Vector3 before = moved->GetTransform().Position();
  const Quaternion turnBefore = below->GetTransform().Rotation();
  (void)below->GetTransform().Position();

  // With true the world pose is held and the local pose is worked out anew under B; with false,
  // further down, the local pose is held and the world pose changes.
  moved->SetParent(b, true);
  ExpectCurrent(*moved);
  ExpectCurrent(*below);
  ExpectNear(moved->GetTransform().Position(), before, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(below->GetTransform().Rotation(), turnBefore), 0, 0.05f);

  const Vector3 local = moved->GetTransform().LocalPosition();
  moved->SetParent(a[0], false);
  EXPECT_EQ(moved->GetTransform().LocalPosition(), local) << "the local pose is kept";
  ExpectCurrent(*moved);
  ExpectCurrent(*below);

  moved->SetParent(nullptr, false);
  ExpectCurrent(*below);
  EXPECT_EQ(moved->GetTransform().Position(), local) << "a root's world pose is its local pose";

  // Sibling moves change no world value; the kept ones stay right.
  GameObject* other = scene.CreateObject("Other", b);
  moved->SetParent(b, true);
  // The two calls put moved ahead of other and then other ahead of moved, so both orders occur.
  moved->SetAsFirstSibling();
  other->SetAsFirstSibling();
  for (GameObject* go : {moved, below, other}) ExpectCurrent(*go);
}

TEST_F(TransformCache, AZeroScaleCollapsesChildrenAndRecovers) {
  const std::vector<GameObject*> chain = Chain(3);
  GameObject* leaf = chain.back();
  chain[1]->GetTransform().SetLocalScale({0, 0, 0});
  ExpectCurrent(*leaf);
  EXPECT_EQ(leaf->GetTransform().LossyScale(), Vector3::Zero());
  // A zero scale multiplies the leaf's offset away, leaving it on its parent's origin.
  ExpectNear(leaf->GetTransform().Position(), chain[1]->GetTransform().Position());
  // Nothing can undo a zero scale, so only a finite answer is asked for, not a particular point.
  const Vector3 back = leaf->GetTransform().InverseTransformPoint({1, 1, 1});
  EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
  leaf->SetParent(chain[0], true);  // under a zero scale the world scale cannot be kept; no NaN either
  ExpectCurrent(*leaf);
  // The leaf now hangs under Node0, so this must refresh Node1 and leave the leaf right.
  chain[1]->GetTransform().SetLocalScale({1, 1, 1});
  ExpectCurrent(*leaf);
  ExpectCurrent(*chain[1]);
}

TEST_F(TransformCache, ActivationAndCopiesKeepWorldValuesCurrent) {
  const std::vector<GameObject*> chain = Chain(3);
  GameObject* leaf = chain.back();
  ExpectCurrent(*leaf);
  chain[1]->SetActive(false);
  // Moves the root while the object between it and the leaf is inactive; the change must pass
  // through all the same.
  chain[0]->GetTransform().SetLocalPosition({9, 9, 9});
  ExpectCurrent(*leaf);
  chain[1]->SetActive(true);
  ExpectCurrent(*leaf);

  GameObject* holder = scene.CreateObject("Holder");
  holder->GetTransform().SetLocalPosition({0, 3, 0});
  GameObject* copy = scene.Instantiate(*chain[1], holder);
  GameObject* copiedLeaf = copy->Child(0);
  // The source had been read before it was copied. The copy hangs under another parent, so world
  // values carried over from the source would be wrong here.
  ExpectCurrent(*copiedLeaf);
  EXPECT_EQ(copy->GetTransform().LocalPosition(), chain[1]->GetTransform().LocalPosition());
  holder->GetTransform().SetLocalPosition({0, -3, 0});
  ExpectCurrent(*copiedLeaf);

  auto prefab = GameObject::CreateDetached("Prefab");
  GameObject* part = prefab->CreateChild("Part");
  part->GetTransform().SetLocalPosition({1, 0, 0});
  ExpectCurrent(*part);
  prefab->GetTransform().SetLocalScale({3, 3, 3});
  ExpectCurrent(*part);
  GameObject* fromPrefab = scene.Instantiate(*prefab, holder);
  ExpectCurrent(*fromPrefab->Child(0));
}

// Random edits of a random forest; between edits some values are read (so some are kept and
// some stale), and after each edit every object must agree with a fresh composition.
// A cache of world poses trusts the stamp: whatever moves a transform in the world (its own
// change, an ancestor's, a new parent) changes its stamp, read or not in between; reading alone
// changes nothing.
TEST_F(TransformCache, ThePoseStampChangesWithEveryChangeOfTheWorldPoseAndOnlyThen) {
  const std::vector<GameObject*> chain = Chain(6);
  GameObject* other = scene.CreateObject("Other");
  Transform& leaf = chain.back()->GetTransform();
  // The cases run in order on the same objects: the last one reaches the leaf only because the one
  // before it has put the leaf under Other.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"its own position",
       [&] {
         leaf.SetLocalPosition(leaf.LocalPosition() + Vector3{1, 0, 0});
       }},
      {"its own rotation",
       [&] {
         leaf.SetLocalEulerAngles({0, 90, 0});
       }},
      {"the root's scale",
       [&] {
         chain[0]->GetTransform().SetLocalScale({2, 2, 2});
       }},
      {"a middle ancestor's place",
       [&] {
         chain[3]->GetTransform().Translate({0, 1, 0});
       }},
      {"a new parent", [&] { chain.back()->SetParent(other); }},
      {"the new parent moving",
       [&] {
         other->GetTransform().SetPosition({5, 0, 5});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf.Position();
    const std::uint64_t read = leaf.PoseStamp();
    (void)leaf.Rotation();
    (void)chain[0]->GetTransform().Position();
    EXPECT_EQ(leaf.PoseStamp(), read) << "reading changes nothing";
    c.change();
    EXPECT_NE(leaf.PoseStamp(), read);
    // A second change before anyone reads keeps it changed.
    chain[1]->GetTransform().Translate({0, 0, 1});
    EXPECT_NE(leaf.PoseStamp(), read);
  }
}

// Forty objects take 600 edits, and all of them are compared after each one. The fixed seed
// repeats the same run with a given standard library, so a reported step can be reached again.
TEST_F(TransformCache, KeptValuesMatchAFreshCompositionUnderRandomEdits) {
  std::mt19937 rng(20240611);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // Gives 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest size_t.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<GameObject*> all;
  for (int i = 0; i < 40; ++i) {
    // The empty test comes first so that pick is not called with 0. After the first object, about
    // one in four becomes a root.
    GameObject* parent = all.empty() || pick(4) == 0 ? nullptr : all[pick(all.size())];
    GameObject* go = scene.CreateObject("N" + std::to_string(i), parent);
    go->GetTransform().SetLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
    all.push_back(go);
  }
  for (int step = 0; step < 600; ++step) {
    GameObject* go = all[pick(all.size())];
    Transform& t = go->GetTransform();
    switch (pick(9)) {
      case 0:
        t.SetLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
        break;
      case 1:
        t.SetLocalEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        break;
      case 2:
        // One time in ten the z scale is 0, which flattens everything below the object.
        t.SetLocalScale({uniform(0.2f, 3), uniform(0.2f, 3), pick(10) == 0 ? 0.0f : uniform(0.2f, 3)});
        break;
      case 3:
        t.SetPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
        break;
      case 4:
        t.SetRotation(Quaternion::Euler(uniform(0, 360), uniform(0, 360), 0));
        break;
      case 5: {
        GameObject* parent = pick(5) == 0 ? nullptr : all[pick(all.size())];
        // A parent inside go's own subtree would close a loop, and the recursive walk up the
        // parents would never end.
        if (parent && (parent == go || parent->IsChildOf(*go))) parent = nullptr;  // refused anyway
        go->SetParent(parent, pick(2) == 0);
        break;
      }
      case 6:
        // The index is drawn without looking at the number of siblings, so it may lie past the
        // last one.
        go->SetSiblingIndex(static_cast<int>(pick(4)));
        break;
      case 7:
        go->SetActive(!go->ActiveSelf());
        break;
      default:
        t.Translate({uniform(-1, 1), 0, uniform(-1, 1)});
        break;
    }
    // Three random reads before the full check refresh some objects ahead of others, so the check
    // meets mixed states.
    for (int r = 0; r < 3; ++r) (void)all[pick(all.size())]->GetTransform().Position();
    for (GameObject* g : all) ExpectCurrent(*g);
    // EXPECT failures do not end a test, so this stops at the first bad step instead of repeating
    // its failure in the steps after it.
    if (HasFailure()) FAIL() << "after step " << step;
  }
}

}  // namespace
}  // namespace tw
