#include "foundation/loading_manager.h"

#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_image.h"

namespace tidewater {

std::string LoadingManager::TargetScene() {
  return PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide) ? "FirstGame" : "Game";
}

void LoadingManager::Start() {
  if (progress) progress->SetFillAmount(0);
  StartRoutine(Load(), "load");
}

tw::Routine LoadingManager::Load() {
  const std::string target = TargetScene();
  co_await tw::Wait(kStartDelay);
  load_ = tw::Engine::Current().Scenes().LoadSceneAsync(target);
  if (load_) load_->SetAllowSceneActivation(false);
}

void LoadingManager::Update() {
  if (!load_ || load_->IsDone()) return;
  // The load reports at most 0.9 while activation is held, so the bar jumps to full at the end.
  if (load_->Progress() >= 0.9f) {
    if (progress) progress->SetFillAmount(1);
    load_->SetAllowSceneActivation(true);
  } else if (progress) {
    progress->SetFillAmount(load_->Progress());
  }
}

}  // namespace tidewater
