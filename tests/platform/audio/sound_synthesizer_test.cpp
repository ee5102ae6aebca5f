/*
 * Tests the path from a JSON recipe to a stored clip. Small inline recipes go through the
 * synthesiser, and the float samples are measured by length, peak, loudness and zero crossings.
 * The game's own sounds are loaded once into a shared library, then checked for level, smooth
 * looping and agreement with a fresh synthesis. The rest covers the 16-bit conversion, note names,
 * extreme numbers, and what is logged and returned when a recipe or a name is bad.
 */
#include "platform/audio/sound_synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/assets/asset_source.h"
#include "platform/assets/baked_file.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/log/log.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

// A parse failure is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value. The name "test" is what the sound is called when the recipe gives no name of its own.
SynthesizedSound Synth(const std::string& json) {
  const JsonParseResult r = ParseJson(json);
  EXPECT_TRUE(r.Ok()) << r.error;
  return SynthesizeSoundSamples(r.value, "test");
}

// Gives 0 for an empty list. A NaN is passed over, because std::max keeps its first argument when
// the comparison is false, so tests that must rule out NaN check isfinite as well.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}
float Peak(const SynthesizedSound& c) { return Peak(c.samples); }
float Peak(const AudioClip& c) { return Peak(c.Samples()); }

// Root mean square over samples from up to, but not including, to. The caller must keep from below
// to, or the division is by zero, and to within the size, as nothing is checked here.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

class GameSoundsTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the whole folder is loaded a single time. The
  // library is static because no fixture object exists yet at this point, and the tests share it.
  static void SetUpTestSuite() {
    library_ = new AudioClipLibrary();
    ASSERT_TRUE(library_->LoadFolder(test::SourceAssets(), "sounds"));
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  static AudioClipLibrary* library_;
};
AudioClipLibrary* GameSoundsTest::library_ = nullptr;

TEST_F(GameSoundsTest, EveryRecipeGivesAnAudibleClipThatNeverClips) {
  const std::vector<std::string> names = library_->Names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const AudioClipPtr clip = library_->Get(name);
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->Duration(), 0.01) << name;
    EXPECT_LT(clip->Duration(), 20.0) << name;
    for (float s : clip->Samples()) ASSERT_TRUE(std::isfinite(s)) << name;
    EXPECT_LE(Peak(*clip), 1.0f) << name;
    EXPECT_GT(Peak(*clip), 0.1f) << name << " is nearly silent";
  }
}

// The game keeps 16-bit samples: each must be the synthesised sound to the nearest step, whether
// the library synthesised it or read it from the baked clips, with nothing cut off or added.
TEST_F(GameSoundsTest, StoredSamplesAreTheSynthesisToTheNearestSixteenBitStep) {
  const BakeSources sources = BakeSources::Read(test::SourceAssets(), "sounds", ".json", "test");
  ASSERT_FALSE(sources.files.empty());
  for (const auto& [path, text] : sources.files) {
    const JsonParseResult recipe = ParseJson(text);
    ASSERT_TRUE(recipe.Ok()) << path;
    // The file's stem is the fallback name, as a recipe may name itself. The lookup below
    // therefore goes by made.name and not by the path.
    const SynthesizedSound made = SynthesizeSoundSamples(recipe.value, std::filesystem::path(path).stem().string());
    const AudioClipPtr clip = library_->Get(made.name);
    ASSERT_EQ(clip->name, made.name) << path;
    EXPECT_EQ(clip->loopable, made.loopable) << made.name;
    // Stops the test on a length mismatch, since the loop below reads both sides with one index.
    ASSERT_EQ(clip->Frames(), made.samples.size()) << made.name;
    float worst = 0;
    for (std::size_t i = 0; i < made.samples.size(); ++i)
      worst = std::max(worst, std::fabs(clip->Sample(i) - made.samples[i]));
    // Rounding to the nearest step errs by at most half a step. The bound is one whole step, which
    // is also the error of a sample of 1.0 kept as 32767.
    EXPECT_LE(worst, 1.0f / 32768) << made.name;
  }
}

// A sample is scaled by 32768, rounded and held within the 16-bit range. So 0.5 gives 16384, while
// 1.0 would give 32768 and is held at 32767. The negative side reaches -32768 in full. Values of
// 0.4 and 0.6 of a step show the rounding, and NaN becomes silence.
TEST(AudioClipTest, SamplesAreStoredToTheNearestStepWithinFullScale) {
  const struct {
    float sample;
    int16_t pcm;
  } cases[] = {{0.0f, 0},
               {1.0f, 32767},
               {-1.0f, -32768},
               {0.5f, 16384},
               {-0.25f, -8192},
               {2.5f, 32767},
               {-7.0f, -32768},
               {0.4f / 32768, 0},
               {0.6f / 32768, 1},
               {-0.6f / 32768, -1},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 32767}};
  for (const auto& c : cases) {
    EXPECT_EQ(AudioClip::ToPcm(c.sample), c.pcm) << c.sample;
  }
  AudioClip clip;
  clip.SetSamples({0.25f, -0.75f, 0.95f});
  ASSERT_EQ(clip.Frames(), 3u);
  // 0.25 and -0.75 are whole numbers of steps (8192 and -24576), so they come back exactly. 0.95
  // is 31129.6 steps and is stored as 31130, which is within the half step allowed below.
  EXPECT_EQ(clip.Sample(0), 0.25f);
  EXPECT_EQ(clip.Sample(1), -0.75f);
  EXPECT_NEAR(clip.Samples()[2], 0.95f, 1.0f / 65536);
}

TEST_F(GameSoundsTest, TheGameFindsEachSoundItPlays) {
  for (const char* name :
       {"coin", "drop", "click", "typing", "unlock", "upgrade", "tree_shake", "knock", "chick", "cow", "tune",
        "get_resource", "spread", "open_warehouse", "propeller", "level_up", "speed_up", "get_reward", "build"}) {
    // Asks Contains and not Get, because Get answers an unknown name with a silent clip instead of
    // a null.
    EXPECT_TRUE(library_->Contains(name)) << name;
  }
  // Effects are short; the tune is a loop of 8 to 16 s.
  EXPECT_LT(library_->Get("click")->Duration(), 0.2);
  EXPECT_LT(library_->Get("typing")->Duration(), 0.1);
  const AudioClipPtr tune = library_->Get("tune");
  EXPECT_TRUE(tune->loopable);
  EXPECT_GE(tune->Duration(), 8.0);
  EXPECT_LE(tune->Duration(), 16.0);
}

TEST_F(GameSoundsTest, LoopingSoundsJoinWithoutAClick) {
  int loops = 0;
  for (const std::string& name : library_->Names()) {
    const AudioClipPtr clip = library_->Get(name);
    if (!clip->loopable) continue;
    ++loops;
    const std::vector<float> s = clip->Samples();
    // Around the loop point (the wrap included) the sound moves no more abruptly than it
    // does anywhere else: no jump, and no dip where something restarts.
    const std::size_t edge = AudioClip::kSampleRate / 100;
    // Leaves a middle part to compare with, and keeps the unsigned subtraction of 2 * edge below
    // from wrapping round.
    ASSERT_GT(s.size(), 4 * edge) << name;
    // The seam starts with the jump from the last sample back to the first, which the loop over
    // neighbours does not see.
    float seam = std::fabs(s.front() - s.back()), middle = 0;
    // Steps within 10 ms of either end count towards the seam. Those between 10 and 20 ms from an
    // end count for neither side, which keeps the two measurements apart.
    for (std::size_t i = 1; i < s.size(); ++i) {
      const float step = std::fabs(s[i] - s[i - 1]);
      if (i < edge || i >= s.size() - edge)
        seam = std::max(seam, step);
      else if (i >= 2 * edge && i < s.size() - 2 * edge)
        middle = std::max(middle, step);
    }
    EXPECT_LE(seam, middle * 1.05f) << name;
  }
  EXPECT_GE(loops, 2);  // the tune and the propeller hum
}

TEST(SoundSynthesizerTest, LoopingRecipesWrapReleaseTailsToTheStart) {
  // The last note rings past the end of the loop; its tail must sound at the start instead of
  // being cut off, while the first beat itself is a rest.
  const SynthesizedSound clip = Synth(R"({"bpm": 120, "loop": true, "layers": [{"wave": "sine", "notes": "-:1 A4:1",
      "gate": 1, "envelope": {"attack": 0.001, "decay": 0.001, "sustain": 1, "release": 0.2}}]})");
  EXPECT_TRUE(clip.loopable);
  // Two beats at 120 bpm make 1 s. The note starts at 0.5 s and is held to 1 s, so its 0.2 s
  // release lies wholly past the end and must not lengthen the clip.
  EXPECT_NEAR(clip.Duration(), 1.0, 1e-3);
  // The wrapped tail fills the first 0.2 s. The first 50 ms must therefore sound, and the stretch
  // from 0.25 to 0.5 s must be silent again.
  EXPECT_GT(Rms(clip.samples, 0, AudioClip::kSampleRate / 20), 0.1);
  EXPECT_LT(Rms(clip.samples, AudioClip::kSampleRate / 4, AudioClip::kSampleRate / 2), 1e-4);
}

// Octave numbers change at C, so C4 lies below A4, and a sharp equals the flat above it. A name
// that is malformed or far out of range gives 0. The last case has an octave so large that twelve
// times it no longer fits in 64 signed bits.
TEST(SoundSynthesizerTest, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* note;
    float hz;
  };
  const Case cases[] = {{"A4", 440},      {"A5", 880},
                        {"C4", 261.63f},  {"C#4", 277.18f},
                        {"Db4", 277.18f}, {"G2", 98.0f},
                        {"B-1", 15.43f},  {"H4", 0},
                        {"A", 0},         {"C#", 0},
                        {"E4x", 0},       {"C10", 16744.04f},
                        {"C999", 0},      {"A-922337203685477580", 0}};
  for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.note), c.hz, 0.02f) << c.note;
}

TEST(SoundSynthesizerTest, ToneLengthAndPitchFollowTheRecipe) {
  const SynthesizedSound clip =
      Synth(R"({"name": "beep", "layers": [{"wave": "sine", "freq": 441, "duration": 0.2, "volume": 0.5,
      "envelope": {"attack": 0.001, "decay": 0.001, "sustain": 1, "release": 0.1}}]})");
  EXPECT_EQ(clip.name, "beep");
  // The release comes after the duration: 0.2 s held plus 0.1 s of release.
  EXPECT_NEAR(clip.Duration(), 0.3, 1e-3);
  // Count upward zero crossings over the held part: 441 Hz gives one per 100 samples.
  int crossings = 0;
  // The range starts after the 2 ms of attack and decay (88 samples) and stops before the release
  // at sample 8820. Its 7000 samples hold 70 periods, and the phase at the ends can shift the
  // count by one.
  for (std::size_t i = 1000; i < 8000; ++i) crossings += clip.samples[i - 1] < 0 && clip.samples[i] >= 0;
  EXPECT_NEAR(crossings, 70, 1);
  EXPECT_NEAR(Peak(clip), 0.5f, 0.01f);
}

TEST(SoundSynthesizerTest, SequencesPlaceNotesOnTheBeat) {
  // 120 bpm: half a second a beat. The rest leaves the middle silent.
  const SynthesizedSound clip =
      Synth(R"({"bpm": 120, "layers": [{"wave": "square", "notes": "A4:1 -:1 A4:1", "gate": 0.5,
      "envelope": {"attack": 0.001, "decay": 0.01, "sustain": 0.8, "release": 0.01}}]})");
  const std::size_t beat = AudioClip::kSampleRate / 2;
  // A gate of 0.5 holds a half-second note for 0.25 s, so the end is 1 + 0.25 + 0.01 = 1.26 s.
  EXPECT_NEAR(clip.Duration(), 1.26, 0.01);  // the last note starts at 1 s
  EXPECT_GT(Rms(clip.samples, 0, beat / 2), 0.1);
  EXPECT_LT(Rms(clip.samples, beat, 2 * beat), 1e-4);
  EXPECT_GT(Rms(clip.samples, 2 * beat, 2 * beat + beat / 2), 0.1);
}

TEST(SoundSynthesizerTest, LoudMixesAreScaledBelowFullScale) {
  const SynthesizedSound clip = Synth(R"({"gain": 4, "layers": [
      {"wave": "saw", "freq": 110, "duration": 0.2, "volume": 1},
      {"wave": "square", "freq": 220, "duration": 0.2, "volume": 1}]})");
  // Two layers at full volume with a gain of 4 would pass full scale by far. The whole mix is
  // scaled down to a peak of 0.95 instead of being cut off sample by sample.
  EXPECT_NEAR(Peak(clip), 0.95f, 1e-3f);
}

TEST(SoundSynthesizerTest, FiltersShapeNoise) {
  auto noise = [](const char* filter) {
    return Synth(std::string(R"({"layers": [{"wave": "noise", "duration": 0.3, "volume": 0.5, "seed": 3, "filter": )") +
                 filter + "}]}");
  };
  // Low-passed noise changes slowly from sample to sample; high-passed noise jumps about.
  auto roughness = [](const SynthesizedSound& c) {
    // The total change between neighbours divided by the total size, so loudness cancels out.
    // Samples that flip between +a and -a come near 2, and a slow wave comes near 0.
    double d = 0, e = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) {
      d += std::fabs(c.samples[i] - c.samples[i - 1]);
      e += std::fabs(c.samples[i]);
    }
    return d / e;
  };
  const double low = roughness(noise(R"({"type": "lowpass", "cutoff": 300})"));
  const double high = roughness(noise(R"({"type": "highpass", "cutoff": 8000})"));
  EXPECT_LT(low, 0.15);
  EXPECT_GT(high, 1.0);
}

TEST(SoundSynthesizerTest, BadLayersAreSkippedWithALogLine) {
  LogCapture log;
  const SynthesizedSound clip = Synth(R"({"name": "odd", "layers": [
      {"wave": "kazoo", "duration": 0.1},
      {"wave": "sine", "notes": "A4:1 Q9:1"},
      {"wave": "sine", "freq": 300, "duration": 0.1}]})");
  // One line for each bad layer: the unknown wave and the sequence with an unknown note. The third
  // layer must still be heard.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("odd"));
  EXPECT_GT(Peak(clip), 0.1f);

  log.Clear();
  const SynthesizedSound empty = Synth(R"({"name": "nothing", "layers": []})");
  EXPECT_EQ(log.Lines().size(), 1u);
  // A recipe without layers still yields some samples, all of them zero.
  EXPECT_GT(empty.samples.size(), 0u);
  EXPECT_EQ(Peak(empty), 0.0f);
}

// 1e39 is beyond the largest float (about 3.4e38), so it turns into infinity when narrowed. 1e30
// still fits a float but is far too large once turned into a count of samples. The recipes put
// both kinds into lengths, pitches, filters and gains.
TEST(SoundSynthesizerTest, NumbersPastAnyEarStillGiveAShortFiniteClip) {
  // Each of these once reached the renderer as an infinity or a count of hours: a cast that is
  // undefined, a NaN in every sample, or a render that never ends.
  const char* recipes[] = {
      R"({"layers": [{"duration": 0.1, "envelope": {"release": 1e39}}]})",
      R"({"layers": [{"duration": 0.1, "envelope": {"attack": 1e30, "decay": 1e30}}]})",
      R"({"layers": [{"duration": 1e39, "start": 1e39}]})",
      R"({"layers": [{"freq": 0, "transpose": 1e30, "duration": 0.1}]})",
      R"({"layers": [{"freq": 1e39, "freqEnd": 1e39, "duration": 0.1, "vibrato": {"rate": 1e39, "depth": 1e39}}]})",
      R"({"layers": [{"wave": "noise", "duration": 0.1, "filter": {"cutoff": 1e39, "cutoffEnd": 1e39, "q": 1e39}}]})",
      R"({"bpm": 1e39, "gain": 1e39, "layers": [{"notes": "A4:1 B4:1", "gate": 1e39, "sweep": 1e39}]})",
      R"({"loop": true, "layers": [{"notes": "A4:1e30"}, {"notes": "A4:1 -:1e30"}]})",
  };
  for (const char* recipe : recipes) {
    const SynthesizedSound clip = Synth(recipe);
    EXPECT_LE(clip.Duration(), 60.0) << recipe;
    EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float s) { return std::isfinite(s); }))
        << recipe;
    EXPECT_LE(Peak(clip), 0.95f) << recipe;
  }
}

TEST(SoundSynthesizerTest, NotesThatWouldSoundForHoursAreCutWithALogLine) {
  // Forty notes of a hundred seconds each in a minute-long loop: ten minutes of notes are rendered.
  std::string notes;
  // At 600 bpm a beat lasts 0.1 s, so 1000 beats are 100 s and the forty notes add up to 4000 s.
  for (int i = 0; i < 40; ++i) notes += "A4:1000 ";
  LogCapture log;
  const SynthesizedSound clip =
      Synth(R"({"name": "drone", "bpm": 600, "loop": true, "length": 60, "layers": [{"notes": ")" + notes +
            R"(", "gate": 1}]})");
  EXPECT_NEAR(clip.Duration(), 60.0, 1e-3);
  EXPECT_TRUE(log.Contains("drone")) << "one line says the rest of the notes were left out";
  EXPECT_GT(Peak(clip), 0.1f);
}

TEST(AudioClipLibraryTest, MissingNamesLogOnceAndPlaySilence) {
  AudioClipLibrary library;
  EXPECT_TRUE(library.AddRecipe(R"({"layers": [{"freq": 500, "duration": 0.05}]})", "blip"));
  EXPECT_TRUE(library.Contains("blip"));
  LogCapture log;
  const AudioClipPtr a = library.Get("moo");
  const AudioClipPtr b = library.Get("moo");
  ASSERT_NE(a, nullptr);
  // Both calls return the same silent clip, and only the first one logs.
  EXPECT_EQ(a, b);
  EXPECT_EQ(Peak(*a), 0.0f);
  EXPECT_EQ(log.Lines().size(), 1u);
  // Text that does not parse and a folder that does not exist are both reported by the return
  // value.
  EXPECT_FALSE(library.AddRecipe("{", "broken"));
  EXPECT_FALSE(library.LoadFolder(AssetSource("/nonexistent"), "sounds"));
}

}  // namespace
}  // namespace tw
