#include "app/driver/probe_daily.h"

#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/daily_task_manager.h"
#include "meta/sign_in_manager.h"
#include "platform/data/json.h"

namespace tidewater::app {

void WriteDailyState(tw::JsonWriter& out) {
  if (const DailyTaskManager* tasks = DailyTaskManager::Instance(); tasks && !tasks->IsStopped()) {
    out.BeginArray("tasks");
    for (const DailyTaskItem& task : tasks->TaskData().data) {
      out.BeginArray()
          .Element(DailyTaskTypeName(task.type))
          .Element(task.progress)
          .Element(task.targetNum)
          .Element(task.isReceive)
          .End();
    }
    out.End();
  }
  if (const SignInManager* signIn = SignInManager::Instance(); signIn && !signIn->IsStopped()) {
    // What a kill right now would leave: the stored day and whether it is marked taken.
    const SignInData saved = PlayerPrefsUtils::GetRecord(Key::signInData, SignInData{});
    const bool savedTaken = saved.index >= 0 && saved.index < static_cast<int>(saved.data.size()) &&
                            saved.data[static_cast<std::size_t>(saved.index)].isReceived;
    out.BeginObject("signIn")
        .Member("day", signIn->Data().index + 1)
        .Member("claimedToday", signIn->IsTakenToday())
        .BeginObject("saved")
        .Member("day", saved.index + 1)
        .Member("taken", savedTaken)
        .End()
        .End();
  }
}

}  // namespace tidewater::app
