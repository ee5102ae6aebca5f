// The bot's daily rewards: it claims the day's sign-in and takes every task reward that waits,
// opening each dialog, tapping its button and closing it again as a person would.

#include "app/driver/autoplay.h"
#include "meta/daily_task_manager.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

constexpr int kFrames = 60;

bool Open(const tw::GameObject* dialog) {
  const tw::GameObject* content = dialog ? dialog->FindChild(UiManager::kContent) : nullptr;
  return content && content->GetTransform().LocalScale().x > 0.5f;
}

bool Press(tw::GameObject* object) {
  auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<tw::Button>() : nullptr;
  if (!button || !button->IsInteractableInHierarchy()) return false;
  button->Click();
  return true;
}

}  // namespace

bool AutoplayBot::TendDailyRewards() {
  UiManager* ui = UiManager::Instance();
  if (!ui) return false;
  SignInManager* signIn = SignInManager::Instance();
  DailyTaskManager* tasks = DailyTaskManager::Instance();
  const bool signInWaits = signIn && !signIn->IsStopped() && !signIn->IsTakenToday();
  int taskRow = -1;
  if (tasks && !tasks->IsStopped()) {
    const auto& rows = tasks->TaskData().data;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].isFinish && !rows[i].isReceive) {
        taskRow = static_cast<int>(i);
        break;
      }
    }
  }
  const bool signInOpen = Open(ui->SignInDialog());
  const bool tasksOpen = Open(ui->dailyTaskDialog);
  if (!signInWaits && taskRow < 0 && !signInOpen && !tasksOpen) {
    dailyFrames_ = 0;
    return false;
  }
  // Only between errands, or when a dialog already holds the avatar.
  if (!signInOpen && !tasksOpen && task_ != Task::None && task_ != Task::Wait) return false;
  walker_.Stop();
  // Half a second to read each dialog before the finger goes down.
  if (++dailyFrames_ < kFrames / 2) return true;
  dailyFrames_ = 0;
  if (signInOpen) {
    if (!signInWaits || !Press(ui->SignInDialog()->FindChild({UiManager::kContent, SignInManager::kReceive}))) {
      ui->HideSignInDialog();
    } else {
      ++tally_.signIns;
    }
    return true;
  }
  if (tasksOpen) {
    tw::GameObject* rows = ui->DailyTaskContent()->FindChild(UiManager::kTaskContent);
    tw::GameObject* row = rows && taskRow >= 0 && taskRow < rows->ChildCount() ? rows->Child(taskRow) : nullptr;
    if (row && Press(row->FindChild(DailyTaskManager::kReceive))) {
      ++tally_.taskRewards;
    } else {
      ui->HideDailyTaskDialog();
    }
    return true;
  }
  if (signInWaits) {
    ui->ShowSignInDialog();
  } else {
    ui->ShowDailyTaskDialog();
  }
  return true;
}

}  // namespace tidewater::app
