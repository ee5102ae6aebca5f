/*
 * Keeps the record of the daily tasks and shows it in the task dialog and on the HUD button.
 * OnAwake loads and repairs the record, then checks for a new day, which happens only there and
 * not while the game runs. Progress arrives through AddTaskProgress; a claim and a watched skip
 * video both end in ReceiveTaskForPosition, the one place that pays gold. Changes are saved as
 * they are made, and the rows are redrawn from the record by InitTaskDialogData. While `stopped`
 * is set, the public operations leave the record alone.
 */
#include "meta/daily_task_manager.h"

#include <algorithm>

#include "economy/bag_manager.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/localized_text.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/storage/json_record.h"
#include "platform/storage/storage_transaction.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/ads_manager.h"
#include "services/audio_manager.h"

namespace tidewater {

// The switch has no default; a number outside the enumeration, which a saved record could hold,
// falls through to the empty name.
const char* DailyTaskTypeName(DailyTaskType type) {
  switch (type) {
    case DailyTaskType::Task:
      return "Task";
    case DailyTaskType::CollectApple:
      return "CollectApple";
    case DailyTaskType::CollectClownfish:
      return "CollectClownfish";
    case DailyTaskType::CollectLittlePurpleFish:
      return "CollectLittlePurpleFish";
  }
  return "";
}

namespace {

// An empty text gives an empty table without an error; only text that is present and fails to
// parse is logged.
DailyTaskData DesignerTasks() {
  DailyTaskData table;
  const std::string& text = DesignerAssets::Text("DailyTaskData");
  if (!text.empty() && !tw::FromJson(text, table)) tw::Log::Error("The designer table 'DailyTaskData' does not parse");
  return table;
}

void SetActive(tw::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void ClickSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
}

}  // namespace

// `stopped` is true from construction, so calls made before this point do nothing either. In the
// prologue the method returns before loading, which leaves the saved record untouched and
// TaskData() empty.
void DailyTaskManager::OnAwake() {
  stopped = PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide);
  if (stopped) return;
  remind = icon ? icon->FindChild(kRemind) : nullptr;
  const DailyTaskData designer = DesignerTasks();
  taskData = PlayerPrefsUtils::GetRecord(Key::taskData, designer);
  // The dialog has the designer's rows; a stored list of another length (damaged, or from another
  // version of the table) cannot be shown row by row, so the day starts afresh from the table.
  if (taskData.data.size() != designer.data.size()) {
    tw::Log::Warning("The stored daily tasks have ", taskData.data.size(), " rows, not ", designer.data.size(),
                     "; they start again from the table");
    taskData = designer;
    // A stamp of 0 lies far in the past, so CheckDay below sees a new day and resets, which also
    // saves the replacement.
    taskData.refreshTime = 0;
  }
  // Keeps the target at 1 or more and the progress within 0..target. A stored target of 0 with
  // progress 5 becomes 1 and 1.
  for (DailyTaskItem& task : taskData.data) {
    task.targetNum = std::max(1, task.targetNum);
    task.progress = std::clamp(task.progress, 0, task.targetNum);
  }
  // Comes before the reminder check because it may reset the tasks, and the dot has to reflect the
  // record after that.
  CheckDay(BaseUtils::GetTimeStamp(true));
  CheckRemind();
}

// Compares day numbers, not seconds. With the last reset on day 10, a start on day 11 resets and
// another on day 10 changes nothing; a start on day 7 moves the stamp to day 7, so day 8 resets
// again.
void DailyTaskManager::CheckDay(std::int64_t now) {
  const std::int64_t today = BaseUtils::DayNumber(now);
  const std::int64_t stored = BaseUtils::DayNumber(taskData.refreshTime);
  if (today > stored) {
    tw::Log::Info("新的一天，重置任务");
    ResetTaskData(now);
    return;
  }
  if (today < stored) {
    // The clock went back past the last reset: no new day, but the stamp comes back to now, so
    // the next reset comes at the next midnight of this clock rather than after the lost days.
    tw::Log::Info("The clock is before the daily tasks' last reset; the next reset comes at the next midnight");
    taskData.refreshTime = now;
    Save();
  }
  // Hidden only once every reward is taken: a finished task whose reward waits keeps its button.
  if (AllTaken()) ShowButton(false);
}

void DailyTaskManager::Save() const { PlayerPrefsUtils::SetRecord(Key::taskData, taskData); }

// True for an empty list as well, so a table without tasks hides the button.
bool DailyTaskManager::AllTaken() const {
  return std::all_of(taskData.data.begin(), taskData.data.end(), [](const DailyTaskItem& t) { return t.isReceive; });
}

// Switches the icon's parent, which is the button itself; the picture and its reminder dot go with
// it.
void DailyTaskManager::ShowButton(bool show) {
  if (icon && icon->Parent()) icon->Parent()->SetActive(show);
}

// Clears only what the player did; types, targets and rewards stay as loaded.
void DailyTaskManager::ResetTaskData(std::int64_t time) {
  if (stopped) return;
  taskData.refreshTime = time;
  taskData.isReceiveReward = false;
  taskData.isFinish = false;
  for (DailyTaskItem& task : taskData.data) {
    task.isReceive = false;
    task.isFinish = false;
    task.progress = 0;
  }
  ShowButton(true);
  Save();
  CheckRemind();
}

// The loop goes on after counting, so two open tasks of one type each receive the full `num`. A
// finished task of that type ends the loop, and later ones then get nothing.
void DailyTaskManager::AddTaskProgress(DailyTaskType type, int num) {
  if (stopped || num <= 0) return;
  for (DailyTaskItem& task : taskData.data) {
    if (task.type != type) continue;
    if (task.isFinish) break;
    // Widened before adding, so a large `num` can't overflow int. With progress 8 of 10, adding 5
    // gives 13, which is not below 10, so progress stops at 10 and the task finishes.
    if (task.progress + static_cast<long long>(num) < task.targetNum) {
      task.progress += num;
    } else {
      task.progress = task.targetNum;
      task.isFinish = true;
      taskData.isFinish =
          std::all_of(taskData.data.begin(), taskData.data.end(), [](const DailyTaskItem& t) { return t.isFinish; });
      // Needed only on finishing, since the dot depends on the finished and taken marks and not on
      // progress.
      CheckRemind();
    }
    Save();
  }
}

void DailyTaskManager::CheckRemind() {
  if (stopped || !remind) return;
  const bool waiting = std::any_of(taskData.data.begin(), taskData.data.end(),
                                   [](const DailyTaskItem& t) { return t.isFinish && !t.isReceive; });
  remind->SetActive(waiting);
}

// Can be run any number of times: it rewrites every part it finds and rebinds the buttons. Taking
// the smaller of the child count and the task count keeps both indexes in range.
void DailyTaskManager::InitTaskDialogData() {
  if (stopped) return;
  UiManager* ui = UiManager::Instance();
  tw::GameObject* content =
      ui && ui->DailyTaskContent() ? ui->DailyTaskContent()->FindChild(UiManager::kTaskContent) : nullptr;
  if (!content) return;
  const int rows = std::min(content->ChildCount(), static_cast<int>(taskData.data.size()));
  for (int i = 0; i < rows; ++i) {
    tw::GameObject* row = content->Child(i);
    const DailyTaskItem& task = taskData.data[static_cast<std::size_t>(i)];
    const char* term = "DailyTask_FinishTask";
    // Stays -1 for a type outside the enumeration; the row then keeps its current picture and the
    // general title.
    int sprite = -1;
    switch (task.type) {
      case DailyTaskType::Task:
        sprite = 3;
        break;
      case DailyTaskType::CollectApple:
        term = "DailyTask_CollectApple";
        sprite = 2;
        break;
      case DailyTaskType::CollectClownfish:
        term = "DailyTask_CollectFish";
        sprite = 0;
        break;
      case DailyTaskType::CollectLittlePurpleFish:
        term = "DailyTask_CollectEgg";
        sprite = 1;
        break;
    }
    if (tw::GameObject* image = row->FindChild({kIconBg, kIcon})) {
      if (auto* picture = image->GetComponent<tw::UiImage>();
          picture && sprite >= 0 && sprite < static_cast<int>(icons.size())) {
        picture->SetSprite(icons[static_cast<std::size_t>(sprite)]);
      }
    }
    if (tw::GameObject* title = row->FindChild(kTitle)) {
      if (auto* text = title->GetComponent<LocalizedText>())
        text->SetTerm(term, {{"0", std::to_string(task.targetNum)}});
    }
    if (tw::GameObject* progress = row->FindChild(kProgress)) {
      if (auto* text = progress->GetComponent<tw::UiText>()) {
        // The colour is passed for the progress figure alone; the slash and the target keep the
        // label's own colour.
        text->SetText(
            BaseUtils::DeviceDescribe(std::to_string(task.progress), task.isFinish ? kFinishedColor : kOpenColor) +
            "/" + std::to_string(task.targetNum));
      }
    }
    if (tw::GameObject* reward = row->FindChild({kReward, kText})) {
      if (auto* text = reward->GetComponent<tw::UiText>()) text->SetText("x" + std::to_string(task.rewardNum));
    }
    tw::GameObject* skip = row->FindChild(kSkip);
    tw::GameObject* undone = row->FindChild(kUndone);
    tw::GameObject* receive = row->FindChild(kReceive);
    // Exactly one of the three buttons ends up visible. An unfinished collecting row offers Skip
    // and an unfinished counter row shows Undone; once finished, both show Receive.
    if (i < kCounterRow) {
      SetActive(undone, false);
      SetActive(skip, !task.isFinish);
    } else {
      SetActive(skip, false);
      SetActive(undone, !task.isFinish);
    }
    SetActive(receive, task.isFinish);
    if (receive) {
      if (tw::GameObject* label = receive->FindChild(kText)) {
        if (auto* text = label->GetComponent<LocalizedText>()) text->SetTerm(task.isReceive ? "Received" : "Receive");
      }
      if (auto* button = receive->GetComponent<tw::Button>()) {
        // After the claim the button remains visible with the label "Received", but no longer
        // takes presses.
        button->SetInteractable(!task.isReceive);
        // The rows are refilled after each claim too, so old handlers must go first or they would
        // pile up.
        button->OnClick().Clear();
        button->OnClick().Add([i] {
          if (DailyTaskManager* tasks = DailyTaskManager::Instance()) tasks->ReceiveTaskForPosition(i);
        });
      }
    }
    if (auto* button = skip ? skip->GetComponent<tw::Button>() : nullptr) {
      button->OnClick().Clear();
      button->OnClick().Add([i] {
        if (DailyTaskManager* tasks = DailyTaskManager::Instance()) tasks->SkipTaskForPosition(i);
      });
    }
  }
}

// Does not require the task to be finished, because a skip pays through here and completes the
// task on the way. The taken mark is what prevents a second payment.
void DailyTaskManager::ReceiveTaskForPosition(int i) {
  if (stopped || i < 0 || i >= static_cast<int>(taskData.data.size())) return;
  DailyTaskItem& task = taskData.data[static_cast<std::size_t>(i)];
  if (task.isReceive) return;
  ClickSound();
  const int reward = task.rewardNum;
  {
    // The taken mark and the gold are one step: a kill now leaves either both or neither.
    tw::StorageTransaction step;
    // Set before AddTaskProgress runs, so that its check for all tasks finished already counts
    // this one.
    task.isFinish = true;
    task.isReceive = true;
    task.progress = task.targetNum;
    // Taking a collecting reward advances the counter task; taking the counter's own reward does
    // not. The save inside this call falls within the same storage step.
    if (i < kCounterRow) AddTaskProgress(DailyTaskType::Task, 1);
    // Worked out again here because AddTaskProgress does so only when it finishes a task, and a
    // skip may have completed the last open one.
    taskData.isFinish =
        std::all_of(taskData.data.begin(), taskData.data.end(), [](const DailyTaskItem& t) { return t.isFinish; });
    Save();
    if (BagManager* bag = BagManager::Instance()) {
      bag->AddGoldCoinNum(reward, false);
      // Must stay inside the block: saved after `step` ends, the gold would no longer be written
      // together with the taken mark.
      bag->SaveAll();
    }
  }
  if (UiManager* ui = UiManager::Instance()) ui->PlayFlyGoldPaid(reward);
  if (AllTaken()) ShowButton(false);
  // Redraws all rows, not just this one, since the claim may also have moved the counter row.
  InitTaskDialogData();
  CheckRemind();
}

// The counter row is refused here as well as having its Skip button hidden. Without an ads manager
// nothing is paid.
void DailyTaskManager::SkipTaskForPosition(int i) {
  if (stopped || i < 0 || i >= static_cast<int>(taskData.data.size()) || i >= kCounterRow) return;
  ClickSound();
  // Read only by LookAdsGetTaskRewardCallback; the video's own handler uses its captured `i`.
  lookAdsPosition = i;
  if (AdsManager* ads = AdsManager::Instance()) {
    // The row is bound now: a second skip asked for before this video closes pays its own row.
    ads->ShowRewardedAd([i] {
      if (DailyTaskManager* tasks = DailyTaskManager::Instance()) tasks->ReceiveTaskForPosition(i);
    });
  }
}

// Before any skip the position is -1, which the range check in ReceiveTaskForPosition turns away.
// Once the row is paid, a repeated call stops at its taken mark.
void DailyTaskManager::LookAdsGetTaskRewardCallback() { ReceiveTaskForPosition(lookAdsPosition); }

}  // namespace tidewater
