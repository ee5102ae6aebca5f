/*
 * Pins down how JSON text becomes a JsonValue tree and how a JsonWriter turns values back into
 * text. ParseJson returns a result with a value and an error, so the tests check Ok before they
 * walk the tree, whose lookups answer null or a fallback where nothing fits. The writer is a chain
 * of calls that open, fill and close containers, and Text gives the document as it stands at that
 * moment. Several writer tests join the two halves by parsing what was written.
 */
#include "platform/data/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tw {
namespace {

TEST(JsonValueTest, ReadsNestedDocumentsInFileOrder) {
  const JsonParseResult r = ParseJson(R"({
    // designers leave notes like this
    "name": "Coin", "size": [128, 96.5], "flag": true, "none": null,
    /* and like this,
       over several lines */
    "nested": {"z": 1, "a": [1, -2e2, {"deep": "yes"}]}
  })");
  ASSERT_TRUE(r.Ok()) << r.error;
  const JsonValue& v = r.value;
  EXPECT_EQ(v["name"].AsString(), "Coin");
  EXPECT_EQ(v["size"].Size(), 2u);
  EXPECT_DOUBLE_EQ(v["size"][1].AsNumber(), 96.5);
  EXPECT_TRUE(v["flag"].AsBool());
  EXPECT_TRUE(v["none"].IsNull());
  ASSERT_EQ(v.Members().size(), 5u);
  EXPECT_EQ(v.Members()[4].first, "nested");
  // Members keep the order of the text; a sorted map would put "a" ahead of "z".
  EXPECT_EQ(v["nested"].Members()[0].first, "z");
  EXPECT_DOUBLE_EQ(v["nested"]["a"][1].AsNumber(), -200);
  EXPECT_EQ(v["nested"]["a"][2]["deep"].AsString(), "yes");
}

TEST(JsonValueTest, MissingKeysAndWrongKindsAnswerTheFallback) {
  const JsonParseResult r = ParseJson(R"({"n": 3, "s": "text", "a": [1], "huge": 1e20, "cut": -2.7})");
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.value["missing"].AsInt(7), 7);
  EXPECT_EQ(r.value["s"].AsFloat(2.5f), 2.5f);
  EXPECT_EQ(r.value["n"].AsString("dflt"), "dflt");
  EXPECT_TRUE(r.value["a"][5].IsNull());
  // Looking up a key in a number gives null, and null can be looked into again, so a long path
  // needs no check at each step.
  EXPECT_TRUE(r.value["n"]["x"]["y"].IsNull());
  EXPECT_FALSE(r.value.Has("missing"));
  EXPECT_EQ(r.value.Find("missing"), nullptr);
  EXPECT_EQ(r.value["huge"].AsInt(-1), -1) << "a number beyond int answers the fallback, not garbage";
  // The fraction is cut off towards zero: -2.7 gives -2, not -3.
  EXPECT_EQ(r.value["cut"].AsInt(), -2);
  EXPECT_EQ(r.value["s"].AsInt64(5), 5);
}

TEST(JsonValueTest, KeepsIntegersExactAndTellsThemFromFractions) {
  const JsonParseResult r = ParseJson(
      R"([-9223372036854775808, 9223372036854775807, 9007199254740993, 18446744073709551615, 1.0, 2e3, -0.0, 0])");
  ASSERT_TRUE(r.Ok()) << r.error;
  const JsonValue& v = r.value;
  EXPECT_EQ(v[0].AsInt64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(v[1].AsInt64(), std::numeric_limits<std::int64_t>::max());
  // This is 2^53 + 1, which a double cannot hold; a detour through one would give
  // 9007199254740992.
  EXPECT_EQ(v[2].AsInt64(), 9007199254740993);
  EXPECT_TRUE(v[3].IsNumber());
  EXPECT_FALSE(v[3].IsInteger()) << "beyond int64 it is only an approximate number";
  // 2^64 - 1 is neither an integer nor a fraction here: it does not fit int64, yet it was written
  // without a point or exponent.
  EXPECT_FALSE(v[3].IsFraction());
  // The spelling decides, not the value: 1.0 and 2e3 are whole numbers but count as fractions.
  EXPECT_TRUE(v[4].IsFraction());
  EXPECT_TRUE(v[5].IsFraction());
  EXPECT_DOUBLE_EQ(v[5].AsNumber(), 2000);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the minus survived.
  EXPECT_TRUE(std::signbit(v[6].AsNumber()));
  EXPECT_TRUE(v[7].IsInteger());
  EXPECT_EQ(v[7].KindName(), "number");
}

TEST(JsonValueTest, DecodesEscapesAndUnicode) {
  // The raw string passes the backslashes on to the parser instead of letting the C++ compiler
  // decode them.
  const JsonParseResult r = ParseJson(R"(["a\"b\\c\/d\n", "\u00e9\u4e2d", "\ud83d\ude00", "\u0000"])");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.value[0].AsString(), "a\"b\\c/d\n");
  EXPECT_EQ(r.value[1].AsString(), "\xC3\xA9\xE4\xB8\xAD");
  // The two escapes form one surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes
  // four bytes in UTF-8.
  EXPECT_EQ(r.value[2].AsString(), "\xF0\x9F\x98\x80");
  // Built with an explicit length, because a plain literal would end at the zero byte and compare
  // as empty.
  EXPECT_EQ(r.value[3].AsString(), std::string(1, '\0'));
}

TEST(JsonValueTest, ARepeatedKeyTakesTheLaterValueInTheEarlierPlace) {
  const JsonParseResult r = ParseJson(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(r.Ok()) << r.error;
  // The text has three members but two keys, so the result is a = 3 followed by b = 2.
  ASSERT_EQ(r.value.Size(), 2u);
  EXPECT_EQ(r.value.Members()[0].first, "a");
  EXPECT_EQ(r.value["a"].AsInt(), 3);
}

// Every one of these once read as some value without a word; each must now name where it went wrong.
TEST(JsonValueTest, RejectsLooseNumbersStringsAndPunctuationWithThePlace) {
  struct Case {
    const char* text;
    const char* mentions;  // part of the error: the place and, where the library names it, the reason
  };
  // Columns count from 1 and point at the offending character: in "[01]" it is the 1 after the
  // leading zero, in "[1.]" the bracket where a digit was due.
  const Case cases[] = {
      {"01", "line 1, column 2"},
      {"[01]", "line 1, column 3"},
      {"+1", "line 1, column 1"},
      {".5", "line 1, column 1"},
      {"[1.]", "line 1, column 4"},
      {"-", "expected digit"},
      {"0x10", "line 1, column 2"},
      {"NaN", "line 1, column 1"},
      {R"("\ud800")", "surrogate"},
      {R"("\ud800\u0041")", "surrogate"},
      {R"("\udc00")", "surrogate"},
      {R"("\x41")", "line 1"},
      {"'single'", "line 1, column 1"},
      {"[1, 2,]", "line 1, column 7"},
      {"{\"a\": 1,\n}", "line 2, column 1"},
      {"{\"a\": 1,\n\"b\" 2}", "line 2"},
      {"[1, 2", "line 1"},
      {"{\"a\": tru}", "line 1"},
      {"\"open", "line 1"},
      {"[1] [2]", "line 1"},
      {"{\"a\": 1.2.3}", "line 1"},
      {"[1] /* never closed", "line 1"},
      {"\"bad \xFF byte\"", "UTF-8"},
      {"\"tab\tinside\"", "line 1"},
      {"", "line 1, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonParseResult r = ParseJson(c.text);
    EXPECT_FALSE(r.Ok());
    // A failed parse leaves a null value and no half-built tree, so lookups in it can only give
    // fallbacks.
    EXPECT_TRUE(r.value.IsNull());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << "the library's own id is no help: " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
  }
}

TEST(JsonValueTest, RefusesHostileNesting) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const JsonParseResult r = ParseJson(deep);
  EXPECT_FALSE(r.Ok());
  // The brackets balance, so depth is the only ground for refusal. The limit lies somewhere from
  // 60 to 199 levels.
  EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
  const std::string fine = std::string(60, '[') + std::string(60, ']');
  EXPECT_TRUE(ParseJson(fine).Ok());
}

// The values differ from the positions, so the 14 expected below proves that the enum's number is
// written and not its index.
enum class Fish { Clownfish = 10, RedFish = 14 };

TEST(JsonWriterTest, BuildsNestedDocumentsMemberByMember) {
  JsonWriter w;
  // The first call settles the kind of the root: Member makes it an object, while an Element or an
  // unnamed BeginArray makes it something else.
  w.Member("scene", "Main").Member("gold", 12).Member("fish", Fish::RedFish).Member("open", false);
  w.BeginObject("player").Member("x", 1.5f).Member("y", -0.1f).End();
  w.BeginArray("bag");
  // Inside an array the containers are opened without a name, and End closes the innermost open
  // one.
  w.BeginObject().Member("type", 3).End();
  // The largest uint64 would come out as -1 if it passed through a signed type.
  w.Element(std::uint64_t{18446744073709551615u}).Element(nullptr);
  w.BeginArray().End();
  w.End();
  EXPECT_EQ(w.Text(), R"({"scene":"Main","gold":12,"fish":14,"open":false,"player":{"x":1.5,"y":-0.1},)"
                      R"("bag":[{"type":3},18446744073709551615,null,[]]})");
}

TEST(JsonWriterTest, TextClosesWhatIsStillOpenAndWritingGoesOn) {
  JsonWriter w;
  EXPECT_EQ(w.Text(), "{}");
  w.BeginArray("rows").Element(1);
  // The closing brackets go into the returned text only. The writer itself still stands inside
  // rows, so the next Element lands after the 1.
  EXPECT_EQ(w.Text(), R"({"rows":[1]})");
  w.Element(2).End().Member("n", 2);
  EXPECT_EQ(w.Text(), R"({"rows":[1,2],"n":2})");

  JsonWriter list;
  list.BeginArray().Element("a").Element(2.5);
  EXPECT_EQ(list.Text(), R"(["a",2.5])");

  JsonWriter single;
  single.Element(7);
  EXPECT_EQ(single.Text(), "7");
}

TEST(JsonWriterTest, NumbersTakeTheirShortestExactFormAndNonFiniteOnesNull) {
  JsonWriter w;
  // A float is shortened as a float: widened to double first, 0.1f would print as
  // 0.10000000149011612. JSON has no spelling for NaN or infinity, hence null.
  w.Member("tenth", 0.1f).Member("third", 1.0 / 3.0).Member("zero", -0.0).Member("nan", std::nan(""));
  w.Member("inf", std::numeric_limits<float>::infinity()).Member("min", std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(w.Text(), R"({"tenth":0.1,"third":0.3333333333333333,"zero":-0.0,"nan":null,"inf":null,)"
                      R"("min":-9223372036854775808})");
  const JsonParseResult back = ParseJson(w.Text());
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_TRUE(std::signbit(back.value["zero"].AsNumber()));
  EXPECT_EQ(back.value["min"].AsInt64(), std::numeric_limits<std::int64_t>::min());
}

TEST(JsonWriterTest, EscapesEveryStringSoItParsesBackEqual) {
  std::string everything = "quote \" backslash \\ slash / tab \t newline \n return \r";
  everything += " one \x01 bell \x07 us \x1F del \x7F";
  // Added separately, since appending a C string stops at its first zero byte.
  everything += std::string(1, '\0');
  const std::string texts[] = {
      everything, "金币到账，你好世界", "مَرْحَبًا بِكَ", "e\xCC\x81 \xF0\x9F\x90\x9F", "",
  };
  JsonWriter w;
  // Each text serves as key and as value, so the escaping of keys is tested too, the empty key
  // included.
  for (const std::string& text : texts) w.Member(text, text);
  w.BeginArray("all");
  for (const std::string& text : texts) w.Element(text);
  w.End();
  const std::string written = w.Text();
  EXPECT_NE(written.find(R"(\u0001)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"(\t)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"(\n)"), std::string::npos) << written;
  EXPECT_NE(written.find("金币"), std::string::npos) << "non-ASCII stays readable UTF-8";
  // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and fail the
  // comparison.
  for (char c : written) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control character got through";

  const JsonParseResult back = ParseJson(written);
  ASSERT_TRUE(back.Ok()) << back.error << "\n" << written;
  ASSERT_EQ(back.value.Size(), std::size(texts) + 1);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(back.value.Members()[i].first, texts[i]);
    EXPECT_EQ(back.value.Members()[i].second.AsString(), texts[i]);
    EXPECT_EQ(back.value["all"][i].AsString(), texts[i]);
  }
}

TEST(JsonWriterTest, InvalidUtf8IsReplacedNotThrownOrPassedOn) {
  JsonWriter w;
  // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
  // 0xFF occurs nowhere in UTF-8, and 0xE4 opens a three-byte sequence that is cut short; each
  // becomes one U+FFFD.
  w.Member("name",
           "a\xFF"
           "b\xE4");
  const JsonParseResult back = ParseJson(w.Text());
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_EQ(back.value["name"].AsString(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(JsonWriterTest, AParsedTreeIsWrittenBackToAnEqualTree) {
  const char* text = R"({"grounds": [{"id": 1, "next": [2, 3], "size": 2.5, "name": "Dock \"A\""}], "open": true,
                        "none": null, "big": 9007199254740993, "empty": {}})";
  const JsonParseResult first = ParseJson(text);
  ASSERT_TRUE(first.Ok()) << first.error;
  JsonWriter w;
  w.Element(first.value);
  const JsonParseResult second = ParseJson(w.Text());
  ASSERT_TRUE(second.Ok()) << second.error;
  // The trees are compared and not the texts, because the spacing of the source is not kept.
  EXPECT_EQ(second.value, first.value);
  EXPECT_EQ(second.value["big"].AsInt64(), 9007199254740993);

  JsonWriter nested;
  // A whole subtree goes in as one member, and the writer is back at the root object for the next
  // one.
  nested.Member("copy", first.value["grounds"][0]).Member("after", 1);
  EXPECT_EQ(nested.Text(), R"({"copy":{"id":1,"next":[2,3],"size":2.5,"name":"Dock \"A\""},"after":1})");
}

}  // namespace
}  // namespace tw
