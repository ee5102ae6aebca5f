/*
 * Pins down the stored form of each value type in PlayerPrefsUtils, since saved games depend on
 * the exact keys and texts. Writes go through the Prefs functions and are checked in the raw
 * store; other cases plant raw entries and read them back. Bools become text under a suffixed key,
 * longs become decimal text, and arrays become one entry per element plus a length. Reads of
 * missing or unusable data give a default, and damaged long text is logged and copied aside as
 * well.
 */
#include "foundation/player_prefs_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"

namespace tidewater {
namespace {

using Prefs = PlayerPrefsUtils;

// Every test writes into its own in-memory store, so nothing leaks from one test to the next.
class PlayerPrefsUtilsTest : public ::testing::Test {
 protected:
  // Bind swaps the store behind the static functions and returns the earlier one, which TearDown
  // has to put back before store_ is destroyed.
  void SetUp() override { previous_ = tw::PrefsStore::Bind(&store_); }
  void TearDown() override { tw::PrefsStore::Bind(previous_); }

  tw::PrefsStore store_;
  tw::PrefsStore* previous_ = nullptr;
};

TEST_F(PlayerPrefsUtilsTest, BoolIsStoredAsTrueOrFalseTextUnderKeyPlusBool) {
  Prefs::SetBool("IsGuide", false);
  EXPECT_EQ(store_.Kind("IsGuideBool"), tw::PrefKind::String);
  EXPECT_EQ(store_.GetString("IsGuideBool"), "False");
  EXPECT_FALSE(store_.HasKey("IsGuide"));
  EXPECT_FALSE(Prefs::GetBool("IsGuide", true)) << "a stored false beats the default";

  Prefs::SetBool("SettingMusic", true);
  EXPECT_EQ(store_.GetString("SettingMusicBool"), "True");
  EXPECT_TRUE(Prefs::GetBool("SettingMusic", false));

  EXPECT_TRUE(Prefs::GetBool("FirstGame", true)) << "missing reads as the caller's default";
  EXPECT_FALSE(Prefs::GetBool("FirstGame")) << "and without one as false";
}

TEST_F(PlayerPrefsUtilsTest, BoolTextIsParsedIgnoringCaseAndBlanksElseReadsAsTheDefault) {
  struct Case {
    const char* text;
    int expected;  // 1 true, 0 false, -1 the caller's default
  };
  const Case cases[] = {
      {"True", 1},    {"true", 1}, {"TRUE", 1},   {"  tRuE\t\n", 1}, {"False", 0},      {"false", 0},
      {" FALSE ", 0}, {"yes", -1}, {"no", -1},    {"1", -1},         {"0", -1},         {"", -1},
      {"   ", -1},    {"Tru", -1}, {"True!", -1}, {"T rue", -1},     {"truefalse", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    ASSERT_TRUE(store_.SetString("FlagBool", c.text));
    // Reading with both defaults tells a parsed value from a fallback: "True" must give true both
    // times, while "yes" must give false and then true.
    for (const bool fallback : {false, true}) {
      const bool expected = c.expected == -1 ? fallback : c.expected == 1;
      EXPECT_EQ(Prefs::GetBool("Flag", fallback), expected) << "default " << fallback;
    }
  }
  // An entry of another kind under the bool's key is not a bool either.
  ASSERT_TRUE(store_.SetInt("OtherBool", 1));
  EXPECT_TRUE(Prefs::GetBool("Other", true));
  EXPECT_FALSE(Prefs::GetBool("Other", false));
}

TEST_F(PlayerPrefsUtilsTest, LongIsStoredAsDecimalText) {
  Prefs::SetLong("LastGameTime", 42);
  EXPECT_EQ(store_.Kind("LastGameTime"), tw::PrefKind::String);
  EXPECT_EQ(store_.GetString("LastGameTime"), "42");
  EXPECT_EQ(Prefs::GetLong("LastGameTime", 7), 42);

  // The range limits and a value beyond 32 bits show that neither the text nor the parser narrows
  // the number.
  for (const std::int64_t value : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0},
                                   std::int64_t{1'700'000'000'000}, std::numeric_limits<std::int64_t>::max()}) {
    Prefs::SetLong("EventInvestor", value);
    EXPECT_EQ(store_.GetString("EventInvestor"), std::to_string(value));
    EXPECT_EQ(Prefs::GetLong("EventInvestor", 7), value);
  }

  // This default does not fit in 32 bits either, so it also has to pass through whole.
  EXPECT_EQ(Prefs::GetLong("Missing", -9'000'000'000), -9'000'000'000);
  EXPECT_EQ(Prefs::GetLong("Missing"), 0);
  EXPECT_FALSE(store_.HasKey("Missing")) << "reading must not write the default";
}

TEST_F(PlayerPrefsUtilsTest, LongTextAcceptsBlanksAndASign) {
  // Blanks around the number are skipped and leading zeros stay decimal, so "\t007\n" reads as 7.
  // None of these may count as damage, hence the empty log.
  const std::pair<const char*, std::int64_t> cases[] = {{" 42 ", 42}, {"+42", 42}, {"-42", -42}, {"\t007\n", 7}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(store_.SetString("T", text));
    tw::LogCapture log;
    EXPECT_EQ(Prefs::GetLong("T", -1), expected);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(PlayerPrefsUtilsTest, DamagedLongTextReadsAsTheDefaultAndIsKept) {
  // 9223372036854775808 is one more than the largest 64-bit value and must be refused, not
  // wrapped. "1 2" fails because blanks are accepted only around the number.
  const char* const damaged[] = {"12abc", "", "4.5", "9223372036854775808", "--1", "0x10", "1 2"};
  for (const char* text : damaged) {
    SCOPED_TRACE(std::string("'") + text + "'");
    // A key per case keeps the backup of one text from being mistaken for that of another.
    const std::string key = std::string("Event") + text;
    ASSERT_TRUE(store_.SetString(key, text));
    tw::LogCapture log;
    EXPECT_EQ(Prefs::GetLong(key, 5), 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'" + key + "'"));
    // The "none" default separates a missing backup from a saved empty text, which is one of the
    // cases.
    EXPECT_EQ(store_.GetString(key + "~damaged", "none"), text);
    EXPECT_EQ(store_.GetString(key), text) << "the original stays until the game writes over it";
  }
}

TEST_F(PlayerPrefsUtilsTest, IntFloatAndStringAreStoredUnderTheKeyItself) {
  Prefs::SetInt("GoldCoinNum", 120);
  Prefs::SetFloat("Volume", 0.75f);
  Prefs::SetString("Name", "Mira");
  EXPECT_EQ(store_.GetInt("GoldCoinNum"), 120);
  // 0.75 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(store_.GetFloat("Volume"), 0.75f);
  EXPECT_EQ(store_.GetString("Name"), "Mira");
  EXPECT_EQ(Prefs::GetInt("GoldCoinNum", -1), 120);
  EXPECT_EQ(Prefs::GetFloat("Volume", -1), 0.75f);
  EXPECT_EQ(Prefs::GetString("Name", "x"), "Mira");

  // A missing key gives the caller's default, or zero or an empty string when the caller names
  // none.
  EXPECT_EQ(Prefs::GetInt("SettingLanguage", -1), -1);
  EXPECT_EQ(Prefs::GetInt("PlotNum"), 0);
  EXPECT_EQ(Prefs::GetFloat("Missing"), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("Missing", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("Missing"), "");
  EXPECT_EQ(Prefs::GetString("Missing", "d"), "d");
}

TEST_F(PlayerPrefsUtilsTest, IntArrayIsOneEntryPerElementThenTheLength) {
  Prefs::SetIntArray("k", {5, 6});
  EXPECT_EQ(store_.GetInt("kIntArray0", -1), 5);
  EXPECT_EQ(store_.GetInt("kIntArray1", -1), 6);
  EXPECT_EQ(store_.GetInt("kIntArray", -1), 2);
  // Two elements and one length entry; the length sits under the suffixed key without an index.
  EXPECT_EQ(store_.Entries().size(), 3u);
  EXPECT_EQ(Prefs::GetIntArray("k"), (std::vector<int>{5, 6}));

  EXPECT_EQ(Prefs::GetIntArray("never"), (std::vector<int>{0})) << "never written: one zero element";
  Prefs::SetIntArray("empty", {});
  EXPECT_EQ(store_.GetInt("emptyIntArray", -1), 0);
  // An empty array is stored with length 0 but reads back as one zero element, so callers cannot
  // tell it from an array that was never written.
  EXPECT_EQ(Prefs::GetIntArray("empty"), (std::vector<int>{0}));
}

TEST_F(PlayerPrefsUtilsTest, AShorterRewriteLeavesHigherEntriesButReadsTheNewLength) {
  Prefs::SetIntArray("k", {5, 6, 9});
  // Writes only index 0 and the length 1. Indexes 1 and 2 keep 6 and 9, and just the length keeps
  // them out of the result.
  Prefs::SetIntArray("k", {7});
  EXPECT_EQ(store_.GetInt("kIntArray2", -1), 9) << "left behind";
  EXPECT_EQ(store_.GetInt("kIntArray1", -1), 6) << "left behind";
  EXPECT_EQ(Prefs::GetIntArray("k"), (std::vector<int>{7}));

  Prefs::SetStringArray("s", {"a", "b", "c"});
  Prefs::SetStringArray("s", {"z", "y"});
  EXPECT_EQ(Prefs::GetStringArray("s"), (std::vector<std::string>{"z", "y"}));
}

TEST_F(PlayerPrefsUtilsTest, FloatAndStringArraysUseTheirOwnSuffixes) {
  Prefs::SetFloatArray("speeds", {0.5f, -1.25f});
  Prefs::SetStringArray("names", {"", "Mira"});
  EXPECT_EQ(store_.GetFloat("speedsFloatArray1"), -1.25f);
  // The length is an int entry whatever the element type.
  EXPECT_EQ(store_.GetInt("speedsFloatArray", -1), 2);
  EXPECT_EQ(store_.GetString("namesStringArray1"), "Mira");
  EXPECT_EQ(store_.GetInt("namesStringArray", -1), 2);
  EXPECT_EQ(Prefs::GetFloatArray("speeds"), (std::vector<float>{0.5f, -1.25f}));
  // An empty string is a real element and keeps its place at index 0.
  EXPECT_EQ(Prefs::GetStringArray("names"), (std::vector<std::string>{"", "Mira"}));
  EXPECT_TRUE(Prefs::GetIntArray("speeds") == std::vector<int>{0}) << "the suffix separates the types";

  EXPECT_EQ(Prefs::GetFloatArray("never"), (std::vector<float>{0.0f}));
  EXPECT_EQ(Prefs::GetStringArray("never"), (std::vector<std::string>{""}));
}

TEST_F(PlayerPrefsUtilsTest, MissingElementsReadAsZero) {
  // Claims three elements but stores only index 1, so the gaps on both sides are filled: {0, 8,
  // 0}.
  ASSERT_TRUE(store_.SetInt("kIntArray", 3));
  ASSERT_TRUE(store_.SetInt("kIntArray1", 8));
  EXPECT_EQ(Prefs::GetIntArray("k"), (std::vector<int>{0, 8, 0}));
  ASSERT_TRUE(store_.SetInt("fFloatArray", 2));
  EXPECT_EQ(Prefs::GetFloatArray("f"), (std::vector<float>{0.0f, 0.0f}));
  ASSERT_TRUE(store_.SetInt("sStringArray", 2));
  ASSERT_TRUE(store_.SetString("sStringArray0", "x"));
  EXPECT_EQ(Prefs::GetStringArray("s"), (std::vector<std::string>{"x", ""}));
}

TEST_F(PlayerPrefsUtilsTest, AnUnbelievableArrayLengthReadsAsTheEmptyArray) {
  // A negative length is treated like length 0, which reads as a single zero element.
  ASSERT_TRUE(store_.SetInt("kIntArray", -4));
  EXPECT_EQ(Prefs::GetIntArray("k"), (std::vector<int>{0}));
  ASSERT_TRUE(store_.SetInt("kIntArray", std::numeric_limits<int>::max()));
  // Capture starts after the negative case, so the one expected line belongs to the huge length.
  // Believing that length would mean a vector of over two billion elements.
  tw::LogCapture log;
  EXPECT_EQ(Prefs::GetIntArray("k"), (std::vector<int>{0}));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("kIntArray"));
}

}  // namespace
}  // namespace tidewater
