/*
 * Keeps the player's settings in fields, loads them from the stored preferences on awake, and on a
 * click changes the field, stores it and passes the result on to the icons, the audio, the text
 * tables or the renderer. The helpers that show a setting take no value and read the field, so the
 * field has to be changed before they are called. StartLanguage and StoredQuality work from the
 * stored values without an instance, so they can be asked before one exists.
 */
#include "services/setting_manager.h"

#include "commerce/warehouse_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/localized_text.h"
#include "platform/device/device.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_image.h"
#include "services/audio_manager.h"

namespace tidewater {
namespace {
constexpr int kLanguageCount = static_cast<int>(SettingManager::kLanguages.size());

void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
}
}  // namespace

void SettingManager::OnAwake() {
  isOpenMusic = PlayerPrefsUtils::GetBool(Key::settingMusic, true);
  isOpenSound = PlayerPrefsUtils::GetBool(Key::settingSound, true);
  isOpenVibration = PlayerPrefsUtils::GetBool(Key::settingVibration, true);
  RefreshIcons();
  quality = StoredQuality();
  ApplyQuality();

  // The default of -1 stands for no choice yet and brings no warning. With six languages the valid
  // indexes are 0 to 5, so a stored 6 is logged and then treated like no choice.
  const int stored = PlayerPrefsUtils::GetInt(Key::settingLanguage, -1);
  if (stored >= 0 && stored < kLanguageCount) {
    languageIndex = stored;
    SetLanguage();
    return;
  }
  if (stored != -1) tw::Log::Warning("Stored language index ", stored, " is not in the list; using the device's");
  // Not stored: the device's language is asked again at every start until the player picks one.
  languageIndex = DetectLanguageIndex();
  // Set directly and not through SetLanguage, which would store the detected index and make the
  // next start take it for the player's choice.
  tw::Localization::Instance().SetCurrentLanguage(kLanguages[static_cast<std::size_t>(languageIndex)]);
}

std::string_view SettingManager::StartLanguage() {
  const int stored = PlayerPrefsUtils::GetInt(Key::settingLanguage, -1);
  const int index = stored >= 0 && stored < kLanguageCount ? stored : DetectLanguageIndex();
  return kLanguages[static_cast<std::size_t>(index)];
}

int SettingManager::DetectLanguageIndex() {
  const std::string system = tw::Device::SystemLanguage();
  // Plain "Chinese" is compared whole, because a search for it would also match
  // "ChineseTraditional" and give index 1 in place of 2.
  if (system.find("ChineseSimplified") != std::string::npos || system == "Chinese") return 1;
  if (system.find("ChineseTraditional") != std::string::npos) return 2;
  return 0;
}

void SettingManager::SetLanguage() {
  if (languageIndex < 0 || languageIndex >= kLanguageCount) return;
  tw::Localization::Instance().SetCurrentLanguage(kLanguages[static_cast<std::size_t>(languageIndex)]);
  PlayerPrefsUtils::SetInt(Key::settingLanguage, languageIndex);
}

void SettingManager::Step(int delta) {
  PlayClick();
  // The remainder of a negative number is negative in C++, so the count is added before the second
  // remainder. From index 0 a step of -1 gives -1, then 5; from 5 a step of +1 gives 0.
  languageIndex = ((languageIndex + delta) % kLanguageCount + kLanguageCount) % kLanguageCount;
  SetLanguage();
}

void SettingManager::LanguageLeft() { Step(-1); }
void SettingManager::LanguageRight() { Step(+1); }

void SettingManager::RefreshIcons() {
  if (ivMusic) ivMusic->SetSprite(icons[isOpenMusic ? 0 : 1]);
  if (ivSound) ivSound->SetSprite(icons[isOpenSound ? 2 : 3]);
  if (ivVibration) ivVibration->SetSprite(icons[isOpenVibration ? 4 : 5]);
}

void SettingManager::ClickMusic() {
  isOpenMusic = !isOpenMusic;
  PlayerPrefsUtils::SetBool(Key::settingMusic, isOpenMusic);
  RefreshIcons();
  PlayClick();
  if (AudioManager* audio = AudioManager::Instance()) {
    if (isOpenMusic)
      audio->PlayBackgroundMusic();
    else
      audio->StopBackGroundMusic();
  }
}

void SettingManager::ClickSound() {
  isOpenSound = !isOpenSound;
  PlayerPrefsUtils::SetBool(Key::settingSound, isOpenSound);
  RefreshIcons();
  PlayClick();
  // The flag has already changed here, so a listener that reads IsOpenSound sees the new state.
  if (WarehouseManager* warehouses = WarehouseManager::Instance()) warehouses->NotifyWarehouseDroneAudioStateChange();
}

void SettingManager::Start() { ApplyQuality(); }

tw::RenderQuality SettingManager::StoredQuality() {
  const int stored = PlayerPrefsUtils::GetInt(Key::settingQuality, 1);
  if (stored == 0) return tw::RenderQuality::Low;
  if (stored != 1) tw::Log::Warning("Stored look quality ", stored, " is neither 0 (low) nor 1 (high); using high");
  return tw::RenderQuality::High;
}

void SettingManager::StoreQuality(tw::RenderQuality quality) {
  PlayerPrefsUtils::SetInt(Key::settingQuality, quality == tw::RenderQuality::Low ? 0 : 1);
}

const char* SettingManager::QualityTerm(tw::RenderQuality quality) {
  return quality == tw::RenderQuality::Low ? "Setting_QualityLow" : "Setting_QualityHigh";
}

void SettingManager::ApplyQuality() {
  // With no current engine the quality just stays in the field; the label is updated either way.
  if (tw::Engine::TryCurrent()) tw::RenderSystem::Current().Lighting().quality = quality;
  if (tvQuality) {
    if (auto* label = tvQuality->GetComponent<LocalizedText>()) label->SetTerm(QualityTerm(quality));
  }
}

void SettingManager::ClickQuality() {
  quality = quality == tw::RenderQuality::High ? tw::RenderQuality::Low : tw::RenderQuality::High;
  StoreQuality(quality);
  ApplyQuality();
  PlayClick();
}

void SettingManager::ClickVibration() {
  isOpenVibration = !isOpenVibration;
  PlayerPrefsUtils::SetBool(Key::settingVibration, isOpenVibration);
  RefreshIcons();
  PlayClick();
}

}  // namespace tidewater
