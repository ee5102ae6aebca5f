/*
 * Steers the on-screen joystick as a player would: pointer events and key presses go into
 * tw::Input, the engine runs a frame, and the knob's offset, its downType and the base's position
 * and opacity are read back. The fixture wires canvas, touch area, base and knob together. Its
 * pointer helpers each use up one frame, so a sequence of calls is a sequence of frames.
 * KeyboardDirection is first checked alone as a table, then through the knob, where keys and
 * fingers compete for the same state.
 */
#include "world/gesture_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater {
namespace {

using tw::PointerEvent;
using tw::Vector2;

class JoystickTest : public ::testing::Test {
 protected:
  JoystickTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    canvas->AddComponent<tw::Canvas>();

    tw::GameObject* area = scene.CreateObject("TouchArea", canvas);
    // Inactive until drag and gesture are assigned below, so the controllers are not switched on
    // half wired.
    area->SetActive(false);
    area->AddComponent<tw::RectTransform>()->SetStretch();
    area->AddComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
    base = scene.CreateObject("Gesture", area);
    auto* baseRect = base->AddComponent<tw::RectTransform>();
    // The width sets the knob's reach: 200 / 2 gives the radius of 100 that the tests expect.
    baseRect->SetSizeDelta({200, 200});
    baseRect->SetAnchoredPosition({0, -600});
    group = base->AddComponent<tw::OpacityGroup>();
    group->SetAlpha(0);
    knobObject = scene.CreateObject("Core", base);
    knobObject->AddComponent<tw::RectTransform>()->SetSizeDelta({80, 80});
    knobObject->AddComponent<tw::UiImage>();
    knob = knobObject->AddComponent<GestureController>();
    auto* touch = area->AddComponent<GestureBaseController>();
    touch->drag = knob;
    touch->gesture = base;
    area->SetActive(true);
    // A frame without events lets the activated objects run once before the resting position is
    // read.
    Frame({});
    rest = knob->MoveBackPos();
  }

  // Queues all the events before the engine steps, so they fall in the same frame, and closes the
  // input frame only after the controllers have run. An empty list stands for a frame in which
  // fingers and keys stay as they were.
  void Frame(std::vector<PointerEvent> events) {
    for (const PointerEvent& e : events) tw::Input::PushPointer(e);
    engine.Frame();
    tw::Input::EndFrame();
  }
  void Down(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Down, id, p}}); }
  void Move(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Move, id, p}}); }
  void Up(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Up, id, p}}); }
  // Distance of the knob from the centre of its base; 0 means it does not steer.
  float Length() const { return std::hypot(knob->Horizontal(), knob->Vertical()); }

  // Must stay above scene: members are initialised in declaration order, and scene is bound to
  // what this engine creates.
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject *base, *knobObject;
  tw::OpacityGroup* group;
  GestureController* knob;
  // Where a released base must return to, taken before a test touches anything.
  Vector2 rest;
};

TEST_F(JoystickTest, TheBaseComesUnderTheFingerAndTheKnobStaysWithinItsRadius) {
  EXPECT_EQ(knob->MaxRadius(), 100.0f) << "half the base's width";
  EXPECT_EQ(knob->downType, DownType::Up);
  Down({300, 800});
  EXPECT_EQ(knob->downType, DownType::Down);
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_NEAR(base->GetTransform().Position().x, 300, 1e-3);
  EXPECT_NEAR(base->GetTransform().Position().y, 800, 1e-3);

  Move({340, 800});
  EXPECT_EQ(knob->downType, DownType::Move);
  EXPECT_NEAR(knob->Horizontal(), 40, 1e-3);
  EXPECT_NEAR(knob->Vertical(), 0, 1e-3);
  // The drag is (500, 500), about 707 long, so it is cut to 100 with roughly 70.7 on each axis.
  // Equal axes show that the whole vector is scaled, not each axis clamped to 100 by itself.
  Move({800, 800 + 500});  // far beyond the radius, up and right
  EXPECT_NEAR(Length(), 100, 1e-3) << "on the circle";
  EXPECT_NEAR(knob->Horizontal(), knob->Vertical(), 1e-3) << "in the drag's direction";
}

TEST_F(JoystickTest, APressWithoutADragDoesNotSteer) {
  Down({500, 500});
  // A further frame with the finger still down must not turn the press into a Move.
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Down);
  EXPECT_EQ(Length(), 0.0f);
}

// The last drag is (0, 0), which has no direction. Dividing it by its length would give NaN, hence
// the finite checks before the length.
TEST_F(JoystickTest, ADragBackToTheTouchDownPointCentresTheKnob) {
  Down({500, 500});
  Move({560, 520});
  Move({500, 500});
  EXPECT_TRUE(std::isfinite(knob->Horizontal()));
  EXPECT_TRUE(std::isfinite(knob->Vertical()));
  EXPECT_EQ(Length(), 0.0f);
}

// The finger lifts 80 units off centre, so the zero length must come from the release itself and
// not from where the finger was.
TEST_F(JoystickTest, ReleasingHidesTheBaseAndSendsItHome) {
  Down({500, 500});
  Move({580, 500});
  Up({580, 500});
  EXPECT_EQ(knob->downType, DownType::Up);
  EXPECT_EQ(group->Alpha(), 0.0f);
  EXPECT_EQ(Length(), 0.0f);
  EXPECT_NEAR(base->GetTransform().Position().x, rest.x, 1e-3);
  EXPECT_NEAR(base->GetTransform().Position().y, rest.y, 1e-3);
}

TEST_F(JoystickTest, OnlyTheFirstFingerSteersUntilItIsLifted) {
  Down({500, 500}, 0);
  Move({560, 500}, 0);
  Down({900, 1500}, 1);
  // If finger 1 were followed, the knob would point left, as 700 lies left of both 900 and the
  // base's centre would differ from 500. Finger 0 gives 560 - 500 = 60.
  Move({700, 1500}, 1);
  EXPECT_NEAR(knob->Horizontal(), 60, 1e-3) << "the second finger is ignored";
  EXPECT_NEAR(base->GetTransform().Position().x, 500, 1e-3);
  Up({700, 1500}, 1);
  EXPECT_EQ(knob->downType, DownType::Move) << "lifting the second finger changes nothing";
  Up({560, 500}, 0);
  EXPECT_EQ(knob->downType, DownType::Up);
  Down({200, 300}, 1);
  EXPECT_EQ(knob->downType, DownType::Down) << "once free, another finger may steer";
}

TEST(KeyboardDirection, HeldKeysGiveAUnitDirectionAndOppositesCancel) {
  tw::Engine engine;  // owns the keys
  struct Case {
    std::vector<const char*> keys;
    Vector2 direction;
  };
  // About 0.707, so a diagonal (d, d) has length 1, the same as a single key.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{}, {0, 0}},
      {{"w"}, {0, 1}},
      {{"up"}, {0, 1}},
      {{"s"}, {0, -1}},
      {{"down"}, {0, -1}},
      {{"a"}, {-1, 0}},
      {{"left"}, {-1, 0}},
      {{"d"}, {1, 0}},
      {{"right"}, {1, 0}},
      {{"w", "d"}, {d, d}},
      {{"up", "left"}, {-d, d}},
      {{"s", "right"}, {d, -d}},
      {{"w", "s"}, {0, 0}},
      {{"left", "d"}, {0, 0}},
      {{"w", "s", "d"}, {1, 0}},
      {{"w", "up"}, {0, 1}},  // a letter and its arrow are one direction, not twice as far
      {{"q", "e", "space"}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Keys stay held until released, so without the reset each row would add to the one before.
    tw::Input::Reset();
    std::string held;
    for (const char* key : c.keys) {
      tw::Input::PressKey(key);
      held += std::string(key) + " ";
    }
    const Vector2 got = KeyboardDirection();
    EXPECT_NEAR(got.x, c.direction.x, 1e-6) << held;
    EXPECT_NEAR(got.y, c.direction.y, 1e-6) << held;
  }
}

// Keys go through the same offset as a finger: W and D give about (70.7, 70.7), and with D alone
// the knob swings to (100, 0) on the next frame without being centred first.
TEST_F(JoystickTest, KeysDragTheKnobToTheRimAndLettingGoCentresIt) {
  tw::Input::PressKey("w");
  tw::Input::PressKey("d");
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Move);
  EXPECT_NEAR(Length(), 100, 1e-3) << "a full deflection, like a finger at the rim";
  EXPECT_NEAR(knob->Horizontal(), knob->Vertical(), 1e-3);
  EXPECT_GT(knob->Horizontal(), 0);
  tw::Input::ReleaseKey("w");
  Frame({});
  EXPECT_NEAR(knob->Horizontal(), 100, 1e-3);
  EXPECT_NEAR(knob->Vertical(), 0, 1e-3);
  tw::Input::ReleaseKey("d");
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Up);
  EXPECT_EQ(Length(), 0.0f);
  EXPECT_EQ(group->Alpha(), 0.0f) << "no finger, so no joystick on screen";
}

TEST_F(JoystickTest, AFingerOutranksTheKeysAndTheKeysLeaveOtherSteeringAlone) {
  Down({500, 500});
  Move({440, 500});
  tw::Input::PressKey("up");
  Frame({});
  EXPECT_NEAR(knob->Horizontal(), -60, 1e-3) << "the finger still steers";
  Up({440, 500});
  // The release and the takeover are separate steps here: the key has been held all along, and
  // this frame lets it steer with no finger down.
  Frame({});
  EXPECT_NEAR(knob->Vertical(), 100, 1e-3) << "the keys take over once it is lifted";
  tw::Input::ReleaseKey("up");
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Up);

  // With no key held, a knob set by other means (the driver's joystick command) stays as set.
  knob->GetTransform().SetLocalPosition({30, 40, 0});
  knob->downType = DownType::Move;
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Move);
  EXPECT_NEAR(knob->Horizontal(), 30, 1e-3);
}

}  // namespace
}  // namespace tidewater
