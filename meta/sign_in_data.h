#pragma once
// The seven-day sign-in record: the current day of the cycle, the stamp of the last claim and
// the days with their gold. Saved whole as JSON under "SignInData"; the designer table
// "SignInData" is the default.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/record.h"

namespace tidewater {

/// What a day pays; gold whatever it holds.
enum class SignInRewardType { Gold = 0 };

struct SignInDetailsData {
  std::string dayMessage;  // designer text; nothing reads it
  SignInRewardType type = SignInRewardType::Gold;
  int num = 0;  // gold for the day
  bool isReceived = false;
  TW_RECORD_FIELDS(dayMessage, type, num, isReceived)
};

struct SignInData {
  int index = 0;                // the current day of the cycle, 0-based
  std::int64_t signInTime = 0;  // Unix seconds of the last claim; 0 after a reset
  std::vector<SignInDetailsData> data;
  TW_RECORD_FIELDS(index, signInTime, data)
};

}  // namespace tidewater
