/*
 * Builds a fixed display out of scene objects: a scaled root canvas, a full-screen "Ui" layer with
 * the counters, land bar, greeting and buttons, and above it a layer for flying icons. Image and
 * Label each make one element and attach its component, and BuildDemoHud nests them by passing the
 * parent's game object. The returned DemoHud holds plain pointers to the parts that change later.
 * Object names matter, as parts are also found by path.
 */
#include "app/demo_hud.h"

#include "app/ui_builder.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater::app::demo {
namespace {

using tw::Vector2;

tw::UiImage* Image(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 anchor,
                   Vector2 position, Vector2 size) {
  auto* image = Element(scene, parent, name, anchor, position, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

// The style is filled in completely and handed over in one call. The size is the box in which
// align places the text, so it needs room for the longest value shown.
tw::UiText* Label(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* text, Vector2 anchor,
                  Vector2 position, Vector2 size, float fontSize, tw::Color color, tw::TextAlign align) {
  auto* label = Element(scene, parent, name, anchor, position, size)->AddComponent<tw::UiText>();
  tw::TextStyle style;
  style.fontSize = fontSize;
  style.color = color;
  style.align = align;
  label->SetStyle(style);
  label->SetText(text);
  return label;
}

}  // namespace

DemoHud BuildDemoHud(tw::Scene& scene) {
  DemoHud hud;
  tw::GameObject* root = scene.CreateObject("Canvas");
  auto* scaler = root->AddComponent<tw::CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  // Narrow phones follow the width, wide ones the height, so the HUD never leaves the screen.
  const float aspect = static_cast<float>(tw::Screen::Width()) / static_cast<float>(tw::Screen::Height());
  // 0.5625 is 1080 / 1920, the shape of the reference screen. A 1080x2400 phone has 0.45 and
  // follows the width; a 3:4 tablet has 0.75 and follows the height.
  scaler->SetMatchWidthOrHeight(aspect < 0.5625f ? 0.0f : 1.0f);
  root->AddComponent<tw::Canvas>();
  // Full-screen holders, so the HUD can be hidden as one and the counters found by path.
  auto stretched = [&](tw::GameObject* parent, const char* name) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>()->SetStretch();
    return g;
  };
  tw::GameObject* canvas = stretched(root, "Ui");
  tw::GameObject* left = stretched(canvas, "LeftContent");
  hud.ui = canvas;

  const tw::Color ink = tw::Color::FromBytes(0x4A, 0x2E, 0x12);
  const Vector2 topLeft{0, 1}, top{0.5f, 1}, bottom{0.5f, 0};

  tw::UiImage* gold = Image(scene, left, "Gold", "Panel", topLeft, {190, -90}, {300, 100});
  gold->SetSliced(true);
  tw::UiImage* coin = Image(scene, &gold->GetGameObject(), "Icon", "GoldCoin", {0, 0.5f}, {56, 0}, {84, 84});
  // The icon is a child of the gold panel, so this landing point moves along with the panel.
  hud.goldIcon = &coin->GetGameObject();
  Label(scene, &gold->GetGameObject(), "Num", "12,580", {0, 0.5f}, {175, 0}, {170, 80}, 52, ink, tw::TextAlign::Left);

  tw::UiImage* plot = Image(scene, left, "Plot", "Panel", topLeft, {470, -90}, {200, 100});
  plot->SetSliced(true);
  Image(scene, &plot->GetGameObject(), "Icon", "Plot", {0, 0.5f}, {52, 0}, {84, 84});
  hud.plot = &plot->GetGameObject();
  Label(scene, &plot->GetGameObject(), "Num", "3", {0, 0.5f}, {140, 0}, {90, 80}, 52, ink, tw::TextAlign::Left);

  // The land-unlock bar: a dark track with a green fill.
  const Vector2 barCentre{HudLayout::kBarX + HudLayout::kBarWidth / 2 - 540, HudLayout::kBarY - 1920};
  // The layout counts from the bottom-left and the anchor is the top middle, so the centre becomes
  // 140 + 400 - 540 = 0 across and 1660 - 1920 = -260 down from the top.
  const Vector2 barSize{HudLayout::kBarWidth, HudLayout::kBarHeight};
  tw::UiImage* bar = Image(scene, canvas, "UnlockBar", "ProgressBack", top, barCentre, barSize);
  bar->SetSliced(true);
  // The fill has the track's full size and is cut off by its fill amount from the left, so showing
  // progress means changing one number and no geometry.
  tw::UiImage* fill = Image(scene, &bar->GetGameObject(), "Fill", "ProgressFill", {0.5f, 0.5f}, {}, barSize);
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  fill->SetFillAmount(HudLayout::kBarFill);
  hud.unlockFill = fill;
  hud.unlockLabel = Label(scene, &bar->GetGameObject(), "Label", "60.00%", {0.5f, 0.5f}, {0, 0}, barSize, 34,
                            tw::Color::White(), tw::TextAlign::Center);

  tw::UiImage* panel = Image(scene, canvas, "Greeting", "Panel", bottom, {0, 520}, {860, 300});
  panel->SetSliced(true);
  panel->SetRaycastTarget(false);  // a sign, not a control: touches pass to the joystick
  tw::GameObject* greeting = &panel->GetGameObject();
  Label(scene, greeting, "English", "Welcome to <color=#E08A00>Tidewater</color>!", {0.5f, 0.5f}, {0, 90}, {780, 70},
        46, ink, tw::TextAlign::Center);
  Label(scene, greeting, "Chinese", "欢迎来到小岛 · 歡迎光臨", {0.5f, 0.5f}, {0, 0}, {780, 70}, 46, ink,
        tw::TextAlign::Center);
  Label(scene, greeting, "Arabic", "مرحبا بك في الجزيرة", {0.5f, 0.5f}, {0, -90}, {780, 70}, 46, ink,
        tw::TextAlign::Center);

  const char* icons[] = {"Map", "TaskList", "Calendar", "Settings"};
  for (int i = 0; i < 4; ++i) {
    // Gives centres at -300, -100, 100 and 300 around the middle. At 150 wide the buttons leave
    // gaps of 50 and reach 375 to each side, within the 540 available.
    const Vector2 at{-300.0f + 200.0f * static_cast<float>(i), 180};
    tw::UiImage* button = Image(scene, canvas, icons[i], "ButtonRound", bottom, at, {150, 150});
    Image(scene, &button->GetGameObject(), "Icon", icons[i], {0.5f, 0.5f}, {0, 4}, {96, 96});
  }
  // Flying icons cross everything else, so their layer comes last; coin bursts start at "Target".
  hud.uiContent = stretched(root, "UiContent");
  Element(scene, hud.uiContent, "Target", {0.5f, 0.5f}, {0, 200}, {10, 10});
  // Members not assigned above, such as blackPanel and the dialogs, are still null at this point.
  return hud;
}

}  // namespace tidewater::app::demo
