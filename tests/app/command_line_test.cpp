/*
 * Feeds argument lists to ParseCommandLine and checks either the exact error text or the options
 * that come out, then looks in HelpText for the same flags. Most checks are tables of accepted and
 * refused input, so a new rule is usually covered by adding a row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tidewater::app {
namespace {

TEST(CommandLine, RenderScaleTakesAFractionFromAQuarterToOne) {
  // The refused rows include text that common number parsers accept: "0x0.8" and "5e-1" both mean
  // 0.5, and " 0.5" has only a leading space. They pin the format to plain decimals, besides the
  // range from 0.25 to 1.
  const struct {
    const char* text;
    float scale;  // 0: refused
  } cases[] = {
      {"1", 1.0f}, {"0.5", 0.5f}, {"0.25", 0.25f}, {".75", 0.75f}, {"1.0", 1.0f}, {"0.2499", 0},
      {"0", 0},    {"-0.5", 0},   {"1.01", 0},     {"2", 0},       {"nan", 0},    {"inf", 0},
      {"0.5x", 0}, {"", 0},       {" 0.5", 0},     {"0x0.8", 0},   {"5e-1", 0},   {"1..", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParseResult parsed = ParseCommandLine({"--render-scale", c.text});
    if (c.scale == 0) {
      EXPECT_EQ(parsed.error, std::string("--render-scale needs a number from 0.25 to 1, not '") + c.text + "'");
    } else {
      EXPECT_EQ(parsed.error, "");
      EXPECT_FLOAT_EQ(parsed.options.renderScale, c.scale);
    }
  }
  EXPECT_EQ(ParseCommandLine({}).options.renderScale, 1.0f) << "full size unless asked";
  EXPECT_EQ(ParseCommandLine({"--render-scale"}).error, "--render-scale needs a value");
}

TEST(CommandLine, TheBotsRunEndsAtTheFinishedLineOnlyWhenAsked) {
  // The second and third rows give the two flags in opposite orders, so the need for --autoplay
  // can be judged only after all arguments are read.
  const struct {
    std::vector<std::string> args;
    bool untilFinished;
    const char* error;
  } cases[] = {
      {{"--autoplay", "600"}, false, ""},
      {{"--autoplay", "600", "--autoplay-until-finished"}, true, ""},
      {{"--autoplay-until-finished", "--autoplay", "86400"}, true, ""},
      {{"--autoplay-until-finished"}, false, "--autoplay-until-finished needs --autoplay SECONDS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ParseResult parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error);
    if (parsed.error.empty()) {
      EXPECT_EQ(parsed.options.autoplayUntilFinished, c.untilFinished);
      // No row asks for headless, so this shows that --autoplay turns it on by itself.
      EXPECT_TRUE(parsed.options.headless);
    }
  }
  EXPECT_NE(HelpText().find("--autoplay-until-finished"), std::string::npos);
}

TEST(CommandLine, TheHelpNamesTheRenderScaleAndItsRange) {
  const std::string help = HelpText();
  EXPECT_NE(help.find("--render-scale F"), std::string::npos);
  EXPECT_NE(help.find("0.25 to 1"), std::string::npos);
}

TEST(CommandLine, QualityTakesLowOrHighAndIsUnsetOtherwise) {
  EXPECT_EQ(ParseCommandLine({"--quality", "low"}).options.quality, tw::RenderQuality::Low);
  EXPECT_EQ(ParseCommandLine({"--quality", "high"}).options.quality, tw::RenderQuality::High);
  EXPECT_FALSE(ParseCommandLine({}).options.quality) << "the stored choice stands unless asked";
  // The match is exact, with no change of case and no trimming. An empty value is quoted back as
  // '', while a missing one gets the separate error below.
  for (const char* bad : {"Low", "medium", "", "0", "low "}) {
    EXPECT_EQ(ParseCommandLine({"--quality", bad}).error,
              std::string("--quality needs low or high, not '") + bad + "'");
  }
  EXPECT_EQ(ParseCommandLine({"--quality"}).error, "--quality needs a value");
  EXPECT_NE(HelpText().find("--quality low|high"), std::string::npos);
}

}  // namespace
}  // namespace tidewater::app
