/*
 * Writes small baked files in memory and reads them back, then damages or mislabels them to see
 * that the reader refuses. A file carries a kind, a format version and a hash of its sources, and
 * the reader compares these with what the caller expects before it hands out a value. Values have
 * no names in the file, so they must be read in the order and with the types they were written.
 * The later tests cover the source hash and where baked files are looked up.
 */
#include "platform/assets/baked_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/assets/asset_source.h"
#include "tests/support/temp_dir.h"

namespace tw {
namespace {

constexpr uint64_t kHash = 0x1234'5678'9ABC'DEF0ull;

// A small file holding one of everything a loader reads.
std::string SampleFile() {
  // The floats are ones that a conversion through text or arithmetic could lose: negative zero, a
  // NaN with its own bits and the smallest denormal. The first string is given its length because
  // a plain literal would end at the zero inside it.
  BakedWriter out;
  out.U8(7);
  out.U32(0xDEADBEEF);
  out.U64(0x0102030405060708ull);
  out.F32(-0.0f);
  out.F32(std::bit_cast<float>(0x7FC01234u));  // a NaN with a payload
  out.F32(std::numeric_limits<float>::denorm_min());
  out.String(std::string("a\0b", 3));
  out.String("");
  out.Bytes("raw", 3);
  return out.File("sample", 3, kHash);
}

TEST(BakedFileTest, EveryValueReadsBackBitForBit) {
  const std::string file = SampleFile();
  BakedReader in(file, "sample", 3, kHash);
  ASSERT_TRUE(in.Ok()) << in.Problem();
  uint8_t u8 = 0;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  // The variables start with values other than the expected ones, so a read that reports success
  // without storing anything is noticed.
  float zero = 1, nan = 0, tiny = 0;
  std::string text, empty = "x";
  std::string_view raw;
  // The && chain reads from left to right and stops at the first failure, which keeps the reads in
  // the order of writing.
  ASSERT_TRUE(in.U8(u8) && in.U32(u32) && in.U64(u64) && in.F32(zero) && in.F32(nan) && in.F32(tiny) &&
              in.String(text) && in.String(empty) && in.Bytes(3, raw));
  EXPECT_EQ(u8, 7);
  EXPECT_EQ(u32, 0xDEADBEEF);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  // Compared as bits, since -0.0f == 0.0f is true and a NaN is not equal even to itself.
  EXPECT_EQ(std::bit_cast<uint32_t>(zero), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_EQ(std::bit_cast<uint32_t>(nan), 0x7FC01234u);
  EXPECT_EQ(tiny, std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(text, std::string("a\0b", 3));
  EXPECT_EQ(empty, "");
  EXPECT_EQ(raw, "raw");
  // Being at the end as well shows that the reader consumed just as many bytes as the writer put
  // in.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_TRUE(in.Ok());
}

// Each case changes one of the three expectations and leaves the other two right, so the reported
// problem can come from that one alone.
TEST(BakedFileTest, AHeaderForOtherDataOrAnotherFormatSaysWhichItIs) {
  const std::string file = SampleFile();
  struct Case {
    const char* name;
    const char* kind;
    uint32_t version;
    uint64_t hash;
    const char* problem;
  };
  const Case cases[] = {
      {"another kind", "other", 3, kHash, "not a baked other file"},
      {"another format version", "sample", 4, kHash, "another format version"},
      {"other data", "sample", 3, kHash + 1, "stale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BakedReader in(file, c.kind, c.version, c.hash);
    EXPECT_FALSE(in.Ok());
    EXPECT_NE(in.Problem().find(c.problem), std::string::npos) << in.Problem();
    uint8_t v;
    EXPECT_FALSE(in.U8(v)) << "nothing can be read from a file that does not match";
  }
}

// Whatever is cut off or changed, the reader answers a problem rather than reading wrong values.
TEST(BakedFileTest, EveryTruncationAndEveryChangedByteIsFound) {
  const std::string file = SampleFile();
  // Runs from an empty file to one that lacks its last byte, so cuts inside the header are covered
  // along with cuts in the values.
  for (std::size_t length = 0; length < file.size(); ++length) {
    BakedReader in(std::string_view(file).substr(0, length), "sample", 3, kHash);
    EXPECT_FALSE(in.Ok()) << "cut to " << length << " bytes";
    EXPECT_NE(in.Problem().find("damaged"), std::string::npos) << in.Problem();
  }
  for (std::size_t at = 0; at < file.size(); ++at) {
    // Flips the lowest and the highest bit of each byte in turn. The wording is not checked here,
    // because a changed byte in the header may be reported as another kind, version or hash
    // instead of as damage.
    for (uint8_t flip : {0x01, 0x80}) {
      std::string changed = file;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      BakedReader in(changed, "sample", 3, kHash);
      EXPECT_FALSE(in.Ok()) << "byte " << at << " changed";
    }
  }
  // Extra bytes count as damage too: the size must match exactly, not just suffice.
  EXPECT_FALSE(BakedReader(file + "x", "sample", 3, kHash).Ok()) << "a byte too many";
}

TEST(BakedFileTest, AReadPastTheEndFailsAndTheReaderStaysFailed) {
  BakedWriter out;
  // The payload is 4 bytes for the number, 4 for the string's length and 3 for its text. After the
  // first read 7 are left, one too few for the 8 of a U64.
  out.U32(5);
  out.String("abc");
  const std::string file = out.File("sample", 1, kHash);
  BakedReader in(file, "sample", 1, kHash);
  uint32_t narrow = 0;
  ASSERT_TRUE(in.U32(narrow));
  uint64_t wide = 0;
  EXPECT_FALSE(in.U64(wide)) << "7 bytes are left";
  EXPECT_NE(in.Problem().find("cut short"), std::string::npos);
  EXPECT_FALSE(in.U32(narrow)) << "a failed reader reads nothing more, though 4 bytes would fit";
  // A later Fail must not replace the message, as the first failure is the one that explains the
  // rest.
  in.Fail("a second reason");
  EXPECT_EQ(in.Problem().find("second"), std::string::npos) << "the first reason is kept";

  // A string whose length runs past the file.
  BakedWriter lying;
  // Imitates a string by hand: a length of 1000 followed by 2 bytes. The file itself is well
  // formed, so the reader opens it and has to compare the length with the bytes left when the
  // string is read.
  lying.U32(1000);
  lying.Bytes("ab", 2);
  const std::string short_ = lying.File("sample", 1, kHash);
  BakedReader text(short_, "sample", 1, kHash);
  std::string s;
  EXPECT_FALSE(text.String(s));
  EXPECT_FALSE(text.Ok());
}

TEST(BakedFileTest, TheSourceHashChangesWithAnyEditOfTheFiles) {
  const BakeSources base{{{"a.json", "{\"x\": 1}"}, {"b.json", "{}"}}};
  const BakeSources same{{{"a.json", "{\"x\": 1}"}, {"b.json", "{}"}}};
  EXPECT_EQ(base.Hash(), same.Hash());
  // The third entry keeps the joined text the same, {"x": 1}{}, and just moves the boundary, so
  // hashing the contents one after another would not be enough. The last one adds an empty file,
  // which shows up through its name and not through its text.
  const BakeSources changes[] = {
      {{{"a.json", "{\"x\": 2}"}, {"b.json", "{}"}}},             // a text edited
      {{{"c.json", "{\"x\": 1}"}, {"b.json", "{}"}}},             // a file renamed
      {{{"a.json", "{\"x\": 1}{"}, {"b.json", "}"}}},             // bytes moved from one file to the next
      {{{"a.json", "{\"x\": 1}"}}},                               // a file removed
      {{{"a.json", "{\"x\": 1}"}, {"b.json", "{}"}, {"d", ""}}},  // a file added
  };
  for (const BakeSources& changed : changes) EXPECT_NE(changed.Hash(), base.Hash());
}

TEST(BakedFileTest, SourcesAreReadInListingOrderAndTheBakedRootIsItsOwn) {
  test::TempDir data, baked;
  std::filesystem::create_directories(data.Path() / "sounds");
  std::ofstream(data / "sounds/b.json") << "B";
  std::ofstream(data / "sounds/a.json") << "A";
  std::ofstream(data / "sounds/notes.txt") << "not a recipe";
  std::ofstream(baked / "sounds.clips") << "baked";
  AssetSource assets(data.Path().string());
  const BakeSources sources = BakeSources::Read(assets, "sounds", ".json", "Test");
  ASSERT_EQ(sources.files.size(), 2u);
  // The number of files listed is kept apart from those read, so that a file which was listed but
  // not readable could be told from one that never existed.
  EXPECT_EQ(sources.listed, 2u);
  EXPECT_EQ(sources.files[0], (std::pair<std::string, std::string>{"sounds/a.json", "A"}));
  EXPECT_EQ(sources.files[1].second, "B");

  // The clip file lies in the other temporary folder, so it can be found after SetBakedRoot and
  // not before. Moving the baked root leaves the recipes under the data root.
  EXPECT_FALSE(assets.MapBaked("sounds.clips").Ok()) << "the baked root is the data's root by default";
  assets.SetBakedRoot(baked.Path().string());
  const MappedFile file = assets.MapBaked("sounds.clips");
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(file.Bytes(), "baked");
  EXPECT_FALSE(assets.MapBaked("../sounds.clips").Ok()) << "baked names are plain paths too";
  std::filesystem::create_directories(baked.Path() / "sounds");
  EXPECT_FALSE(assets.MapBaked("sounds").Ok()) << "a folder is no file";
}

}  // namespace
}  // namespace tw
