/*
 * Stores maps with int ids in the save file and checks what comes back, from whole maps to text
 * that is cut off, mislabelled or partly wrong. Save turns a map into JSON text, while SaveText
 * stores a given kind and text unchanged, which is how damage is planted. Load then checks the
 * kind and the text. Where either is bad, it falls back to the default or to the entries it could
 * read, copies the text to a "~damaged" key and logs one line.
 */
#include "platform/storage/save_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/log.h"
#include "tests/support/temp_dir.h"

namespace {

using tw::OrderedMap;
using tw::SaveFile;
using tw::SaveKind;

// The numbers are part of the stored format: Field is written as 2, so renumbering would change
// the meaning of existing saves.
enum class GroundType { Locked = 0, Grass = 1, Field = 2 };

struct GroundData {
  GroundType type = GroundType::Locked;
  int requiredCost = 0;
  // The names listed here become the member names in the stored JSON, in this order.
  TW_RECORD_FIELDS(type, requiredCost)
  bool operator==(const GroundData&) const = default;
};

// Same member names, other types: the text of one does not parse as the other.
struct OtherGroundData {
  std::string type;
  TW_RECORD_FIELDS(type)
  bool operator==(const OtherGroundData&) const = default;
};

TEST(SaveFile, DictionariesSurviveReopeningInTheirOwnOrder) {
  tw::test::TempDir dir;
  // The ids run downward in both maps, so a store that sorted them would change their order.
  const OrderedMap<int, int> pools{{7, 2}, {3, 0}, {-1, 5}};
  const OrderedMap<int, GroundData> grounds{{20, {GroundType::Field, 0}}, {4, {GroundType::Locked, 350}}};
  {
    SaveFile save;
    ASSERT_TRUE(save.Open(dir / "save.sqlite"));
    ASSERT_TRUE(save.Save("PoolsData", pools));
    ASSERT_TRUE(save.Save("GroundData", grounds));
    ASSERT_TRUE(save.Save("Empty", OrderedMap<int, int>{}));
  }
  SaveFile save;
  ASSERT_TRUE(save.Open(dir / "save.sqlite"));
  EXPECT_EQ(save.Load("PoolsData", OrderedMap<int, int>{{1, 1}}), pools);
  EXPECT_EQ(save.Load("GroundData", OrderedMap<int, GroundData>{}), grounds);
  EXPECT_TRUE(save.Load("Empty", OrderedMap<int, int>{{1, 1}}).Empty()) << "a stored empty map is not missing";

  const std::optional<tw::SaveEntry> entry = save.Entry("GroundData");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, SaveKind::RecordMap);
  // Ids and values are two lists matched by position: 20 belongs to the first record, 4 to the
  // second.
  EXPECT_EQ(entry->value, R"({"keys":[20,4],"values":[{"type":2,"requiredCost":0},{"type":0,"requiredCost":350}]})");
  ASSERT_EQ(save.Entries().size(), 3u);
  // "Empty" was saved last but is listed first, so the list does not follow the order of saving.
  EXPECT_EQ(save.Entries()[0].key, "Empty");
}

TEST(SaveFile, AMissingKeyReadsAsTheDefaultWithoutComplaint) {
  SaveFile save;
  // Captures from before the first read, so that a complaint about either missing key would be
  // seen.
  tw::LogCapture log;
  const OrderedMap<int, GroundData> fallback{{1, {GroundType::Grass, 10}}};
  EXPECT_EQ(save.Load("GroundDataDemo", fallback), fallback);
  EXPECT_TRUE(save.Load("PoolsData", OrderedMap<int, int>{}).Empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(save.Entries().empty()) << "reading must not create entries";
}

struct DamageCase {
  // Becomes the end of the test's name, where gtest accepts only letters, digits and underscores.
  const char* name;
  SaveKind storedKind;
  std::string storedText;
  const char* problemMentions;
};

class SaveFileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SaveFileDamage, ReadsAsTheDefaultLogsOneLineAndKeepsTheText) {
  const DamageCase& c = GetParam();
  SaveFile save;
  ASSERT_TRUE(save.SaveText("GroundData", c.storedKind, c.storedText));
  // Id 9 occurs in none of the stored texts, so this map can only have come from the default.
  const OrderedMap<int, GroundData> fallback{{9, {GroundType::Grass, 1}}};

  tw::LogCapture log;
  EXPECT_EQ(save.Load("GroundData", fallback), fallback);
  // Stops the test on a wrong count, since the messages below index the first line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'GroundData'"));
  EXPECT_TRUE(log.Contains("GroundData~damaged")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains(c.problemMentions)) << log.Lines()[0];
  const std::optional<tw::SaveEntry> backup = save.Entry("GroundData~damaged");
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->value, c.storedText);
  // The copy has a kind of its own, which Load refuses as game data; the BackupKind case relies on
  // that.
  EXPECT_EQ(backup->kind, SaveKind::DamagedText);

  // The game now saves over the original: the damaged text must still be there afterwards.
  ASSERT_TRUE(save.Save("GroundData", fallback));
  // The default is empty here, so the result must be the map just saved.
  EXPECT_EQ(save.Load("GroundData", OrderedMap<int, GroundData>{}), fallback);
  EXPECT_EQ(save.Entry("GroundData~damaged")->value, c.storedText);
}

// The rows fail at different stages. WrongKind holds JSON that is fine as an int map, so only its
// kind gives it away. With two ids and one value, the lists are refused as a whole, even though
// the first pair could be matched.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileDamage,
    ::testing::Values(
        DamageCase{"Truncated", SaveKind::RecordMap, R"({"keys":[1],"values":[{"type":)", "not valid JSON"},
        DamageCase{"WrongKind", SaveKind::IntMap, R"({"keys":[1],"values":[2]})", "'int map', expected 'record map'"},
        DamageCase{"BackupKind", SaveKind::DamagedText, "anything", "'damaged text'"},
        DamageCase{"MemberOfWrongType", SaveKind::RecordMap, R"({"keys":[1],"values":[{"type":"Grass"}]})",
                   "values[0].type"},
        DamageCase{"ListsOfDifferentLength", SaveKind::RecordMap, R"({"keys":[1,2],"values":[{}]})",
                   "2 ids but 1 values"},
        DamageCase{"NotAnObject", SaveKind::RecordMap, "[1,2]", "expected an object"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// One bad ground must not cost the other ninety-four: a map is read entry by entry, a bad entry
// falls back to its default alone, and the whole text is kept aside once.
TEST(SaveFile, ABadEntryOfAMapCostsOnlyItself) {
  SaveFile save;
  // Five pairs, of which the first and fourth are good. Id 2 has text where the enum's number
  // belongs, "three" is not an int id, and id 5 has the number 7 in place of a record.
  const std::string text = R"({"keys":[1,2,"three",4,5],"values":[{"type":1,"requiredCost":0},{"type":"Grass"},{},)"
                           R"({"type":2,"requiredCost":40},7]})";
  ASSERT_TRUE(save.SaveText("GroundData", SaveKind::RecordMap, text));
  tw::LogCapture log;
  const OrderedMap<int, GroundData> read = save.Load("GroundData", OrderedMap<int, GroundData>{});
  // The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(read, (OrderedMap<int, GroundData>{{1, {GroundType::Grass, 0}}, {4, {GroundType::Field, 40}}}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("2 of 5 entries kept")) << log.Lines()[0];
  EXPECT_EQ(save.Entry("GroundData~damaged")->value, text);

  // Only id 1 survives: "x" is not a number, and 1.5 is refused rather than rounded.
  ASSERT_TRUE(save.SaveText("PoolsData", SaveKind::IntMap, R"({"keys":[1,2,3],"values":[2,"x",1.5]})"));
  EXPECT_EQ(save.Load("PoolsData", OrderedMap<int, int>{}), (OrderedMap<int, int>{{1, 2}}));
}

TEST(SaveFile, ASecondDamageIsKeptBesideTheFirstBackup) {
  SaveFile save;
  tw::LogCapture log;
  ASSERT_TRUE(save.SaveText("PoolsData", SaveKind::IntMap, "first damage"));
  EXPECT_TRUE(save.Load("PoolsData", OrderedMap<int, int>{}).Empty());
  // The same text again: this logs another line but finds its copy already in the first slot.
  EXPECT_TRUE(save.Load("PoolsData", OrderedMap<int, int>{}).Empty());
  ASSERT_TRUE(save.SaveText("PoolsData", SaveKind::IntMap, "second damage"));
  EXPECT_TRUE(save.Load("PoolsData", OrderedMap<int, int>{}).Empty());

  EXPECT_EQ(save.Entry("PoolsData~damaged")->value, "first damage");
  EXPECT_EQ(save.Entry("PoolsData~damaged2")->value, "second damage");
  EXPECT_FALSE(save.HasKey("PoolsData~damaged3")) << "reading the same damage twice keeps one copy";
  // One line for each of the three loads, though only two copies were made.
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(SaveFile, ARecordMapOfAnotherRecordTypeIsDamageNotData) {
  SaveFile save;
  // Stores type as the number 1, where the other record expects a string, so its single entry
  // fails and the map comes back empty.
  ASSERT_TRUE(save.Save("GroundData", OrderedMap<int, GroundData>{{1, {GroundType::Grass, 3}}}));
  tw::LogCapture log;
  EXPECT_TRUE(save.Load("GroundData", OrderedMap<int, OtherGroundData>{}).Empty());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(save.HasKey("GroundData~damaged"));
}

}  // namespace
