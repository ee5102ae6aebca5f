/*
 * Checks the SDL device in its two states, chosen by naming SDL's audio driver in the environment
 * before the device is made. With no usable driver the device does not pull, and engine time moves
 * the voices. With the dummy driver SDL's audio thread pulls the mix, so the test has to wait in
 * real time.
 */
#include "platform/backend/sdl/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_mixer.h"
#include "platform/log/log.h"

namespace tw {
namespace {

AudioClipPtr Beep(double seconds) {
  AudioClip clip;
  clip.name = "beep";
  clip.pcm.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), AudioClip::ToPcm(0.1f));
  return std::make_shared<const AudioClip>(std::move(clip));
}

// Chooses SDL's audio driver for one test and puts the old choice back.
class AudioDriverScope {
 public:
  // The old value is copied into a string because a later setenv may invalidate the pointer that
  // getenv returned.
  explicit AudioDriverScope(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
      old_ = old;
      hadOld_ = true;
    }
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  // A variable that was not set before is removed, since setting it to an empty string would leave
  // it defined.
  ~AudioDriverScope() {
    if (hadOld_) {
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

TEST(SdlAudioDeviceTest, WithoutAnOutputItLogsOnceAndTheMixerKeepsTime) {
  // Declared first so that it is destroyed last, after the engine and the mixer's device.
  AudioDriverScope driver("no-such-driver");
  Engine engine;
  AudioMixer& mixer = engine.System<AudioMixer>();
  LogCapture log;
  auto device = std::make_unique<SdlAudioDevice>();
  SdlAudioDevice* raw = device.get();
  mixer.SetDevice(std::move(device));
  EXPECT_FALSE(raw->PullsOnItsOwn());
  EXPECT_EQ(log.Lines().size(), 1u);

  const auto id = mixer.StartVoice(Beep(0.1), 1, false);
  engine.Advance(0.2);
  EXPECT_FALSE(mixer.IsVoicePlaying(id));
}

TEST(SdlAudioDeviceTest, TheDummyDriverPullsTheMixOnItsOwnThread) {
  AudioDriverScope driver("dummy");
  Engine engine;
  AudioMixer& mixer = engine.System<AudioMixer>();
  auto device = std::make_unique<SdlAudioDevice>();
  SdlAudioDevice* raw = device.get();
  mixer.SetDevice(std::move(device));
  if (!raw->PullsOnItsOwn()) GTEST_SKIP() << "this SDL has no dummy audio driver";

  const auto id = mixer.StartVoice(Beep(0.05), 1, false);
  // Engine frames do not move the voice: the audio thread does, in real time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.IsVoicePlaying(id) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(mixer.IsVoicePlaying(id));

  mixer.Pause(true);
  const auto held = mixer.StartVoice(Beep(0.05), 1, false);
  // Four times the length of the 0.05 s clip, so a voice that was still moving would have ended by
  // now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(mixer.IsVoicePlaying(held));
  mixer.SetDevice(nullptr);  // closing must not race the callback
}

}  // namespace
}  // namespace tw
