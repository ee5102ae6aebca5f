/*
 * Feeds the mixer's sound to SDL: once a device is open, SDL's audio thread asks for one buffer at
 * a time and the mixer fills it in place. Open starts the subsystem, publishes the mixer, then
 * opens and unpauses the device; Close undoes these steps in reverse. The mixer pointer is shared
 * with the audio thread, so both sides touch it only under the mutex.
 */
#include "platform/backend/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"

namespace tw {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(AudioMixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("Audio: no audio output (", SDL_GetError(), "); continuing without sound");
    return false;
  }
  ownsSubsystem_ = true;
  {
    std::lock_guard lock(mutex_);
    mixer_ = &mixer;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 1024;  // about 23 ms: short enough for taps to feel immediate
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware differs, so the mixer always gets its format.
  deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (deviceId_ == 0) {
    Log::Warning("Audio: cannot open an audio device (", SDL_GetError(), "); continuing without sound");
    {
      std::lock_guard lock(mutex_);
      mixer_ = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  obtainedRate_ = have.freq;
  // SDL opens a device paused; no buffer is asked for until this call.
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  // The mutex must not be held here: SDL waits for a running callback, which takes the same mutex,
  // so the two would deadlock.
  if (deviceId_ != 0) {
    SDL_CloseAudioDevice(deviceId_);  // returns once no callback is running
    deviceId_ = 0;
  }
  {
    std::lock_guard lock(mutex_);
    mixer_ = nullptr;
  }
  if (ownsSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  }
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* userdata, uint8_t* stream, int length) {
  auto* self = static_cast<SdlAudioDevice*>(userdata);
  // The length is in bytes. A stereo float frame takes 8, so 8192 bytes are 1024 frames.
  const int frames = length / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
  std::lock_guard lock(self->mutex_);
  if (!self->mixer_) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  self->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace tw
