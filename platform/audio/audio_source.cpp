/*
 * Plays its clip as one mixer voice, remembered by id in voice_. Volume and loop are stored here
 * and also passed to the live voice, so the next Play uses them too. The id can outlive its voice
 * when a clip ends by itself; the mixer never reuses ids, so a stale one simply finds nothing.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace tw {

AudioMixer* AudioSource::Mixer() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<AudioMixer>() : nullptr;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (voice_ != 0) {
    if (AudioMixer* mixer = Mixer()) mixer->SetVoiceVolume(voice_, volume_);
  }
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_ != 0) {
    if (AudioMixer* mixer = Mixer()) mixer->SetVoiceLoop(voice_, loop_);
  }
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("AudioSource on ", GetGameObject().Name(), ": Play without a clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on ", GetGameObject().Name(), ": Play while inactive is ignored");
    return;
  }
  AudioMixer* mixer = Mixer();
  if (!mixer) {
    Log::Warning("AudioSource: no engine to play ", clip_->name);
    return;
  }
  // Stopping first keeps to one voice per source; an id of 0 or of a finished voice is ignored.
  mixer->StopVoice(voice_);
  voice_ = mixer->StartVoice(clip_, volume_, loop_);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  if (AudioMixer* mixer = Mixer()) mixer->StopVoice(voice_);
  // Cleared so that a second Stop, as from OnDisable and then OnDestroy, returns at once.
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  if (voice_ == 0) return false;
  AudioMixer* mixer = Mixer();
  return mixer && mixer->IsVoicePlaying(voice_);
}

double AudioSource::PlaybackTime() const {
  AudioMixer* mixer = Mixer();
  return (voice_ != 0 && mixer) ? mixer->VoiceTime(voice_) : 0.0;
}

}  // namespace tw
