/*
 * Gathers what a mixer hands over, and every member function here takes the one mutex, so calls
 * may come from different threads. Time advances by one of two routes: Consume when samples are
 * delivered, Skip when only a frame count is. Both add to the same frame total, which
 * RenderedSeconds turns into seconds. Getters return copies, so a caller can go through a result
 * while recording continues.
 */
#include "platform/audio/recording_audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"

namespace tw {

void RecordingAudioDevice::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

void RecordingAudioDevice::OnPlay(const AudioPlayRecord& record) {
  std::lock_guard lock(mutex_);
  plays_.push_back(record);
}

void RecordingAudioDevice::Consume(const float* interleaved, int frames) {
  std::lock_guard lock(mutex_);
  // A negative frame count becomes 0, so nothing is read and time never runs backwards; otherwise
  // each frame spans kChannels floats.
  const std::size_t count = static_cast<std::size_t>(std::max(frames, 0)) * AudioMixer::kChannels;
  // The peak follows every delivered block, whether or not keep_ is set.
  for (std::size_t i = 0; i < count; ++i) peak_ = std::max(peak_, std::fabs(interleaved[i]));
  if (keep_) frames_.insert(frames_.end(), interleaved, interleaved + count);
  renderedFrames_ += std::max(frames, 0);
}

bool RecordingAudioDevice::WantsSamples() const {
  std::lock_guard lock(mutex_);
  return keep_;
}

void RecordingAudioDevice::Skip(int frames) {
  std::lock_guard lock(mutex_);
  renderedFrames_ += std::max(frames, 0);
}

std::vector<AudioPlayRecord> RecordingAudioDevice::Plays() const {
  std::lock_guard lock(mutex_);
  return plays_;
}

int RecordingAudioDevice::PlayCount(std::string_view clip) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlayRecord& r) { return r.clip == clip; }));
}

void RecordingAudioDevice::Clear() {
  std::lock_guard lock(mutex_);
  plays_.clear();
  frames_.clear();
  // The keep and pause flags survive, so a test can clear between phases without setting them
  // again.
  peak_ = 0;
  renderedFrames_ = 0;
}

void RecordingAudioDevice::KeepFrames(bool keep) {
  std::lock_guard lock(mutex_);
  keep_ = keep;
}

std::vector<float> RecordingAudioDevice::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

float RecordingAudioDevice::Peak() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

double RecordingAudioDevice::RenderedSeconds() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(renderedFrames_) / AudioMixer::kSampleRate;
}

bool RecordingAudioDevice::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

}  // namespace tw
