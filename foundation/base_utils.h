#pragma once
// Small stateless helpers used all over the game: time stamps and the calendar-day test, timer
// texts, rich-text colouring, the arcs goods fly along, display-coordinate maths, pausing and
// resuming play, and the step-wise count-up of a shown number.
//
// Days are counted on the wall clock of the fixed zone UTC+8 for every player, whatever the
// device's own zone, so daily resets happen at the same moment everywhere.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tidewater {

/// A wall-clock date and time (of UTC+8, as GetDateTime makes it).
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

class BaseUtils {
 public:
  static constexpr int kBallPathPoints = 20;
  using BallPath = std::array<tw::Vector3, kBallPathPoints>;

  /// Now (the engine's UTC clock) since 1970-01-01 00:00:00 UTC, in seconds (`bflag` true) or
  /// milliseconds, rounded to the nearest whole unit (a half rounds up).
  static int64_t GetTimeStamp(bool bflag);

  /// The UTC+8 wall-clock time of the stamp given in seconds as decimal text (blanks around it
  /// and a sign allowed). Other text logs one line and reads as stamp 0 (1970-01-01 08:00:00).
  static DateTime GetDateTime(std::string_view strLongTime);
  /// The UTC+8 wall-clock time of a stamp in seconds.
  static DateTime GetDateTime(int64_t seconds);
  /// Whether both have the same year, month and day.
  static bool IsOneDay(const DateTime& t1, const DateTime& t2);
  /// The UTC+8 calendar day of a stamp in seconds, counted from 1970-01-01: days are compared by
  /// this number, so a clock set back can be told from a new day (a later day has a larger one).
  static int64_t DayNumber(int64_t seconds);

  /// A seconds count as "mm:ss": minutes = time / 60, seconds = time mod 60, each zero-padded
  /// below 10 (minutes may run past two digits: 6000 gives "100:00"). A negative count (a
  /// countdown that overshot) reads as "00:00".
  static std::string GetTime(int64_t time);
  /// Above 86399: whole days + "d"; else whole hours + "h".
  static std::string MillisecondToTime(int64_t second);
  /// The time until `expireDate` (seconds since 1970) as "5m", "2h5m" or "1d2h5m", dropping
  /// leading zero days and hours. Parts truncate towards zero, so a past date reads as "0m" or
  /// with negative parts.
  static std::string GetTimeLeft(int64_t expireDate);

  /// "<color=" + color + ">" + describe + "</color>".
  static std::string DeviceDescribe(std::string_view describe, std::string_view color);
  /// describe + " <color=" + color + "><size=" + size + ">" + value + "</size></color>".
  static std::string DeviceDescribe(std::string_view describe, std::string_view value, std::string_view color,
                                    int size);
  /// `strhtml` without its tags, and every run of "&nbsp;" as one blank.
  static std::string StripHtml(const std::string& strhtml);

  /// The arc from `start` to `end` bulging by `height` along `fx` from the chord's midpoint:
  /// point i is the Bezier point at t = (i + 1) / 20, so `start` itself is not in it and the last
  /// point is exactly `end`.
  static BallPath CreateBallPath(tw::Vector3 start, tw::Vector3 end, float height, tw::Vector3 fx);
  /// As above, with the control point moved further by horHeight * horValue.
  static BallPath CreateBallPath(tw::Vector3 start, tw::Vector3 end, float height, tw::Vector3 fx, tw::Vector3 horValue,
                                 float horHeight);
  /// The quadratic Bezier point (1-t)^2 start + 2t(1-t) center + t^2 end.
  static tw::Vector3 GetBezierPoint(float t, tw::Vector3 start, tw::Vector3 center, tw::Vector3 end);

  /// A screen point in pixels (from the bottom left) as a position on a canvas of `canvasSize`,
  /// measured from the canvas centre: ((sx - W/2) / W * cw, (sy - H/2) / H * ch). The caller
  /// projects the world point with the main camera first. A zero screen axis gives 0 on it.
  static tw::Vector2 WoldToUiPos(tw::Vector2 screenPoint, tw::Vector2 screenSize, tw::Vector2 canvasSize);

  /// The normalised scroll position that brings the item to the viewport's centre. Both centres
  /// are in the scroll view's space; on each axis: clamp01(current - (viewport - item) /
  /// (content size - viewport size)). An axis on which content and viewport are the same size
  /// cannot scroll and keeps its current position.
  static tw::Vector2 Nevigate(tw::Vector2 itemCenter, tw::Vector2 viewportCenter, tw::Vector2 contentSize,
                              tw::Vector2 viewportSize, tw::Vector2 normalizedPosition);

  /// Pauses play: logs "暂停游戏" and sets the time scale to 0. Needs a running engine.
  static void StopGame();
  /// Resumes play: logs "开始游戏" and sets the time scale to 1. Needs a running engine.
  static void StartGame();
  /// False when the device reports no network reachability, true for any kind of it.
  static bool CheckInternet();

  /// Counts a shown number up (or down) from `start` by `addNum` in `steps` steps: after 0.1 s,
  /// each step adds addNum / steps (the last step also addNum mod steps, so the total is exact),
  /// calls `show` with the running value, calls `atLastStep` (if any) after the last show, then
  /// waits `stepTime`. With `steps` 0 or below nothing is shown and `atLastStep` never runs.
  /// Start it on the component that owns the text, or co_await it from one of its routines.
  static tw::Routine CountUp(int start, int addNum, int steps, float stepTime, std::function<void(int)> show,
                             std::function<void()> atLastStep = {});
};

}  // namespace tidewater
