/*
 * Mixes clips of known samples into a buffer and compares the numbers that come out. The first
 * tests start voices on the mixer directly and call Mix by hand, so positions are exact to the
 * frame. Those on audio sources let the engine advance as well, which moves the voices on without
 * any sound device. Output is interleaved stereo: frame n lies at indices 2n and 2n + 1. The last
 * test runs Mix on a second thread while voices start and stop.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace tw {
namespace {

// Clips hold 16-bit samples: what comes out is what went in to within one step.
constexpr float kStep = 1.0f / 32768;

// A steady value makes sums and volumes easy to predict, as it does not matter which frame is
// looked at.
AudioClipPtr ConstantClip(std::string name, float value, int frames) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.SetSamples(std::vector<float>(static_cast<std::size_t>(frames), value));
  return std::make_shared<const AudioClip>(std::move(clip));
}

AudioClipPtr RampClip(int frames) {
  AudioClip clip;
  clip.name = "ramp";
  for (int i = 0; i < frames; ++i) clip.pcm.push_back(AudioClip::ToPcm(0.01f * static_cast<float>(i + 1)));
  return std::make_shared<const AudioClip>(std::move(clip));
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // Mixing by hand: no device, and the engine's own per-frame rendering is not advanced.
  std::vector<float> Mix(int frames) {
    // Filled with -9, a value no mix can give, so samples that Mix leaves unwritten are noticed
    // even where silence is expected.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
  }
  AudioSource* AddSource(const std::string& name, AudioClipPtr clip) {
    auto* source = scene.CreateObject(name)->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }

  // The engine must be declared first: the two references below are taken from it, and members are
  // initialised in the order of declaration.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  AudioMixer& mixer = engine.System<AudioMixer>();
};

TEST_F(AudioMixerTest, TwoVoicesAddIntoBothChannels) {
  mixer.StartVoice(ConstantClip("a", 0.2f, 1000), 1, false);
  mixer.StartVoice(ConstantClip("b", 0.3f, 1000), 1, false);
  // The sum of 0.5 is low enough for the limiter to leave it alone, so plain addition can be
  // checked.
  const std::vector<float> out = Mix(64);
  for (float s : out) EXPECT_NEAR(s, 0.5f, kStep);
}

TEST_F(AudioMixerTest, VolumeScalesAndIsClamped) {
  struct Case {
    float volume;
    float expected;
  };
  // Volumes above 1 count as 1 and negative ones as 0, and NaN must give silence instead of
  // spreading into the mix: 1.7 on a sample of 0.5 still gives 0.5.
  const Case cases[] = {{0, 0}, {0.5f, 0.25f}, {1, 0.5f}, {1.7f, 0.5f}, {-1, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    const auto id = mixer.StartVoice(ConstantClip("c", 0.5f, 100), c.volume, false);
    EXPECT_NEAR(Mix(8)[3], c.expected, kStep) << "volume " << c.volume;
    // Without this the voice would still sound in the next case and add to its result.
    mixer.StopVoice(id);
  }
  mixer.SetMasterVolume(0.5f);
  mixer.StartVoice(ConstantClip("c", 0.5f, 100), 1, false);
  // The master volume multiplies the voice's own: 0.5 * 1 * 0.5 is 0.25.
  EXPECT_NEAR(Mix(8)[0], 0.25f, kStep);
}

TEST_F(AudioMixerTest, AClipShorterThanTheRequestEndsAndLeavesSilence) {
  const auto id = mixer.StartVoice(ConstantClip("short", 0.4f, 100), 1, false);
  const std::vector<float> out = Mix(256);
  // Frame 99 is the last of the clip's 100 and frame 100 the first after it; the rest of the
  // buffer must be written as zeros.
  EXPECT_NEAR(out[2 * 99], 0.4f, kStep);
  EXPECT_EQ(out[2 * 100], 0.0f);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_FALSE(mixer.IsVoicePlaying(id));
  EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

TEST_F(AudioMixerTest, LoopingVoicesWrapWithoutAGap) {
  const auto id = mixer.StartVoice(RampClip(10), 1, true);
  const std::vector<float> out = Mix(25);
  // Frame 10 must be the first sample again, with no silent or repeated frame at the seam.
  for (int i = 0; i < 25; ++i) EXPECT_NEAR(out[2 * i], 0.01f * static_cast<float>(i % 10 + 1), kStep) << i;
  EXPECT_TRUE(mixer.IsVoicePlaying(id));
  // 25 frames are two passes of 10 and 5 more, and the voice's time counts within the clip.
  EXPECT_NEAR(mixer.VoiceTime(id), 5.0 / AudioMixer::kSampleRate, 1e-9);
  // Switching the loop off lets the current pass finish: 5 frames are left, so mixing 10 ends the
  // voice.
  mixer.SetVoiceLoop(id, false);
  Mix(10);
  EXPECT_FALSE(mixer.IsVoicePlaying(id));
}

TEST_F(AudioMixerTest, AdvancingWithoutMixingLeavesEveryVoiceWhereMixingWould) {
  struct Case {
    const char* name;
    bool loop;
    int clipFrames;
    int before;  // mixed first, to start mid-clip
    int frames;
  };
  // The cases gather round the boundaries. For a looping voice that lands on its end, the position
  // could be kept as the clip's length or as 0; what matters is that both ways of moving on agree,
  // since they may be used in turn on one voice.
  const Case cases[] = {
      {"mid-clip", false, 100, 10, 30},       {"to the end exactly", false, 100, 0, 100},
      {"past the end", false, 100, 60, 90},   {"loop inside", true, 10, 3, 4},
      {"loop onto its end", true, 10, 0, 20}, {"loop from its end", true, 10, 10, 5},
      {"loop many times", true, 7, 2, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two mixers of their own, so that each holds one voice and neither is touched by the engine.
    AudioMixer mixed, advanced;
    const AudioClipPtr clip = ConstantClip("c", 0.1f, c.clipFrames);
    const auto a = mixed.StartVoice(clip, 1, c.loop);
    const auto b = advanced.StartVoice(clip, 1, c.loop);
    std::vector<float> out(static_cast<std::size_t>(c.before + c.frames) * 2);
    if (c.before > 0) {
      mixed.Mix(out.data(), c.before);
      advanced.Mix(out.data(), c.before);
    }
    mixed.Mix(out.data(), c.frames);
    advanced.Advance(c.frames);
    EXPECT_EQ(advanced.IsVoicePlaying(b), mixed.IsVoicePlaying(a));
    // Compared exactly, as both must arrive at the same whole frame and not merely near it.
    EXPECT_EQ(advanced.VoiceTime(b), mixed.VoiceTime(a));
    EXPECT_EQ(advanced.PlayingVoiceCount(), mixed.PlayingVoiceCount());
  }
  const auto id = mixer.StartVoice(ConstantClip("held", 0.1f, 100), 1, false);
  mixer.Pause(true);
  mixer.Advance(500);
  EXPECT_TRUE(mixer.IsVoicePlaying(id)) << "a paused voice does not move on";
  EXPECT_EQ(mixer.VoiceTime(id), 0.0);
}

TEST_F(AudioMixerTest, PauseGivesSilenceAndResumesWhereItStopped) {
  const auto id = mixer.StartVoice(RampClip(40), 1, false);
  Mix(5);
  mixer.Pause(true);
  // If the voice ran on in silence it would stand at sample 36 after these 30 frames. It must
  // resume with the sixth sample, 0.06, as 5 were heard before the pause.
  for (float s : Mix(30)) EXPECT_EQ(s, 0.0f);
  EXPECT_TRUE(mixer.IsVoicePlaying(id));
  mixer.Pause(false);
  EXPECT_NEAR(Mix(1)[0], 0.06f, kStep);
}

TEST_F(AudioMixerTest, TheLimiterBendsLoudMixesBelowOne) {
  struct Case {
    float in;
    float low, high;
  };
  // Up to 0.8 the value passes unchanged; above that it is bent, so 0.9 may lose up to 0.02 and
  // 2.0 comes close to 1 without passing it. Negative input is treated in the same way.
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f}, {-0.8f, -0.8f, -0.8f}, {0.9f, 0.88f, 0.9f}, {2.0f, 0.98f, 1.0f}, {-50, -1.0f, -0.999f}};
  for (const Case& c : cases) {
    const float out = AudioMixer::SoftLimit(c.in);
    EXPECT_GE(out, c.low) << c.in;
    EXPECT_LE(out, c.high) << c.in;
  }
  float previous = 0;
  // The curve may not fall anywhere, or a louder mix would come out quieter. Steps of 0.01 cover
  // the straight part, the bend and the flat part.
  for (float x = 0; x < 4; x += 0.01f) {
    const float y = AudioMixer::SoftLimit(x);
    EXPECT_GE(y, previous) << "monotonic at " << x;
    EXPECT_LE(y, 1.0f);
    previous = y;
  }
  // Four voices of 0.9 add up to 3.6, far over the range, which shows that Mix itself applies the
  // limiter.
  for (int i = 0; i < 4; ++i) mixer.StartVoice(ConstantClip("loud", 0.9f, 100), 1, false);
  for (float s : Mix(50)) EXPECT_LE(std::fabs(s), 1.0f);
}

TEST_F(AudioMixerTest, SourcesStopPlayingWhenTheirClipEnds) {
  // 0.1 s of sound: about six frames at 60 frames a second.
  AudioSource* source = AddSource("Coin", ConstantClip("coin", 0.1f, AudioMixer::kSampleRate / 10));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Half of the clip has been played here, to within a frame; the next 0.1 s brings the total to
  // 0.15 and so past its end.
  engine.Advance(0.05);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0.05, 1.0 / 60);
  engine.Advance(0.1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioMixerTest, LoopingSourcesKeepPlayingUntilStopped) {
  AudioSource* source = AddSource("Music", ConstantClip("tune", 0.1f, AudioMixer::kSampleRate / 10));
  source->SetLoop(true);
  source->Play();
  // One second is ten times the length of the clip, so a source that did not loop would have ended
  // long before.
  engine.Advance(1.0);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

TEST_F(AudioMixerTest, PlayRestartsAndVolumeChangesReachTheVoice) {
  AudioSource* source = AddSource("Click", RampClip(1000));
  source->Play();
  Mix(100);
  source->Play();
  // A second Play takes the place of the running voice: there is still one voice, and it starts
  // over at 0.01 and not at sample 101.
  EXPECT_EQ(mixer.PlayingVoiceCount(), 1);
  EXPECT_NEAR(Mix(1)[0], 0.01f, kStep);
  source->SetVolume(0.5f);
  EXPECT_NEAR(Mix(1)[0], 0.01f, kStep);  // second sample 0.02 at half volume
  source->SetVolume(3);
  EXPECT_EQ(source->Volume(), 1.0f);
}

TEST_F(AudioMixerTest, SourcesWithoutAClipOrInactiveDoNotPlay) {
  LogCapture log;
  AudioSource* empty = AddSource("Empty", nullptr);
  empty->Play();
  EXPECT_FALSE(empty->IsPlaying());
  AudioSource* hidden = AddSource("Hidden", ConstantClip("x", 0.1f, 100));
  hidden->GetGameObject().SetActive(false);
  hidden->Play();
  EXPECT_FALSE(hidden->IsPlaying());
  // The two refused calls leave two lines in all, so a sound that does not play can be traced.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioMixerTest, DisablingOrDestroyingASourceSilencesIt) {
  AudioSource* a = AddSource("A", ConstantClip("a", 0.1f, 100000));
  AudioSource* b = AddSource("B", ConstantClip("b", 0.1f, 100000));
  a->Play();
  b->Play();
  // Deactivating takes effect at once. The destroyed source is looked at after a frame has run,
  // and by then neither may hold a voice.
  a->GetGameObject().SetActive(false);
  EXPECT_FALSE(a->IsPlaying());
  Scene::Destroy(&b->GetGameObject());
  engine.Frame();
  EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

TEST_F(AudioMixerTest, CopiesOfASourceTakeItsSettingsButNotItsSound) {
  AudioSource* original = AddSource("Chick", ConstantClip("chick", 0.1f, 100000));
  original->SetVolume(0.3f);
  original->SetLoop(true);
  original->Play();
  GameObject* copy = scene.Instantiate(original->GetGameObject());
  AudioSource* twin = copy->GetComponent<AudioSource>();
  ASSERT_NE(twin, nullptr);
  EXPECT_FALSE(twin->IsPlaying());
  EXPECT_EQ(twin->Volume(), 0.3f);
  EXPECT_TRUE(twin->Loop());
  // The copy must not have taken over the original's voice, or stopping the copy would silence the
  // original.
  twin->Stop();
  EXPECT_TRUE(original->IsPlaying());
}

TEST_F(AudioMixerTest, MixingOnAnotherThreadWhileTheGameStartsAndStopsVoices) {
  const AudioClipPtr clip = ConstantClip("tick", 0.01f, 64);
  std::atomic<bool> done{false};
  // The thread has a buffer of its own and shares the mixer and the flag with the test; asking for
  // 256 frames of a 64-frame clip makes voices end or wrap within one call.
  std::thread audio([&] {
    std::vector<float> buffer(256 * 2);
    while (!done) mixer.Mix(buffer.data(), 256);
  });
  for (int i = 0; i < 500; ++i) {
    // Every third voice loops and every second one is stopped, so i = 3, 9, 15 and so on leave
    // looping voices behind. The thread therefore always finds more to mix while others come, end
    // by themselves or are stopped.
    const auto id = mixer.StartVoice(clip, 0.5f, i % 3 == 0);
    if (i % 2 == 0) mixer.StopVoice(id);
    mixer.IsVoicePlaying(id);
  }
  // The flag must be set before the join, as the thread's loop has no other end. No sample is
  // compared: the test is that both threads finish, and a race detector can watch the run.
  done = true;
  audio.join();
  SUCCEED();
}

}  // namespace
}  // namespace tw
