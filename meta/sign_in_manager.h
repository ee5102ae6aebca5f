#pragma once
// The seven-day sign-in: one gold reward a UTC+8 day, doubled by a rewarded video. The cycle
// moves on one day for each later day after a claim (missed days do not break it) and starts
// again at day 1 after day 7. Fills the sign-in dialog's day cells, opens the dialog by itself at
// start when a reward waits, and drives the HUD button's reminder dot.
//
// The day is read as a day number, so a clock set back never opens a new day: a stored claim in
// the future is brought back to now, and the next day comes at the next midnight of the clock.
// The taken mark and the gold are written in one storage step; the coins only show it. In the
// prologue (the "IsGuide" flag) the manager stops and every operation does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "meta/sign_in_data.h"
#include "platform/core/routine.h"

namespace tw {
class GameObject;
}  // namespace tw

namespace tidewater {

class SignInManager : public Singleton<SignInManager> {
 public:
  static constexpr int StartupPriority = -80;
  // The children of the dialog and of each day cell, by name.
  static constexpr const char* kDayContent = "Content";  // under the dialog's "Content"
  static constexpr const char* kDouble = "Double";
  static constexpr const char* kReceive = "Receive";
  static constexpr const char* kMask = "Mask";
  static constexpr const char* kTitle = "Title";
  static constexpr const char* kNum = "Num";
  static constexpr const char* kRemind = "Remind";  // under icon: the reminder dot
  /// Seconds after the scene starts at which the dialog opens by itself when a reward waits.
  static constexpr float kCheckDelay = 0.5f;

  // Scene references, set by the builder before the scene starts; any may be missing.
  tw::GameObject* icon = nullptr;  // the HUD button's picture; its parent is the button
  /// Cell backgrounds: ordinary day, ordinary taken or current, day 7, day 7 taken or current.
  std::vector<std::string> bgs;

  const SignInData& Data() const { return signInData; }
  bool IsStopped() const { return stopped; }
  /// Whether today's reward (the current day's) has been taken.
  bool IsTakenToday() const;

  /// Moves the day on if due, then hides the HUD button (taken today) or opens the dialog.
  void CheckSignIn();
  /// Moves the day on if due and fills the cells; the sign-in dialog calls it before it opens.
  void InitSignInData();
  void InitCheckSignIn();
  /// The dot shows exactly when the current day's reward is not taken.
  void CheckRemind();
  /// Takes today's reward (twice the gold with `isDouble`): marked and credited in one storage
  /// step, then the dialog closes and the coins fly. Nothing when already taken.
  void ReceiveSignInReward(bool isDouble);
  /// "Double": a rewarded video, which takes the doubled reward when earned.
  void ReceiveSignInRewardDouble();
  /// Day 1 current, nothing taken, no claim stamp; saved.
  void ResetSignInData();

 protected:
  void OnAwake() override;
  void Start() override;

 private:
  void Save() const;
  /// Returns whether the record changed.
  bool AdvanceDay(std::int64_t now);
  void FillCells();
  void ShowButton(bool show);
  tw::Routine DelayedCheck();
  tw::Routine PayAfterClose(int gold);

  SignInData signInData;
  tw::GameObject* remind = nullptr;
  bool stopped = true;
};

}  // namespace tidewater
