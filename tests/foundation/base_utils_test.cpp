/*
 * Covers the shared helpers for time, text, paths, display and pausing, mostly as tables of inputs
 * and expected results. The calendar tests rest on one fixed stamp, a midnight at UTC+8, and probe
 * the seconds around it. Tests that need the current time, the time scale or reachability create
 * an Engine first and then use the static helpers. The count-up tests run a routine on a component
 * in a scene and record each value it reports while engine time is advanced.
 */
#include "foundation/base_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"

namespace tidewater {
namespace {

// 2024-03-01 16:00:00 UTC, which is 2024-03-02 00:00:00 in UTC+8.
constexpr int64_t kMidnightUtc8 = 1709308800;

// Minutes are not carried into hours, so 6000 seconds is "100:00", and a negative time shows as
// zero.
TEST(BaseUtilsTime, GetTimeShowsMinutesAndSeconds) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {75, "01:15"}, {605, "10:05"}, {5, "00:05"},   {0, "00:00"},     {59, "00:59"},
      {60, "01:00"}, {599, "09:59"}, {600, "10:00"}, {6000, "100:00"}, {-5, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseUtils::GetTime(c.seconds), c.text) << c.seconds;
}

TEST(BaseUtilsTime, GetTimeStampRoundsTheClockToTheNearestUnit) {
  tw::Engine engine;
  // The engine takes ownership of the new clock, so each call replaces the one before.
  auto set = [&](int64_t ms) { engine.SetUtcClock(std::make_unique<tw::SimulatedUtcClock>(ms)); };

  set(600);  // 1970-01-01 00:00:00.6 UTC
  // True asks for seconds, rounded and not cut off: 600 ms gives 1, 499 ms gives 0 and -600 ms
  // gives -1. False gives the milliseconds unchanged.
  EXPECT_EQ(BaseUtils::GetTimeStamp(true), 1);
  EXPECT_EQ(BaseUtils::GetTimeStamp(false), 600);
  set(499);
  EXPECT_EQ(BaseUtils::GetTimeStamp(true), 0);
  set(kMidnightUtc8 * 1000 + 1500);
  EXPECT_EQ(BaseUtils::GetTimeStamp(true), kMidnightUtc8 + 2);
  set(-600);
  EXPECT_EQ(BaseUtils::GetTimeStamp(true), -1);
}

TEST(BaseUtilsTime, TheDayChangesAtMidnightUtc8) {
  auto date = [](int64_t stamp) { return BaseUtils::GetDateTime(std::to_string(stamp)); };

  EXPECT_EQ(date(kMidnightUtc8), (DateTime{2024, 3, 2, 0, 0, 0}));
  // One second earlier is still the previous day, although both stamps fall on 1 March in UTC.
  EXPECT_EQ(date(kMidnightUtc8 - 1), (DateTime{2024, 3, 1, 23, 59, 59}));
  EXPECT_FALSE(BaseUtils::IsOneDay(date(kMidnightUtc8), date(kMidnightUtc8 - 1)));
  // 16:00:00 UTC and 15:59:59 UTC of the next calendar day are one UTC+8 day.
  EXPECT_TRUE(BaseUtils::IsOneDay(date(kMidnightUtc8), date(kMidnightUtc8 + 86400 - 1)));
  EXPECT_FALSE(BaseUtils::IsOneDay(date(kMidnightUtc8), date(kMidnightUtc8 + 86400)));
  // Same day of the month a month apart is not the same day.
  EXPECT_FALSE(BaseUtils::IsOneDay(date(kMidnightUtc8), date(kMidnightUtc8 + 29 * 86400)));
}

// The results match (stamp + 28800) / 86400 rounded down, 28800 being the eight hours of UTC+8.
// For kMidnightUtc8 that is 1709337600 / 86400 = 19784 exactly, so one second less already belongs
// to day 19783.
TEST(BaseUtilsTime, DayNumbersGrowAtMidnightUtc8AndAgreeWithTheCalendarTest) {
  const int64_t day = BaseUtils::DayNumber(kMidnightUtc8);
  EXPECT_EQ(BaseUtils::DayNumber(kMidnightUtc8 - 1), day - 1);
  EXPECT_EQ(BaseUtils::DayNumber(kMidnightUtc8 + 86400 - 1), day);
  EXPECT_EQ(BaseUtils::DayNumber(kMidnightUtc8 + 86400), day + 1);
  EXPECT_EQ(BaseUtils::DayNumber(0), 0) << "08:00 on 1 January 1970 at UTC+8";
  EXPECT_EQ(BaseUtils::DayNumber(-28800), 0);
  // Plain integer division would cut -1 / 86400 to 0 and merge this stamp into day 0; it has to
  // round down.
  EXPECT_EQ(BaseUtils::DayNumber(-28801), -1) << "a stamp before the first day falls on an earlier one";
  for (int64_t stamp : {int64_t{0}, kMidnightUtc8 - 1, kMidnightUtc8, kMidnightUtc8 + 43210, int64_t{951782400}}) {
    // One second on, seven hours on, one second short of a full day, and an hour back: some stay
    // within the day and some cross midnight, so both outcomes of the comparison are met.
    for (int64_t other : {stamp + 1, stamp + 3600 * 7, stamp + 86399, stamp - 3600}) {
      const bool sameDay = BaseUtils::IsOneDay(BaseUtils::GetDateTime(stamp), BaseUtils::GetDateTime(other));
      EXPECT_EQ(BaseUtils::DayNumber(stamp) == BaseUtils::DayNumber(other), sameDay) << stamp << " and " << other;
    }
  }
}

TEST(BaseUtilsTime, GetDateTimeReadsDecimalTextAndTreatsAnythingElseAsZero) {
  // Stamp zero is 08:00, not midnight, because the result is in UTC+8. It is also what unreadable
  // text gives.
  const DateTime epoch{1970, 1, 1, 8, 0, 0};
  EXPECT_EQ(BaseUtils::GetDateTime("0"), epoch);
  EXPECT_EQ(BaseUtils::GetDateTime(" 951782400 "), (DateTime{2000, 2, 29, 8, 0, 0}));  // a leap day
  EXPECT_EQ(BaseUtils::GetDateTime("-28800"), (DateTime{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(BaseUtils::GetDateTime("+60"), (DateTime{1970, 1, 1, 8, 1, 0}));

  // The last entry is all digits but too large for 64 bits, so it counts as unreadable too.
  for (const char* bad : {"", "  ", "12ab", "1.5", "+", "+-3", "99999999999999999999"}) {
    tw::LogCapture log;
    EXPECT_EQ(BaseUtils::GetDateTime(bad), epoch) << '"' << bad << '"';
    EXPECT_EQ(log.Lines().size(), 1u) << '"' << bad << '"';
  }
}

TEST(BaseUtilsTime, RemainingTimeTexts) {
  tw::Engine engine;
  engine.SetUtcClock(std::make_unique<tw::SimulatedUtcClock>(kMidnightUtc8 * 1000));
  // Left-over seconds are dropped, so 5 min 59 s is "5m". Once there is a day the hours are shown
  // even when zero, and a moment already past gives "0m".
  EXPECT_EQ(BaseUtils::GetTimeLeft(kMidnightUtc8 + 5 * 60 + 59), "5m");
  EXPECT_EQ(BaseUtils::GetTimeLeft(kMidnightUtc8 + 2 * 3600 + 5 * 60), "2h5m");
  EXPECT_EQ(BaseUtils::GetTimeLeft(kMidnightUtc8 + 86400 + 5 * 60), "1d0h5m");
  EXPECT_EQ(BaseUtils::GetTimeLeft(kMidnightUtc8 - 30), "0m");

  // The argument counts seconds. Only the largest unit is shown and the rest is cut off: 86399 is
  // one second short of a day and reads "23h".
  EXPECT_EQ(BaseUtils::MillisecondToTime(86399), "23h");
  EXPECT_EQ(BaseUtils::MillisecondToTime(86400), "1d");
  EXPECT_EQ(BaseUtils::MillisecondToTime(3599), "0h");
}

TEST(BaseUtilsText, RichTextColourAndSizeTags) {
  EXPECT_EQ(BaseUtils::DeviceDescribe("+5", "#0E9001"), "<color=#0E9001>+5</color>");
  // The text is not a format string: braces in it come out unchanged.
  EXPECT_EQ(BaseUtils::DeviceDescribe("{0}", "#FFFFFF"), "<color=#FFFFFF>{0}</color>");
  // Only the value gets the colour and size tags; the label stays plain in front of it.
  EXPECT_EQ(BaseUtils::DeviceDescribe("Speed", "+10%", "#0E9001", 40),
            "Speed <color=#0E9001><size=40>+10%</size></color>");
  // Two non-breaking spaces in a row come out as one ordinary space.
  EXPECT_EQ(BaseUtils::StripHtml("<color=#FFF><b>Hi</b></color>&nbsp;&nbsp;there&nbsp;x"), "Hi there x");
}

TEST(BaseUtilsPaths, BallPathHasTwentyPointsFromOneTwentiethToTheEnd) {
  const tw::Vector3 start{0, 0, 0};
  const tw::Vector3 end{10, 0, 0};
  const BaseUtils::BallPath path = BaseUtils::CreateBallPath(start, end, 4, tw::Vector3::Up());

  static_assert(std::tuple_size_v<BaseUtils::BallPath> == 20);
  // The control point is the middle of the line, (5, 0, 0), raised by 4 along the up direction. At
  // t = 0.5 it has weight one half, so the path peaks at a height of 2.
  const tw::Vector3 control{5, 4, 0};
  EXPECT_EQ(path[9], (tw::Vector3{5, 2, 0}));  // t = 0.5
  EXPECT_EQ(path[19], end);
  for (int i = 0; i < 20; ++i) {
    const float t = (i + 1) / 20.0f;
    const tw::Vector3 expected = BaseUtils::GetBezierPoint(t, start, control, end);
    EXPECT_NEAR(path[i].x, expected.x, 1e-5f) << i;
    EXPECT_NEAR(path[i].y, expected.y, 1e-5f) << i;
  }
  EXPECT_NEAR(path[0].x, 0.5f, 1e-5f);  // one twentieth along, not the start itself
  EXPECT_GT(path[0].y, 0);
}

TEST(BaseUtilsPaths, TheLastPointIsExactlyTheEndForAnyArc) {
  const tw::Vector3 start{-3.3f, 1.7f, 9.1f};
  const tw::Vector3 end{0.1f, -2.9f, 4.45f};
  // Compared without tolerance on purpose: these coordinates have no exact float form, so rounding
  // in the curve formula could leave the last point slightly off the end.
  EXPECT_EQ(BaseUtils::CreateBallPath(start, end, -7, tw::Vector3::Left())[19], end);
  // The sideways form moves the control point by horHeight * horValue as well.
  const auto side = BaseUtils::CreateBallPath({0, 0, 0}, {10, 0, 0}, 4, tw::Vector3::Up(), {0, 0, 1}, 2);
  // The control point is (5, 4, 2) here, and its weight of one half gives the sideways 1.
  EXPECT_EQ(side[9], (tw::Vector3{5, 2, 1}));
  EXPECT_EQ(side[19], (tw::Vector3{10, 0, 0}));
}

TEST(BaseUtilsPaths, BezierEndsAndMiddle) {
  const tw::Vector3 a{1, 2, 3}, c{4, 8, -2}, b{-6, 0, 5};
  EXPECT_EQ(BaseUtils::GetBezierPoint(0, a, c, b), a);
  EXPECT_EQ(BaseUtils::GetBezierPoint(1, a, c, b), b);
  // The weights at t = 0.5 are 1/4, 1/2 and 1/4.
  EXPECT_EQ(BaseUtils::GetBezierPoint(0.5f, a, c, b), a * 0.25f + c * 0.5f + b * 0.25f);
}

TEST(BaseUtilsDisplay, ScreenPointsMapToTheCanvasFromItsCentre) {
  const tw::Vector2 screen{1080, 1920};
  const tw::Vector2 canvas{540, 960};
  EXPECT_EQ(BaseUtils::WoldToUiPos({540, 960}, screen, canvas), (tw::Vector2{0, 0}));
  // Each axis is (point / screen - 0.5) * canvas: x gives (1 - 0.5) * 540 = 270 and y gives (0 -
  // 0.5) * 960 = -480.
  EXPECT_EQ(BaseUtils::WoldToUiPos({1080, 0}, screen, canvas), (tw::Vector2{270, -480}));
  EXPECT_EQ(BaseUtils::WoldToUiPos({270, 1440}, screen, canvas), (tw::Vector2{-135, 240}));
  // A screen without size would mean dividing by zero; the answer is the centre instead.
  EXPECT_EQ(BaseUtils::WoldToUiPos({5, 5}, {0, 0}, canvas), (tw::Vector2{0, 0}));
}

TEST(BaseUtilsDisplay, NevigateBringsTheItemToTheViewportCentre) {
  const tw::Vector2 content{1000, 300};
  // The width leaves 1000 - 200 = 800 to scroll. The height leaves 0, so y must come back as it
  // was given instead of being divided by that.
  const tw::Vector2 viewport{200, 300};  // no vertical room to scroll
  // The item lies 400 right of the viewport centre: the list scrolls by 400 / 800 of its range.
  EXPECT_EQ(BaseUtils::Nevigate({400, 0}, {0, 0}, content, viewport, {0.25f, 0.7f}), (tw::Vector2{0.75f, 0.7f}));
  // An item to the left scrolls back: 0.5 - 160 / 800 = 0.3.
  EXPECT_EQ(BaseUtils::Nevigate({-160, 0}, {0, 0}, content, viewport, {0.5f, 0}), (tw::Vector2{0.3f, 0}));
  // Clamped to the ends of the range.
  EXPECT_EQ(BaseUtils::Nevigate({4000, 0}, {0, 0}, content, viewport, {0.5f, 0}).x, 1.0f);
  EXPECT_EQ(BaseUtils::Nevigate({-4000, 0}, {0, 0}, content, viewport, {0.5f, 0}).x, 0.0f);
}

TEST(BaseUtilsPlay, StopAndStartGameLogAndSetTheTimeScale) {
  tw::Engine engine;
  // Captured only once the engine exists, because the list below must hold exactly the two lines
  // from stopping and starting.
  tw::LogCapture log;
  BaseUtils::StopGame();
  EXPECT_EQ(tw::Time::TimeScale(), 0.0f);
  BaseUtils::StartGame();
  EXPECT_EQ(tw::Time::TimeScale(), 1.0f);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"暂停游戏", "开始游戏"}));
}

TEST(BaseUtilsPlay, CheckInternetFollowsTheDeviceReachability) {
  tw::Engine engine;
  EXPECT_TRUE(BaseUtils::CheckInternet());  // the desktop build starts reachable
  tw::Device::SetInternetReachability(tw::NetworkReachability::NotReachable);
  EXPECT_FALSE(BaseUtils::CheckInternet());
  tw::Device::SetInternetReachability(tw::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(BaseUtils::CheckInternet());
}

// An empty component, needed only because a routine has to run on one.
class Display : public tw::Component {};

// Runs CountUp on a component and records what it reports. Storing the number of values seen at
// each last-step call shows both how often that call came and whether it came after the final
// value.
class CountUpTest : public ::testing::Test {
 protected:
  CountUpTest() {
    tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
    display = scene.CreateObject("Num")->AddComponent<Display>();
  }
  void Start(int start, int addNum, int steps, float stepTime) {
    display->StartRoutine(BaseUtils::CountUp(
        start, addNum, steps, stepTime, [this](int v) { shown.push_back(v); },
        [this] { lastSteps.push_back(shown.size()); }));
  }

  tw::Engine engine;
  Display* display = nullptr;
  std::vector<int> shown;
  std::vector<std::size_t> lastSteps;  // how many values were shown when the last-step call came
};

TEST_F(CountUpTest, StepsSplitTheAmountWithTheRemainderOnTheLastStep) {
  struct Case {
    int start, addNum, steps;
    std::vector<int> shown;
  };
  // The step is addNum / steps cut towards zero, and the last step also takes what is left. 40 in
  // 15 gives 14 steps of 2 up to 28, then 12 more to reach 40; 3 in 5 gives steps of 0 until the
  // last one adds all 3.
  const Case cases[] = {
      {0, 40, 15, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 40}},
      {7, -7, 7, {6, 5, 4, 3, 2, 1, 0}},  // a bag row counting down to empty
      {100, -40, 15, {98, 96, 94, 92, 90, 88, 86, 84, 82, 80, 78, 76, 74, 72, 60}},
      {5, 3, 5, {5, 5, 5, 5, 8}},  // fewer units than steps
      {0, 9, 1, {9}},
      {3, 12, -1, {}},  // no step: nothing is shown
      {3, 12, 0, {}},
  };
  for (const Case& c : cases) {
    shown.clear();
    lastSteps.clear();
    Start(c.start, c.addNum, c.steps, 0.01f);
    // The longest case needs 0.1 s of waiting and 15 steps of 0.01 s, so one second lets each
    // count finish before the records are cleared for the next.
    engine.Advance(1.0);
    EXPECT_EQ(shown, c.shown) << c.start << " + " << c.addNum << " in " << c.steps;
    const std::vector<std::size_t> expectedLast =
        c.shown.empty() ? std::vector<std::size_t>{} : std::vector<std::size_t>{c.shown.size()};
    EXPECT_EQ(lastSteps, expectedLast) << "the last-step call comes once, after the last value";
  }
}

// With a step time of 0.5 s the values come at 0.1, 0.6 and 1.1 s. The checks sit 0.05 s before
// the first two moments and right on all three.
TEST_F(CountUpTest, WaitsATenthOfASecondThenOneStepTimeAfterEveryStep) {
  Start(0, 3, 3, 0.5f);
  EXPECT_TRUE(shown.empty());
  engine.Advance(0.05);
  EXPECT_TRUE(shown.empty());
  engine.Advance(0.05);
  EXPECT_EQ(shown, (std::vector<int>{1}));
  engine.Advance(0.45);
  EXPECT_EQ(shown.size(), 1u);
  engine.Advance(0.05);
  EXPECT_EQ(shown, (std::vector<int>{1, 2}));
  EXPECT_TRUE(lastSteps.empty());
  engine.Advance(0.5);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lastSteps.size(), 1u);
}

// Unlike the delayed saves of the bag, the count waits in scaled time: a second at time scale 0
// brings it no further, and after the restart the next value needs its usual 0.1 s.
TEST_F(CountUpTest, APausedGameHoldsTheCount) {
  Start(0, 2, 2, 0.1f);
  engine.Advance(0.1);
  ASSERT_EQ(shown.size(), 1u);
  BaseUtils::StopGame();
  engine.Advance(1.0);
  EXPECT_EQ(shown.size(), 1u);
  BaseUtils::StartGame();
  engine.Advance(0.1);
  EXPECT_EQ(shown, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tidewater
