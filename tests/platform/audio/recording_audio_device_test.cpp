/*
 * Drives the mixer with a device that keeps a record of what it is given, so sound can be checked
 * without an output. The fixture gives the device to the mixer and keeps a plain pointer to it. A
 * test starts voices through a source or the mixer itself, advances engine time, then reads the
 * plays, frames and peak back from the device. Tests that look at samples turn on KeepFrames
 * first, because otherwise the device asks for none.
 */
#include "platform/audio/recording_audio_device.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"

namespace tw {
namespace {

AudioClipPtr Clip(std::string name, float value, double seconds) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.pcm.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), AudioClip::ToPcm(value));
  return std::make_shared<const AudioClip>(std::move(clip));
}

class RecordingAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingAudioDevice>();
    // Taken before the move: afterwards owned is null and the mixer owns the device, so this
    // pointer lasts only as long as the mixer keeps it.
    device = owned.get();
    mixer.SetDevice(std::move(owned));
  }

  // Must stay first, since the scene and mixer references below are bound from it.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  AudioMixer& mixer = engine.System<AudioMixer>();
  RecordingAudioDevice* device = nullptr;
};

TEST_F(RecordingAudioDeviceTest, RecordsEveryPlayWithClipVolumeAndTime) {
  auto* coin = scene.CreateObject("Coin")->AddComponent<AudioSource>();
  coin->SetClip(Clip("coin", 0.1f, 0.2));
  coin->SetVolume(0.15f);
  coin->Play();
  engine.Advance(1.0);
  coin->SetVolume(4);
  coin->Play();
  mixer.StartVoice(Clip("drop", 0.1f, 0.1), 0.6f, false);

  const std::vector<AudioPlayRecord> plays = device->Plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "coin");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.15f);
  EXPECT_NEAR(plays[0].time, 0.0, 1e-9);
  // The second play asked for volume 4 and is recorded at full volume, 1.
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
  EXPECT_NEAR(plays[1].time, 1.0, 1.0 / 60);
  EXPECT_EQ(plays[2].clip, "drop");
  EXPECT_EQ(device->PlayCount("coin"), 2);
  device->Clear();
  EXPECT_TRUE(device->Plays().empty());
}

TEST_F(RecordingAudioDeviceTest, IsHandedEachFrameOfMixedSound) {
  device->KeepFrames(true);
  mixer.StartVoice(Clip("hum", 0.25f, 10), 1, false);
  engine.Advance(0.5);
  EXPECT_NEAR(device->RenderedSeconds(), 0.5, 1.0 / AudioMixer::kSampleRate);
  const std::vector<float> frames = device->Frames();
  ASSERT_EQ(frames.size() % 2, 0u);
  // Each frame is two floats, so the size is halved before it is compared with a frame count.
  EXPECT_NEAR(static_cast<double>(frames.size()) / 2, 0.5 * AudioMixer::kSampleRate, 1);
  EXPECT_FLOAT_EQ(frames[100], 0.25f);
  EXPECT_FLOAT_EQ(device->Peak(), 0.25f);
}

TEST_F(RecordingAudioDeviceTest, UnlessFramesAreKeptNothingIsMixedYetVoicesEndOnTime) {
  auto* coin = scene.CreateObject("Coin")->AddComponent<AudioSource>();
  coin->SetClip(Clip("coin", 0.5f, 0.2));
  coin->Play();
  EXPECT_FALSE(device->WantsSamples());
  engine.Advance(0.15);
  EXPECT_TRUE(coin->IsPlaying());
  EXPECT_NEAR(coin->PlaybackTime(), 0.15, 1.0 / 60);
  // 0.15 s plus 0.1 s passes the end of the 0.2 s clip, yet rendered time runs on to 0.25 s.
  engine.Advance(0.1);
  EXPECT_FALSE(coin->IsPlaying()) << "ended with its clip";
  EXPECT_EQ(device->PlayCount("coin"), 1);
  EXPECT_NEAR(device->RenderedSeconds(), 0.25, 1.0 / AudioMixer::kSampleRate);
  EXPECT_EQ(device->Peak(), 0.0f) << "nothing was mixed";
  EXPECT_TRUE(device->Frames().empty());

  device->KeepFrames(true);
  EXPECT_TRUE(device->WantsSamples());
  coin->Play();
  engine.Advance(0.1);
  EXPECT_FLOAT_EQ(device->Peak(), 0.5f);
}

TEST_F(RecordingAudioDeviceTest, FocusLossPausesTheDeviceAndSilencesTheMix) {
  device->KeepFrames(true);
  mixer.StartVoice(Clip("tune", 0.3f, 10), 1, true);
  mixer.Pause(true);
  EXPECT_TRUE(device->Paused());
  engine.Advance(0.25);
  for (float s : device->Frames()) ASSERT_EQ(s, 0.0f);
  mixer.Pause(false);
  EXPECT_FALSE(device->Paused());
  engine.Advance(0.1);
  // 0.3 falls between two steps: 0.3 * 32768 = 9830.4 is stored as 9830, an error of 0.4 of a
  // step.
  EXPECT_NEAR(device->Frames().back(), 0.3f, 1.0f / 32768) << "the clip's sample, to its 16 bits";
}

}  // namespace
}  // namespace tw
