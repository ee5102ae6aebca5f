/*
 * Converts time stamps to dates, day numbers and texts, and computes arcs, canvas and scroll
 * positions and stepped counts. Calendar functions add eight hours to a UTC stamp before splitting
 * it into days, and the text form of GetDateTime ends in the numeric one. The helpers keep no
 * state of their own, but StopGame and StartGame change the engine's time scale, and CountUp is a
 * routine that runs across frames.
 */
#include "foundation/base_utils.h"

#include <charconv>
#include <chrono>
#include <regex>

#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/time/frame_clock.h"
#include "platform/time/utc_clock.h"

namespace tidewater {
namespace {

constexpr int64_t kUtcPlus8Seconds = 8 * 3600;
// Years 1 to 9999, the span a calendar date is defined for here.
constexpr int64_t kFirstSecond = -62135596800 - kUtcPlus8Seconds;
// Both bounds are moved back by the zone offset, so a stamp that passes the check is still within
// these years once the eight hours are added.
constexpr int64_t kLastSecond = 253402300799 - kUtcPlus8Seconds;

// Built-in division truncates towards zero; this rounds down instead, so -1 over 1000 gives -1 and
// not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Padded(int64_t value, bool pad) { return (pad ? "0" : "") + std::to_string(value); }

float SafeRatio(float num, float den) { return den == 0 ? 0.0f : num / den; }

}  // namespace

int64_t BaseUtils::GetTimeStamp(bool bflag) {
  const int64_t ms = tw::UtcClock::Current().NowMilliseconds();
  // Half a second is added before rounding down: 1499 ms gives 1 and 1500 ms gives 2.
  return bflag ? FloorDiv(ms + 500, 1000) : ms;
}

DateTime BaseUtils::GetDateTime(std::string_view strLongTime) {
  std::string_view text = Trim(strLongTime);
  // from_chars takes a leading minus but not a plus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The end check refuses trailing characters, and from_chars itself reports a number too large
  // for 64 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    tw::Log::Warning("GetDateTime: '", strLongTime, "' is not a time stamp; using 0");
    seconds = 0;
  }
  return GetDateTime(seconds);
}

DateTime BaseUtils::GetDateTime(int64_t seconds) {
  // Must come before the offset is added: it keeps that sum from overflowing and the year within
  // range.
  if (seconds < kFirstSecond || seconds > kLastSecond) {
    tw::Log::Warning("GetDateTime: stamp ", seconds, " lies outside years 1 to 9999; using 0");
    seconds = 0;
  }
  using namespace std::chrono;
  // Holds local wall time in a type meant for UTC, so no further zone conversion may be applied to
  // it.
  const sys_seconds wall{std::chrono::seconds{seconds + kUtcPlus8Seconds}};
  // Rounds down even before 1970, which keeps the time of day from going negative.
  const sys_days date = floor<days>(wall);
  const year_month_day ymd{date};
  const hh_mm_ss time{wall - date};
  return DateTime{static_cast<int>(ymd.year()),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count())};
}

bool BaseUtils::IsOneDay(const DateTime& t1, const DateTime& t2) {
  return t1.year == t2.year && t1.month == t2.month && t1.day == t2.day;
}

int64_t BaseUtils::DayNumber(int64_t seconds) {
  constexpr int64_t kOffset = 8 * 3600;
  constexpr int64_t kDay = 86400;
  // The shift puts the day change at 16:00 UTC: stamp 57599 is day 0, and 57600 becomes 86400 and
  // so day 1.
  const int64_t local = seconds + kOffset;
  // Floor division, so the seconds before 1970 (a damaged stamp) still fall on earlier days.
  return local / kDay - (local % kDay < 0 ? 1 : 0);
}

std::string BaseUtils::GetTime(int64_t time) {
  if (time < 0) time = 0;
  const int64_t minutes = time / 60;
  const int64_t seconds = time % 60;
  // A time below 600 means fewer than ten minutes, so 65 gives "01:05" and 600 gives "10:00".
  return Padded(minutes, time < 600) + ":" + Padded(seconds, seconds < 10);
}

std::string BaseUtils::MillisecondToTime(int64_t second) {
  // The argument counts seconds, and the remainder is dropped: 86399 gives "23h" and 86400 gives
  // "1d".
  if (second > 86399) return std::to_string(second / 86400) + "d";
  return std::to_string(second / 3600) + "h";
}

std::string BaseUtils::GetTimeLeft(int64_t expireDate) {
  const int64_t d = expireDate - GetTimeStamp(true);
  const int64_t days = d / 86400;
  const int64_t hours = d % 86400 / 3600;
  const int64_t minutes = d % 3600 / 60;
  const std::string m = std::to_string(minutes) + "m";
  // Zero hours are dropped only when there are no days: 300 seconds left give "5m", but 86700 give
  // "1d0h5m".
  if (days == 0 && hours == 0) return m;
  const std::string h = std::to_string(hours) + "h" + m;
  if (days == 0) return h;
  return std::to_string(days) + "d" + h;
}

std::string BaseUtils::DeviceDescribe(std::string_view describe, std::string_view color) {
  std::string out;
  // The 16 covers the fixed markup: 7 characters for "<color=", 1 for ">" and 8 for "</color>".
  out.reserve(describe.size() + color.size() + 16);
  out.append("<color=").append(color).append(">").append(describe).append("</color>");
  return out;
}

std::string BaseUtils::DeviceDescribe(std::string_view describe, std::string_view value, std::string_view color,
                                      int size) {
  std::string out(describe);
  out.append(" <color=").append(color).append("><size=").append(std::to_string(size)).append(">");
  out.append(value).append("</size></color>");
  return out;
}

std::string BaseUtils::StripHtml(const std::string& strhtml) {
  static const std::regex tags("<[^>]+>|</[^>]+>");
  static const std::regex spaces("(&nbsp;)+");
  // Tags go first, so blanks on both sides of a tag join into one run: "a&nbsp;<b>&nbsp;c" becomes
  // "a c".
  return std::regex_replace(std::regex_replace(strhtml, tags, ""), spaces, " ");
}

BaseUtils::BallPath BaseUtils::CreateBallPath(tw::Vector3 start, tw::Vector3 end, float height, tw::Vector3 fx) {
  return CreateBallPath(start, end, height, fx, tw::Vector3::Zero(), 0);
}

BaseUtils::BallPath BaseUtils::CreateBallPath(tw::Vector3 start, tw::Vector3 end, float height, tw::Vector3 fx,
                                              tw::Vector3 horValue, float horHeight) {
  // This is the control point, which the curve does not touch. At t = 0.5 the arc has half the
  // offset, so a height of 4 along a unit `fx` lifts its middle by 2.
  const tw::Vector3 center = (start + end) / 2 + fx * height + horValue * horHeight;
  BallPath path;
  for (int i = 0; i < kBallPathPoints; ++i) {
    const float t = static_cast<float>(i + 1) / static_cast<float>(kBallPathPoints);
    path[static_cast<std::size_t>(i)] = GetBezierPoint(t, start, center, end);
  }
  return path;
}

tw::Vector3 BaseUtils::GetBezierPoint(float t, tw::Vector3 start, tw::Vector3 center, tw::Vector3 end) {
  const float u = 1 - t;
  return start * (u * u) + center * (2 * t * u) + end * (t * t);
}

tw::Vector2 BaseUtils::WoldToUiPos(tw::Vector2 screenPoint, tw::Vector2 screenSize, tw::Vector2 canvasSize) {
  // Halves of the screen map to halves of the canvas: x = 1080 on a 1080-wide screen and a
  // 720-wide canvas gives 360, and the screen centre gives 0.
  return {SafeRatio(screenPoint.x - screenSize.x / 2, screenSize.x) * canvasSize.x,
          SafeRatio(screenPoint.y - screenSize.y / 2, screenSize.y) * canvasSize.y};
}

tw::Vector2 BaseUtils::Nevigate(tw::Vector2 itemCenter, tw::Vector2 viewportCenter, tw::Vector2 contentSize,
                                tw::Vector2 viewportSize, tw::Vector2 normalizedPosition) {
  auto axis = [](float item, float viewport, float content, float view, float current) {
    const float range = content - view;
    if (range == 0) return current;
    // With content 1000 and viewport 200 the range is 800, so an item 80 past the viewport centre
    // moves the position from 0.5 to 0.6.
    return tw::Mathf::Clamp01(current - (viewport - item) / range);
  };
  return {axis(itemCenter.x, viewportCenter.x, contentSize.x, viewportSize.x, normalizedPosition.x),
          axis(itemCenter.y, viewportCenter.y, contentSize.y, viewportSize.y, normalizedPosition.y)};
}

void BaseUtils::StopGame() {
  tw::Log::Info("暂停游戏");
  tw::Time::SetTimeScale(0);
}

void BaseUtils::StartGame() {
  tw::Log::Info("开始游戏");
  // Sets the scale to 1 whatever it was before the pause. Pauses do not nest: one call ends any
  // number of StopGame calls.
  tw::Time::SetTimeScale(1);
}

bool BaseUtils::CheckInternet() { return tw::Device::InternetReachability() != tw::NetworkReachability::NotReachable; }

// The callbacks are taken by value so that the routine keeps its own copies across its waits;
// whatever they capture must last as long as the count.
tw::Routine BaseUtils::CountUp(int start, int addNum, int steps, float stepTime, std::function<void(int)> show,
                               std::function<void()> atLastStep) {
  co_await tw::Wait(0.1f);
  // Fewer than one step shows nothing (the divisor and remainder are never used then).
  if (steps <= 0) co_return;
  // Adding 17 to 100 in 5 steps gives a divisor of 3 and a remainder of 2, so it shows 103, 106,
  // 109, 112 and 117. When `addNum` is smaller than `steps`, the divisor is 0 and the whole change
  // appears at the last step.
  const int divisor = addNum / steps;
  const int remainder = addNum % steps;
  int value = start;
  for (int i = 0; i < steps; ++i) {
    const bool last = i == steps - 1;
    value += divisor + (last ? remainder : 0);
    if (show) show(value);
    // Runs before the final wait, so a routine awaiting this one resumes about `stepTime` after
    // the callback.
    if (last && atLastStep) atLastStep();
    co_await tw::Wait(stepTime);
  }
}

}  // namespace tidewater
