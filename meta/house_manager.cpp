/*
 * Takes a found piece of furniture through its stages: it is counted and saved in the house
 * record, its reveal is queued, and the confirmation checks whether the count has earned a higher
 * house level. ShowNextReveal opens nothing while a reveal is showing or an upgrade is running,
 * and the end of either calls it again, which keeps the queue moving until it is empty. The record
 * has to be loaded in OnAwake before Start walks it to fill the book.
 */
#include "meta/house_manager.h"

#include <string>

#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/house_controller.h"
#include "meta/ui_manager.h"
#include "platform/log/log.h"
#include "platform/storage/storage_transaction.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/data_manager.h"
#include "world/player.h"

namespace tidewater {

void HouseManager::OnAwake() {
  houseData = RepairHouseRecord(PlayerPrefsUtils::GetRecord(Key::houseFurnitureData, houseOS), houseOS);
  RefreshProgress();
  ShowRemind(houseData.isShowRemind);
}

void HouseManager::Start() { StartRoutine(FillBook(), "FillBook"); }

tw::Routine HouseManager::FillBook() {
  std::size_t next = 0;
  for (const FurnitureData& entry : houseData.furnitureData) {
    if (next >= bookItems.size()) break;
    if (next > 0) co_await tw::Wait(kBookStep);
    // An empty slot still uses up its index, so the entries after it keep their places.
    if (IllustrationItemView* item = bookItems[next++]) item->Init(entry.type);
  }
}

void HouseManager::Save() const { PlayerPrefsUtils::SetRecord(Key::houseFurnitureData, houseData); }

void HouseManager::RefreshProgress() {
  const int total = static_cast<int>(houseData.furnitureData.size());
  if (progressText) progressText->SetText(std::to_string(houseData.furnitureNum) + "/" + std::to_string(total));
  if (progressImage) {
    // The casts avoid integer division: 3 of 20 fills 0.15, where integers would give 0.
    progressImage->SetFillAmount(total > 0 ? static_cast<float>(houseData.furnitureNum) / static_cast<float>(total)
                                           : 0.0f);
  }
}

void HouseManager::ShowRemind(bool show) {
  if (remind) remind->SetActive(show);
}

void HouseManager::GetFurniture(FurnitureType t) {
  FurnitureData* entry = houseData.GetFurnitureData(t);
  if (!entry) {
    tw::Log::Warning("HouseManager: no piece ", static_cast<int>(t), " in the house record");
    return;
  }
  if (entry->isHave) return;  // a second box of a piece already owned
  {
    // The scope ends the transaction before the views and listeners below run, so they see a
    // record that is already complete.
    tw::StorageTransaction found;
    houseData.isShowRemind = true;
    ++houseData.furnitureNum;
    entry->isHave = true;
    entry->isShow = false;
    entry->isNew = true;
    Save();
  }
  RefreshProgress();
  ShowRemind(true);
  if (NotificationManager* hub = NotificationManager::Instance()) hub->refreshIllustrationItemAction.Raise(t);
  // The count is kept with the piece because more may be found before the confirm: with two
  // waiting, furnitureNum is 2, yet the first still carries 1 and starts its conversation.
  reveals.push_back({t, houseData.furnitureNum});
  ShowNextReveal();
}

void HouseManager::ShowNextReveal() {
  if (revealShowing || upgrading || reveals.empty()) return;
  revealShowing = true;
  if (UiManager* ui = UiManager::Instance()) {
    ui->ShowFurnitureUnlockDialog(reveals.front().type);
  } else {
    FurnitureRevealConfirmed();
  }
}

void HouseManager::FurnitureRevealConfirmed() {
  if (!revealShowing || reveals.empty()) {
    CheckHouseUpgrade();
    return;
  }
  const Reveal shown = reveals.front();
  reveals.pop_front();
  revealShowing = false;
  // Must come before ShowNextReveal: if an upgrade starts here, the next reveal is held back until
  // Upgrade ends.
  CheckHouseUpgrade();
  if (shown.count == 1) Conversation(unlockFurnitureDialogue, &GuideManager::unlockFurnitureDialogue);
  ShowNextReveal();
}

void HouseManager::CheckHouseUpgrade() {
  if (upgrading) return;
  if (houseData.houseLevel >= HouseLevelFor(houseData.furnitureNum) || houseData.houseLevel >= kHouseLooks - 1) {
    return;
  }
  upgrading = true;
  // One level at a time, saved before the routine waits, so the record holds the new level even if
  // the camera moment never finishes.
  ++houseData.houseLevel;
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowHouseUpgradeCamera(true);
  Save();
  if (Player* player = Player::Instance()) player->SetMovementLock(kUpgradeLock, true);
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(false, kUpgradeLock);
  StartRoutine(Upgrade(), "Upgrade");
}

tw::Routine HouseManager::Upgrade() {
  co_await tw::Wait(kUpgradeDelay);
  if (NotificationManager* hub = NotificationManager::Instance()) hub->houseUpgradeAction.Raise();
  co_await tw::Wait(kUpgradeHold);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowHouseUpgradeCamera(false);
  if (Player* player = Player::Instance()) player->SetMovementLock(kUpgradeLock, false);
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(true, kUpgradeLock);
  // Cleared before the calls below, since CheckHouseUpgrade and ShowNextReveal both return at once
  // while it is set.
  upgrading = false;
  if (houseData.houseLevel == 1) Conversation(firstUpgradeHouseDialogue, &GuideManager::firstUpgradeHouseDialogue);
  if (houseData.houseLevel == 2) Conversation(secondUpgradeHouseDialogue, &GuideManager::secondUpgradeHouseDialogue);
  // Pieces found during the moment may have earned the next level already.
  CheckHouseUpgrade();
  ShowNextReveal();
}

void HouseManager::ShowFurnitureFirst() {
  bool changed = false;
  NotificationManager* hub = NotificationManager::Instance();
  for (FurnitureData& entry : houseData.furnitureData) {
    if (!entry.isHave || entry.isShow) continue;
    if (hub) hub->showFurnitureAction.Raise(entry.type);
    entry.isShow = true;
    changed = true;
  }
  if (changed) Save();
}

void HouseManager::CancelRemind() {
  houseData.isShowRemind = false;
  Save();
  ShowRemind(false);
}

void HouseManager::CancelIllustrationRemind() {
  bool changed = false;
  NotificationManager* hub = NotificationManager::Instance();
  for (FurnitureData& entry : houseData.furnitureData) {
    if (!entry.isHave || !entry.isNew) continue;
    entry.isNew = false;
    changed = true;
    if (hub) hub->refreshIllustrationItemAction.Raise(entry.type);
  }
  if (changed) Save();
}

void HouseManager::ShowEnterHouseDialogue() {
  DataManager* data = DataManager::Instance();
  if (!data || !data->LoadIsFirstEnterHouse()) return;
  // Written before the conversation, so the first visit is spent even when there are no lines to
  // show.
  data->SaveIsFirstEnterHouse(false);
  Conversation(enterHouseDialogue, &GuideManager::enterHouseDialogue);
}

void HouseManager::Conversation(const std::vector<DialogueData>& own,
                                std::vector<DialogueData> GuideManager::*tutorial) {
  GuideManager* guide = GuideManager::Instance();
  if (!guide) return;
  // The house's own lines when it was given some, else the tutorial's of the same moment.
  const std::vector<DialogueData>& dialogue = own.empty() ? guide->*tutorial : own;
  if (!dialogue.empty()) guide->ShowDialoguePanel(dialogue);
}

}  // namespace tidewater
