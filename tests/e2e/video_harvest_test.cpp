// The harvest by video end to end: the HUD's video button turns up while the avatar stands on a
// pond that is not ripe; its panel takes the HUD and the view and holds the avatar; whichever
// way the panel ends (the interstitial watched, the panel closed, a video that fails to show, no
// video loaded at all) the avatar is let go and the HUD and the top view come back, and the offer
// rests for two minutes of play.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

// The opening lines read through, the day's sign-in that follows them closed, and the stand-in's
// ads loaded (3 s).
const std::string kOpening = "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 2.5\n";
// Every section of the first pond netted: it is empty and restocks in 6 s.
const std::string kNetPond =
    "walk-to Pond_1/Content/Pool_0\nwait 1.5\nwalk-to Pond_1/Content/Pool_1\nwait 1.5\n"
    "walk-to Pond_1/Content/Pool_2\nwait 1.5\nwalk-to Pond_1/Content/Pool_3\nwait 1.5\n";
const std::string kOpenPanel = "tap Canvas/Ui/Video\nwait 0.5\n";
const std::string kHarvest = "tap Canvas/VideoPanel/Content/LookVideoAds\nwait 0.2\n";

bool Holds(const tw::JsonValue& state, const std::string& holder, const char* list = "locks") {
  const auto& locks = state[list].Items();
  return std::any_of(locks.begin(), locks.end(), [&](const tw::JsonValue& l) { return l.AsString() == holder; });
}

int PondState(const tw::JsonValue& state) { return state["ponds"]["1"].Items()[0].AsInt(); }

TEST(VideoHarvest, EveryEndOfThePanelLetsTheAvatarGoAndBringsBackTheHudAndTheView) {
  constexpr int kRipe = 2;
  const struct {
    const char* name;
    const char* ads;   // the stand-in's mode
    std::string path;  // from the open panel to its end
    bool ripened;
  } paths[] = {
      {"the interstitial watched", "ok", kHarvest + "ad finish\nad close\nwait 0.3\n", true},
      {"the panel closed", "ok", "tap Canvas/VideoPanel/Content/Close\nwait 0.3\n", false},
      {"a video that fails to show", "ok", "ad break\n" + kHarvest + "wait 0.3\n", true},
      {"no video loaded", "fail", kHarvest + "wait 0.3\n", true},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    tw::test::TempDir dir;
    const auto states = tw::test::RunStateScript(
        TIDEWATER_BINARY, dir,
        kOpening + "state\n" + kNetPond + "state\n" + kOpenPanel + "state\n" + p.path + "state\n",
        {"--headless", "--seed", "3", "--ads", p.ads, "--data-dir", dir / "data", "--utc", "1000000"});
    ASSERT_EQ(states.size(), 4u);
    const tw::JsonValue &before = states[0], &offered = states[1], &open = states[2], &after = states[3];
    EXPECT_FALSE(before["ads"]["videoOffer"].AsBool()) << "away from the water";
    EXPECT_EQ(before["ads"]["videoIn"].AsNumber(), 0);

    EXPECT_NE(PondState(offered), kRipe);
    EXPECT_TRUE(offered["ads"]["videoOffer"].AsBool()) << "on a pond that is not ripe";

    EXPECT_TRUE(open["ads"]["videoPanel"].AsBool());
    EXPECT_TRUE(Holds(open, "videoPanel"));
    EXPECT_FALSE(open["ads"]["hud"].AsBool());
    EXPECT_TRUE(Holds(open, "videoPanel", "hudHidden"));
    EXPECT_TRUE(open["ads"]["closeUp"].AsBool());
    EXPECT_FALSE(open["ads"]["videoOffer"].AsBool());

    EXPECT_FALSE(after["ads"]["videoPanel"].AsBool());
    EXPECT_FALSE(Holds(after, "videoPanel"));
    EXPECT_TRUE(after["ads"]["hud"].AsBool());
    EXPECT_FALSE(Holds(after, "videoPanel", "hudHidden"));
    EXPECT_FALSE(after["ads"]["closeUp"].AsBool());
    EXPECT_EQ(after["ads"]["showing"].AsString(), "none");
    EXPECT_EQ(after["timeScale"].AsNumber(), 1);
    EXPECT_FALSE(after["ads"]["videoOffer"].AsBool()) << "the offer rests";
    EXPECT_GT(after["ads"]["videoIn"].AsNumber(), 110);
    // The clownfish pond restocks by itself only 6 s after its last section was netted.
    EXPECT_EQ(PondState(after) == kRipe, p.ripened);
  }
}

// The offer rests two minutes of play after its panel closed, then turns up again on the next
// pond that is not ripe; a second tap while the interstitial shows reaches nothing under it.
TEST(VideoHarvest, TheOfferComesBackAfterItsRestAndATapUnderTheVideoDoesNothing) {
  tw::test::TempDir dir;
  const auto states = tw::test::RunStateScript(
      TIDEWATER_BINARY, dir,
      kOpening + kNetPond + kOpenPanel + "tap Canvas/VideoPanel/Content/LookVideoAds\n" + kHarvest +
          "state\nad finish\nad close\nwait 0.3\nstate\n"
          // Off the water while it rests (standing on a ripe pond would net it meanwhile).
          "walk-to Shop_1\nwait 57\nstate\nwait 62\n" +
          kNetPond + "state\n",
      {"--headless", "--seed", "3", "--data-dir", dir / "data", "--utc", "1000000"});
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0]["ads"]["showing"].AsString(), "interstitial");
  EXPECT_TRUE(states[0]["ads"]["videoPanel"].AsBool())
      << "the tap under the video neither harvests nor closes the panel";
  EXPECT_FALSE(states[1]["ads"]["videoPanel"].AsBool());
  EXPECT_EQ(states[1]["ads"]["showing"].AsString(), "none");
  EXPECT_NEAR(states[2]["ads"]["videoIn"].AsNumber(), 60, 3);
  EXPECT_FALSE(states[2]["ads"]["videoOffer"].AsBool());
  EXPECT_EQ(states[3]["ads"]["videoIn"].AsNumber(), 0);
  EXPECT_TRUE(states[3]["ads"]["videoOffer"].AsBool());
}

}  // namespace
