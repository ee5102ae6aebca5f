/*
 * Builds the contents of the daily-task and sign-in dialogs in code, then adds the two managers
 * that work on them. Elements are created under the child names the manager classes declare, and
 * those names are how the managers find them later. Rows, cells and dots come before the managers,
 * which then receive references to the HUD icons. Claim buttons hold no manager pointer but look
 * the singleton up when pressed. A dialog or icon that is missing is skipped, and the rest is
 * still built.
 */
#include "meta/daily_dialogs.h"

#include <string>

#include "meta/daily_task_manager.h"
#include "meta/localized_text.h"
#include "meta/look_ads_view.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

using tw::Vector2;

// Anchor for all elements made here, so each position is an offset from the centre of its parent,
// with y growing upwards.
constexpr Vector2 kMiddle{0.5f, 0.5f};

// `sliced` is for panels and buttons stretched to various sizes; icons keep the default.
tw::UiImage* Picture(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 at,
                     Vector2 size, bool sliced = false) {
  auto* image = Element(scene, parent, name, kMiddle, at, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  image->SetSliced(sliced);
  return image;
}

tw::UiText* Words(tw::Scene& scene, tw::GameObject* parent, const char* name, Vector2 at, Vector2 size, float fontSize,
                  tw::Color color = kInk, tw::TextAlign align = tw::TextAlign::Center) {
  return AddText(Element(scene, parent, name, kMiddle, at, size), fontSize, color, align, false);
}

// Like Words, but the wording comes from a localisation term. The component is returned rather
// than the text.
LocalizedText* TermWords(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* term, Vector2 at,
                         Vector2 size, float fontSize, tw::Color color = kInk,
                         tw::TextAlign align = tw::TextAlign::Center) {
  auto* text =
      Words(scene, parent, name, at, size, fontSize, color, align)->GetGameObject().AddComponent<LocalizedText>();
  text->SetTerm(term);
  return text;
}

// A bar button with a label; `video` adds the video mark and the "Loading" cover that follows
// whether a video is loaded.
tw::GameObject* BarButton(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite,
                          const char* term, Vector2 at, Vector2 size, bool video) {
  tw::UiImage* image = Picture(scene, parent, name, sprite, at, size, true);
  tw::GameObject* button = &image->GetGameObject();
  button->AddComponent<tw::Button>();
  // Makes room for the video mark on the left. On a 230-wide button the mark is centred at -115 +
  // 45 = -70, and the label box narrows from 210 to 180 and moves 30 to the right.
  const float textShift = video ? 30 : 0;
  if (video) Picture(scene, button, "Video", "Video", {-size.x / 2 + 45, 2}, {64, 64});
  TermWords(scene, button, DailyTaskManager::kText, term, {textShift, 4}, {size.x - 20 - textShift, size.y - 16}, 40,
            tw::Color::White());
  if (video) {
    // As large as the button, so that it covers the mark and the label together while no video is
    // loaded. It is named by LookAdsView's own constant, which ties it to the component added
    // below.
    tw::UiImage* cover = Picture(scene, button, LookAdsView::kLoading, "PanelDark", {}, size, true);
    TermWords(scene, &cover->GetGameObject(), "Text", "Loading", {}, {size.x - 20, size.y - 16}, 34,
              tw::Color::White());
    button->AddComponent<LookAdsView>();
  }
  return button;
}

// The dot lies over a HUD button, so it takes no raycasts and a tap on it still reaches the
// button. It starts hidden until there is something to remind of.
tw::GameObject* RemindDot(tw::Scene& scene, tw::GameObject* icon) {
  tw::UiImage* dot = Picture(scene, icon, DailyTaskManager::kRemind, "Remind", {40, 40}, {48, 48});
  dot->SetRaycastTarget(false);
  dot->GetGameObject().SetActive(false);
  return &dot->GetGameObject();
}

// A row's child index is the index of its task in the saved record, so nothing else may be added
// under `rows`. InitTaskDialogData fills as many rows as both sides have, which means a fifth task
// in the table would need a fifth row here.
void BuildTaskRows(tw::Scene& scene, UiManager& ui) {
  tw::GameObject* content = ui.dailyTaskDialog ? ui.dailyTaskDialog->FindChild(UiManager::kContent) : nullptr;
  if (!content) return;
  tw::GameObject* rows = Element(scene, content, UiManager::kTaskContent, kMiddle, {0, -40}, {800, 880});
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Task_" + std::to_string(i);
    // Centres fall at 330, 110, -110 and -330. With 200-high rows that leaves gaps of 20, and the
    // outer edges at 430 and -430 stay inside the 880-high container.
    tw::UiImage* back =
        Picture(scene, rows, name.c_str(), "Panel", {0, 330.0f - 220.0f * static_cast<float>(i)}, {780, 200}, true);
    tw::GameObject* row = &back->GetGameObject();
    tw::UiImage* iconBg = Picture(scene, row, DailyTaskManager::kIconBg, "ButtonRound", {-300, 0}, {140, 140});
    // The sprite here and the term below are only starting values; the manager replaces them
    // according to the task's type when it fills the row.
    Picture(scene, &iconBg->GetGameObject(), DailyTaskManager::kIcon, "Clownfish", {}, {96, 96});
    TermWords(scene, row, DailyTaskManager::kTitle, "DailyTask_FinishTask", {-40, 45}, {380, 60}, 38, kInk,
              tw::TextAlign::Left);
    Words(scene, row, DailyTaskManager::kProgress, {-40, -10}, {380, 50}, 36, kInk, tw::TextAlign::Left);
    tw::GameObject* reward = Element(scene, row, DailyTaskManager::kReward, kMiddle, {-40, -60}, {380, 50});
    Picture(scene, reward, "Icon", "GoldCoin", {-165, 0}, {48, 48});
    Words(scene, reward, DailyTaskManager::kText, {-20, 0}, {230, 50}, 36, kInk, tw::TextAlign::Left);
    // Skip, Undone and Receive share one place and size. They are told apart by name, and filling
    // the row leaves one of them visible.
    BarButton(scene, row, DailyTaskManager::kSkip, "ButtonOrange", "DailyTask_Skip", {250, 0}, {230, 100}, true);
    tw::GameObject* undone =
        BarButton(scene, row, DailyTaskManager::kUndone, "ButtonGrey", "DailyTask_Undone", {250, 0}, {230, 100}, false);
    // Undone only shows a state, so it can't be pressed and gets no handler.
    undone->GetComponent<tw::Button>()->SetInteractable(false);
    BarButton(scene, row, DailyTaskManager::kReceive, "ButtonGreen", "Receive", {250, 0}, {230, 100}, false);
  }
}

void BuildSignInCells(tw::Scene& scene, UiManager& ui) {
  tw::GameObject* content = ui.signInDialog ? ui.signInDialog->FindChild(UiManager::kContent) : nullptr;
  if (!content) return;
  tw::GameObject* days = Element(scene, content, SignInManager::kDayContent, kMiddle, {0, 60}, {800, 640});
  for (int p = 0; p < 7; ++p) {
    const bool last = p == 6;
    const int column = p % 4;
    // Days 1 to 4 form the top row at x = -300, -100, 100 and 300; days 5 and 6 start the lower
    // row at -300 and -100. Day 7 would be at 100 but moves to 200 and is 380 wide, so it spans 10
    // to 390, exactly the width of the third and fourth columns.
    const Vector2 at = p < 4 ? Vector2{-300.0f + 200.0f * static_cast<float>(column), 160}
                             : Vector2{-300.0f + 200.0f * static_cast<float>(column) + (last ? 100.0f : 0.0f), -160};
    const Vector2 size{last ? 380.0f : 180.0f, 290};
    const std::string name = "Day_" + std::to_string(p + 1);
    tw::UiImage* cell = Picture(scene, days, name.c_str(), "Panel", at, size, true);
    tw::GameObject* c = &cell->GetGameObject();
    c->AddComponent<tw::Button>();
    TermWords(scene, c, SignInManager::kTitle, "Day1", {0, 100}, {size.x - 20, 60}, 38);
    Picture(scene, c, "Icon", "GoldCoin", {0, 5}, {last ? 130.0f : 100.0f, last ? 130.0f : 100.0f});
    Words(scene, c, SignInManager::kNum, {0, -95}, {size.x - 20, 60}, 40);
    // Cover for the whole cell, hidden at first. Neither it nor its check mark takes raycasts, so
    // presses still reach the cell's button when it is shown.
    tw::UiImage* mask = Picture(scene, c, SignInManager::kMask, "PanelDark", {}, size, true);
    mask->SetRaycastTarget(false);
    Picture(scene, &mask->GetGameObject(), "Check", "Calendar", {}, {110, 110})->SetRaycastTarget(false);
    mask->GetGameObject().SetActive(false);
  }
  // The sign-in manager does not exist yet when this handler is added, hence the lookup at press
  // time; with no manager a press does nothing.
  BarButton(scene, content, SignInManager::kDouble, "ButtonOrange", "SignIn_Double", {-190, -400}, {330, 120}, true)
      ->GetComponent<tw::Button>()
      ->OnClick()
      .Add([] {
        if (SignInManager* signIn = SignInManager::Instance()) signIn->ReceiveSignInRewardDouble();
      });
  BarButton(scene, content, SignInManager::kReceive, "ButtonGreen", "Receive", {190, -400}, {330, 120}, false)
      ->GetComponent<tw::Button>()
      ->OnClick()
      .Add([] {
        if (SignInManager* signIn = SignInManager::Instance()) signIn->ReceiveSignInReward(false);
      });
}

}  // namespace

// `managers` must not be null, unlike the dialogs and HUD icons, which may be missing.
void BuildDailyRewards(tw::Scene& scene, UiManager& ui, tw::GameObject* managers) {
  BuildTaskRows(scene, ui);
  BuildSignInCells(scene, ui);
  tw::GameObject* taskIcon = ui.ui ? ui.ui->FindChild({"TaskList", "Icon"}) : nullptr;
  tw::GameObject* calendarIcon = ui.ui ? ui.ui->FindChild({"Calendar", "Icon"}) : nullptr;
  // The dots have to exist before the managers wake, because DailyTaskManager looks its dot up
  // once, in OnAwake, and without it never shows a reminder.
  if (taskIcon) RemindDot(scene, taskIcon);
  if (calendarIcon) RemindDot(scene, calendarIcon);
  auto* tasks = managers->AddComponent<DailyTaskManager>();
  tasks->icon = taskIcon;
  // InitTaskDialogData picks from this list by fixed index: 0 clownfish, 1 purple fish, 2 apple, 3
  // the counter task. Reordering it would give rows the wrong picture.
  tasks->icons = {"Clownfish", "PurpleFish", "Apple", "GoldCoin"};
  auto* signIn = managers->AddComponent<SignInManager>();
  signIn->icon = calendarIcon;
  signIn->bgs = {"Panel", "ButtonGreen", "ButtonOrange", "ButtonGreen"};
}

}  // namespace tidewater
