// The booth end to end, in the real program from a save whose booth and wharf grounds are bought:
// cans from the developer key are stocked, tourists come by boat and buy them, the waiting gold is
// collected, a restart keeps everything, and a kill anywhere in stocking or payout loses nothing.
// And the booth as the player sees it, drawn offscreen: the islander stays in sight as it stocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/avatar_walker.h"
#include "commerce/booth_controller.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/sprite/png_writer.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "tests/support/opening.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace {

// Every start opens on the islander's opening lines; they are read through, and the day's
// sign-in that follows them is closed unclaimed.
const std::string kOpening = "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\n";
const char* const kCans[] = {"ClownfishCab", "PurpleFishCan", "PinkFishCan", "YellowFishCan", "RedFishCan"};

std::map<std::string, int> CanPrices() {
  std::ifstream file(std::string(TIDEWATER_TEST_ASSETS) + "/tables/BagData.json");
  std::stringstream text;
  text << file.rdbuf();
  const tw::JsonParseResult table = tw::ParseJson(text.str());
  std::map<std::string, int> prices;
  for (const tw::JsonValue& row : table.value["resourcesData"].Items()) {
    const int type = row["type"].AsInt();
    if (type >= 10 && type <= 14) prices[kCans[type - 10]] = row["unitPrice"].AsInt();
  }
  return prices;
}

struct Totals {
  int bagCans = 0, boothCans = 0, purse = 0, boothGold = 0;
};

class BoothEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One save for every test: 10000 developer gold, the wharf's and the booth's grounds bought.
    ready_ = new tw::test::TempDir;
    const auto run = Run(*ready_ / "data",
                         kOpening +
                             "key 1\nwalk-to Ground_6\nwait 4\nwalk-to Ground_7\nwait 4\nwalk-to Ground_1\nwait 1\n"
                             "state\nquit\n",
                         *ready_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const tw::JsonParseResult state = tw::ParseJson(run.out);
    ASSERT_TRUE(state.Ok()) << run.out;
    ASSERT_TRUE(state.value["booth"]["open"].AsBool()) << run.out;
  }
  static void TearDownTestSuite() {
    delete ready_;
    ready_ = nullptr;
  }

  static tw::test::ProgramRun Run(const std::string& data, const std::string& script, const tw::test::TempDir& dir,
                                  const std::string& utc = "1000000") {
    const std::string path = dir / "script.txt";
    std::ofstream(path) << script;
    return tw::test::RunProgram(
        TIDEWATER_BINARY,
        {"--headless", "--dev-keys", "--seed", "4", "--data-dir", data, "--utc", utc, "--script", path},
        dir / "stderr.txt");
  }
  // A copy of the prepared save in this test's folder.
  std::string Save() {
    const std::string data = dir / "data";
    std::filesystem::copy(*ready_ / "data", data, std::filesystem::copy_options::recursive);
    return data;
  }
  static std::vector<tw::JsonValue> States(const std::string& out) {
    std::vector<tw::JsonValue> states;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      tw::JsonParseResult parsed = tw::ParseJson(line);
      EXPECT_TRUE(parsed.Ok()) << line;
      states.push_back(parsed.value);
    }
    return states;
  }
  static int BagCans(const tw::JsonValue& state) {
    int n = 0;
    for (const char* can : kCans) n += state["bag"][can].AsInt(0);
    return n;
  }
  static int Stock(const tw::JsonValue& state) {
    int n = 0;
    for (const char* can : kCans) n += state["booth"]["stock"][can].AsInt(0);
    return n;
  }

  tw::test::TempDir dir;
  static inline tw::test::TempDir* ready_ = nullptr;
};

TEST_F(BoothEndToEnd, CansGoToTheBoothTouristsBuyThemAndTheGoldIsCollectedAndKept) {
  const std::string data = Save();
  const std::map<std::string, int> prices = CanPrices();
  ASSERT_EQ(prices.size(), 5u);
  const auto run = Run(data,
                       kOpening +
                           "key 8\nwait 0.5\nstate\n"
                           "walk-to Booth\nwait 4\nstate\n"
                           "walk-to Ground_1\nwait 240\nstate\n"
                           "walk-to Booth\nwait 5\nstate\nquit\n",
                       dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<tw::JsonValue> s = States(run.out);
  ASSERT_EQ(s.size(), 4u) << run.out;
  EXPECT_EQ(BagCans(s[0]), 50);
  const int purse = s[0]["gold"].AsInt();

  // Stocked: what left the bag is on the booth or already sold (sold cans' price is waiting).
  EXPECT_EQ(BagCans(s[1]), 0) << run.out;
  const int sold1 = 50 - Stock(s[1]);
  EXPECT_GE(sold1, 0);

  // Tourists bought it all; the waiting gold is exactly the price of what they took.
  EXPECT_EQ(Stock(s[2]), 0) << "the boats came and bought: " << run.out;
  int value = 0;
  for (const char* can : kCans) value += 10 * prices.at(can);
  EXPECT_EQ(s[2]["booth"]["gold"].AsInt(), value);
  EXPECT_EQ(s[2]["booth"]["saved"]["gold"].AsInt(), value);
  EXPECT_GT(s[2]["tourists"]["ashore"].AsInt(-1) + static_cast<int>(s[2]["boats"]["0"].Items().size()), 0);

  // The next visit pays it out into the purse.
  EXPECT_EQ(s[3]["booth"]["gold"].AsInt(), 0);
  EXPECT_EQ(s[3]["booth"]["paying"].AsInt(), 0);
  EXPECT_EQ(s[3]["gold"].AsInt(), purse + value);
  EXPECT_EQ(s[3]["saved"]["gold"].AsInt(), purse + value);

  // A restart shows the same stock and waiting gold.
  const auto again = Run(data, "wait 1\nstate\nquit\n", dir, "1000500");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::vector<tw::JsonValue> r = States(again.out);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(Stock(r[0]), 0);
  EXPECT_EQ(r[0]["booth"]["gold"].AsInt(), 0);
  EXPECT_EQ(r[0]["gold"].AsInt(), purse + value);
}

TEST_F(BoothEndToEnd, ARestartWithCansOnTheBoothAndGoldWaitingShowsBothAsTheyWere) {
  const std::string data = Save();
  // Stocked, then away from the booth while the first tourists buy: some stock left, gold waiting.
  const auto run = Run(
      data, kOpening + "key 8\nkey 8\nkey 8\nkey 8\nwalk-to Booth\nwait 8\nwalk-to Ground_1\nwait 10\nstate\nquit\n",
      dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<tw::JsonValue> s = States(run.out);
  ASSERT_EQ(s.size(), 1u) << run.out;
  ASSERT_GT(Stock(s[0]), 0) << run.out;
  ASSERT_GT(s[0]["booth"]["gold"].AsInt(), tidewater::BoothController::kPayoutAbove) << run.out;

  const auto again = Run(data, "wait 1\nstate\nquit\n", dir, "1000500");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::vector<tw::JsonValue> r = States(again.out);
  ASSERT_EQ(r.size(), 1u);
  for (const char* can : kCans) {
    EXPECT_EQ(r[0]["booth"]["stock"][can].AsInt(-1), s[0]["booth"]["stock"][can].AsInt(-2)) << can;
  }
  EXPECT_EQ(r[0]["booth"]["gold"].AsInt(-1), s[0]["booth"]["gold"].AsInt(-2));
  EXPECT_EQ(r[0]["gold"].AsInt(-1), s[0]["gold"].AsInt(-2));
}

TEST_F(BoothEndToEnd, AKillDuringStockingOrPayoutLosesNothing) {
  // Fifty cans in the stored bag; then stocking, tourists buying and the payout, cut short before
  // commit n. The emptying key at the end (the bag holds no cans by then) makes one more commit, so
  // some cut lands after the payout's.
  const std::string script = kOpening +
                             "walk-to Booth\nwait 4\nwalk-to Ground_1\nwait 90\nwalk-to Booth\nwait 4\nwalk-to "
                             "Ground_1\nkey 0\nwait 1\nquit\n";
  const std::map<std::string, int> prices = CanPrices();
  int cuts = 0;
  bool paidOut = false;
  // Every commit of the run in turn, until the run makes no more.
  for (int commit = 1; commit <= 60; ++commit) {
    SCOPED_TRACE("killed before commit " + std::to_string(commit));
    tw::test::TempDir run;
    const std::string data = run / "data";
    std::filesystem::copy(*ready_ / "data", data, std::filesystem::copy_options::recursive);
    const auto before = Run(data, kOpening + "key 8\nwait 0.5\nstate\nquit\n", run);
    const std::vector<tw::JsonValue> b = States(before.out);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(BagCans(b[0]), 50);
    const int gold = b[0]["gold"].AsInt() + b[0]["booth"]["gold"].AsInt();
    setenv("TIDEWATER_KILL_AT_COMMIT", std::to_string(commit).c_str(), 1);
    const auto killed = Run(data, script, run);
    unsetenv("TIDEWATER_KILL_AT_COMMIT");
    if (killed.exitCode != 137) break;
    ++cuts;
    const auto after = Run(data, "wait 1\nstate\nquit\n", run, "1000900");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<tw::JsonValue> a = States(after.out);
    ASSERT_EQ(a.size(), 1u);
    // Every can is in the bag, on the booth, or was sold; a sale's gold waits or is in the purse.
    int soldValue = 0;
    for (const char* can : kCans) {
      const int left = a[0]["bag"][can].AsInt(0) + a[0]["booth"]["stock"][can].AsInt(0);
      EXPECT_LE(left, 10) << can;
      soldValue += (10 - left) * prices.at(can);
    }
    EXPECT_EQ(a[0]["gold"].AsInt() + a[0]["booth"]["gold"].AsInt(), gold + soldValue) << after.out;
    paidOut = paidOut || a[0]["gold"].AsInt() > b[0]["gold"].AsInt();
  }
  EXPECT_GE(cuts, 8);
  EXPECT_TRUE(paidOut) << "some cut came after the payout";
}

// How many of the islander's pixels show in `with`: those that differ from `without` (the same
// frame with the islander hidden) inside the islander's outline, feet to hat, on screen.
int IslanderPixels(const tw::Camera& camera, const tw::Image& with, const tw::Image& without, tw::Vector3 feet) {
  int x0 = with.width, y0 = with.height, x1 = 0, y1 = 0;
  for (const float dx : {-0.45f, 0.45f}) {
    for (const float dy : {0.0f, 1.7f}) {
      const tw::Vector3 p = camera.WorldToScreenPoint(feet + tw::Vector3{dx, dy, 0});
      const int x = static_cast<int>(p.x / 1080.0f * static_cast<float>(with.width));
      const int y = with.height - 1 - static_cast<int>(p.y / 1920.0f * static_cast<float>(with.height));
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  int count = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, with.height - 1); ++y) {
    for (int x = std::max(x0, 0); x <= std::min(x1, with.width - 1); ++x) {
      const uint8_t* a = with.Pixel(x, y);
      const uint8_t* b = without.Pixel(x, y);
      count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48 ? 1 : 0;
    }
  }
  return count;
}

// The islander walks into the booth with cans in the bag while a tourist's purchase has gold
// waiting there: whatever the booth shows then (its badge, boards, counter, the cans in the air)
// must leave the islander in sight.
TEST(BoothFrame, TheIslanderStaysInSightWhileItStocksTheBooth) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::PrefsStore* previousPrefs = tw::PrefsStore::Bind(&prefs);
  tw::SaveFile* previousSave = tw::SaveFile::Bind(&save);
  // The wharf's and the booth's grounds bought, cans on the booth for a tourist to buy.
  tw::OrderedMap<int, tidewater::GroundData> grounds;
  grounds.Set(6, {tidewater::GroundType::Show, 0});
  grounds.Set(7, {tidewater::GroundType::Show, 0});
  ASSERT_TRUE(save.Save(tidewater::Key::groundData, grounds).Ok());
  tidewater::PlayerPrefsUtils::SetDictionary(tidewater::Key::boothCan,
                                             tidewater::CanMap{{tidewater::ResourceType::ClownfishCab, 40}});
  {
    tw::Engine engine;
    tw::HeadlessHost host(engine);
    host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>());
    tidewater::GameWorld world(engine, tw::test::SourceAssets());
    engine.Scenes().LoadScene("Game");
    tw::test::ReadOpeningAndCloseSignIn();
    host.Advance(0.2);
    tw::GameObject* boothObject = tidewater::app::AvatarWalker::FindNamed(*engine.ActiveScene(), "Booth");
    ASSERT_NE(boothObject, nullptr);
    auto* booth = boothObject->GetComponent<tidewater::BoothController>();
    ASSERT_NE(booth, nullptr) << "the booth's ground is bought";
    tidewater::BagManager::Instance()->AddBagItemNum(tidewater::ResourceType::ClownfishCab, true, 30);
    tidewater::app::AvatarWalker walker;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      if (walker.StepTowards(boothObject->GetTransform().Position())) break;
      host.Advance(1.0 / 60);
    }
    walker.Stop();
    ASSERT_TRUE(booth->IsPutting()) << "the islander stands in the booth and stocks it";
    host.Advance(0.3);
    booth->Consume();  // a tourist buys while the islander stocks
    ASSERT_GT(booth->GoldNum(), tidewater::BoothController::kPayoutAbove);
    host.Advance(0.05);
    ASSERT_TRUE(booth->IsPutting());

    tw::GameObject& islander = tidewater::Player::Instance()->GetGameObject();
    tw::GameObject* model = islander.FindChild(tidewater::Player::kMode);
    const tw::Camera* camera = tw::Camera::Main();
    ASSERT_TRUE(model && camera);
    const auto shown = [&](const char* name) {
      const tw::ScreenshotResult with = host.Screenshot();
      model->SetActive(false);
      const tw::ScreenshotResult without = host.Screenshot();
      model->SetActive(true);
      if (!with.Ok() || !without.Ok()) return -1;
      EXPECT_TRUE(tw::WritePng(with.image, std::string("/tmp/tidewater_booth_") + name + ".png"));
      return IslanderPixels(*camera, with.image, without.image, islander.GetTransform().Position());
    };
    const int stocking = shown("stocking");
    if (stocking < 0) GTEST_SKIP() << "no offscreen GL here";
    // All of the islander: the booth's every part gone, its boards and badge too.
    std::vector<std::pair<tw::GameObject*, bool>> parts;
    for (int i = 0; i < boothObject->ChildCount(); ++i) {
      parts.emplace_back(boothObject->Child(i), boothObject->Child(i)->ActiveSelf());
      boothObject->Child(i)->SetActive(false);
    }
    host.Advance(1.0 / 60);  // the world canvases let go of what they drew
    const int whole = shown("alone");
    for (const auto& [part, active] : parts) part->SetActive(active);
    ASSERT_GT(whole, 1000) << "the islander is on screen";
    EXPECT_GE(stocking, whole * 85 / 100) << "pixels of the islander that show while it stocks";
  }
  tw::SaveFile::Bind(previousSave);
  tw::PrefsStore::Bind(previousPrefs);
}

}  // namespace
