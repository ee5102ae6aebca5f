/*
 * Checks what dereferencing a Ref does while its component lives, after that component is
 * destroyed, and when the Ref never pointed at anything. The fixture supplies a running scene
 * holding one component, and an AssertCapture turns failed asserts into exceptions that the tests
 * can expect and count.
 */
#include "platform/core/object.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/support/assert_capture.h"

namespace tw {
namespace {

using test::AssertCapture;
using test::AssertCaught;

class Counter : public Component {
 public:
  int value = 7;
};

class RefTest : public ::testing::Test {
 protected:
  RefTest() : scene(engine.Scenes().CreateRunningScene("Test")) {
    counter = scene.CreateObject("Counted")->AddComponent<Counter>();
  }

  // Declared before scene because members are built in this order and scene binds to something
  // engine creates.
  Engine engine;
  Scene& scene;
  Counter* counter = nullptr;
};

TEST_F(RefTest, ALiveRefDereferencesWithoutAsserting) {
  AssertCapture capture;
  const Ref<Counter> ref(counter);
  EXPECT_EQ(ref->value, 7);
  EXPECT_EQ((*ref).value, 7);
  EXPECT_TRUE(capture.Failures().empty());
}

TEST_F(RefTest, DereferencingADestroyedRefReachesTheAssertHandler) {
  TW_TEST_NEEDS_ASSERTS();
  const Ref<Counter> ref(counter);
  // Destroy only marks the object; the Frame call below removes it. From then on counter dangles,
  // so the test goes through ref alone.
  Scene::Destroy(&counter->GetGameObject());
  EXPECT_EQ(ref->value, 7) << "still usable until the frame ends";
  engine.Frame();
  ASSERT_TRUE(ref.IsDestroyed());

  AssertCapture capture;
  EXPECT_THROW(static_cast<void>(ref->value), AssertCaught);
  EXPECT_THROW(static_cast<void>((*ref).value), AssertCaught);
  ASSERT_EQ(capture.Failures().size(), 2u);
  EXPECT_TRUE(capture.Caught("destroyed or empty Ref"));
  EXPECT_NE(capture.Failures()[0].file.find("object.h"), std::string::npos);
}

TEST_F(RefTest, DereferencingAnEmptyRefReachesTheAssertHandler) {
  TW_TEST_NEEDS_ASSERTS();
  AssertCapture capture;
  const Ref<Counter> never;
  EXPECT_THROW(static_cast<void>(never->value), AssertCaught);
  EXPECT_TRUE(capture.Caught("destroyed or empty Ref"));
}

}  // namespace
}  // namespace tw
