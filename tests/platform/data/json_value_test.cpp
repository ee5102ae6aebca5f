/*
 * Checks the reading side of JSON through this header: nested documents, fallbacks, escapes and
 * refusals. ParseJson is given literal text, and the result is checked with Ok before its tree is
 * walked.
 */
#include "platform/data/json_value.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(JsonValueTest, ReadsNestedDocumentsInFileOrder) {
  const JsonParseResult r = ParseJson(R"({
    // designers leave notes like this
    "name": "Coin", "size": [128, 96.5], "flag": true, "none": null,
    "nested": {"z": 1, "a": [1, -2e2, {"deep": "yes"}]}
  })");
  ASSERT_TRUE(r.Ok()) << r.error;
  const JsonValue& v = r.value;
  EXPECT_EQ(v["name"].AsString(), "Coin");
  EXPECT_EQ(v["size"].Size(), 2u);
  EXPECT_DOUBLE_EQ(v["size"][1].AsNumber(), 96.5);
  EXPECT_TRUE(v["flag"].AsBool());
  EXPECT_TRUE(v["none"].IsNull());
  // The member written first comes first, although "a" would sort ahead of "z".
  EXPECT_EQ(v["nested"].Members()[0].first, "z");
  EXPECT_DOUBLE_EQ(v["nested"]["a"][1].AsNumber(), -200);
  EXPECT_EQ(v["nested"]["a"][2]["deep"].AsString(), "yes");
}

TEST(JsonValueTest, MissingKeysAndWrongKindsAnswerTheFallback) {
  const JsonParseResult r = ParseJson(R"({"n": 3, "s": "text", "a": [1]})");
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.value["missing"].AsInt(7), 7);
  EXPECT_EQ(r.value["s"].AsFloat(2.5f), 2.5f);
  EXPECT_EQ(r.value["n"].AsString("dflt"), "dflt");
  EXPECT_TRUE(r.value["a"][5].IsNull());
  // A lookup in a number or in null gives null again, so the chain cannot fail halfway.
  EXPECT_TRUE(r.value["n"]["x"]["y"].IsNull());
  EXPECT_FALSE(r.value.Has("missing"));
}

TEST(JsonValueTest, DecodesEscapesAndUnicode) {
  const JsonParseResult r = ParseJson(R"(["a\"b\\c\/d\n", "\u00e9\u4e2d", "\ud83d\ude00"])");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.value[0].AsString(), "a\"b\\c/d\n");
  EXPECT_EQ(r.value[1].AsString(), "\xC3\xA9\xE4\xB8\xAD");
  // One surrogate pair becomes a single four-byte UTF-8 character.
  EXPECT_EQ(r.value[2].AsString(), "\xF0\x9F\x98\x80");
}

TEST(JsonValueTest, RejectsMalformedTextWithTheLine) {
  // Each text breaks off, lacks a separator, misspells a value or has something left over; the
  // last is empty.
  const char* bad[] = {"{\"a\": 1,\n\"b\" 2}", "[1, 2", "{\"a\": tru}", "\"open", "[1] [2]", "{\"a\": 1.2.3}", ""};
  for (const char* text : bad) {
    const JsonParseResult r = ParseJson(text);
    EXPECT_FALSE(r.Ok()) << text;
    EXPECT_TRUE(r.value.IsNull()) << text;
  }
  EXPECT_NE(ParseJson("{\"a\": 1,\n\"b\" 2}").error.find("line 2"), std::string::npos);
}

TEST(JsonValueTest, RefusesHostileNesting) {
  // Balanced brackets, so only the depth of 200 can be the reason for refusal.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_FALSE(ParseJson(deep).Ok());
}

}  // namespace
}  // namespace tw
