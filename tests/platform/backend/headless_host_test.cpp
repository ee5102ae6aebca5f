/*
 * Steps a HeadlessHost over a real Engine and checks what a frame is made of: a fixed sixtieth of
 * a second, the host's own screen size, the input queued since the last step, then the interface
 * and the renderer. A probe component records the input from inside Update, so the tests see what
 * a component in the scene sees. The fixture makes the engine and a running scene first; a test
 * then builds its host on that engine, adds objects and steps. Nothing here needs GL, as the one
 * renderer used is a NullRenderer that is asked for its counts.
 */
#include "platform/backend/headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/input/screen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {

// Records what it sees of the input, frame by frame.
class InputProbe : public Component {
 public:
  struct Seen {
    bool keyDown, keyHeld;
    std::vector<PointerEvent> pointers;
    float delta;
  };
  // One entry is added per Update, so an index is the number of the step since the probe was
  // added.
  std::vector<Seen> frames;

 protected:
  void Update() override {
    // The entry holds its own copy of the pointer list, which later frames cannot change.
    frames.push_back({Input::GetKeyDown("k"), Input::GetKey("k"), Input::PointerEvents(), Time::DeltaTime()});
  }
};

class HeadlessHostTest : public ::testing::Test {
 protected:
  Engine engine;
  // Initialised from the engine, so it must stay declared after it.
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
};

TEST_F(HeadlessHostTest, RunsFixedSixtiethsOnTheReferenceScreen) {
  // A size the host has to replace: the 1080 by 1920 below then comes from its constructor.
  Screen::SetSize(10, 10);
  HeadlessHost host(engine);
  EXPECT_EQ(Screen::Width(), 1080);
  EXPECT_EQ(Screen::Height(), 1920);
  auto* probe = scene.CreateObject("Probe")->AddComponent<InputProbe>();
  const int64_t before = Time::FrameCount();
  host.Advance(0.5);
  EXPECT_EQ(Time::FrameCount() - before, 30);
  for (const auto& f : probe->frames) EXPECT_FLOAT_EQ(f.delta, 1.0f / 60);
  // Something else may change the screen between frames; each step puts the host's size back.
  Screen::SetSize(300, 300);
  host.Step();
  EXPECT_EQ(Screen::Width(), 1080);
  host.SetScreenSize(720, 1280);
  EXPECT_EQ(Screen::Height(), 1280);
}

TEST_F(HeadlessHostTest, ScriptedInputLastsExactlyOneFrame) {
  HeadlessHost host(engine);
  auto* probe = scene.CreateObject("Probe")->AddComponent<InputProbe>();
  host.Step();
  // What is queued between two steps belongs to the next one. Entry 0 is the empty step above,
  // entry 1 holds the key, Down and Move in the order given, entry 2 the Up, and entry 3 nothing.
  host.TapKey("k");
  host.Pointer(PointerEvent::Type::Down, {540, 1500});
  host.Pointer(PointerEvent::Type::Move, {700, 1500});
  host.Step();
  host.Pointer(PointerEvent::Type::Up, {700, 1500});
  host.Step();
  host.Step();
  ASSERT_EQ(probe->frames.size(), 4u);
  EXPECT_FALSE(probe->frames[0].keyDown);
  EXPECT_TRUE(probe->frames[1].keyDown);
  EXPECT_TRUE(probe->frames[1].keyHeld);
  EXPECT_FALSE(probe->frames[2].keyDown);
  EXPECT_FALSE(probe->frames[2].keyHeld) << "a tapped key is released after its frame";
  ASSERT_EQ(probe->frames[1].pointers.size(), 2u);
  EXPECT_EQ(probe->frames[1].pointers[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(probe->frames[1].pointers[1].position, Vector2(700, 1500));
  ASSERT_EQ(probe->frames[2].pointers.size(), 1u);
  EXPECT_EQ(probe->frames[2].pointers[0].type, PointerEvent::Type::Up);
  EXPECT_TRUE(probe->frames[3].pointers.empty());
  EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(HeadlessHostTest, TheInterfaceIsRebuiltAfterEveryFrame) {
  HeadlessHost host(engine);
  int built = 0;
  int64_t frameSeen = -1;
  host.SetUiBuilder([&](UiDrawList& ui) {
    ++built;
    frameSeen = Time::FrameCount();
    const Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ui.AddQuad(nullptr, corners, {0, 0}, {1, 1}, Color::White());
  });
  // A tenth of a second is six frames. A quad is two triangles, so six indices; a list that was
  // not cleared would hold 36 by now.
  host.Advance(0.1);
  EXPECT_EQ(built, 6);
  EXPECT_EQ(frameSeen, Time::FrameCount());
  EXPECT_EQ(host.Ui().indices.size(), 6u) << "last frame's triangles only";
}

TEST_F(HeadlessHostTest, AFrameRendererSeesWhatTheMainCameraSees) {
  HeadlessHost host(engine);
  NullRenderer renderer;
  host.SetFrameRenderer(&renderer);
  GameObject* cam = scene.CreateObject("Camera");
  cam->GetTransform().SetPosition({0, 5, -10});
  cam->GetTransform().LookAt({0, 0, 0});
  // Every layer but 5. The last box is put on layer 5, so three of the four are left to draw.
  cam->AddComponent<Camera>()->SetCullingMask(~(1u << 5));
  for (int i = 0; i < 4; ++i) {
    GameObject* o = scene.CreateObject("Box");
    o->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    o->AddComponent<MeshRenderer>();
    if (i == 3) o->SetLayer(5);
  }
  host.SetUiBuilder([](UiDrawList& ui) {
    const Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ui.AddQuad(nullptr, corners, {0, 0}, {1, 1}, Color::White());
  });
  host.Advance(0.05);
  EXPECT_EQ(renderer.Frames(), 3);
  EXPECT_EQ(renderer.LastInstanceCount(), 3u);
  EXPECT_EQ(renderer.LastUiIndexCount(), 6u);
  // The three boxes were given no shape or colour of their own, so they share one group.
  EXPECT_EQ(host.Composer().LastScene().groups.size(), 1u);
}

}  // namespace
}  // namespace tw
