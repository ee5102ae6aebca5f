/*
 * Checks how an amount given as text is read into a number with a unit and shown again, scaled to
 * a fitting suffix with at most two decimals. Text that cannot be read shows as zero and leaves
 * one log line.
 */
#include "economy/gold_num.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/log/log.h"

namespace tidewater {
namespace {

// The unit is chosen before rounding, so 999999 becomes 999.999K and shows as 1000K, not 1M. Exact
// halves go to the even digit: 1.225 gives 1.22 and 1.235 gives 1.24. Negative amounts are not
// scaled.
TEST(GoldNum, AmountsShowWholeBelowAThousandAndScaledAbove) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"0", "0"},          {"500", "500"},           {"501", "501"},      {"999", "999"},
      {"1000", "1K"},      {"1001", "1K"},           {"1500", "1.5K"},    {"1225", "1.22K"},
      {"1235", "1.24K"},   {"12345", "12.34K"},      {"500000", "500K"},  {"500001", "500K"},
      {"999999", "1000K"}, {"999994", "999.99K"},    {"1000000", "1M"},   {"2147483647", "2.15B"},
      {"-600", "-600"},    {"-5000", "-5000"},       {"1.5K", "1.5K"},    {"2BB", "2BB"},
      {"0.5K", "500"},     {"  1500  ", "1.5K"},     {"1.225K", "1.22K"}, {"999.995K", "1000K"},
      {"1999.999", "2K"},  {"9999999999999", "10T"},
  };
  for (const auto& c : cases) {
    GoldNum gold(c.text);
    EXPECT_EQ(gold.GoldCountText(), c.shown) << "'" << c.text << "'";
  }
}

// "3BB" also ends in "B", so trying the short suffix first would misread it.
TEST(GoldNum, UnitsAreRecognisedLongestFirstAndAvaNever) {
  EXPECT_EQ(GoldNum("3BB").Unit(), GoldUnit::BB);
  EXPECT_EQ(GoldNum("3B").Unit(), GoldUnit::B);
  EXPECT_EQ(GoldNum("400ZZ").Unit(), GoldUnit::ZZ);
  // Nothing scales past ZZ, however large.
  GoldNum huge("600000ZZ");
  EXPECT_EQ(huge.Unit(), GoldUnit::ZZ);
  EXPECT_EQ(huge.GoldCountText(), "600000ZZ");
}

TEST(GoldNum, TextThatIsNotAnAmountShowsZeroAndSaysSo) {
  for (const char* bad : {"", "lots", "12x", "K", "1,5K", "nan"}) {
    tw::LogCapture log;
    GoldNum gold(bad);
    EXPECT_EQ(gold.GoldCountText(), "0") << bad;
    EXPECT_EQ(log.Lines().size(), 1u) << bad;
  }
}

TEST(GoldNum, ThePointIsAPointWhateverTheLocale) {
  // A comma-decimal locale must not change how amounts are read or shown.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the text that the returned pointer refers
  // to.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "pt_BR.UTF-8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  EXPECT_EQ(GoldNum("1500").GoldCountText(), "1.5K");
  EXPECT_EQ(GoldNum("1.5K").GoldCountText(), "1.5K");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace tidewater
