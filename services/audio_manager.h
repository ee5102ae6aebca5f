#pragma once
// Plays the music and every sound effect of the island through audio sources. Effects are
// dropped while sound effects are off; the music plays only while music is on. Sounds that may
// overlap (coins, goods, drops, upgrades, typed effects) take the first idle source of their
// object, adding one when all are busy, so ten coins landing at once are ten voices.

#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/audios_type.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/callback_list.h"

namespace tidewater {

/// One row of the designer's table of typed effects.
struct AudioItemData {
  AudiosType audioType = AudiosType::CLICK;
  tw::AudioClipPtr audio;
  float volume = 1;
};

struct AudioData {
  std::vector<AudioItemData> data;
};

class AudioManager : public Singleton<AudioManager> {
 public:
  // Set by the scene builder before the scene starts; any may be missing (that sound is skipped).
  tw::AudioSource* bgSource = nullptr;
  tw::GameObject* getCoinAudio = nullptr;
  tw::AudioClipPtr getCoinClip;
  tw::AudioSource* clickAudio = nullptr;
  tw::GameObject* getResourceAudio = nullptr;
  tw::AudioClipPtr getResourceClip;
  tw::AudioSource* treeAudio = nullptr;
  tw::AudioSource* spreadAudio = nullptr;
  tw::AudioSource* knockAudio = nullptr;
  tw::AudioSource* unlockGroundAudio = nullptr;
  tw::GameObject* dropAudio = nullptr;
  tw::AudioClipPtr dropClip;
  tw::AudioSource* openWarehouseAudio = nullptr;
  tw::GameObject* upgradeAudio = nullptr;
  tw::AudioClipPtr upgradeClip;
  AudioData audioData;
  tw::GameObject* audio = nullptr;

  /// Starts the music if music is on.
  void PlayBackgroundMusic();
  /// Stops the music if it plays.
  void StopBackGroundMusic();

  // Each restarts its one source (if sound effects are on).
  void PlayClickAudio();
  void PlayTreeAudio();
  void PlaySpreadAudio();
  void PlayKnockAudio();
  void PlayUnlockGroundAudio();
  void PlayOpenWarehouseAudio();

  // Each adds one more overlapping voice of its clip at `volume`.
  void PlayGetCoinAudio(float volume);
  void PlayGetResourceAudio(float volume);
  void PlayDropAudio(float volume);
  void PlayUpgradeAudio(float volume);

  /// The first table row of `type`, as an overlapping voice on `audio`; raised through the
  /// notification hub's audio slot.
  void PlayAudio(AudiosType type);

 protected:
  void Start() override;

 private:
  static bool SoundOn();
  static void Restart(tw::AudioSource* source);
  static void PlayOverlapping(tw::GameObject* holder, const tw::AudioClipPtr& clip, float volume);

  tw::ScopedCallback audioListener_;
};

}  // namespace tidewater
