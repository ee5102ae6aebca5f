/*
 * Builds the interface as a tree of scene objects, using small helpers that each add one kind of
 * element, and stores the pieces in the UiManager fields that will show and hide them. BuildHud
 * has to run first, because BuildHudDialogs finds the root by its name "Canvas" and moves the icon
 * layer that BuildHud stored in ui.uiContent. Creation order matters throughout, as later siblings
 * are meant to lie over earlier ones. Clicks reach the manager through Ui, while HudButtonRow
 * keeps the bottom buttons centred once the scene runs.
 */
#include "meta/hud.h"

#include "foundation/adaptive.h"
#include "meta/animated_dialog.h"
#include "meta/localized_text.h"
#include "meta/save_notice.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/input/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

using tw::Vector2;

// Position is an offset from the anchor, which is a fraction of the parent: {0, 1} is its top left
// corner and {0.5, 0.5} its middle.
tw::UiImage* Image(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 anchor,
                   Vector2 position, Vector2 size) {
  auto* image = Element(scene, parent, name, anchor, position, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

tw::UiText* Label(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* text, Vector2 anchor,
                  Vector2 position, Vector2 size, float fontSize, tw::Color color, tw::TextAlign align) {
  tw::UiText* label = AddText(Element(scene, parent, name, anchor, position, size), fontSize, color, align);
  label->SetText(text);
  return label;
}

// A call of `operation` on the live interface manager.
std::function<void()> Ui(void (UiManager::*operation)()) {
  // The manager is looked up at each click rather than captured, so a click with no live manager
  // does nothing instead of using a stale pointer.
  return [operation] {
    if (UiManager* manager = UiManager::Instance()) (manager->*operation)();
  };
}

// With an empty onClick the result is a plain image without a Button component. BuildHud relies on
// this for the fruit tree and gopher buttons, for which it passes nullptr.
tw::UiImage* ImageButton(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 anchor,
                         Vector2 position, Vector2 size, std::function<void()> onClick) {
  tw::UiImage* image = Image(scene, parent, name, sprite, anchor, position, size);
  if (onClick) image->GetGameObject().AddComponent<tw::Button>()->OnClick().Add(std::move(onClick));
  return image;
}

// The label is built empty. SetTerm only stores the term while the component has not started, and
// the text is written when LocalizedText starts, in the language current at that moment.
tw::UiText* Term(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* term, Vector2 position,
                 Vector2 size, float fontSize) {
  tw::UiText* label =
      Label(scene, parent, name, "", {0.5f, 0.5f}, position, size, fontSize, kInk, tw::TextAlign::Center);
  label->GetGameObject().AddComponent<LocalizedText>()->SetTerm(term);
  return label;
}

// An animated dialog's frame: the panel under "Content" (at nothing, closed), its title and close.
tw::GameObject* DialogFrame(tw::Scene& scene, tw::GameObject* canvas, const char* name, const char* title,
                            void (UiManager::*hide)()) {
  tw::GameObject* root = DialogRoot(scene, canvas, name);
  tw::UiImage* content = Image(scene, root, UiManager::kContent, "Panel", {0.5f, 0.5f}, {0, 60}, {860, 1100});
  content->SetSliced(true);
  // Zero scale is the closed state of these dialogs: the root is not deactivated here, so opening
  // one means scaling its content up. RevealDialog and the panels in BuildHudDialogs are switched
  // off as a whole instead.
  content->GetTransform().SetLocalScale(tw::Vector3::Zero());
  Term(scene, &content->GetGameObject(), "Title", title, {0, 470}, {700, 90}, 64);
  ImageButton(scene, &content->GetGameObject(), UiManager::kClose, "Close", {0.5f, 0.5f}, {380, 500}, {110, 110},
              Ui(hide));
  return root;
}

// A reveal dialog: title plate, light, picture, message and confirm button, built inactive.
tw::GameObject* RevealDialog(tw::Scene& scene, tw::GameObject* canvas, const char* name, const char* message,
                             void (UiManager::*confirm)()) {
  tw::GameObject* root = DialogRoot(scene, canvas, name);
  // DialogRoot has to put a UiImage on the root, as the result is used unchecked. As a raycast
  // target it catches touches that miss the dialog's own content, keeping them from what lies
  // beneath.
  root->GetComponent<tw::UiImage>()->SetRaycastTarget(true);
  tw::GameObject* content = Element(scene, root, UiManager::kContent, {0.5f, 0.5f}, {0, 60}, {860, 1100});
  tw::UiImage* plate = Image(scene, content, UiManager::kTitleBg, "Panel", {0.5f, 0.5f}, {0, 400}, {600, 130});
  plate->SetSliced(true);
  Label(scene, &plate->GetGameObject(), UiManager::kTitle, "", {0.5f, 0.5f}, {}, {560, 100}, 60, kInk,
        tw::TextAlign::Center);
  // Only decoration, so it must not take touches.
  Image(scene, content, UiManager::kLight, "Light", {0.5f, 0.5f}, {0, 60}, {620, 620})->SetRaycastTarget(false);
  Image(scene, content, UiManager::kIcon, "FurnitureBox", {0.5f, 0.5f}, {0, 60}, {320, 320});
  tw::UiImage* plaque = Image(scene, content, UiManager::kMessage, "Panel", {0.5f, 0.5f}, {0, -300}, {760, 130});
  plaque->SetSliced(true);
  Term(scene, &plaque->GetGameObject(), "Text", message, {}, {720, 100}, 44);
  tw::UiImage* ok =
      ImageButton(scene, content, UiManager::kConfirm, "ButtonGreen", {0.5f, 0.5f}, {0, -460}, {300, 120}, Ui(confirm));
  ok->SetSliced(true);
  tw::UiText* label = Term(scene, &ok->GetGameObject(), "Label", "Confirm", {0, 4}, {280, 90}, 52);
  // Term always writes in kInk, so the style is copied, recoloured for the green button and set
  // back, which keeps the font size and alignment.
  tw::TextStyle style = label->Style();
  style.color = tw::Color::White();
  label->SetStyle(style);
  root->SetActive(false);
  return root;
}

// A round button with a picture on it, as the pond and mini-game buttons are.
tw::GameObject* RoundButton(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* base,
                            const char* icon, Vector2 anchor, Vector2 at, std::function<void()> onClick) {
  tw::UiImage* button = ImageButton(scene, parent, name, base, anchor, at, {170, 170}, std::move(onClick));
  Image(scene, &button->GetGameObject(), UiManager::kIcon, icon, {0.5f, 0.5f}, {0, 4}, {110, 110});
  return &button->GetGameObject();
}

}  // namespace

// The row keeps plain pointers and reads them in each LateUpdate, so a button must live as long as
// the row does; hide it rather than destroy it.
void HudButtonRow::Add(tw::GameObject* button) {
  buttons_.push_back(button);
  Arrange();
}

void HudButtonRow::Arrange() {
  // LateUpdate indexes both lists together, so this one must have an element for each button
  // before it runs.
  lastShowing_.resize(buttons_.size());
  int showing = 0;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    lastShowing_[i] = buttons_[i]->ActiveSelf();
    showing += lastShowing_[i] ? 1 : 0;
  }
  // Centres the showing buttons around x = 0: four stand at -300, -100, 100 and 300, three at
  // -200, 0 and 200. With none showing the value goes unused.
  float x = -kSpacing * static_cast<float>(showing - 1) / 2;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (!lastShowing_[i]) continue;
    if (auto* rect = buttons_[i]->GetComponent<tw::RectTransform>()) {
      // Only x is changed, so each button keeps the height it was built at.
      rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
    }
    x += kSpacing;
  }
}

// Compares each button with the state recorded by the last Arrange, so code that shows or hides
// one need not tell the row. A single difference is enough to stop, because Arrange records and
// places the whole set again.
void HudButtonRow::LateUpdate() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->ActiveSelf() != lastShowing_[i]) {
      Arrange();
      return;
    }
  }
}

Hud BuildHud(tw::Scene& scene, UiManager& ui) {
  Hud hud;
  // BuildHudDialogs looks this object up by name, so the two strings must stay the same.
  tw::GameObject* root = scene.CreateObject("Canvas");
  auto* scaler = root->AddComponent<tw::CanvasScaler>();
  // All positions and sizes below are in units of this 1080x1920 screen.
  scaler->SetReferenceResolution({1080, 1920});
  root->AddComponent<tw::Canvas>();
  // Narrow phones follow the width, wide ones the height, so the HUD never leaves the screen.
  root->AddComponent<Adaptive>();
  // Full-screen holders, so the HUD can be hidden as one and the counters found by path.
  auto stretched = [&](tw::GameObject* parent, const char* name) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>()->SetStretch();
    return g;
  };
  hud.canvas = root;
  tw::GameObject* canvas = stretched(root, "Ui");
  tw::GameObject* left = stretched(canvas, UiManager::kLeftContent);
  ui.ui = canvas;
  // Only the "Ui" holder goes on this list. The save notice and the flying-icon layer are built
  // under the root beside it, so hiding the holder leaves them alone.
  ui.temporaryUi = {canvas};

  const Vector2 topLeft{0, 1}, top{0.5f, 1}, bottom{0.5f, 0};

  tw::UiImage* gold = Image(scene, left, UiManager::kGold, "Panel", topLeft, {190, -90}, {300, 100});
  gold->SetSliced(true);
  tw::UiImage* coin = Image(scene, &gold->GetGameObject(), "Icon", "GoldCoin", {0, 0.5f}, {56, 0}, {84, 84});
  // Handed out so that flying gold can aim at the coin itself rather than at the counter's panel.
  hud.goldIcon = &coin->GetGameObject();
  Label(scene, &gold->GetGameObject(), UiManager::kNum, "12,580", {0, 0.5f}, {175, 0}, {170, 80}, 52, kInk,
        tw::TextAlign::Left);

  tw::UiImage* plot = Image(scene, left, "Plot", "Panel", topLeft, {470, -90}, {200, 100});
  plot->SetSliced(true);
  Image(scene, &plot->GetGameObject(), UiManager::kIcon, "Plot", {0, 0.5f}, {52, 0}, {84, 84});
  ui.plot = &plot->GetGameObject();
  Label(scene, &plot->GetGameObject(), UiManager::kNum, "3", {0, 0.5f}, {140, 0}, {90, 80}, 52, kInk,
        tw::TextAlign::Left);

  // The land-unlock bar: a dark track with a green fill.
  const Vector2 barCentre{HudLayout::kBarX + HudLayout::kBarWidth / 2 - 540, HudLayout::kBarY - 1920};
  // HudLayout measures from the bottom left, the anchor from the top middle. The centre above is
  // therefore x = 140 + 400 - 540 = 0 and y = 1660 - 1920 = -260, so kBarX is the bar's left edge
  // while kBarY is its middle height.
  const Vector2 barSize{HudLayout::kBarWidth, HudLayout::kBarHeight};
  tw::UiImage* bar = Image(scene, canvas, "UnlockBar", "ProgressBack", top, barCentre, barSize);
  bar->SetSliced(true);
  tw::UiImage* fill = Image(scene, &bar->GetGameObject(), "Fill", "ProgressFill", {0.5f, 0.5f}, {}, barSize);
  // The fill is as large as the track and is revealed from the left, so an amount of 0.5 shows 400
  // of its 800 units.
  fill->SetFillMethod(tw::FillMethod::Horizontal);
  fill->SetFillOrigin(tw::FillOrigin::Left);
  fill->SetFillAmount(0);  // the scene data store shows the real progress when the island starts
  ui.unlockProgressImage = fill;
  ui.unlockProgressText = Label(scene, &bar->GetGameObject(), "Label", "", {0.5f, 0.5f}, {0, 0}, barSize, 34,
                                tw::Color::White(), tw::TextAlign::Center);
  // Added without a term, so it leaves the text alone until a term is set on it.
  ui.unlockProgressText->GetGameObject().AddComponent<LocalizedText>();

  // Each icon string serves twice, as the button's object name and as the sprite drawn on it, so
  // renaming one changes both.
  const struct {
    const char* icon;
    void (UiManager::*click)();
  } buttons[] = {{"Map", &UiManager::ShowMapPanel},
                 {"TaskList", &UiManager::ShowDailyTaskDialog},
                 {"Calendar", &UiManager::ShowSignInDialog},
                 {"Settings", &UiManager::ShowSettingDialog}};
  // The four buttons are all created at the same point, and each Add spreads out those added so
  // far. After the last they stand at -300, -100, 100 and 300.
  auto* row = canvas->AddComponent<HudButtonRow>();
  for (const auto& b : buttons) {
    tw::UiImage* button = ImageButton(scene, canvas, b.icon, "ButtonRound", bottom, {0, 180}, {150, 150}, Ui(b.click));
    Image(scene, &button->GetGameObject(), "Icon", b.icon, {0.5f, 0.5f}, {0, 4}, {96, 96});
    row->Add(&button->GetGameObject());
  }
  RoundButton(scene, canvas, "Video", "ButtonRoundYellow", "Video", {1, 0.5f}, {-110, 300},
              Ui(&UiManager::ShowVideoGamePanel));

  // The pond and mini-game buttons sit above the joystick's corner, right of centre; each
  // shows only while the avatar stands where it applies.
  ui.behaviorContent = stretched(canvas, "BehaviorContent");
  const struct {
    const char* name;
    void (UiManager::*click)();
  } actions[] = {{UiManager::kFarming, &UiManager::Farming},
                 {UiManager::kFeed, &UiManager::Feed},
                 {UiManager::kFishing, &UiManager::Fishing}};
  // These buttons share one spot near the bottom right corner, as do the play buttons of the
  // mini-games below, so two shown together would cover each other. All start hidden.
  for (const auto& action : actions) {
    tw::GameObject* button = RoundButton(scene, ui.behaviorContent, action.name, "ButtonRoundYellow", "Clownfish",
                                         {1, 0}, {-160, 760}, Ui(action.click));
    // The good the cast is for shows as "Mask/Type".
    tw::GameObject* icon = button->FindChild(UiManager::kIcon);
    // The child must be found under its old name before this rename; afterwards a search for
    // UiManager::kIcon on this button no longer finds it.
    icon->SetName(UiManager::kMask);
    // Alpha 0 hides the picture RoundButton made, leaving the object as a holder for the "Type"
    // image added to it next.
    icon->GetComponent<tw::UiImage>()->SetColor(tw::Color(1, 1, 1, 0));
    Image(scene, icon, UiManager::kType, "Clownfish", {0.5f, 0.5f}, {}, {110, 110});
    button->SetActive(false);
  }
  const struct {
    const char* group;
    const char* play;
    const char* ads;
    const char* icon;
  } games[] = {{UiManager::kFruitTreeBtnContent, UiManager::kFruitTree, UiManager::kFruitTreeAds, "Apple"},
               {UiManager::kGopherBtnContent, UiManager::kGopher, UiManager::kGopherAds, "Gopher"}};
  // The group is what gets switched on and off, so the play button and the video button 200 units
  // below it appear together. Both children stay active inside the hidden group.
  for (const auto& game : games) {
    tw::GameObject* group = stretched(ui.behaviorContent, game.group);
    RoundButton(scene, group, game.play, "ButtonRoundYellow", game.icon, {1, 0}, {-160, 760}, nullptr);
    RoundButton(scene, group, game.ads, "ButtonRound", "Video", {1, 0}, {-160, 560}, nullptr);
    group->SetActive(false);
  }
  // Waits beyond the right edge until a scene event starts.
  ui.sceneEventRemind = RoundButton(scene, canvas, "SceneEventRemind", "ButtonRoundYellow", "Remind", {1, 0.5f},
                                    {100, 100}, Ui(&UiManager::ShowSceneEventRemindDialog));
  // Flying icons cross everything else, so their layer comes last; coin bursts start at "Target".
  // Under the land bar, over the island but under the dialogs; shown only while saves fail.
  tw::UiImage* notice = Image(scene, root, "SaveNotice", "PanelDark", top, {0, -375}, {960, 150});
  // The notice clears the land bar by a small gap: the bar ends 260 + 22 = 282 units below the top
  // and the notice begins at 375 - 75 = 300.
  notice->SetSliced(true);
  // A message only, so touches pass through to what is under it.
  notice->SetRaycastTarget(false);
  notice->GetGameObject().AddComponent<DialogSpring>();
  tw::UiText* noticeText = Label(scene, &notice->GetGameObject(), "Text", "", {0.5f, 0.5f}, {}, {900, 130}, 36,
                                 tw::Color::White(), tw::TextAlign::Center);
  // Sits on the root rather than on the panel it controls, since the panel is inactive from the
  // start and the root is not.
  auto* saveNotice = root->AddComponent<SaveNotice>();
  saveNotice->panel = &notice->GetGameObject();
  saveNotice->label = noticeText->GetGameObject().AddComponent<LocalizedText>();
  notice->GetGameObject().SetActive(false);

  ui.uiContent = stretched(root, "UiContent");
  // An element without a picture: it only marks a point 200 units above the middle of the screen.
  Element(scene, ui.uiContent, UiManager::kTarget, {0.5f, 0.5f}, {0, 200}, {10, 10});
  return hud;
}

void BuildHudDialogs(tw::Scene& scene, UiManager& ui) {
  tw::GameObject* canvas = scene.Find("Canvas");
  // Each row ties a UiManager field to the dialog stored in it, the title's term and the method
  // its close button calls. A new framed dialog needs only a new row.
  const struct {
    tw::GameObject* UiManager::*field;
    const char* name;
    const char* title;
    void (UiManager::*hide)();
  } frames[] = {
      {&UiManager::dailyTaskDialog, "DailyTaskDialog", "Dialog_DailyTask", &UiManager::HideDailyTaskDialog},
      {&UiManager::signInDialog, "SignInDialog", "Dialog_SignIn", &UiManager::HideSignInDialog},
      {&UiManager::warehouseDialog, "WarehouseDialog", "Dialog_Warehouse", &UiManager::HideWarehouseDialog},
      {&UiManager::factoryDialog, "FactoryDialog", "Dialog_Factory", &UiManager::HideFactoryDialog},
      {&UiManager::furnitureDialog, "FurnitureDialog", "Dialog_Furniture", &UiManager::HideFurnitureDialog},
      {&UiManager::eventDialog, "EventDialog", "Dialog_Event", &UiManager::HideEventDialog},
      {&UiManager::sceneEventRemindDialog, "SceneEventRemindDialog", "Dialog_SceneEventRemind",
       &UiManager::HideSceneEventRemindDialog},
      {&UiManager::goldFishDialog, "GoldFishDialog", "Dialog_GoldFish", &UiManager::HideGoldFishDialog},
  };
  // The dot binds tighter than .*, so this reads frame.field first and then sets that member of
  // ui.
  for (const auto& frame : frames) ui.*frame.field = DialogFrame(scene, canvas, frame.name, frame.title, frame.hide);

  // The map and the video offer are panels, shown and hidden whole; they block touches when open.
  auto panel = [&](const char* name, const char* title, void (UiManager::*close)()) {
    // Unlike DialogFrame, this leaves the content at its normal scale and switches the root off,
    // so activating the root is enough to show the panel.
    tw::GameObject* root = DialogRoot(scene, canvas, name);
    // A 30 percent black dims the game behind the panel while it is open.
    root->GetComponent<tw::UiImage>()->SetColor(tw::Color(0, 0, 0, 0.3f));
    root->GetComponent<tw::UiImage>()->SetRaycastTarget(true);
    tw::UiImage* content = Image(scene, root, UiManager::kContent, "Panel", {0.5f, 0.5f}, {0, 60}, {860, 1100});
    content->SetSliced(true);
    content->GetGameObject().AddComponent<DialogSpring>();
    Term(scene, &content->GetGameObject(), "Title", title, {0, 470}, {700, 90}, 64);
    ImageButton(scene, &content->GetGameObject(), UiManager::kClose, "Close", {0.5f, 0.5f}, {380, 500}, {110, 110},
                Ui(close));
    root->SetActive(false);
    return root;
  };
  ui.mapPanel = panel("MapPanel", "Dialog_Map", &UiManager::HideMapPanel);
  ui.videoPanel = panel("VideoPanel", "Video_Title", &UiManager::HideVideoGamePanel);

  // Both reveals share one layout and differ in the message term and in the method that Confirm
  // calls; title and picture are separate named children, so they can be set for each find.
  ui.furnitureUnlockDialog = RevealDialog(scene, canvas, "FurnitureUnlockDialog", "Reveal_FurnitureMessage",
                                          &UiManager::HideFurnitureUnlockDialog);
  ui.getLostPropertyDialog = RevealDialog(scene, canvas, "GetLostPropertyDialog", "Reveal_LostPropertyMessage",
                                          &UiManager::HideGetLostPropertyDialog);
  // Flying icons cross the dialogs too; only the fade lies over them.
  ui.uiContent->SetSiblingIndex(canvas->ChildCount() - 1);
  // Over everything, clear and letting touches through until a fade darkens it.
  tw::GameObject* black = scene.CreateObject("BlackPanel", canvas);
  // Created after the icon layer was moved to the end, so it becomes the new last child and covers
  // the icons too. Creating it earlier would put the icons above the fade.
  black->AddComponent<tw::RectTransform>()->SetStretch();
  ui.blackPanel = black->AddComponent<tw::UiImage>();
  ui.blackPanel->SetColor(tw::Color(0, 0, 0, 0));
  // It covers the whole screen even while clear, so as a raycast target it would swallow every
  // touch.
  ui.blackPanel->SetRaycastTarget(false);
}

}  // namespace tidewater
