// The tutorial's conversations end to end, in the real program: the first start opens on the
// opening conversation, each building introduces itself the first time it grows in (the wharf, the
// booth, the cannery, the first warehouse), each once, and a restart shows none of them again.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

class GuideEndToEnd : public ::testing::Test {
 protected:
  std::vector<tw::JsonValue> Run(const std::string& script) {
    return tw::test::RunStateScript(
        TIDEWATER_BINARY, dir, script,
        {"--headless", "--dev-keys", "--seed", "4", "--data-dir", dir / "data", "--utc", "1000000"});
  }
  static std::string Id(const tw::JsonValue& state) { return state["conversation"]["id"].AsString("none"); }

  tw::test::TempDir dir;
};

// The wharf's and the booth's grounds bought with developer gold, then home: tourists start to
// come. The run goes on with `then`, the first tourist's event decided by `seed`.
std::vector<tw::JsonValue> RunWithTourists(const tw::test::TempDir& dir, const char* seed, const std::string& then) {
  return tw::test::RunStateScript(
      TIDEWATER_BINARY, dir,
      "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nkey 1\nwalk-to Ground_6\nwait "
      "4\ntalk\nwalk-to Ground_7\nwait 4\ntalk\nwalk-to Ground_1\n" +
          then,
      {"--headless", "--dev-keys", "--seed", seed, "--data-dir", dir / "data", "--utc", "1000000"});
}

TEST_F(GuideEndToEnd, TheFirstStartOpensOnTheOpeningAndEachBuildingIntroducesItselfOnce) {
  // Between purchases a state line every second, so every conversation that opens is seen.
  std::string sample;
  for (int i = 0; i < 6; ++i) sample += "wait 1\nstate\n";
  const std::string buy = sample + "talk\n";
  const std::vector<tw::JsonValue> s =
      Run("wait 1.2\nstate\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nstate\nkey 1\n"
          "walk-to Ground_6\n" +
          buy + "walk-to Ground_7\n" + buy + "walk-to Ground_4\n" + buy + "walk-to Ground_5\n" + buy +
          "walk-to Ground_8\n" + buy + "walk-to Ground_13\n" + sample + sample + "talk\n" + "walk-to Ground_11\n" +
          buy + "walk-to Ground_16\n" + buy + "state\n");
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(Id(s[0]), "openingSceneDialogue");
  EXPECT_TRUE(s[0]["dialogue"].AsBool());
  EXPECT_EQ(s[0]["conversation"]["line"].AsInt(-1), 0);
  EXPECT_TRUE(s[1]["conversation"].IsNull()) << "read through";
  EXPECT_FALSE(s[1]["dialogue"].AsBool());

  // Each conversation seen, in the order the buildings grew in, and how many separate showings.
  std::vector<std::string> seen;
  std::map<std::string, int> showings;
  std::string last = "none";
  for (std::size_t i = 2; i < s.size(); ++i) {
    const std::string id = Id(s[i]);
    if (id != last && id != "none") {
      seen.push_back(id);
      ++showings[id];
    }
    last = id;
  }
  const std::vector<std::string> expected = {"unlockMarinaDialogue", "unlockBoothDialogue", "unlockFactoryDialogue",
                                             "warehouseDialogue"};
  EXPECT_EQ(seen, expected);
  for (const auto& [id, n] : showings) EXPECT_EQ(n, 1) << id;
  EXPECT_TRUE(s.back()["conversation"].IsNull());
  EXPECT_EQ(s.back()["grounds"]["16"][0].AsInt(), 3) << "the warehouse ground was bought";

  // A restart on the same save: the opening again (no catch yet), and no building speaks again.
  const std::vector<tw::JsonValue> again = Run("wait 1.2\nstate\ntalk\n" + sample + sample);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(Id(again[0]), "openingSceneDialogue");
  for (std::size_t i = 1; i < again.size(); ++i) EXPECT_TRUE(again[i]["conversation"].IsNull()) << i;
}

}  // namespace

namespace {

// Scene events end to end: from a save whose wharf and booth stand, the bot plays on and helps the
// first tourist who asks. Seed 4 makes it a lost wallet, seed 16 a lost tourist.
struct SceneEventCase {
  const char* seed;
  const char* kind;
  const char* story;
  const char* led;  // the tourist's state while the player leads it, or "" for a lost item
};

class SceneEventEndToEnd : public ::testing::TestWithParam<SceneEventCase> {};

TEST_P(SceneEventEndToEnd, TheTouristIsHelpedAndThankedOnceAndTheNextEventWaitsItsCoolDown) {
  const SceneEventCase& c = GetParam();
  tw::test::TempDir dir;
  std::string script = "wait 20\nstate\n";
  for (int i = 0; i < 360; ++i) script += "autoplay 0.5\nstate\n";
  const std::vector<tw::JsonValue> s = RunWithTourists(dir, c.seed, script);
  ASSERT_GT(s.size(), 300u);
  int stories = 0, thanks = 0, led = 0;
  std::string lastId;
  double endedAt = -1, nextStart = -1;
  bool itemSeen = false, carried = false, carriedAtEnd = false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const tw::JsonValue& event = s[i]["sceneEvent"];
    const std::string id = s[i]["conversation"]["id"].AsString("none");
    if (endedAt < 0 && id != lastId && id == c.story) ++stories;
    if (endedAt < 0 && id != lastId && id == "touristThanksDialogue") ++thanks;
    lastId = id;
    // With no conversation showing, the avatar is held only by an open dialog (the found item's
    // reveal, or one the bot opened: an event offer, the daily rewards, a furniture reveal): no
    // holder is left behind by the tourist or a closed conversation.
    if (id == "none") {
      for (const tw::JsonValue& holder : s[i]["locks"].Items()) {
        const std::string h = holder.AsString();
        const bool dialog = h.size() > 6 && (h.ends_with("Dialog") || h.ends_with("dialog"));
        EXPECT_TRUE(dialog && h != "dialogue") << h << " at " << s[i]["time"].AsNumber();
      }
    }
    if (endedAt < 0) {
      if (event["running"].AsBool()) {
        EXPECT_EQ(event["kind"].AsString(), c.kind);
        itemSeen = itemSeen || !event["item"].IsNull();
        led += event["tourist"].AsString() == c.led ? 1 : 0;
      }
      carried = carried || !s[i]["carried"].Items().empty();
      if (thanks > 0 && event.IsNull()) {
        endedAt = s[i]["time"].AsNumber();
        carriedAtEnd = !s[i]["carried"].Items().empty();
      }
    } else if (nextStart < 0 && !event.IsNull()) {
      nextStart = s[i]["time"].AsNumber();
    }
  }
  EXPECT_GE(stories, 1) << "the tourist told its story";
  EXPECT_EQ(thanks, 1) << "thanked once";
  ASSERT_GT(endedAt, 0) << "the event ended";
  if (std::string(c.led).empty()) {
    EXPECT_TRUE(itemSeen) << "the item lay on the land";
    EXPECT_TRUE(carried) << "and was carried back";
  } else {
    EXPECT_GT(led, 0) << "the tourist followed";
    EXPECT_FALSE(itemSeen) << "a lost tourist places no item";
  }
  if (nextStart > 0) {
    EXPECT_GE(nextStart - endedAt, 120 - 0.6) << "the cool-down";
  }
  EXPECT_FALSE(carriedAtEnd) << "the item was given back when the event ended";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneEventEndToEnd,
                         ::testing::Values(SceneEventCase{"4", "LostWallet", "lostWalletDialogue", ""},
                                           SceneEventCase{"16", "GetLost", "getLostDialogue", "FollowPlayer"}));

}  // namespace

namespace {

// The reminder of a waiting tourist: its button holds the avatar while the view shows the tourist,
// and gives it back at the end.
TEST(SceneEventReminder, TheLookAtTheTouristHoldsTheAvatarForAMomentAndReleasesIt) {
  tw::test::TempDir dir;
  const std::vector<tw::JsonValue> s = RunWithTourists(
      dir, "4",
      "wait 25\nstate\ntap Canvas/Ui/SceneEventRemind\nwait 0.5\ntap Canvas/SceneEventRemindDialog/Content/Look\n"
      "wait 0.5\nstate\nwait 2.5\nstate\n");
  ASSERT_EQ(s.size(), 3u);
  ASSERT_TRUE(s[0]["sceneEvent"]["running"].AsBool()) << "a tourist waits";
  ASSERT_EQ(s[1]["locks"].Size(), 1u);
  EXPECT_EQ(s[1]["locks"][std::size_t{0}].AsString(), "reminderCamera");
  EXPECT_EQ(s[2]["locks"].Size(), 0u) << "released after the look";
}

}  // namespace

namespace {

// Walking up to a tourist twice before its item is found: its story twice, one item that stays
// where it was put, and the avatar free after each talk.
TEST(SceneEventTalk, TalkingTwiceBeforeTheItemIsFoundTellsTheStoryTwiceAndPlacesOneItem) {
  tw::test::TempDir dir;
  const std::vector<tw::JsonValue> s = RunWithTourists(
      dir, "5",
      "wait 25\nstate\nwalk-to SceneEventTourist\nstate\ntalk\nstate\nwalk-to Ground_1\nwalk-to SceneEventTourist\n"
      "state\ntalk\nstate\n");
  ASSERT_EQ(s.size(), 5u);
  ASSERT_EQ(s[0]["sceneEvent"]["tourist"].AsString(), "Event");
  EXPECT_TRUE(s[0]["sceneEvent"]["item"].IsNull()) << "nothing placed before the first talk";
  const std::string story = s[1]["conversation"]["id"].AsString();
  EXPECT_NE(story.find("lost"), std::string::npos) << story;
  const tw::JsonValue item = s[1]["sceneEvent"]["item"];
  ASSERT_FALSE(item.IsNull()) << "placed at the first talk";
  EXPECT_EQ(s[2]["locks"].Size(), 0u) << "free after the story";
  EXPECT_EQ(s[3]["conversation"]["id"].AsString(), story) << "the story again";
  EXPECT_EQ(s[3]["sceneEvent"]["item"], item) << "the same item, where it was";
  EXPECT_EQ(s[4]["locks"].Size(), 0u);
  EXPECT_EQ(s[4]["sceneEvent"]["tourist"].AsString(), "Event") << "still waiting for its item";
}

}  // namespace

namespace {

// A lost tourist led home by a player who stands on the entrance marker: the follower keeps its
// distance, more than a unit from the marker, and the lead still ends with one thanks.
TEST(SceneEventLead, StandingOnTheEntranceEndsTheLeadThoughTheFollowerKeepsItsDistance) {
  tw::test::TempDir dir;
  const std::vector<tw::JsonValue> s = RunWithTourists(
      dir, "8",
      "wait 25\nwalk-to SceneEventTourist\ntalk\nstate\nwalk-to Entrance\nwait 3\nstate\ntalk\nwait 0.5\nstate\n");
  ASSERT_EQ(s.size(), 3u);
  ASSERT_EQ(s[0]["sceneEvent"]["kind"].AsString(), "GetLost");
  EXPECT_EQ(s[0]["sceneEvent"]["tourist"].AsString(), "FollowPlayer");
  EXPECT_TRUE(s[0]["sceneEvent"]["entrance"].AsBool()) << "the marker shows during the lead";
  EXPECT_EQ(s[1]["sceneEvent"]["tourist"].AsString(), "Wait");
  EXPECT_EQ(s[1]["conversation"]["id"].AsString(), "touristThanksDialogue");
  const tw::JsonValue& player = s[1]["player"];
  const tw::JsonValue& tourist = s[1]["sceneEvent"]["at"];
  const double dx = player[std::size_t{0}].AsNumber() - tourist[std::size_t{0}].AsNumber();
  const double dz = player[std::size_t{2}].AsNumber() - tourist[std::size_t{1}].AsNumber();
  EXPECT_GT(std::hypot(dx, dz), 1.5) << "the follower stopped short of the player on the marker";
  EXPECT_TRUE(s[2]["sceneEvent"].IsNull()) << "ended once thanked";
  EXPECT_EQ(s[2]["locks"].Size(), 0u);
}

}  // namespace
