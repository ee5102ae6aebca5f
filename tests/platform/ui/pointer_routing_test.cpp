/*
 * Drives simulated fingers over small canvases and checks which object hears each pointer event,
 * in what order, and how buttons react. The routing tests put a Recorder on touch-catching
 * squares, so each press, move or release leaves entries in the fixture's log, which is then
 * compared as a whole. Other tests watch Button, OpacityGroup or the hit test directly, and a
 * small joystick component uses the same handler interfaces to move real elements. Positions are
 * screen pixels, and canvas offsets are added to the screen's centre unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/pointer_handlers.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

/// Writes every pointer event it hears into a shared log as "<object> <event>".
class Recorder final : public Component,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { Write("down"); }
  void OnPointerUp(const PointerEventData&) override { Write("up"); }
  void OnPointerClick(const PointerEventData&) override { Write("click"); }
  void OnBeginDrag(const PointerEventData&) override { Write("begin"); }
  // Keeps the values of the latest drag beside the log entry, so a test can check where the finger
  // went as well as that it moved. Each call overwrites the one before.
  void OnDrag(const PointerEventData& e) override {
    Write("drag");
    lastDelta = e.delta;
    lastPosition = e.position;
  }
  void OnEndDrag(const PointerEventData&) override { Write("end"); }

  // Borrowed from the fixture and set before the first event arrives, because Write uses it
  // without a check. Several recorders share one log, which is how a test sees the order of events
  // across objects.
  std::vector<std::string>* log = nullptr;
  Vector2 lastDelta, lastPosition;

 private:
  // Builds the entry from the object's name: an object called Area that hears a drag adds "Area
  // drag". Tests compare these strings exactly.
  void Write(const char* what) { log->push_back(GetGameObject().Name() + " " + what); }
};

// Gives each test a canvas and an empty log. The test framework builds a new fixture per test, so
// no entries carry over.
class PointerRoutingTest : public UiTest {
 protected:
  PointerRoutingTest() { canvas = MakeCanvas(); }

  /// A touch-catching 200 x 200 square centred at `position` (canvas units from the centre).
  GameObject* Target(GameObject* parent, const std::string& name, Vector2 position = {}) {
    // The image catches the touch and the Recorder on the same object handles it. With the image
    // alone, a press would be caught here but handled by a parent.
    UiImage* image = MakeImage(parent, name, {200, 200}, position);
    image->GetGameObject().AddComponent<Recorder>()->log = &log;
    return &image->GetGameObject();
  }

  // Middle of the 1080 x 1920 screen. A square at {50, 0} is therefore centred on pixel (590,
  // 960).
  const Vector2 center{540, 960};
  GameObject* canvas;
  std::vector<std::string> log;
};

// Around the centre, Below covers x from -100 to 100 and Above covers -50 to 150. The tap at +60
// lies in both and goes to Above, the later sibling; the one at -80 lies in Below alone.
TEST_F(PointerRoutingTest, PressGoesToTheTopmostOfTwoOverlapping) {
  Target(canvas, "Below");
  Target(canvas, "Above", {50, 0});
  Tap(center + Vector2{60, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"Above down", "Above up", "Above click"}));
  log.clear();
  Tap(center + Vector2{-80, 0});  // only the lower one is there
  EXPECT_EQ(log, (std::vector<std::string>{"Below down", "Below up", "Below click"}));
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasWinsOverSiblingOrder) {
  GameObject* front = MakeCanvas("Front", 5);
  Target(front, "OnFront");
  Target(canvas, "OnBack");  // made later, but on a lower canvas
  Tap(center);
  // Calling front() on an empty vector is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "OnFront down");
  EXPECT_EQ(Ui().Raycast(center)->Name(), "OnFront");
}

// Lays a 400 x 400 cover over a 200 x 200 button and presses in the middle, once per way of
// altering the cover. The cover has no handler, so one that blocks leaves the log empty, while one
// that lets the press through leaves a single "Button down".
TEST_F(PointerRoutingTest, WhatCatchesAndWhatLetsThrough) {
  struct Case {
    const char* name;
    // A plain function pointer is enough here because the lambdas below capture nothing.
    void (*cover)(GameObject& cover);
    const char* receiver;  // who takes the press under the cover
  };
  const Case cases[] = {
      {"a blocking panel swallows the press", [](GameObject&) {}, nullptr},
      {"an invisible image still blocks", [](GameObject& c) { c.GetComponent<UiImage>()->SetAlpha(0); }, nullptr},
      {"a non-raycast image lets it through", [](GameObject& c) { c.GetComponent<UiImage>()->SetRaycastTarget(false); },
       "Button"},
      {"a group that does not block lets it through",
       [](GameObject& c) { c.AddComponent<OpacityGroup>()->SetBlocksRaycasts(false); }, "Button"},
      {"a group at alpha 0 lets it through", [](GameObject& c) { c.AddComponent<OpacityGroup>()->SetAlpha(0); },
       "Button"},
      {"an inactive panel never catches", [](GameObject& c) { c.SetActive(false); }, "Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the up and click that the previous case's Release may have added after its checks.
    log.clear();
    GameObject* button = Target(canvas, "Button");
    // Made after the button, so it lies on top of it.
    GameObject* cover = &MakeImage(canvas, "Cover", {400, 400})->GetGameObject();
    c.cover(*cover);
    Press(center);
    if (c.receiver) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], std::string(c.receiver) + " down");
    } else {
      // An empty log could also mean that the press hit nothing at all, so the hit test is asked
      // as well.
      EXPECT_TRUE(log.empty());
      EXPECT_TRUE(Ui().IsPointerOverUi(center)) << "the cover is UI too";
    }
    Release(center);
    // Both objects go and a frame runs, so that the next case starts with just its own button and
    // cover.
    Scene::Destroy(button);
    Scene::Destroy(cover);
    Frame();
  }
}

TEST_F(PointerRoutingTest, InactiveChildNeverCatchesButItsParentDoes) {
  GameObject* parent = Target(canvas, "Parent");
  // Child has the same size and centre as Parent, so if it were active it would be the one to take
  // this press.
  GameObject* child = Target(parent, "Child");
  child->SetActive(false);
  Press(center);
  EXPECT_EQ(log, (std::vector<std::string>{"Parent down"}));
}

TEST_F(PointerRoutingTest, PressBubblesUpToTheFirstObjectThatHandlesIt) {
  GameObject* button = Target(canvas, "Button");
  MakeImage(button, "Icon", {50, 50});  // catches touches, handles nothing
  // Icon is what the hit test finds on both press and release, yet the click arrives too: it goes
  // to the object that handled the press, not to the image that was hit.
  Tap(center);
  EXPECT_EQ(log, (std::vector<std::string>{"Button down", "Button up", "Button click"}));
}

TEST_F(PointerRoutingTest, DragAndReleaseGoToThePressedElementWherever) {
  // Area reaches 100 px from the centre and Elsewhere covers 300 to 500 px to the right. The
  // finger has left Area at +200 and is over Elsewhere at +400, yet each entry must still name
  // Area.
  auto* area = Target(canvas, "Area")->GetComponent<Recorder>();
  Target(canvas, "Elsewhere", {400, 0});
  Press(center);
  MoveTo(center + Vector2{4, 0});  // below the threshold: no drag yet
  EXPECT_EQ(log, (std::vector<std::string>{"Area down"}));
  // The move that crosses the threshold produces both the begin and the first drag, so two long
  // moves give one begin and two drags.
  MoveTo(center + Vector2{200, 0});
  MoveTo(center + Vector2{400, 0});  // over the other element now
  EXPECT_EQ(log, (std::vector<std::string>{"Area down", "Area begin", "Area drag", "Area drag"}));
  // The delta counts from the previous move, 400 - 200 = 200, and not from the press.
  ExpectNear(area->lastDelta, {200, 0});
  ExpectNear(area->lastPosition, center + Vector2{400, 0});
  Release(center + Vector2{400, 0});
  // Up is delivered before end, so a component that handles both has to work with that order.
  EXPECT_EQ(log, (std::vector<std::string>{"Area down", "Area begin", "Area drag", "Area drag", "Area up", "Area end"}))
      << "no click after a drag, and nothing for the element under the release";
}

TEST_F(PointerRoutingTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  auto* first = MakeImage(canvas, "First", {200, 200}, {-300, 0})->GetGameObject().AddComponent<Button>();
  auto* second = MakeImage(canvas, "Second", {200, 200}, {300, 0})->GetGameObject().AddComponent<Button>();
  int firstClicks = 0, secondClicks = 0;
  first->OnClick().Add([&] { ++firstClicks; });
  second->OnClick().Add([&] { ++secondClicks; });

  // Released on the other button after a long move: neither clicks.
  Press(center + Vector2{-300, 0});
  EXPECT_TRUE(first->IsPressed());
  // The up event lands 600 px from the press with no move event sent before it, so the release
  // position itself has to rule out the click.
  Frame({{PointerEvent::Type::Up, 0, center + Vector2{300, 0}}});
  EXPECT_FALSE(first->IsPressed());
  EXPECT_EQ(firstClicks + secondClicks, 0);

  // A wobble inside the threshold still clicks.
  Press(center + Vector2{-300, 0});
  // An offset of (5, 3) is about 5.8 px long, still short of a drag.
  MoveTo(center + Vector2{-295, 3});
  Release(center + Vector2{-295, 3});
  EXPECT_EQ(firstClicks, 1);

  // Dragged beyond the threshold and back: the press no longer clicks.
  Press(center + Vector2{-300, 0});
  // At 50 px the finger is still on the button, which reaches 100 px from its centre. The drag is
  // what cancels the click, not leaving the button.
  MoveTo(center + Vector2{-250, 0});
  MoveTo(center + Vector2{-300, 0});
  Release(center + Vector2{-300, 0});
  EXPECT_EQ(firstClicks, 1);

  // Not interactable: no click; an enclosing group can switch it off as well.
  second->SetInteractable(false);
  Tap(center + Vector2{300, 0});
  EXPECT_EQ(secondClicks, 0);
  second->SetInteractable(true);
  canvas->AddComponent<OpacityGroup>()->SetInteractable(false);
  Tap(center + Vector2{300, 0});
  EXPECT_EQ(secondClicks, 0);
  canvas->GetComponent<OpacityGroup>()->SetInteractable(true);
  // A click counted here shows that the two zeros above came from the switches and not from taps
  // that missed.
  Tap(center + Vector2{300, 0});
  EXPECT_EQ(secondClicks, 1);
}

// Tint and scale are read straight after Press and Release, so both changes have to be complete
// when those calls return.
TEST_F(PointerRoutingTest, ButtonTintsItsGraphicWhilePressed) {
  UiImage* image = MakeImage(canvas, "Button", {200, 200});
  auto* button = image->GetGameObject().AddComponent<Button>();
  button->SetPressedScale(0.9f);
  Press(center);
  EXPECT_EQ(image->Tint(), button->PressedTint());
  EXPECT_NEAR(image->GetGameObject().GetTransform().LocalScale().x, 0.9f, 1e-5f);
  Release(center);
  EXPECT_EQ(image->Tint(), button->NormalTint());
  EXPECT_NEAR(image->GetGameObject().GetTransform().LocalScale().x, 1.0f, 1e-5f);
}

// However a press ends, the button comes back to its resting look and size: no path may leave it
// shrunk or darkened (the fault: a group switching it off mid-press left it pressed for good).
TEST_F(PointerRoutingTest, APressedButtonComesBackToRestOnEveryWayThePressEnds) {
  // Each way receives the held button and the holder that carries its group, then ends or
  // interrupts the press. The lambdas capture the fixture to reach Release, Frame and DrawnFrame,
  // which is why a std::function is needed.
  const struct {
    const char* name;
    std::function<void(Button& button, GameObject& holder)> end;
  } ways[] = {
      {"released over it", [this](Button&, GameObject&) { Release(center); }},
      {"released off it",
       [this](Button&, GameObject&) {
         // 400 px to the right is outside both the button, which reaches 100 px, and the holder,
         // which reaches 300 px.
         MoveTo(center + Vector2{400, 0});
         Release(center + Vector2{400, 0});
       }},
      {"switched off",
       [this](Button& b, GameObject&) {
         b.SetInteractable(false);
         // One frame is drawn while the button is off. It is switched on again before the checks,
         // so the look expected there is the normal tint and not the disabled one.
         DrawnFrame();
         b.SetInteractable(true);
       }},
      {"its group switched off",
       [this](Button&, GameObject& holder) {
         holder.GetComponent<OpacityGroup>()->SetInteractable(false);
         DrawnFrame();
         holder.GetComponent<OpacityGroup>()->SetInteractable(true);
       }},
      {"deactivated",
       [this](Button& b, GameObject&) {
         b.GetGameObject().SetActive(false);
         // The object sits out a frame and no release is sent meanwhile, so the pressed state has
         // to go without one.
         Frame();
         b.GetGameObject().SetActive(true);
       }},
      {"its holder deactivated",
       [this](Button&, GameObject& holder) {
         holder.SetActive(false);
         Frame();
         holder.SetActive(true);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GameObject* holder = MakeElement(canvas, "Holder", {600, 600});
    holder->AddComponent<OpacityGroup>();
    UiImage* image = MakeImage(holder, "Button", {200, 200});
    auto* button = image->GetGameObject().AddComponent<Button>();
    Press(center);
    // If the press had not taken hold, the checks for the resting state would pass without testing
    // anything.
    ASSERT_TRUE(button->IsPressed());
    EXPECT_LT(image->GetGameObject().GetTransform().LocalScale().x, 1.0f) << "a held button sinks";
    EXPECT_EQ(image->Tint(), button->PressedTint());
    way.end(*button, *holder);
    DrawnFrame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_NEAR(image->GetGameObject().GetTransform().LocalScale().x, 1.0f, 1e-6f);
    EXPECT_EQ(image->Tint(), button->NormalTint());
    // For the first two ways the finger is already up and this release is an extra one; for the
    // others it is the real one, arriving late.
    Release(center);  // a release that may still be on its way changes nothing
    EXPECT_NEAR(image->GetGameObject().GetTransform().LocalScale().x, 1.0f, 1e-6f);
    Scene::Destroy(holder);
    Frame();
  }
}

// Two fingers on one button: the second press must not take the sunk size for the resting one.
TEST_F(PointerRoutingTest, ASecondFingerOnAHeldButtonLeavesItsRestingSizeAlone) {
  UiImage* image = MakeImage(canvas, "Button", {200, 200});
  image->GetGameObject().AddComponent<Button>();
  // Each event gets its own frame, so the second press arrives while the first still holds the
  // button below full size. If that press stored the current scale as the resting one, the
  // releases would end at a scale below 1.
  Frame({{PointerEvent::Type::Down, 0, center}});
  Frame({{PointerEvent::Type::Down, 1, center + Vector2{20, 0}}});
  Frame({{PointerEvent::Type::Up, 0, center}});
  Frame({{PointerEvent::Type::Up, 1, center + Vector2{20, 0}}});
  EXPECT_NEAR(image->GetGameObject().GetTransform().LocalScale().x, 1.0f, 1e-6f);
}

// A press near the edge still clicks: the button is back at full size before the release is
// tested against it.
TEST_F(PointerRoutingTest, APressAtTheEdgeOfASinkingButtonStillClicks) {
  auto* button = MakeImage(canvas, "Button", {200, 200})->GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button->OnClick().Add([&] { ++clicks; });
  // This is 2 px inside the corner, as the button reaches 100 px each way. Sunk to a scale of 0.9,
  // for example, it would reach 90 px and a finger at 98 would miss it.
  const Vector2 edge = center + Vector2{98, 98};
  Press(edge);
  Release(edge);
  EXPECT_EQ(clicks, 1);
}

// Puts a group in turn on the button's panel, on the canvas and on a plain object above the
// canvas. Each has to turn the drawn colour to the disabled one and back, so the search for groups
// cannot stop at the canvas.
TEST_F(PointerRoutingTest, ButtonShowsTheDisabledTintWhereverTheGroupThatSwitchesItOffSits) {
  GameObject* holder = scene.CreateObject("Holder");
  canvas->SetParent(holder);
  GameObject* panel = MakeElement(canvas, "Panel", {400, 400});
  UiImage* image = MakeImage(panel, "Button", {200, 200});
  auto* button = image->GetGameObject().AddComponent<Button>();
  button->SetNormalTint(Color::FromBytes(255, 255, 255));
  button->SetDisabledTint(Color::FromBytes(0, 0, 255));
  // Draws a frame and takes the colour of the last vertex, which belongs to the one image made
  // here. With nothing drawn it gives a default Color, since back() on an empty vector is
  // undefined.
  const auto drawnColor = [&] {
    const UiDrawList& list = DrawnFrame();
    return list.vertices.empty() ? Color{} : list.vertices.back().color;
  };
  for (GameObject* at : {panel, canvas, holder}) {
    SCOPED_TRACE(at->Name());
    auto* group = at->AddComponent<OpacityGroup>();
    EXPECT_EQ(drawnColor(), Color::FromBytes(255, 255, 255));
    group->SetInteractable(false);
    EXPECT_EQ(drawnColor(), Color::FromBytes(0, 0, 255));
    group->SetInteractable(true);
    EXPECT_EQ(drawnColor(), Color::FromBytes(255, 255, 255));
    // With this group disabled, the next round depends on its own group alone.
    group->SetEnabled(false);
  }
}

TEST_F(PointerRoutingTest, ClickHandlersMayReplaceTheListenersAndDestroyTheButton) {
  auto* button = MakeImage(canvas, "Button", {200, 200})->GetGameObject().AddComponent<Button>();
  int calls = 0;
  // The listener clears the list it is being called from, adds a replacement and destroys its own
  // button. It still uses its captures after Clear, so the click has to keep the running listener
  // alive until it returns.
  button->OnClick().Add([&] {
    ++calls;
    button->OnClick().Clear();
    button->OnClick().Add([&] { calls += 10; });
    Scene::Destroy(&button->GetGameObject());
  });
  Tap(center);
  // Had the replacement run within the same click, the count would be 11.
  EXPECT_EQ(calls, 1);
  Frame();
  EXPECT_FALSE(Ui().IsPointerOverUi(center));
}

TEST_F(PointerRoutingTest, IsPointerOverUiFollowsWhatCatches) {
  UiImage* image = MakeImage(canvas, "Panel", {200, 200});
  EXPECT_TRUE(Ui().IsPointerOverUi(center));
  // The panel reaches 100 px from its centre, so 99 is inside and 101 is outside.
  EXPECT_TRUE(Ui().IsPointerOverUi(center + Vector2{99, 99}));
  EXPECT_FALSE(Ui().IsPointerOverUi(center + Vector2{101, 0}));
  image->SetRaycastTarget(false);
  EXPECT_FALSE(Ui().IsPointerOverUi(center));

  // A press on the world (no UI under it) is not captured; one on the interface is.
  Press(center);
  EXPECT_FALSE(Ui().IsPointerCaptured());
  Release(center);
  image->SetRaycastTarget(true);
  Press(center);
  EXPECT_TRUE(Ui().IsPointerCaptured());
  Release(center);
  EXPECT_FALSE(Ui().IsPointerCaptured());
}

// An element that does not draw still stops touches: it leaves the frame, not the hit test.
TEST_F(PointerRoutingTest, AnElementThatDoesNotDrawStillCatchesTouches) {
  UiImage* image = MakeImage(canvas, "Blocker", {200, 200});
  image->SetColor(Color(0, 0, 0, 0.5f));
  // The half-transparent image does produce vertices, so the empty list further down is the effect
  // of SetDrawn and not of the colour.
  EXPECT_FALSE(DrawnFrame().vertices.empty());
  image->SetDrawn(false);
  EXPECT_TRUE(DrawnFrame().vertices.empty());
  EXPECT_TRUE(Ui().IsPointerOverUi(center));
  EXPECT_EQ(image->GetColor().a, 0.5f) << "its colour is kept for whoever reads it";
}

TEST_F(PointerRoutingTest, TwoFingersPressTwoElementsIndependently) {
  Target(canvas, "Left", {-300, 0});
  Target(canvas, "Right", {300, 0});
  Frame({{PointerEvent::Type::Down, 0, center + Vector2{-300, 0}},
         {PointerEvent::Type::Down, 1, center + Vector2{300, 0}}});
  // The events of one frame are handled in the order given: finger 1 moves 50 px and starts its
  // drag before finger 0 lifts, so Right's begin and drag precede Left's up. Finger 0 has not
  // moved and still clicks; finger 1 has dragged and does not.
  Frame({{PointerEvent::Type::Move, 1, center + Vector2{350, 0}},
         {PointerEvent::Type::Up, 0, center + Vector2{-300, 0}}});
  Frame({{PointerEvent::Type::Up, 1, center + Vector2{350, 0}}});
  EXPECT_EQ(log, (std::vector<std::string>{"Left down", "Right down", "Right begin", "Right drag", "Left up",
                                           "Left click", "Right up", "Right end"}));
}

/// A floating stick in the way the game's joystick uses the events: the base jumps under the
/// finger, the knob follows the drag up to a radius, and both go back on release.
class Stick final : public Component,
                    public PointerDownHandler,
                    public DragHandler,
                    public EndDragHandler,
                    public PointerUpHandler {
 public:
  // Shows the base and moves it under the finger. The event's position goes into SetPosition
  // unchanged because world units are screen pixels on this canvas.
  void OnPointerDown(const PointerEventData& e) override {
    base->GetComponent<OpacityGroup>()->SetAlpha(1);
    downAt = e.position;
    base->GetTransform().SetPosition({downAt.x, downAt.y, 0});
  }
  // Measures from the press point instead of adding up deltas, so the knob meets the finger again
  // once it is back inside the radius. With the press at (300, 500) and the finger at (600, 500),
  // d is 300 long, the offset is cut to 100 and the knob lands on (400, 500).
  void OnDrag(const PointerEventData& e) override {
    const Vector2 d = e.position - downAt;
    const Vector2 offset = d.Normalized() * std::min(d.Magnitude(), radius);
    knob->GetTransform().SetPosition({downAt.x + offset.x, downAt.y + offset.y, 0});
  }
  // A local position, so the knob returns to the middle of the base even though the up event has
  // already moved the base.
  void OnEndDrag(const PointerEventData&) override { knob->GetTransform().SetLocalPosition({}); }
  // Hides and returns the base here and not in OnEndDrag, because a tap without a drag brings an
  // up but no end.
  void OnPointerUp(const PointerEventData&) override {
    base->GetComponent<OpacityGroup>()->SetAlpha(0);
    base->GetTransform().SetPosition({rest.x, rest.y, 0});
  }
  // Both pointers must be set before the first press, and base needs an OpacityGroup, which the
  // handlers fetch without a check.
  GameObject* base = nullptr;
  GameObject* knob = nullptr;
  Vector2 downAt, rest;
  float radius = 100;
};

TEST_F(PointerRoutingTest, FloatingStickFollowsTheFingerInScreenPixels) {
  // Centred on pixel (540, 500), the area covers the full width and y from 0 to 1000. At alpha 0
  // it is invisible but still catches the press.
  UiImage* area = MakeImage(canvas, "Area", {1080, 1000}, {0, -460});
  area->SetAlpha(0);
  GameObject* base = &MakeImage(&area->GetGameObject(), "Gesture", {200, 200}, {0, -200})->GetGameObject();
  // A group at alpha 0 hides base and knob together and lets touches through to the area until a
  // press shows them.
  base->AddComponent<OpacityGroup>()->SetAlpha(0);
  GameObject* knob = &MakeImage(base, "Core", {80, 80})->GetGameObject();
  auto* stick = area->GetGameObject().AddComponent<Stick>();
  stick->base = base;
  stick->knob = knob;
  // Lays everything out so that Position() gives final pixels: the base rests at (540, 300), 200
  // below the area's centre.
  Frame();
  const Vector3 rest = base->GetTransform().Position();
  stick->rest = {rest.x, rest.y};

  Press({300, 500});
  ExpectNear(base->GetComponent<RectTransform>()->ScreenCenter(), {300, 500});
  MoveTo({300, 530});
  MoveTo({600, 500});  // 300 px to the right: held on the 100 px circle
  ExpectNear(knob->GetComponent<RectTransform>()->ScreenCenter(), {400, 500});
  ExpectNear(knob->GetComponent<RectTransform>()->AnchoredPosition(), {100, 0});
  Release({600, 500});
  ExpectNear(knob->GetComponent<RectTransform>()->AnchoredPosition(), {0, 0});
  ExpectNear(base->GetComponent<RectTransform>()->ScreenCenter(), stick->rest);
  EXPECT_NEAR(base->GetComponent<OpacityGroup>()->Alpha(), 0, 1e-6f);
}

TEST_F(PointerRoutingTest, RotatedAndScaledElementsCatchWhereTheyAreDrawn) {
  GameObject* bar = Target(canvas, "Bar");
  bar->GetComponent<RectTransform>()->SetSizeDelta({400, 40});
  bar->GetTransform().SetLocalEulerAngles({0, 0, 90});  // now 40 wide and 400 tall
  // Turned upright, the bar reaches 200 px up and down but 20 px sideways. Without the turn, both
  // results would be the other way round.
  EXPECT_TRUE(Ui().IsPointerOverUi(center + Vector2{0, 150}));
  EXPECT_FALSE(Ui().IsPointerOverUi(center + Vector2{150, 0}));
  bar->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  // At half scale the bar reaches 100 px upwards, so 150 now misses and 90 still hits.
  EXPECT_FALSE(Ui().IsPointerOverUi(center + Vector2{0, 150}));
  EXPECT_TRUE(Ui().IsPointerOverUi(center + Vector2{0, 90}));
}

}  // namespace
}  // namespace tw::test
