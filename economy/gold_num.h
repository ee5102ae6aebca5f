#pragma once
// The display form of an amount of gold: whole numbers below a thousand, larger amounts scaled by
// thousands with a unit suffix ("1.5K", "2.15B", "2BB"). Every balance, price and reward shown
// in the game goes through it.

#include <cstdint>
#include <string>
#include <string_view>

namespace tidewater {

/// Each unit is a thousand of the one before. `AVA` exists but is never recognised in text.
enum class GoldUnit {
  N,
  K,
  M,
  B,
  T,
  AA,
  BB,
  CC,
  DD,
  EE,
  FF,
  GG,
  HH,
  II,
  JJ,
  KK,
  LL,
  MM,
  NN,
  OO,
  PP,
  QQ,
  RR,
  SS,
  TT,
  UU,
  VV,
  WW,
  XX,
  YY,
  ZZ,
  AVA
};

/// The suffix of a unit ("" for N).
std::string_view GoldUnitName(GoldUnit unit);

class GoldNum {
 public:
  /// Reads an amount, optionally ending in a unit name ("1500", "1.5K", "2BB"); surrounding blanks
  /// are ignored and text that is not a number reads as 0 with a log line. Always '.' as the
  /// decimal point, whatever the device's language.
  explicit GoldNum(std::string_view text);
  explicit GoldNum(int64_t amount) : GoldNum(std::to_string(amount)) {}

  /// The text to show: a whole number for unit N, else the value rounded to two decimals (ties to
  /// the even digit, judged on the value's shortest decimal text, so 1225 shows 1.22K and 1235
  /// 1.24K), without trailing zeros, followed by the unit.
  const std::string& GoldCountText();

  GoldUnit Unit() const { return goldUnit; }
  double Value() const { return goldValue; }

 private:
  std::string goldCountText;
  GoldUnit goldUnit = GoldUnit::N;
  double goldValue = 0;
};

}  // namespace tidewater
