/*
 * Turns amount text into a scaled value with a unit, and that pair back into short text. The
 * constructor strips a unit suffix, parses the rest, then moves the value up or down by thousands
 * until the unit suits its size. GoldCountText formats whatever the constructor settled on, by
 * whole-number truncation for N and by decimal rounding on text for the other units.
 */
#include "economy/gold_num.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/log/log.h"

namespace tidewater {
namespace {

// Indexed by the value of GoldUnit, so the order must match the enumeration.
constexpr std::array<std::string_view, 32> kUnitNames = {
    "",   "K",  "M",  "B",  "T",  "AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "II", "JJ", "KK",
    "LL", "MM", "NN", "OO", "PP", "QQ", "RR", "SS", "TT", "UU", "VV", "WW", "XX", "YY", "ZZ", "AVA"};
// Bounds both the suffix search and the upward scaling, so neither reaches AVA.
constexpr int kLastRecognised = static_cast<int>(GoldUnit::ZZ);

// Treats `chars` as a set and strips it from both ends; text made only of such characters becomes
// empty.
std::string_view Trim(std::string_view s, std::string_view chars) {
  const std::size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// The shortest text that reads back as `v` ("12.345" for 12.345, not its binary expansion).
std::string ShortestText(double v) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed);
  return ec == std::errc{} ? std::string(buffer.data(), end) : std::to_string(v);
}

// Rounds a fixed-point decimal text to two decimals, ties to the even digit, and drops trailing
// zeros and a bare point.
std::string RoundTwoDecimals(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits = negative ? text.substr(1) : text;
  const std::size_t point = digits.find('.');
  std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  if (fraction.size() > 2) {
    const std::string rest = fraction.substr(2);
    fraction.resize(2);
    // The first dropped digit decides, and an exact 5 looks further: 2.675 keeps "67" and goes up
    // to 2.68 because 7 is odd, while 2.6651 goes up because digits follow the 5.
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
      const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
      up = beyondHalf || ((fraction[1] - '0') % 2 == 1);
    }
    if (up) {
      // Joining both parts lets a carry cross the point: 9.996 gives "999", which turns to "000",
      // gains a leading 1 and splits into "10" and "00".
      std::string all = whole + fraction;
      int i = static_cast<int>(all.size()) - 1;
      for (; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)] == '9') {
          all[static_cast<std::size_t>(i)] = '0';
        } else {
          ++all[static_cast<std::size_t>(i)];
          break;
        }
      }
      if (i < 0) all.insert(all.begin(), '1');
      whole = all.substr(0, all.size() - 2);
      fraction = all.substr(all.size() - 2);
    }
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = (negative ? "-" : "") + whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // The whole text must be consumed, so "12x" fails, as do empty text, infinity and NaN. The plus
  // is skipped here because from_chars refuses it.
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc{} && ptr == end && std::isfinite(static_cast<double>(out));
}

}  // namespace

std::string_view GoldUnitName(GoldUnit unit) { return kUnitNames[static_cast<std::size_t>(unit)]; }

GoldNum::GoldNum(std::string_view text) {
  const std::string_view s = Trim(text, " \t\r\n");
  bool parsed = false;
  // Runs downwards so that "2BB" meets "BB" before "B". It stops above N, whose empty name would
  // match every text.
  for (int u = kLastRecognised; u > 0; --u) {
    const std::string_view name = kUnitNames[static_cast<std::size_t>(u)];
    if (s.size() < name.size() || s.substr(s.size() - name.size()) != name) continue;
    goldUnit = static_cast<GoldUnit>(u);
    float value = 0;
    parsed = ParseNumber(Trim(s, name), value);
    // Through the float's own shortest text, so "1.225K" stays 1.225 and not 1.2250000238...
    if (parsed) {
      std::array<char, 32> buffer{};
      const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
      parsed = ec == std::errc{} && ParseNumber(std::string_view(buffer.data(), end - buffer.data()), goldValue);
    }
    break;
  }
  if (goldUnit == GoldUnit::N) parsed = ParseNumber(s, goldValue);
  if (!parsed) {
    tw::Log::Warning("GoldNum: '", text, "' is not an amount; showing 0");
    goldUnit = GoldUnit::N;
    goldValue = 0;
    return;
  }
  // Going up at 500 can overshoot: 600 becomes 0.6K and the next step returns it to 600, while
  // 1500 stays 1.5K. Negative amounts pass both steps unscaled.
  while (goldValue > 500 && static_cast<int>(goldUnit) < kLastRecognised) {
    goldValue /= 1000;
    goldUnit = static_cast<GoldUnit>(static_cast<int>(goldUnit) + 1);
  }
  if (goldValue > 0 && goldValue < 1) {
    while (goldUnit != GoldUnit::N && goldValue < 1) {
      goldValue *= 1000;
      goldUnit = static_cast<GoldUnit>(static_cast<int>(goldUnit) - 1);
    }
  }
}

const std::string& GoldNum::GoldCountText() {
  if (goldUnit == GoldUnit::N) {
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    // Drops the fraction, then clamps before the cast, which is undefined for a double outside the
    // 32-bit range.
    const double whole = std::trunc(goldValue);
    goldCountText = std::to_string(static_cast<int32_t>(whole > kMax ? kMax : (whole < kMin ? kMin : whole)));
  } else {
    goldCountText = RoundTwoDecimals(ShortestText(goldValue)) + std::string(GoldUnitName(goldUnit));
  }
  return goldCountText;
}

}  // namespace tidewater
