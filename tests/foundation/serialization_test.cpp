/*
 * Fixes the JSON shape in which dictionaries, lists and records are saved, and how incomplete or
 * damaged text is read. A dictionary becomes two parallel lists, keys and values, in insertion
 * order; a list is written under "target". The first tests convert to and from text directly, and
 * the later ones go through PlayerPrefsUtils into an in-memory store. Across them a default
 * replaces a whole value that is missing or unreadable and is not mixed into one that loads.
 */
#include "foundation/serialization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/player_prefs_utils.h"
#include "platform/log/log.h"
#include "platform/storage/json_record.h"
#include "platform/storage/prefs_store.h"

namespace tidewater {
namespace {

// Enum values are written as their numbers, so changing one here would change the expected texts
// below.
enum class Can { Clownfish = 10, RedFish = 14, Tuna = 3 };

struct Furniture {
  int type = 0;
  bool isHave = false;
  // The listed fields are written under their own names and in this order.
  TW_RECORD_FIELDS(type, isHave)
  bool operator==(const Furniture&) const = default;
};

struct House {
  // Starts at 1 and not 0, which lets a test tell this initial value from a plain zero.
  int houseLevel = 1;
  int furnitureNum = 0;
  bool isShowRemind = false;
  std::vector<Furniture> furnitureData;
  TW_RECORD_FIELDS(houseLevel, furnitureNum, isShowRemind, furnitureData)
  bool operator==(const House&) const = default;
};

class PrefsFixture : public ::testing::Test {
 protected:
  // Keeps the earlier store so that TearDown can rebind it before store_ goes away.
  void SetUp() override { previous_ = tw::PrefsStore::Bind(&store_); }
  void TearDown() override { tw::PrefsStore::Bind(previous_); }

  tw::PrefsStore store_;
  tw::PrefsStore* previous_ = nullptr;
};

TEST(Serialization, ADictionaryIsWrittenAsParallelKeyAndValueListsInItsOrder) {
  const tw::OrderedMap<Can, int> stock{{Can::Clownfish, 3}, {Can::RedFish, 0}};
  const std::string text = tw::ToJson(Serialization<Can, int>(stock));
  EXPECT_EQ(text, R"({"keys":[10,14],"values":[3,0]})");

  Serialization<Can, int> back;
  ASSERT_TRUE(tw::FromJson(text, back));
  EXPECT_EQ(back.ToDictionary(), stock);

  // Insertion order, not key order, is what the lists follow.
  const tw::OrderedMap<Can, int> reversed{{Can::RedFish, 1}, {Can::Tuna, 2}, {Can::Clownfish, 3}};
  // Sorted keys would give 3, 10, 14; the expected 14, 3, 10 is the order of insertion.
  EXPECT_EQ(tw::ToJson(Serialization<Can, int>(reversed)), R"({"keys":[14,3,10],"values":[1,2,3]})");
  EXPECT_EQ(tw::ToJson(Serialization<Can, int>()), R"({"keys":[],"values":[]})");
}

TEST(Serialization, ListsOfUnequalLengthLoadOnlyTheCompletePairs) {
  struct Case {
    const char* text;
    tw::OrderedMap<int, int> expected;
  };
  // Pairs are formed up to the shorter list, and a missing list counts as empty. For the repeated
  // key 4 the later value wins, which leaves {4, 2}.
  const Case cases[] = {
      {R"({"keys":[10,14,20],"values":[3,0]})", {{10, 3}, {14, 0}}},
      {R"({"keys":[10],"values":[3,0,7]})", {{10, 3}}},
      {R"({"keys":[],"values":[1]})", {}},
      {R"({"values":[1]})", {}},
      {R"({"keys":[4,4],"values":[1,2]})", {{4, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The entry 99 must disappear even in the cases that load no pairs at all.
    Serialization<int, int> loaded(tw::OrderedMap<int, int>{{99, 99}});
    ASSERT_TRUE(tw::FromJson(c.text, loaded));
    EXPECT_EQ(loaded.ToDictionary(), c.expected) << "the live dictionary is rebuilt, not merged";
  }
}

TEST(Serialization, RecordValuesAndTheListFormsSerializeTheirTarget) {
  const tw::OrderedMap<int, Furniture> furniture{{2, {5, true}}, {1, {6, false}}};
  const std::string text = tw::ToJson(Serialization<int, Furniture>(furniture));
  EXPECT_EQ(text, R"({"keys":[2,1],"values":[{"type":5,"isHave":true},{"type":6,"isHave":false}]})");
  Serialization<int, Furniture> back;
  ASSERT_TRUE(tw::FromJson(text, back));
  EXPECT_EQ(back.ToDictionary(), furniture);

  // With a single type argument the wrapper holds a list, and enum elements again appear as
  // numbers.
  EXPECT_EQ(tw::ToJson(SerializationList<int>({4, 5})), R"({"target":[4,5]})");
  EXPECT_EQ(tw::ToJson(Serialization<Can>({Can::Tuna})), R"({"target":[3]})");
  Serialization<std::string> names;
  ASSERT_TRUE(tw::FromJson(R"({"target":["a","b"]})", names));
  EXPECT_EQ(names.ToList(), (std::vector<std::string>{"a", "b"}));
}

using DictionaryPrefs = PrefsFixture;

TEST_F(DictionaryPrefs, ADictionaryIsStoredDirectlyInTheSerializationForm) {
  PlayerPrefsUtils::SetDictionary("boothCan", tw::OrderedMap<Can, int>{{Can::Clownfish, 3}, {Can::RedFish, 0}});
  EXPECT_EQ(store_.GetString("boothCan"), R"({"keys":[10,14],"values":[3,0]})");
  // The stored dictionary replaces the fallback entirely, so Tuna does not show up in the result.
  EXPECT_EQ(PlayerPrefsUtils::GetDictionary("boothCan", tw::OrderedMap<Can, int>{{Can::Tuna, 1}}),
            (tw::OrderedMap<Can, int>{{Can::Clownfish, 3}, {Can::RedFish, 0}}));

  const tw::OrderedMap<Can, int> fallback{{Can::Tuna, 1}};
  EXPECT_EQ(PlayerPrefsUtils::GetDictionary("factoryFish", fallback), fallback);
  EXPECT_TRUE((PlayerPrefsUtils::GetDictionary<Can, int>("factoryCan").Empty()));

  // Key 3 has no value and is dropped. The two complete pairs still load, and the fallback does
  // not fill in its own entry for Tuna.
  ASSERT_TRUE(store_.SetString("factoryFish", R"({"keys":[10,14,3],"values":[3,0]})"));
  EXPECT_EQ(PlayerPrefsUtils::GetDictionary("factoryFish", fallback),
            (tw::OrderedMap<Can, int>{{Can::Clownfish, 3}, {Can::RedFish, 0}}));
}

using RecordPrefs = PrefsFixture;

TEST_F(RecordPrefs, AStoredRecordWinsOverTheDefault) {
  const House designer{2, 1, true, {{7, true}}};
  EXPECT_EQ(PlayerPrefsUtils::GetRecord("houseFurnitureData", designer), designer) << "nothing stored yet";
  EXPECT_FALSE(store_.HasKey("houseFurnitureData")) << "reading must not write the default";

  const House played{3, 4, false, {{7, true}, {8, false}}};
  PlayerPrefsUtils::SetRecord("houseFurnitureData", played);
  EXPECT_EQ(store_.GetString("houseFurnitureData"),
            R"({"houseLevel":3,"furnitureNum":4,"isShowRemind":false,)"
            R"("furnitureData":[{"type":7,"isHave":true},{"type":8,"isHave":false}]})");
  // The stored values win even though the designer record differs in each scalar field and in the
  // list.
  EXPECT_EQ(PlayerPrefsUtils::GetRecord("houseFurnitureData", designer), played);
}

TEST_F(RecordPrefs, MembersMissingFromTheStoredTextTakeTheTypesInitialValuesNotTheDefaults) {
  // Only furnitureNum is both stored and known; "retired" matches no field and is skipped.
  // houseLevel therefore becomes 1 from House itself, not 5 from the designer record.
  ASSERT_TRUE(store_.SetString("houseFurnitureData", R"({"furnitureNum":2,"retired":"ignored"})"));
  const House designer{5, 9, true, {{1, true}}};
  const House loaded = PlayerPrefsUtils::GetRecord("houseFurnitureData", designer);
  EXPECT_EQ(loaded, (House{1, 2, false, {}}));
}

TEST_F(RecordPrefs, ADamagedRecordReadsAsTheDefaultOnceLoggedAndBackedUp) {
  const House designer{2, 1, true, {{7, true}}};
  // Covers text cut off in the middle, a string where a number belongs, and an array in place of
  // an object. Each must reject the whole record, so no partly filled House comes back.
  const char* const damaged[] = {R"({"houseLevel":3,"furnitureData":[{"type":)", R"({"houseLevel":"3"})", "[]"};
  int n = 0;
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // A separate key per case keeps the log and backup checks independent of each other.
    const std::string key = "houseFurnitureData" + std::to_string(n++);
    ASSERT_TRUE(store_.SetString(key, text));
    tw::LogCapture log;
    EXPECT_EQ(PlayerPrefsUtils::GetRecord(key, designer), designer);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'" + key + "'"));
    EXPECT_EQ(store_.GetString(key + "~damaged"), text);

    // The owner saves its default back; the damaged text must survive that.
    PlayerPrefsUtils::SetRecord(key, designer);
    // The fallback is a plain House{} here, so getting designer back proves that the saved text
    // was read.
    EXPECT_EQ(PlayerPrefsUtils::GetRecord(key, House{}), designer);
    EXPECT_EQ(store_.GetString(key + "~damaged"), text);
  }
}

}  // namespace
}  // namespace tidewater
