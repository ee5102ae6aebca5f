#include "app/driver/script.h"

#include <gtest/gtest.h>

namespace tidewater::app {
namespace {

TEST(ScriptTest, NumbersTheDriverCannotRunAreAnErrorNamingTheLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      // A float past its range, a wait that would never end in fixed frames, and a clock move
      // whose milliseconds do not fit 64 bits all once passed the parser.
      {"joystick 0 1e99 1\n", "line 1: Y is too large: '1e99'"},
      {"pointer down 1e39 5\n", "line 1: X is too large: '1e39'"},
      {"state\nwait 1e300\n", "line 2: SECONDS cannot be more than 10000000"},
      {"joystick 0 1 20000000\n", "line 1: SECONDS cannot be more than 10000000"},
      {"autoplay 1e8\n", "line 1: SECONDS cannot be more than 10000000"},
      {"utc +9223372036854775807\n", "line 1: utc takes at most 1000000000000 seconds either way"},
      {"utc -1000000000001\n", "line 1: utc takes at most 1000000000000 seconds either way"},
  };
  for (const auto& c : cases) {
    const ParsedScript parsed = ParseScript(c.script);
    EXPECT_TRUE(parsed.lines.empty()) << c.script;
    EXPECT_TRUE(parsed.error.starts_with(c.error)) << c.script << " gave: " << parsed.error;
  }
}

TEST(ScriptTest, TheLargestNumbersTheDriverCanRunStillParse) {
  const ParsedScript parsed =
      ParseScript("wait 10000000\npointer down 3.4e38 -3.4e38\nutc +1000000000000\nutc -1000000000000\n");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.lines.size(), 4u);
  EXPECT_EQ(std::get<WaitCommand>(parsed.lines[0].command).seconds, 1e7);
  EXPECT_EQ(std::get<UtcCommand>(parsed.lines[3].command).seconds, -1'000'000'000'000);
}

}  // namespace
}  // namespace tidewater::app
