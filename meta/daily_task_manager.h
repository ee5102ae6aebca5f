#pragma once
// The daily tasks: collect apples, clownfish and purple fish, and take three rewards. Counts
// progress as goods land in the bag, pays each task's gold when its reward is taken (or its video
// is watched), fills the task dialog's rows and drives the HUD button's reminder dot. The list
// resets at the first start of the island on a later UTC+8 day than the last reset.
//
// A reward's taken mark and its gold are written in one storage step; the coins that fly to the
// gold counter afterwards only show it. In the prologue (the "IsGuide" flag) the manager stops:
// every operation then does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "meta/daily_task_data.h"

namespace tw {
class GameObject;
}  // namespace tw

namespace tidewater {

class DailyTaskManager : public Singleton<DailyTaskManager> {
 public:
  /// The rows from this one on are the counter task: no video skip, and taking it hides the
  /// HUD button once every reward has been taken.
  static constexpr int kCounterRow = 3;
  // The children of each row the dialog builder makes and the manager fills, by name.
  static constexpr const char* kIconBg = "IconBg";
  static constexpr const char* kIcon = "Icon";
  static constexpr const char* kTitle = "Title";
  static constexpr const char* kProgress = "Progress";
  static constexpr const char* kReward = "Reward";
  static constexpr const char* kText = "Text";
  static constexpr const char* kSkip = "Skip";
  static constexpr const char* kUndone = "Undone";
  static constexpr const char* kReceive = "Receive";
  static constexpr const char* kRemind = "Remind";  // under icon: the reminder dot
  static constexpr const char* kFinishedColor = "#8D5B20";
  static constexpr const char* kOpenColor = "#F35758";

  // Scene references, set by the builder before the scene starts; any may be missing.
  tw::GameObject* icon = nullptr;  // the HUD button's picture; its parent is the button
  std::vector<std::string> icons;  // row sprites: clownfish, purple fish, apple, counter

  const DailyTaskData& TaskData() const { return taskData; }
  /// Whether the manager stopped at creation (the prologue).
  bool IsStopped() const { return stopped; }

  /// Goods of `type` landed in the bag: the first unfinished tasks of that type grow by `num`
  /// (never past their target); a task already finished ends the count. Saved at once.
  void AddTaskProgress(DailyTaskType type, int num);
  /// Fills the dialog's rows from the record. The task dialog calls it before it opens.
  void InitTaskDialogData();
  /// A new day: every task open again at 0, `refreshTime` = `time`, the HUD button shown, saved.
  void ResetTaskData(std::int64_t time);
  /// Row `i`'s "Receive": marks the task taken and credits its gold in one storage step, then
  /// lets the coins fly. A row already taken, or out of range, is left alone.
  void ReceiveTaskForPosition(int i);
  /// Row `i`'s "Skip": a rewarded video, which completes the task and pays it when earned.
  void SkipTaskForPosition(int i);
  /// The skip's reward: takes the row the last skip asked for.
  void LookAdsGetTaskRewardCallback();
  /// The dot shows exactly when some task is finished and its reward not taken.
  void CheckRemind();

 protected:
  void OnAwake() override;

 private:
  void Save() const;
  /// The start of a day's check: resets on a later day, lowers a stamp in the future to now.
  void CheckDay(std::int64_t now);
  void ShowButton(bool show);
  bool AllTaken() const;

  DailyTaskData taskData;
  tw::GameObject* remind = nullptr;
  int lookAdsPosition = -1;
  bool stopped = true;
};

}  // namespace tidewater
