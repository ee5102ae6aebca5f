// The numbers a driver script and its flags take: a duration that would hold the run for years,
// a clock past what it can show or a coordinate that is not one never reaches the game.

#include "app/driver/script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tidewater::app {
namespace {

// ParseSeconds returns a variant that holds either the seconds or the message for the user. Both
// ends of the range are taken, in plain and exponent form, and "-0" passes because it equals zero.
TEST(ScriptNumbers, SecondsAreAPlainDecimalFromZeroToADay) {
  const struct {
    const char* text;
    double seconds;
  } good[] = {
      {"0", 0},  {"0.0", 0},    {"-0", 0},        {"2.5", 2.5},      {".5", 0.5},
      {"5.", 5}, {"1e3", 1000}, {"86400", 86400}, {"8.64E4", 86400},
  };
  for (const auto& c : good) {
    const auto parsed = ParseSeconds(c.text, "SECONDS");
    // The string alternative is read inside the streamed message, which gtest evaluates when the
    // assertion fails, so std::get does not throw for a text that was parsed.
    ASSERT_TRUE(std::holds_alternative<double>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<double>(parsed), c.seconds) << c.text;
  }

  // Two messages must stay apart: text that is no plain decimal, and a number outside the range.
  // "1e400" belongs to the second kind although it is too large for a double, so an overflow while
  // parsing must not be reported as a malformed number.
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"", "SECONDS must be a number, not ''"},
      {"2x", "SECONDS must be a number, not '2x'"},
      {"0x10", "SECONDS must be a number, not '0x10'"},
      {"+5", "SECONDS must be a number, not '+5'"},
      {"1e", "SECONDS must be a number, not '1e'"},
      {".", "SECONDS must be a number, not '.'"},
      {"-", "SECONDS must be a number, not '-'"},
      {"nan", "SECONDS must be a number, not 'nan'"},
      {"inf", "SECONDS must be a number, not 'inf'"},
      {"-inf", "SECONDS must be a number, not '-inf'"},
      {"infinity", "SECONDS must be a number, not 'infinity'"},
      {" 5", "SECONDS must be a number, not ' 5'"},
      {"-1", "SECONDS must be from 0 to 86400 (a day of game time), not '-1'"},
      {"-.5", "SECONDS must be from 0 to 86400 (a day of game time), not '-.5'"},
      {"86400.001", "SECONDS must be from 0 to 86400 (a day of game time), not '86400.001'"},
      {"1e9", "SECONDS must be from 0 to 86400 (a day of game time), not '1e9'"},
      {"1e308", "SECONDS must be from 0 to 86400 (a day of game time), not '1e308'"},
      {"1e400", "SECONDS must be from 0 to 86400 (a day of game time), not '1e400'"},
  };
  for (const auto& c : bad) {
    const auto parsed = ParseSeconds(c.text, "SECONDS");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text << " was taken";
    EXPECT_EQ(std::get<std::string>(parsed), c.says);
  }
}

// The largest value taken is 253402300799, and one second more is refused. 9223372036854775807
// still fits in 64 signed bits and must fail on the range, while the twenty nines do not fit at
// all and must fail without wrapping round. A sign is refused here even though the utc command
// accepts one.
TEST(ScriptNumbers, UtcSecondsAreDigitsFrom1970ToTheEndOf9999) {
  EXPECT_EQ(ParseUtcSeconds("0"), 0);
  EXPECT_EQ(ParseUtcSeconds("1000000"), 1'000'000);
  EXPECT_EQ(ParseUtcSeconds("253402300799"), kMaxUtcSeconds);
  for (const char* text : {"", "-5", "+5", "253402300800", "9223372036854775807", "99999999999999999999", "1e30",
                           "0x10", "12s", " 1", "1.5"}) {
    EXPECT_EQ(ParseUtcSeconds(text), std::nullopt) << text;
  }
}

// Ranges are probed at the last value taken and the first one refused: a pointer may go from -1080
// to 2160 across and from -1920 to 3840 down, so -1081 and 3841 fail. Joystick axes stop at 1, so
// 1.01 fails. A signed utc jump has the same limit in both directions, and a second sign after the
// first is an error.
TEST(ScriptNumbers, EachCommandTakesItsNumbersOnlyInTheirRange) {
  const struct {
    const char* line;
    bool taken;
  } cases[] = {
      {"wait 0", true},
      {"wait 86400", true},
      {"wait 86401", false},
      {"autoplay 86400", true},
      {"autoplay 1e30", false},
      {"joystick -1 1 0", true},
      {"joystick 0.7 0.7 2", true},
      {"joystick 1.01 0 1", false},
      {"joystick 0 nan 1", false},
      {"joystick 0 1 86401", false},
      {"pointer down 0 0", true},
      {"pointer down -1080 -1920", true},
      {"pointer up 2160 3840", true},
      {"pointer move -1081 0", false},
      {"pointer move 0 3841", false},
      {"pointer move 1e39 0", false},
      {"pointer move 0 inf", false},
      {"utc 0", true},
      {"utc 253402300799", true},
      {"utc +253402300799", true},
      {"utc -253402300799", true},
      {"utc 253402300800", false},
      {"utc -253402300800", false},
      {"utc +", false},
      {"utc -", false},
      {"utc +-5", false},
      {"utc -+5", false},
      {"utc --5", false},
  };
  for (const auto& c : cases) {
    const ParsedScript script = ParseScript(c.line);
    EXPECT_EQ(script.error.empty(), c.taken) << c.line << ": " << script.error;
    if (!c.taken) {
      // Searching backwards from position 0 can match nowhere but at the start, so this checks
      // that the message begins with the line number.
      EXPECT_EQ(script.error.rfind("line 1: ", 0), 0u) << script.error;
    }
  }

  // A leading sign makes the command a jump from the current time, so "utc +60" is relative with
  // 60 seconds, while the unsigned "utc 5" sets the clock to second 5.
  const ParsedScript jumps = ParseScript("utc -86400\nutc +60\nutc 5\n");
  ASSERT_TRUE(jumps.error.empty()) << jumps.error;
  ASSERT_EQ(jumps.lines.size(), 3u);
  // std::get throws if the line was parsed as some other command, so the lambda checks the type as
  // well.
  const auto utc = [&](std::size_t i) { return std::get<UtcCommand>(jumps.lines[i].command); };
  EXPECT_TRUE(utc(0).relative);
  EXPECT_EQ(utc(0).seconds, -86400);
  EXPECT_TRUE(utc(1).relative);
  EXPECT_EQ(utc(1).seconds, 60);
  EXPECT_FALSE(utc(2).relative);
  EXPECT_EQ(utc(2).seconds, 5);
}

// The viewer's stand-ins: each word its own kind, anything else the usage.
TEST(ScriptCommands, AdTakesFinishCloseBreakOrMendAndNothingElse) {
  const struct {
    const char* line;
    AdCommand::Kind kind;
  } good[] = {{"ad finish", AdCommand::Kind::Finish},
              {"ad close", AdCommand::Kind::Close},
              {"ad break", AdCommand::Kind::Break},
              {"ad mend", AdCommand::Kind::Mend}};
  for (const auto& c : good) {
    const ParsedScript script = ParseScript(c.line);
    ASSERT_TRUE(script.error.empty()) << c.line << ": " << script.error;
    ASSERT_EQ(script.lines.size(), 1u);
    EXPECT_EQ(std::get<AdCommand>(script.lines[0].command).kind, c.kind) << c.line;
  }
  // The word is matched with its case, so "Break" fails, and a missing or an extra word is refused
  // too.
  for (const char* line : {"ad", "ad finish now", "ad Break", "ad fail"}) {
    const ParsedScript script = ParseScript(line);
    // The usage is searched for inside the error rather than compared whole, which leaves room for
    // a prefix such as the line number.
    EXPECT_NE(script.error.find("usage: ad finish | ad close | ad break | ad mend"), std::string::npos)
        << line << ": " << script.error;
  }
}

}  // namespace
}  // namespace tidewater::app
