/*
 * Plays effects in two ways: Restart replays one fixed source, while PlayOverlapping finds or adds
 * a free voice on a holder object. Both ask SoundOn at the moment of playing, and the music asks
 * its own setting in the same way. Typed effects arrive through the notification hub, which Start
 * subscribes to.
 */
#include "services/audio_manager.h"

#include "foundation/notification_manager.h"
#include "platform/core/game_object.h"
#include "services/setting_manager.h"

namespace tidewater {

bool AudioManager::SoundOn() {
  const SettingManager* settings = SettingManager::Instance();
  // A scene without a SettingManager counts as having sound on.
  return !settings || settings->IsOpenSound();
}

void AudioManager::Start() {
  PlayBackgroundMusic();
  if (NotificationManager* hub = NotificationManager::Instance()) {
    // The lambda captures this, so the scoped handle is kept in a member to tie the subscription
    // to the manager's life. The bool argument is ignored.
    audioListener_ = hub->audioChangeAction.AddScoped([this](AudiosType type, bool) { PlayAudio(type); });
  }
}

void AudioManager::PlayBackgroundMusic() {
  const SettingManager* settings = SettingManager::Instance();
  // The setting is read again on each call, so when AdsManager resumes the music after an ad, a
  // player who turned it off still hears none.
  if (bgSource && (!settings || settings->IsOpenMusic())) bgSource->Play();
}

void AudioManager::StopBackGroundMusic() {
  if (bgSource && bgSource->IsPlaying()) bgSource->Stop();
}

void AudioManager::Restart(tw::AudioSource* source) {
  if (source && SoundOn()) source->Play();
}

void AudioManager::PlayClickAudio() { Restart(clickAudio); }
void AudioManager::PlayTreeAudio() { Restart(treeAudio); }
void AudioManager::PlaySpreadAudio() { Restart(spreadAudio); }
void AudioManager::PlayKnockAudio() { Restart(knockAudio); }
void AudioManager::PlayUnlockGroundAudio() { Restart(unlockGroundAudio); }
void AudioManager::PlayOpenWarehouseAudio() { Restart(openWarehouseAudio); }

void AudioManager::PlayOverlapping(tw::GameObject* holder, const tw::AudioClipPtr& clip, float volume) {
  if (!holder || !clip || !SoundOn()) return;
  tw::AudioSource* voice = nullptr;
  for (tw::AudioSource* source : holder->GetComponents<tw::AudioSource>()) {
    // With three sources of which two are playing, the idle one is reused; with all three playing,
    // a fourth is added below.
    if (!source->IsPlaying()) {
      voice = source;
      break;
    }
  }
  // Sources are never taken away again: each holder keeps as many as were ever needed at once.
  if (!voice) voice = holder->AddComponent<tw::AudioSource>();
  // A reused voice still has the clip and volume of its last sound, so everything is set again
  // before Play.
  voice->SetClip(clip);
  voice->SetVolume(volume);
  voice->SetLoop(false);
  voice->Play();
}

void AudioManager::PlayGetCoinAudio(float volume) { PlayOverlapping(getCoinAudio, getCoinClip, volume); }
void AudioManager::PlayGetResourceAudio(float volume) { PlayOverlapping(getResourceAudio, getResourceClip, volume); }
void AudioManager::PlayDropAudio(float volume) { PlayOverlapping(dropAudio, dropClip, volume); }
void AudioManager::PlayUpgradeAudio(float volume) { PlayOverlapping(upgradeAudio, upgradeClip, volume); }

void AudioManager::PlayAudio(AudiosType type) {
  for (const AudioItemData& item : audioData.data) {
    // The search ends at the first match even if that row has no clip; a type without a row stays
    // silent.
    if (item.audioType == type) {
      PlayOverlapping(audio, item.audio, item.volume);
      return;
    }
  }
}

}  // namespace tidewater
