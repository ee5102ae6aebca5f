/*
 * Runs a cycle of daily gold rewards kept in one stored record. OnAwake loads and repairs the
 * record before Start looks at it. AdvanceDay compares the calendar day of the clock with that of
 * the last claim and moves the cycle on, and its callers save when it reports a change. Claims end
 * in ReceiveSignInReward, straight from a button or after a rewarded ad, and the cells, the
 * reminder and the icon are then redrawn from the record. While `stopped` is set the entry points
 * do nothing.
 */
#include "meta/sign_in_manager.h"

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
namespace {

// An empty text is not reported here; it gives a table without days, which OnAwake deals with.
SignInData DesignerSignIn() {
  SignInData table;
  const std::string& text = DesignerAssets::Text("SignInData");
  if (!text.empty() && !tw::FromJson(text, table)) tw::Log::Error("The designer table 'SignInData' does not parse");
  return table;
}

void ClickSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
}

// Null while the interface manager or the dialog does not exist; FillCells then has nothing to
// draw.
tw::GameObject* DialogContent() {
  UiManager* ui = UiManager::Instance();
  return ui && ui->SignInDialog() ? ui->SignInDialog()->FindChild(UiManager::kContent) : nullptr;
}

}  // namespace

void SignInManager::OnAwake() {
  stopped = PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide);
  // Nothing is loaded during the guide, so the other entry points test `stopped` before they use
  // the record.
  if (stopped) return;
  remind = icon ? icon->FindChild(kRemind) : nullptr;
  const SignInData designer = DesignerSignIn();
  signInData = PlayerPrefsUtils::GetRecord(Key::signInData, designer);
  if (signInData.data.empty()) {
    tw::Log::Warning("The stored sign-in has no days; it starts again from the table");
    signInData = designer;
  }
  // Reached when the table has no days either. Past this point the list is not empty, which the
  // indexing by the current day relies on.
  if (signInData.data.empty()) {
    tw::Log::Error("The sign-in table has no days; the sign-in is off");
    stopped = true;
    return;
  }
  const int last = static_cast<int>(signInData.data.size()) - 1;
  if (signInData.index < 0 || signInData.index > last) {
    tw::Log::Warning("The stored sign-in day ", signInData.index, " is outside the cycle; it reads as ",
                     std::clamp(signInData.index, 0, last));
    // With seven days a stored 9 becomes 6 and a stored -1 becomes 0.
    signInData.index = std::clamp(signInData.index, 0, last);
  }
  // Brought up to date at once, so a claim stamped in the future (a clock set back) comes back
  // to now even when the dialog is not opened this start.
  if (AdvanceDay(BaseUtils::GetTimeStamp(true))) Save();
}

void SignInManager::Start() {
  if (stopped) return;
  CheckRemind();
  // In the first game the reminder is set, but the dialog does not open by itself.
  if (Config::IsFirstLanding || PlayerPrefsUtils::GetBool(Key::firstGame, true)) return;
  StartRoutine(DelayedCheck(), "CheckSignIn");
}

tw::Routine SignInManager::DelayedCheck() {
  co_await tw::Wait(kCheckDelay);
  CheckSignIn();
}

void SignInManager::Save() const { PlayerPrefsUtils::SetRecord(Key::signInData, signInData); }

// Reads the mark of the current day and not the clock, so it answers for today only after
// AdvanceDay has run.
bool SignInManager::IsTakenToday() const {
  if (signInData.data.empty()) return false;
  return signInData.data[static_cast<std::size_t>(signInData.index)].isReceived;
}

// Returns true when the record changed and must be saved. It moves one day at most, however long
// the player was away: a claim on day 100 and a return on day 105 take the index from 2 to 3. A
// second call then returns false, as the new day is not taken yet.
bool SignInManager::AdvanceDay(std::int64_t now) {
  const std::int64_t today = BaseUtils::DayNumber(now);
  const std::int64_t claimed = BaseUtils::DayNumber(signInData.signInTime);
  if (today < claimed) {
    // The clock went back past the last claim: no new day, and the claim comes back to now so
    // the next day opens at the next midnight of this clock.
    tw::Log::Info("The clock is before the last sign-in claim; the next day comes at the next midnight");
    signInData.signInTime = now;
    return true;
  }
  // An unclaimed day waits for the player, so missed days are not skipped.
  if (today == claimed || !IsTakenToday()) return false;
  const int last = static_cast<int>(signInData.data.size()) - 1;
  if (signInData.index < last) {
    ++signInData.index;
  } else {
    signInData.index = 0;
    // The cycle wraps from the last day to the first. With the old marks left in place, the first
    // day would read as taken and could not be claimed.
    for (SignInDetailsData& day : signInData.data) day.isReceived = false;
  }
  return true;
}

void SignInManager::InitSignInData() {
  if (stopped) return;
  // The day is brought up to date before drawing, so the cells do not show yesterday's state after
  // midnight.
  if (AdvanceDay(BaseUtils::GetTimeStamp(true))) Save();
  FillCells();
}

void SignInManager::FillCells() {
  tw::GameObject* content = DialogContent();
  if (!content) return;
  tw::GameObject* days = content->FindChild(kDayContent);
  // The shorter of the two lists decides: extra cells stay as they are and extra days are not
  // shown.
  const int count = days ? std::min(days->ChildCount(), static_cast<int>(signInData.data.size())) : 0;
  for (int p = 0; p < count; ++p) {
    tw::GameObject* cell = days->Child(p);
    const SignInDetailsData& day = signInData.data[static_cast<std::size_t>(p)];
    const bool current = p == signInData.index;
    if (tw::GameObject* mask = cell->FindChild(kMask)) mask->SetActive(day.isReceived);
    if (auto* button = cell->GetComponent<tw::Button>()) {
      button->SetInteractable(current && !day.isReceived);
      // The cells are filled again after each claim, so without this the handlers would pile up
      // and one press would run several.
      button->OnClick().Clear();
      button->OnClick().Add([] {
        if (SignInManager* signIn = SignInManager::Instance()) signIn->ReceiveSignInReward(false);
      });
    }
    const bool lit = day.isReceived || current;
    // The last cell has its own pair of sprites, 2 plain and 3 lit; the others use 0 and 1. With
    // seven cells, a taken seventh day gets 3 and a day still ahead in the middle gets 0. An index
    // beyond `bgs` leaves the sprite alone.
    const std::size_t bg = p == count - 1 ? (lit ? 3 : 2) : (lit ? 1 : 0);
    if (auto* image = cell->GetComponent<tw::UiImage>(); image && bg < bgs.size()) image->SetSprite(bgs[bg]);
    if (tw::GameObject* title = cell->FindChild(kTitle)) {
      if (auto* text = title->GetComponent<LocalizedText>()) text->SetTerm("Day" + std::to_string(p + 1));
    }
    if (tw::GameObject* num = cell->FindChild(kNum)) {
      if (auto* text = num->GetComponent<tw::UiText>()) text->SetText("+" + std::to_string(day.num));
    }
  }
  const bool open = !IsTakenToday();
  if (tw::GameObject* button = content->FindChild(kDouble)) button->SetActive(open);
  if (tw::GameObject* button = content->FindChild(kReceive)) button->SetActive(open);
}

void SignInManager::CheckSignIn() {
  if (stopped) return;
  if (AdvanceDay(BaseUtils::GetTimeStamp(true))) Save();
  // Nothing is left to claim today, so the icon goes instead of the dialog opening.
  if (IsTakenToday()) {
    ShowButton(false);
    return;
  }
  if (UiManager* ui = UiManager::Instance()) ui->ShowSignInDialog();
}

void SignInManager::InitCheckSignIn() {
  // Runs first because it may open a new day, and the reminder must read the new day's mark.
  CheckSignIn();
  CheckRemind();
}

void SignInManager::CheckRemind() {
  if (stopped || !remind) return;
  remind->SetActive(!IsTakenToday());
}

void SignInManager::ShowButton(bool show) {
  // Switches the icon's parent, so anything else under that parent goes with it.
  if (icon && icon->Parent()) icon->Parent()->SetActive(show);
}

void SignInManager::ReceiveSignInReward(bool isDouble) {
  if (stopped) return;
  ClickSound();
  // Tested here as well as before the ad, since the day may have been claimed while the ad ran.
  if (IsTakenToday()) return;
  SignInDetailsData& day = signInData.data[static_cast<std::size_t>(signInData.index)];
  // Doubled in 64 bits and then capped: 1,500,000,000 doubled is 3,000,000,000, which an int
  // cannot hold, and it pays 1,000,000,000.
  const long long paid = static_cast<long long>(day.num) * (isDouble ? 2 : 1);
  const int gold = static_cast<int>(std::min<long long>(paid, 1'000'000'000));
  {
    // The taken mark and the gold are one step: a kill now leaves either both or neither.
    tw::StorageTransaction step;
    day.isReceived = true;
    // This stamp is what AdvanceDay measures the next day from.
    signInData.signInTime = BaseUtils::GetTimeStamp(true);
    Save();
    if (BagManager* bag = BagManager::Instance()) {
      bag->AddGoldCoinNum(gold, false);
      bag->SaveAll();
    }
  }
  FillCells();
  if (UiManager* ui = UiManager::Instance()) ui->HideSignInDialog();
  // The gold is already in the bag, so this routine only has to show it.
  StartRoutine(PayAfterClose(gold), "PayAfterClose");
  CheckRemind();
  ShowButton(false);
}

tw::Routine SignInManager::PayAfterClose(int gold) {
  // The coins start as the dialog finishes closing.
  co_await tw::Wait(UiManager::dialogShowTime);
  if (UiManager* ui = UiManager::Instance()) ui->PlayFlyGoldPaid(gold);
}

void SignInManager::ReceiveSignInRewardDouble() {
  if (stopped) return;
  ClickSound();
  // Checked before the ad, so that nobody watches one for a day already claimed.
  if (IsTakenToday()) return;
  if (AdsManager* ads = AdsManager::Instance()) {
    // Nothing is paid until the ad calls back. The manager is looked up again then, as it may be
    // gone by that time.
    ads->ShowRewardedAd([] {
      if (SignInManager* signIn = SignInManager::Instance()) signIn->ReceiveSignInReward(true);
    });
  }
}

// Starts the cycle again with the same gold amounts. The first day is open at once, and AdvanceDay
// leaves the index at 0 until that day is claimed.
void SignInManager::ResetSignInData() {
  if (stopped) return;
  signInData.index = 0;
  signInData.signInTime = 0;
  for (SignInDetailsData& day : signInData.data) day.isReceived = false;
  Save();
  ShowButton(true);
  CheckRemind();
}

}  // namespace tidewater
