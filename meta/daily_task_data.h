#pragma once
// The daily-task record: four tasks (three collecting tasks and the counter of rewards taken),
// the stamp of the day's reset and the all-finished flag. Saved whole as JSON under "TaskData";
// the designer table "DailyTaskData" is the default.

#include <cstdint>
#include <vector>

#include "platform/storage/record.h"

namespace tidewater {

/// What a task counts. Saved as its number.
enum class DailyTaskType {
  Task = 0,                     // +1 for each other task's reward taken
  CollectApple = 1,             // apples entering the bag
  CollectClownfish = 2,         // clownfish entering the bag
  CollectLittlePurpleFish = 3,  // purple fish entering the bag
};

/// "Task", "CollectApple", ...; empty for a value outside the enumeration.
const char* DailyTaskTypeName(DailyTaskType type);

struct DailyTaskItem {
  DailyTaskType type = DailyTaskType::Task;
  int progress = 0;
  int targetNum = 1;
  int rewardNum = 0;
  bool isReceive = false;  // reward taken
  bool isFinish = false;   // target reached, or skipped
  TW_RECORD_FIELDS(type, progress, targetNum, rewardNum, isReceive, isFinish)
};

struct DailyTaskData {
  std::int64_t refreshTime = 0;  // Unix seconds of the last reset
  int rewardGoldNum = 0;         // carried along; nothing reads it
  std::vector<DailyTaskItem> data;
  bool isReceiveReward = false;  // cleared on reset; nothing sets it
  bool isFinish = false;         // every task is finished
  TW_RECORD_FIELDS(refreshTime, rewardGoldNum, data, isReceiveReward, isFinish)
};

}  // namespace tidewater
