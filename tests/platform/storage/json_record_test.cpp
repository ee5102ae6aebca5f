/*
 * Tests records that list their fields with TW_RECORD_FIELDS, turned into JSON text by ToJson and
 * read back by FromJson. Some tests fix the exact text, others send values there and back, and the
 * floats are compared bit by bit. Reading is all or nothing: a success replaces the whole target,
 * with absent members at their initial values, and a failure leaves it as it was. Records with
 * hooks are prepared on a copy before writing and completed after reading.
 */
#include "platform/storage/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

enum class Fish { Clownfish = 10, RedFish = 14 };
// Stored in eight bits, so a read is held to -128 to 127, not to the two named values. It must be
// written as a number too: 100 and not the character with that code.
enum class Small : std::int8_t { Low = -3, High = 100 };

// Only members named in TW_RECORD_FIELDS take part in reading and writing; Hooked below leaves its
// live list out in this way.
struct Resource {
  std::string describe;
  Fish type = Fish::Clownfish;
  int num = 0;
  int unitPrice = 0;
  TW_RECORD_FIELDS(describe, type, num, unitPrice)

  bool operator==(const Resource&) const = default;
};

struct Bag {
  std::vector<Resource> resourcesData;
  TW_RECORD_FIELDS(resourcesData)
};

// Declared out of alphabetical order on purpose: the text must follow the declaration.
struct Everything {
  std::int64_t zeta = 0;
  bool alpha = false;
  float speed = 0;
  double ratio = 0;
  std::string title;
  Small small = Small::Low;
  Resource nested;
  std::vector<std::vector<int>> grid;
  // std::vector<bool> packs its elements into bits and hands out proxies, so code that binds a
  // bool& to an element works for the other vectors but not for this one.
  std::vector<bool> flags;
  std::vector<std::string> names;
  TW_RECORD_FIELDS(zeta, alpha, speed, ratio, title, small, nested, grid, flags, names)

  bool operator==(const Everything&) const = default;
};

struct OneFloat {
  float value = 0;
  TW_RECORD_FIELDS(value)
};

struct Numbers {
  float f = 0;
  double d = 0;
  TW_RECORD_FIELDS(f, d)
};

// None of these initial values is zero or empty, so a reader that merely cleared absent fields
// would be caught.
struct WithInitialValues {
  int level = 7;
  std::string name = "start";
  std::vector<int> cost{1, 2};
  bool unlocked = true;
  TW_RECORD_FIELDS(level, name, cost, unlocked)
};

TEST(JsonRecord, WritesCompactTextInDeclarationOrderWithEnumsAsIntegers) {
  Bag bag;
  bag.resourcesData = {{"Clown", Fish::Clownfish, 3, 15}, {"Red \"fish\"", Fish::RedFish, 0, 20}};
  EXPECT_EQ(tw::ToJson(bag), R"({"resourcesData":[{"describe":"Clown","type":10,"num":3,"unitPrice":15},)"
                             R"({"describe":"Red \"fish\"","type":14,"num":0,"unitPrice":20}]})");

  // nested and names are never set here, yet they appear in the text: fields holding their initial
  // values are written, not skipped.
  Everything e;
  e.zeta = -5;
  e.alpha = true;
  e.speed = 1.5f;
  e.ratio = 0.25;
  e.title = "t";
  e.small = Small::High;
  e.grid = {{1, 2}, {}, {3}};
  e.flags = {true, false};
  EXPECT_EQ(tw::ToJson(e), R"({"zeta":-5,"alpha":true,"speed":1.5,"ratio":0.25,"title":"t","small":100,)"
                           R"("nested":{"describe":"","type":10,"num":0,"unitPrice":0},"grid":[[1,2],[],[3]],)"
                           R"("flags":[true,false],"names":[]})");
}

TEST(JsonRecord, EveryFieldKindRoundTrips) {
  Everything e;
  // Beyond 2^53, so it survives only if 64-bit integers stay integers all the way.
  e.zeta = std::numeric_limits<std::int64_t>::min();
  e.alpha = true;
  e.speed = -0.1f;
  e.ratio = 1.0 / 3.0;
  // Covers characters that JSON must escape, and UTF-8 sequences of two and three bytes.
  e.title = "line\nbreak \\ tab\t quote\" unicode \xC3\xA9\xE6\xB0\xB4 nul";
  // Added on its own because a string built from a literal stops at the first nul.
  e.title += '\0';
  e.small = Small::Low;
  e.nested = {"Red", Fish::RedFish, 9, -4};
  e.grid = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}, {}, {0}};
  e.flags = {false, true, true};
  e.names = {"", "a"};

  Everything back;
  ASSERT_TRUE(tw::FromJson(tw::ToJson(e), back));
  EXPECT_EQ(back, e);

  e.zeta = std::numeric_limits<std::int64_t>::max();
  ASSERT_TRUE(tw::FromJson(tw::ToJson(e), back));
  EXPECT_EQ(back.zeta, e.zeta);
  e.zeta = 9007199254740993;  // 2^53 + 1, not a double
  ASSERT_TRUE(tw::FromJson(tw::ToJson(e), back));
  EXPECT_EQ(back.zeta, e.zeta);
}

TEST(JsonRecord, FloatsUseTheShortestTextThatReadsBackBitForBit) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {100.0f, "100"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {16777216.0f, "16777216"},
      // The shortest float text, 7.038531e-26, read as a double and narrowed lands on the
      // neighbouring float; the writer must notice and fall back to the exact double text.
      {7.038531e-26f, "7.038530691851209e-26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = tw::ToJson(OneFloat{c.value});
    EXPECT_EQ(text, std::string(R"({"value":)") + c.text + "}");
    // Starts from a value that no case uses, so a read that left the field alone could not pass.
    OneFloat back{12345.0f};
    ASSERT_TRUE(tw::FromJson(text, back));
    // Compared as bits because -0.0f == 0.0f is true and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.value), std::bit_cast<std::uint32_t>(c.value));
  }

  // A scan over many bit patterns guards the double-rounding path of the reader.
  for (std::uint32_t bits = 0x00000001; bits < 0x7f800000; bits += 0x00012345) {
    const float value = std::bit_cast<float>(bits);
    OneFloat back;
    ASSERT_TRUE(tw::FromJson(tw::ToJson(OneFloat{value}), back));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back.value), bits) << tw::ToJson(OneFloat{value});
  }
}

// JSON has no way to write infinity or NaN. Both become null, so an infinity does not survive the
// trip: it comes back as NaN.
TEST(JsonRecord, NonFiniteNumbersAreWrittenAsNullAndReadAsNaN) {
  const std::string text = tw::ToJson(Numbers{std::numeric_limits<float>::infinity(), std::nan("")});
  EXPECT_EQ(text, R"({"f":null,"d":null})");
  Numbers back;
  ASSERT_TRUE(tw::FromJson(text, back));
  EXPECT_TRUE(std::isnan(back.f));
  EXPECT_TRUE(std::isnan(back.d));
}

TEST(JsonRecord, AbsentMembersKeepTheTypesInitialValuesNotTheTargets) {
  WithInitialValues target;
  // Each field is moved off its initial value first, so a reader that simply filled in the target
  // would leave 99, an empty cost and false behind.
  target.level = 99;
  target.name = "changed";
  target.cost = {};
  target.unlocked = false;
  ASSERT_TRUE(tw::FromJson(R"({"name":"read"})", target));
  EXPECT_EQ(target.level, 7);
  EXPECT_EQ(target.name, "read");
  EXPECT_EQ(target.cost, (std::vector<int>{1, 2}));
  EXPECT_TRUE(target.unlocked);
}

TEST(JsonRecord, UnknownMembersAreIgnored) {
  Resource r;
  // The unknown members stand between known ones, so the reader has to step over the whole nested
  // value to reach type.
  ASSERT_TRUE(tw::FromJson(R"({"num":4,"colour":"red","extra":{"deep":[1,{"x":null}]},"type":14})", r));
  EXPECT_EQ(r, (Resource{"", Fish::RedFish, 4, 0}));
}

TEST(JsonRecord, BadTextFailsAndLeavesTheTargetUntouched) {
  struct Case {
    const char* text;
    const char* errorMentions;
  };
  // The range cases lie just past a limit or well beyond it: 128 is one above an eight-bit
  // integer, 3000000000 exceeds the int limit of 2147483647, and 18446744073709551615 is 2^64 - 1.
  // Errors inside nested values must give the full path, such as grid[1][1].
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{", "not valid JSON"},
      {R"({"zeta":1} trailing)", "not valid JSON"},
      {"[]", "expected an object"},
      {"null", "expected an object"},
      {R"({"zeta":"1"})", "zeta: expected an integer"},
      {R"({"zeta":1.5})", "found fraction"},
      {R"({"zeta":18446744073709551615})", "zeta: expected an integer"},
      {R"({"alpha":1})", "alpha: expected true or false"},
      {R"({"speed":"fast"})", "speed: expected a number"},
      {R"({"title":7})", "title: expected a string"},
      {R"({"small":128})", "small: expected an integer from -128 to 127"},
      {R"({"nested":[]})", "nested: expected an object"},
      {R"({"nested":{"num":3000000000}})", "nested.num: expected an integer"},
      {R"({"nested":{"type":"Clownfish"}})", "nested.type"},
      {R"({"grid":[[1],[2,"x"]]})", "grid[1][1]: expected an integer"},
      {R"({"grid":[1]})", "grid[0]: expected an array"},
      {R"({"flags":[true,null]})", "flags[1]"},
      {R"({"names":"a"})", "names: expected an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Everything target;
    // Values that are neither initial nor in the texts, so both a reset and a half-finished read
    // would show. Some texts fail late: the grid case reads two good numbers before it meets "x".
    target.zeta = 42;
    target.names = {"kept"};
    const Everything before = target;
    std::string error;
    EXPECT_FALSE(tw::FromJson(c.text, target, &error));
    EXPECT_EQ(target, before);
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
  }
}

// Counts hook calls and proves they run at the right moment: before writing on a copy, after
// reading with the fields already filled.
struct Hooked {
  std::vector<int> saved;
  std::vector<int> live;
  int afterCalls = 0;
  int beforeCalls = 0;
  TW_RECORD_FIELDS(saved)

  void OnBeforeSerialize() {
    ++beforeCalls;
    saved = live;
  }
  void OnAfterDeserialize() {
    ++afterCalls;
    live = saved;
    // The length of saved is added as proof of timing: {2, 3} gives {2, 3, 2}, whereas a hook run
    // before the fields were read would see an empty list and leave just {0}.
    live.push_back(static_cast<int>(saved.size()));
  }
};

struct HoldsHooked {
  Hooked single;
  std::vector<Hooked> many;
  TW_RECORD_FIELDS(single, many)
};

// Covers hooks on a record held directly and on records inside a vector, while the outer record
// has none of its own.
TEST(JsonRecord, HooksRunBeforeWritingOnACopyAndAfterReadingAtEveryDepth) {
  HoldsHooked outer;
  outer.single.live = {1};
  outer.many.resize(2);
  outer.many[0].live = {2, 3};
  outer.many[1].live = {};

  const std::string text = tw::ToJson(outer);
  EXPECT_EQ(text, R"({"single":{"saved":[1]},"many":[{"saved":[2,3]},{"saved":[]}]})");
  EXPECT_EQ(outer.single.beforeCalls, 0) << "the caller's record must not be touched";
  EXPECT_TRUE(outer.single.saved.empty());

  HoldsHooked back;
  ASSERT_TRUE(tw::FromJson(text, back));
  // The count is needed because a second call would rebuild the same live list and leave no other
  // trace.
  EXPECT_EQ(back.single.afterCalls, 1);
  // The first 1 is the value that was saved, the second the length of the list.
  EXPECT_EQ(back.single.live, (std::vector<int>{1, 1}));
  ASSERT_EQ(back.many.size(), 2u);
  EXPECT_EQ(back.many[0].afterCalls, 1);
  EXPECT_EQ(back.many[0].live, (std::vector<int>{2, 3, 2}));
  EXPECT_EQ(back.many[1].live, (std::vector<int>{0}));

  // An absent nested record was never read, so its hook must not claim otherwise.
  HoldsHooked partial;
  // The text succeeds without single, which stays as it was first constructed, with its hook not
  // called.
  ASSERT_TRUE(tw::FromJson(R"({"many":[]})", partial));
  EXPECT_EQ(partial.single.afterCalls, 0);
}

}  // namespace
