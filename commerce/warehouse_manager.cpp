#include "commerce/warehouse_manager.h"

#include <algorithm>
#include <string>

#include "commerce/warehouse_controller.h"
#include "foundation/base_utils.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/storage/storage_transaction.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

void WarehouseManager::RegisterWarehouse(WarehouseController* wc) {
  if (!wc || std::find(warehouseList.begin(), warehouseList.end(), wc) != warehouseList.end()) return;
  warehouseList.push_back(wc);
}

void WarehouseManager::NotifyAllWarehouseCanvasStatesChange(bool s) {
  for (WarehouseController* wc : warehouseList) wc->SetIsShowCanvas(s);
}

void WarehouseManager::NotifyWarehousePoolUnlock(int id) {
  tw::Log::Info("收到通知，渔池id=", id, "解锁");
  for (WarehouseController* wc : warehouseList) wc->PoolUnlockNotify(id);
}

void WarehouseManager::NotifyWarehouseDroneAudioStateChange() {
  for (WarehouseController* wc : warehouseList) wc->DroneAudioStateChange();
}

void WarehouseManager::StampLastGameTime() {
  const std::int64_t now = BaseUtils::GetTimeStamp(true);
  const std::int64_t paid = PlayerPrefsUtils::GetLong(kPaidUntilKey, 0);
  tw::StorageTransaction step;
  PlayerPrefsUtils::SetLong(Key::lastGameTime, now);
  // Played time is produced by the drones themselves, so it counts as paid too; a clock set back
  // leaves the mark where it was, and the same stretch is not paid again when it comes forward.
  if (now > paid) PlayerPrefsUtils::SetLong(kPaidUntilKey, now);
}

void WarehouseManager::GrantOffline() {
  const std::int64_t now = BaseUtils::GetTimeStamp(true);
  std::int64_t last = PlayerPrefsUtils::GetLong(Key::lastGameTime, 0);
  const std::int64_t paid = PlayerPrefsUtils::GetLong(kPaidUntilKey, 0);
  if (last > now) {
    tw::Log::Info("WarehouseManager: the last play (", last, ") lies after the clock (", now, "); taken as now");
    last = now;
  }
  awaySeconds = WarehouseMath::OfflineSeconds(last, paid, now);
  // One step: the grant of every warehouse and the marks that say it was paid. A kill before it
  // loses the grant; a kill after it keeps both, so a quick restart finds nothing more to pay.
  tw::StorageTransaction step;
  awayProduction = 0;
  for (WarehouseController* wc : warehouseList) {
    awayProduction += wc->Load(awaySeconds);
    wc->SaveRecord();
  }
  StampLastGameTime();
}

void WarehouseManager::OnAwake() {
  GrantOffline();
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) {
    if (!focused) SavePending();
  });
}

std::string WarehouseManager::AwayText(int units) {
  if (units <= 0) return {};
  return tw::Localization::Instance().Get("Warehouse_Away", {{"num", std::to_string(units)}});
}

void WarehouseManager::Start() {
  if (!awayNote) return;
  const bool show = awayProduction > 0;
  awayNote->SetActive(show);
  if (!show) return;
  if (tw::GameObject* text = awayNote->FindChild("Text")) {
    if (auto* label = text->GetComponent<tw::UiText>()) label->SetText(AwayText(awayProduction));
  }
  noteTimer = kAwayNoteTime;
}

void WarehouseManager::Update() {
  // Real time: a paused game is still being played, and its clock stamp must go on.
  const float dt = tw::Time::UnscaledDeltaTime();
  timer += dt;
  if (timer >= kStampInterval) {
    timer = 0;
    StampLastGameTime();
  }
  if (noteTimer > 0) {
    noteTimer -= dt;
    if (noteTimer <= 0 && awayNote) awayNote->SetActive(false);
  }
}

void WarehouseManager::SavePending() {
  // Units unloaded since the last save are kept with the clock, in one step.
  tw::StorageTransaction step;
  for (WarehouseController* wc : warehouseList) wc->SaveRecord();
  StampLastGameTime();
}

void WarehouseManager::OnDisable() { SavePending(); }

void WarehouseManager::OnDestroying() { SavePending(); }

}  // namespace tidewater
