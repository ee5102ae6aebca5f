/*
 * Checks how a window's place and size are kept in the preferences store, and when a place still
 * counts as reachable on the displays present. The first two tests go through saving and loading,
 * where a value that cannot be used is moved to a second key and then reads as if nothing had been
 * saved. The last test takes the geometry rule by itself, on plain rectangles whose y counts down.
 */
#include "platform/backend/sdl/window_placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace tw {
namespace {

constexpr const char* kKey = "WindowPlacement";

class WindowPlacementTest : public ::testing::Test {
 protected:
  PrefsStore store;  // in memory
};

TEST_F(WindowPlacementTest, ASavedPlacementComesBack) {
  EXPECT_FALSE(LoadWindowPlacement(store, kKey).has_value()) << "nothing saved yet";
  // The negative y must survive the round trip, since a display may lie above or to the left of
  // the first one.
  const WindowPlacement saved{120, -40, 600, 1000, true};
  ASSERT_TRUE(SaveWindowPlacement(store, kKey, saved).Ok());
  const std::optional<WindowPlacement> loaded = LoadWindowPlacement(store, kKey);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, saved);
}

TEST_F(WindowPlacementTest, ADamagedValueIsSetAsideAndReadsAsNone) {
  struct Case {
    const char* what;
    void (*write)(PrefsStore&);
  };
  const Case cases[] = {
      {"not JSON", [](PrefsStore& s) { (void)s.SetString(kKey, "{\"x\": 10, \"y\""); }},
      {"a field of the wrong type", [](PrefsStore& s) { (void)s.SetString(kKey, R"({"x":"left","width":540})"); }},
      {"no size at all", [](PrefsStore& s) { (void)s.SetString(kKey, R"({"x":10,"y":10})"); }},
      {"a size no window has", [](PrefsStore& s) { (void)s.SetString(kKey, R"({"width":540,"height":-960})"); }},
      {"a size beyond every display",
       [](PrefsStore& s) { (void)s.SetString(kKey, R"({"width":99999,"height":960})"); }},
      {"written as a number", [](PrefsStore& s) { (void)s.SetInt(kKey, 540); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case, so that a damaged key left by one case cannot satisfy the check
    // in the next.
    PrefsStore fresh;
    c.write(fresh);
    // Loading is what sets the bad value aside, so the damaged key can be looked for only after
    // this call.
    EXPECT_FALSE(LoadWindowPlacement(fresh, kKey).has_value());
    EXPECT_TRUE(fresh.HasKey(std::string(kKey) + "~damaged")) << "the damaged text is kept for a support request";
    // The next save replaces it, and then it reads back.
    ASSERT_TRUE(SaveWindowPlacement(fresh, kKey, {0, 0, 540, 960, false}).Ok());
    EXPECT_TRUE(LoadWindowPlacement(fresh, kKey).has_value());
  }
}

TEST(WindowOnDisplays, OnlyAPlaceAPlayerCanReachCounts) {
  const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
  // A second display to the left of the first, as laptops beside a monitor often are.
  const std::vector<WindowRect> two = {{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}};
  struct Case {
    const char* what;
    WindowRect rect;
    const std::vector<WindowRect>* displays;
    bool reachable;
  };
  // The size of the overlap decides. At 1856, 1016 it is 1920 - 1856 = 64 wide and 1080 - 1016 =
  // 64 high, which is enough; at x 1880 only 40 points of width are left, which is not. The 40x30
  // window counts although it is smaller than that, because all of it is on the display.
  const Case cases[] = {
      {"wholly on the display", {100, 100, 540, 960}, &one, true},
      {"hanging over the bottom edge", {100, 900, 540, 960}, &one, true},
      {"a corner of 64 points left on it", {1856, 1016, 540, 960}, &one, true},
      {"a sliver left on it", {1880, 100, 540, 960}, &one, false},
      {"off to the right", {2000, 100, 540, 960}, &one, false},
      {"above the top", {100, -2000, 540, 960}, &one, false},
      {"on the display that was unplugged", {-1000, 100, 540, 960}, &one, false},
      {"on the display to the left", {-1000, 100, 540, 960}, &two, true},
      {"in the gap above the left display", {-1000, -990, 540, 1000}, &two, false},
      {"far out where sums would wrap", {INT_MAX - 10, INT_MAX - 10, 540, 960}, &one, false},
      {"a small window wholly on it", {10, 10, 40, 30}, &one, true},
      {"no displays known", {100, 100, 540, 960}, nullptr, false},
  };
  const std::vector<WindowRect> none;
  for (const Case& c : cases) {
    // A null display list stands for no displays and is swapped for the empty vector here.
    EXPECT_EQ(OnSomeDisplay(c.rect, c.displays ? *c.displays : none), c.reachable) << c.what;
  }
}

}  // namespace
}  // namespace tw
