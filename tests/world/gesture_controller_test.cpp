#include "world/gesture_controller.h"

#include <gtest/gtest.h>

#include <cmath>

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
    area->SetActive(false);
    area->AddComponent<tw::RectTransform>()->SetStretch();
    area->AddComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
    base = scene.CreateObject("Gesture", area);
    auto* baseRect = base->AddComponent<tw::RectTransform>();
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
    Frame({});
    rest = knob->MoveBackPos();
  }

  void Frame(std::vector<PointerEvent> events) {
    for (const PointerEvent& e : events) tw::Input::PushPointer(e);
    engine.Frame();
    tw::Input::EndFrame();
  }
  void Down(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Down, id, p}}); }
  void Move(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Move, id, p}}); }
  void Up(Vector2 p, int id = 0) { Frame({{PointerEvent::Type::Up, id, p}}); }
  float Length() const { return std::hypot(knob->Horizontal(), knob->Vertical()); }

  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject *base, *knobObject;
  tw::OpacityGroup* group;
  GestureController* knob;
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
  Move({800, 800 + 500});  // far beyond the radius, up and right
  EXPECT_NEAR(Length(), 100, 1e-3) << "on the circle";
  EXPECT_NEAR(knob->Horizontal(), knob->Vertical(), 1e-3) << "in the drag's direction";
}

TEST_F(JoystickTest, APressWithoutADragDoesNotSteer) {
  Down({500, 500});
  Frame({});
  EXPECT_EQ(knob->downType, DownType::Down);
  EXPECT_EQ(Length(), 0.0f);
}

TEST_F(JoystickTest, ADragBackToTheTouchDownPointCentresTheKnob) {
  Down({500, 500});
  Move({560, 520});
  Move({500, 500});
  EXPECT_TRUE(std::isfinite(knob->Horizontal()));
  EXPECT_TRUE(std::isfinite(knob->Vertical()));
  EXPECT_EQ(Length(), 0.0f);
}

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

}  // namespace
}  // namespace tidewater
