/*
 * Keeps the list of playing voices and turns them into limited stereo frames, or only moves them
 * on when nobody wants the samples. When the device pulls, its thread calls Mix and Update does
 * nothing; otherwise Update converts elapsed time to frames and calls Mix or Advance itself. Both
 * must leave a voice at the same position and end with DropFinished. The mutex guards the voices,
 * the pause flag and the master volume, and is released before any call into the device.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/time/frame_clock.h"

namespace tw {

namespace {
constexpr float kKnee = 0.8f;
}

AudioMixer::~AudioMixer() {
  if (device_) device_->Close();
}

float AudioMixer::SoftLimit(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= kKnee) return x;
  // Slope 1 at the knee and an asymptote at 1: loud overlaps squash instead of clipping.
  const float over = (magnitude - kKnee) / (1.0f - kKnee);
  // With x = 1, over is 1 and tanh gives about 0.762, so the result is about 0.952.
  const float limited = kKnee + (1.0f - kKnee) * std::tanh(over);
  return std::copysign(limited, x);
}

void AudioMixer::Update() {
  if (devicePulls_) return;
  // The fraction is carried so that rounding does not drift: 1/128 s is worth 344.53 frames, so
  // the first such update renders 344 and the second 345.
  pendingFrames_ += static_cast<double>(Time::UnscaledDeltaTime()) * kSampleRate;
  const int frames = static_cast<int>(pendingFrames_);
  if (frames <= 0) return;
  pendingFrames_ -= frames;
  if (!device_ || !device_->WantsSamples()) {
    Advance(frames);
    if (device_) device_->Skip(frames);
    return;
  }
  scratch_.resize(static_cast<std::size_t>(frames) * kChannels);
  Mix(scratch_.data(), frames);
  device_->Consume(scratch_.data(), frames);
}

void AudioMixer::SetDevice(std::unique_ptr<AudioDevice> device) {
  if (device_) device_->Close();
  device_ = std::move(device);
  devicePulls_ = false;
  pendingFrames_ = 0;
  // A device that fails to open stays installed with devicePulls_ false, so Update keeps the
  // voices moving.
  if (device_ && device_->Open(*this)) {
    devicePulls_ = device_->PullsOnItsOwn();
    device_->SetPaused(IsPaused());
  }
}

void AudioMixer::Pause(bool paused) {
  {
    std::lock_guard lock(mutex_);
    paused_ = paused;
  }
  if (device_) device_->SetPaused(paused);
}

bool AudioMixer::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

// The caller must hold the mutex, and the pointer is good only while it does, since starting or
// ending a voice can move the others.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (Voice& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  for (const Voice& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

AudioMixer::VoiceId AudioMixer::StartVoice(AudioClipPtr clip, float volume, bool loop) {
  // An empty clip must never become a voice: a looping one would spin forever in Mix and divide by
  // zero in Advance.
  if (!clip || clip->pcm.empty()) return 0;
  // clamp would let NaN through, and one NaN voice would spoil the whole sum.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  AudioPlayRecord record{clip->name, volume, 0.0, loop};
  if (Time::Bound()) record.time = Time::RealtimeSinceStart();
  VoiceId id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    voices_.push_back({id, std::move(clip), volume, loop, 0});
  }
  if (device_) device_->OnPlay(record);
  return id;
}

void AudioMixer::StopVoice(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool AudioMixer::IsVoicePlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return id != 0 && Find(id) != nullptr;
}

void AudioMixer::SetVoiceVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioMixer::SetVoiceLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

double AudioMixer::VoiceTime(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? static_cast<double>(v->position) / kSampleRate : 0.0;
}

int AudioMixer::PlayingVoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (Voice& v : voices_) {
    const std::vector<int16_t>& s = v.clip->pcm;
    const float gain = v.volume * masterVolume_ / AudioClip::kFullScale;
    int written = 0;
    while (written < frames) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      // A run goes to the end of the buffer or of the clip, whichever is nearer. A looping clip of
      // 1000 samples at position 900, asked for 512 frames, runs 100, wraps, then runs 412.
      const int run = static_cast<int>(std::min<std::size_t>(frames - written, s.size() - v.position));
      float* o = out + static_cast<std::size_t>(written) * kChannels;
      const int16_t* in = s.data() + v.position;
      for (int i = 0; i < run; ++i) {
        const float sample = static_cast<float>(in[i]) * gain;
        o[2 * i] += sample;
        o[2 * i + 1] += sample;
      }
      written += run;
      v.position += static_cast<std::size_t>(run);
    }
  }
  DropFinished();
  for (int i = 0; i < frames * kChannels; ++i) out[i] = SoftLimit(out[i]);
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  const auto n = static_cast<std::size_t>(frames);
  std::lock_guard lock(mutex_);
  if (paused_) return;
  for (Voice& v : voices_) {
    const std::size_t size = v.clip->pcm.size();
    if (!v.loop) {
      v.position = std::min(v.position + n, size);
    } else {
      // Mix wraps at the start of a run, so a loop that ends exactly on its end rests there.
      const std::size_t end = v.position + n;
      // For a clip of 100 at position 90, 10 frames give end 100, which stays; 30 give 120, and
      // 119 % 100 + 1 = 20.
      v.position = end <= size ? end : (end - 1) % size + 1;
    }
  }
  DropFinished();
}

void AudioMixer::DropFinished() {
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->pcm.size(); });
}

}  // namespace tw
