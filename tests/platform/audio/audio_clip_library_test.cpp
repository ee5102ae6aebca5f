/*
 * Loads the game's sound clips from a baked file and checks that they equal the ones synthesised
 * from the recipes. Where the baked file is stale or damaged, the library must fall back to
 * synthesis and still end with the same clips. The suite synthesises once and shares the result,
 * as the tests compare against it and do not change it.
 */
#include "platform/audio/audio_clip_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/assets/baked_file.h"
#include "platform/log/log.h"
#include "tests/support/copied_assets.h"

namespace tw {
namespace {

// Same names, loop flags and samples to the bit.
void ExpectSameClips(const AudioClipLibrary& actual, const AudioClipLibrary& expected) {
  // Stops here if the names differ, because the loop looks up each expected name in both libraries
  // and dereferences what it gets.
  ASSERT_EQ(actual.Names(), expected.Names());
  for (const std::string& name : expected.Names()) {
    const AudioClipPtr a = actual.Get(name);
    const AudioClipPtr e = expected.Get(name);
    EXPECT_EQ(a->name, e->name);
    EXPECT_EQ(a->loopable, e->loopable) << name;
    EXPECT_EQ(a->pcm, e->pcm) << name;
  }
}

// The game's recipes copied aside, synthesised once (made_), and their baked clips.
class BakedClipsTest : public test::BakedFolderTest<AudioClipLibrary> {
 protected:
  static void SetUpTestSuite() { SetUpFolder("sounds", &AudioClipLibrary::SynthesizeFolder); }
};

TEST_F(BakedClipsTest, BakedClipsLoadQuietlyAndEqualTheSynthesisedOnes) {
  AudioClipLibrary loaded;
  LoadQuietly(loaded);
  EXPECT_GT(loaded.Names().size(), 10u);
  ExpectSameClips(loaded, *made_);
  // Baking the loaded clips must give the same bytes again, so nothing is lost or reordered on the
  // way through the file.
  EXPECT_EQ(loaded.Bake(), *baked_);
}

TEST_F(BakedClipsTest, StaleOrDamagedBakedClipsAreSynthesisedAgainWithOneLine) {
  // The hash of the current recipes lets the handmade files pass the header check, so their faults
  // are found in the clip data.
  const uint64_t hash = BakeSources::Read(copy_->Source(), "sounds", ".json", "Test").Hash();
  // A clip claiming more samples than any file could hold, under a correct header.
  BakedWriter huge;
  huge.U32(1);
  huge.String("coin");
  huge.U8(0);
  // 2^60 samples of 16 bits would need 2^61 bytes; the count must be held against the bytes left
  // before memory is reserved for it.
  huge.U64(uint64_t{1} << 60);
  std::string flipped = *baked_;
  flipped[flipped.size() - 3] ^= 0x01;
  // The last two cases edit the header: byte 12 belongs to the source hash and byte 8 to the
  // format version, as the expected reasons show.
  ExpectEachRemade(
      {
          {"cut in half", baked_->substr(0, baked_->size() / 2), "damaged"},
          {"cut inside its header", baked_->substr(0, 20), "damaged"},
          {"a sample changed", flipped, "damaged"},
          {"a clip longer than the file", huge.File("clips", AudioClipLibrary::kBakedVersion, hash),
           "runs past the end"},
          {"fewer clips than it claims",
           [&] {
             BakedWriter none;
             // Claims three clips and ends there.
             none.U32(3);
             return none.File("clips", AudioClipLibrary::kBakedVersion, hash);
           }(),
           "damaged"},
          {"made from other recipes", made_->Bake().replace(12, 1, 1, '\x5A'), "stale"},
          // Float samples, as the first format kept them: never read as 16-bit ones.
          {"of the float format", made_->Bake().replace(8, 1, 1, '\x01'), "another format version"},
      },
      ExpectSameClips);
}

TEST_F(BakedClipsTest, AnEditedRecipeIsSynthesisedFromTheEdit) {
  AudioClipLibrary loaded;
  LoadEdited("sounds/coin.json", R"({"name": "coin", "layers": [{"freq": 300, "duration": 0.2}]})", loaded,
             ExpectSameClips);
  // A different length proves that the edited recipe was used and not the old baked clip.
  EXPECT_NE(loaded.Get("coin")->pcm.size(), made_->Get("coin")->pcm.size());
}

TEST_F(BakedClipsTest, ClipsAddedBeforeStayBesideTheBakedOnes) {
  copy_->WriteBaked("sounds.clips", *baked_);
  AudioClipLibrary library;
  // Added before the folder is loaded, so loading must add to the library and not replace what it
  // holds.
  ASSERT_TRUE(library.AddRecipe(R"({"name": "mine", "layers": [{"freq": 500, "duration": 0.05}]})", "mine"));
  LogCapture log;
  ASSERT_TRUE(library.LoadFolder(copy_->Source(), "sounds"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(library.Contains("mine"));
  EXPECT_EQ(library.Names().size(), made_->Names().size() + 1);
}

}  // namespace
}  // namespace tw
