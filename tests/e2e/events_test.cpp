// Timed events end to end, in the real program with the stand-in ad network: an offer accepted by
// video pays once, a declined or cut-short one pays nothing, a speed boost survives a restart with
// the right time left (and never comes back from a clock set back), a big wave brings the big boat.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

// Every start opens on the islander's opening lines, read through, and the day's sign-in after
// them, closed unclaimed.
const std::string kOpening = "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\n";
const std::string kIcon = "tap Canvas/EventContent/Event_";
const std::string kVideo = "tap Canvas/EventDialog/Content/LookAdsBtn\n";
const std::string kDecline = "tap Canvas/EventDialog/Content/Close\nwait 1\n";

class EventsEndToEnd : public ::testing::Test {
 protected:
  std::vector<tw::JsonValue> Run(const std::string& script, long long utc = 1'000'000) {
    return tw::test::RunStateScript(
        TIDEWATER_BINARY, dir, script,
        {"--headless", "--dev-keys", "--seed", "4", "--data-dir", dir / "data", "--utc", std::to_string(utc)});
  }
  long long Stored(const std::string& key) {
    const auto run =
        tw::test::RunProgram(TIDEWATER_BINARY, {"prefs", "get", key, "--data-dir", dir / "data"}, dir / "prefs.txt");
    return run.exitCode == 0 ? std::stoll(run.out) : -1;
  }
  tw::test::TempDir dir;
};

TEST_F(EventsEndToEnd, AnInvestorTakenByVideoPaysOnceAndADeclinedOrCutShortOnePaysNothing) {
  const auto states = Run(kOpening +
                          "wait 3\nstate\n"
                          // Declined.
                          "key 9\nwait 0.5\n" +
                          kIcon + "Investor\nwait 0.5\n" + kDecline + "state\n" +
                          // The video closed before its end; the key offers the boost, then the
                          // investor again (no wharf, so no big wave).
                          "key 9\nwait 0.5\n" + kIcon + "TheProtagonistAccelerates\nwait 0.5\n" + kDecline +
                          "key 9\nwait 0.5\n" + kIcon + "Investor\nwait 0.5\n" + kVideo +
                          "wait 1\nad close\nwait 4\nstate\n"
                          // Watched to the end.
                          + kVideo + "wait 1\nad finish\nad close\nwait 2\nstate\nwait 5\nstate\n");
  ASSERT_EQ(states.size(), 5u);
  const int start = states[0]["gold"].AsInt();
  EXPECT_TRUE(states[0]["ads"]["loaded"].AsBool()) << "the stand-in loads in 3 s";
  EXPECT_EQ(states[1]["gold"].AsInt(), start) << "declined";
  EXPECT_EQ(states[1]["events"]["offered"].AsString(), "none");
  EXPECT_EQ(states[2]["gold"].AsInt(), start) << "closed early";
  EXPECT_EQ(states[2]["ads"]["showing"].AsString(), "none");
  EXPECT_EQ(states[2]["timeScale"].AsNumber(), 1);
  const int paid = states[3]["gold"].AsInt() - start;
  // 3 of the island's grounds are open: base = trunc(3 / grounds x 5000).
  EXPECT_GE(paid, 500);
  EXPECT_LE(paid, 999 + 5000);
  EXPECT_EQ(states[3]["events"]["offered"].AsString(), "none");
  EXPECT_EQ(states[4]["gold"].AsInt(), states[3]["gold"].AsInt()) << "paid once";
  EXPECT_EQ(Stored("GoldCoinNum"), states[4]["gold"].AsInt()) << "the reward is stored at once";
}

TEST_F(EventsEndToEnd, ASpeedBoostSurvivesARestartWithItsTimeLeftAndNeverComesBackFromTheClock) {
  const auto first = Run(kOpening + "key 9\nwait 0.5\n" + kIcon + "Investor\nwait 0.5\n" + kDecline +
                         "key 9\nwait 0.5\n" + kIcon + "TheProtagonistAccelerates\nwait 0.5\n" + kVideo +
                         "wait 1\nad finish\nad close\nwait 0.1\nstate\nwait 100\nstate\n");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]["events"]["boost"].AsInt(), 180);
  EXPECT_NEAR(first[1]["events"]["boost"].AsInt(), 80, 1);
  const long long end = Stored("EventTheProtagonistAccelerates");
  ASSERT_GT(end, 1'000'000);

  const struct {
    const char* name;
    long long utc;
    int boost;
  } restarts[] = {
      {"80 s before the end", end - 80, 80},
      {"the clock set far back: never more than a whole boost", end - 5000, 180},
      {"at its end", end, 0},
      {"the clock set back after it ended and was cleared", end - 100, 0},
  };
  for (const auto& r : restarts) {
    SCOPED_TRACE(r.name);
    // The island is up a second after the start; the badge has counted that second.
    const auto states = Run("wait 1\nstate\n", r.utc);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NEAR(states[0]["events"]["boost"].AsInt(), r.boost > 0 ? r.boost - 1 : 0, 1);
  }
  EXPECT_EQ(Stored("EventTheProtagonistAccelerates"), 0) << "an ended boost leaves no end time behind";
}

TEST_F(EventsEndToEnd, ABigWaveTakenByVideoSendsTheBigBoat) {
  const auto states = Run(kOpening +
                          "key 1\nwalk-to Ground_6\nwait 4\nwalk-to Ground_7\nwait 4\nwalk-to Ground_1\nwait 12\n"
                          "key 9\nwait 0.5\n" +
                          kIcon + "Investor\nwait 0.5\n" + kDecline + "key 9\nwait 0.5\n" + kIcon +
                          "TheProtagonistAccelerates\nwait 0.5\n" + kDecline + "key 9\nwait 0.5\nstate\n" + kIcon +
                          "BigWaveOfTourists\nwait 0.5\n" + kVideo + "wait 1\nad finish\nad close\nwait 1\nstate\n");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["events"]["offered"].AsString(), "BigWaveOfTourists");
  EXPECT_EQ(states[0]["boats"]["2"].Items().size(), 0u);
  ASSERT_EQ(states[1]["boats"]["2"].Items().size(), 1u) << "the big boat is on its way";
  EXPECT_EQ(states[1]["boats"]["2"].Items()[0].Items()[0].AsString(), "arriving");
}

// Developer key 6 puts a gold fish beside the avatar; walking into it opens its offer.
TEST_F(EventsEndToEnd, AGoldFishCaughtPaysOnceByVideoAndOneLetGoPaysNothing) {
  const std::string catchFish = "key 6\nwait 2\nwalk-to GoldFish\nwait 0.5\nstate\n";
  const auto states = Run(kOpening + "wait 3\nstate\n" + catchFish + "key 6\nwait 0.5\nstate\n" +
                          "tap Canvas/GoldFishDialog/Content/LookAdsBtn\nwait 1\nad finish\nad close\nwait 2\nstate\n"
                          "wait 3\nstate\n" +
                          catchFish + "tap Canvas/GoldFishDialog/Content/Close\nwait 1\nstate\n");
  ASSERT_EQ(states.size(), 7u);
  const int start = states[0]["gold"].AsInt();
  EXPECT_EQ(states[1]["events"]["goldFish"].AsString(), "dialog");
  EXPECT_EQ(states[2]["events"]["goldFish"].AsString(), "dialog") << "no second fish while one is in its dialog";
  const int paid = states[3]["gold"].AsInt() - start;
  EXPECT_GE(paid, 500);
  EXPECT_LE(paid, 999 + 5000);
  EXPECT_EQ(states[3]["events"]["goldFish"].AsString(), "none");
  EXPECT_EQ(states[4]["gold"].AsInt(), states[3]["gold"].AsInt()) << "paid once";
  EXPECT_EQ(states[5]["events"]["goldFish"].AsString(), "dialog");
  EXPECT_EQ(states[6]["gold"].AsInt(), states[4]["gold"].AsInt()) << "let go: nothing";
  EXPECT_EQ(states[6]["events"]["goldFish"].AsString(), "none");
  EXPECT_EQ(Stored("GoldCoinNum"), states[6]["gold"].AsInt());
}

}  // namespace
