// The house played through the driver on an island whose every ground is open: all fifteen
// boxes opened in turn, with a box entered twice and two boxes opened within the half second a
// box takes; the house goes up exactly at the 7th and the 15th piece, and a restart finds it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/support/run_program.h"
#include "tests/support/state_lines.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The reveal's confirm, then the conversation the moment may open (the first piece, an upgrade)
// read through.
constexpr const char* kConfirm = "tap Canvas/FurnitureUnlockDialog/Content/Confirm\nwait 0.2\ntalk\n";

struct House {
  int level = -1, pieces = -1, reveals = -1, boxes = -1;
  bool indoor = false;
  std::vector<int> found;
};

House HouseOf(const tw::JsonValue& state) {
  const tw::JsonValue& h = state["house"];
  House house;
  house.level = h["level"].AsInt(-1);
  house.pieces = h["pieces"].AsInt(-1);
  house.reveals = h["reveals"].AsInt(-1);
  house.boxes = h["boxes"].AsInt(-1);
  house.indoor = h["indoor"].AsBool();
  for (std::size_t i = 0; i < h["found"].Size(); ++i) house.found.push_back(h["found"][i].AsInt(-1));
  return house;
}

class HouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's data with every ground bought from the start.
    fs::copy(TIDEWATER_TEST_ASSETS, dir / "assets", fs::copy_options::recursive);
    const std::string island = dir / "assets/island/main.json";
    std::ifstream in(island);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* state : {"\"NotShow\"", "\"NeedGold\"", "\"NeedPlotOfLand\""}) {
      for (std::size_t at; (at = text.find(std::string("\"type\": ") + state)) != std::string::npos;) {
        text.replace(at, 8 + std::string(state).size(), "\"type\": \"Show\"");
      }
    }
    // Every box moves onto ground 4, next to the start, five a row in three rows, numbered along
    // a snake, so walking from one to the next passes no other; boxes 6 and 7 are 1.7 units apart.
    text = std::regex_replace(text, std::regex(R"(, \{"kind": "furnitureBox"[^}]*\})"), "");
    text = std::regex_replace(text, std::regex(R"(\{"kind": "furnitureBox"[^}]*\}, )"), "");
    text = std::regex_replace(text, std::regex(R"(\[\{"kind": "furnitureBox"[^}]*\}\])"), "[]");
    std::string boxes;
    for (int n = 0; n < 15; ++n) {
      const int row = n / 5, column = row % 2 == 0 ? n % 5 : 4 - n % 5;
      boxes += R"({"kind": "furnitureBox", "place": [)" + std::to_string(-3.4 + 1.7 * column) + ", " +
               std::to_string(-2.4 + 2.4 * row) + R"(], "turn": 0, "furniture": )" + std::to_string(n) + "}, ";
    }
    const std::size_t ground4 = text.find(R"({"id": 4, )");
    ASSERT_NE(ground4, std::string::npos);
    const std::size_t resources = text.find(R"("resources": [)", ground4);
    ASSERT_NE(resources, std::string::npos);
    text.insert(resources + 14, boxes);
    std::ofstream(island) << text;
  }

  std::vector<tw::JsonValue> States(const std::string& script) {
    return tw::test::RunStateScript(
        TIDEWATER_BINARY, dir, script,
        {"--headless", "--assets", dir / "assets", "--data-dir", dir / "data", "--seed", "5", "--utc", "1700000000"});
  }
  std::vector<House> Run(const std::string& script) {
    std::vector<House> houses;
    for (const tw::JsonValue& line : States(script)) houses.push_back(HouseOf(line));
    return houses;
  }

  tw::test::TempDir dir;
};

TEST_F(HouseTest, FifteenBoxesCountOnceAndUpgradeTheHouseAtTheSeventhAndFifteenth) {
  std::string script = "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\n";
  // Box 0 entered, left and entered again while it opens.
  script += "walk-to FurnitureBox_0\njoystick -1 0 0.12\njoystick 1 0 0.12\nwait 2\nstate\n";
  script += kConfirm;
  script += "wait 0.3\nstate\n";
  for (int box = 1; box <= 5; ++box) {
    script += "walk-to FurnitureBox_" + std::to_string(box) + "\nwait 2\n" + kConfirm + "wait 0.3\nstate\n";
  }
  // The 7th and 8th pieces together: both reveals show in turn, and the count passing 7 still
  // upgrades the house.
  script += "walk-to FurnitureBox_6\nwalk-to FurnitureBox_7\nwait 2\nstate\n";
  script += kConfirm;
  script += "wait 2\nstate\n";
  // The second reveal comes once the upgrade's moment and its conversation are over.
  script += "wait 2\ntalk\nwait 0.5\n";
  script += kConfirm;
  script += "wait 0.3\nstate\n";
  for (int box = 8; box <= 14; ++box) {
    script += "walk-to FurnitureBox_" + std::to_string(box) + "\nwait 2\n" + kConfirm + "wait 2\nstate\n";
  }
  script += "walk-to House\nwait 3\ntalk\nstate\ntap Canvas/IndoorUi/Exit\nwait 0.5\nstate\nquit\n";
  const std::vector<House> s = Run(script);
  ASSERT_EQ(s.size(), 1u + 1u + 5u + 3u + 7u + 2u);
  EXPECT_EQ(s[0].pieces, 1) << "two entries of one box count once";
  EXPECT_EQ(s[0].reveals, 1);
  EXPECT_EQ(s[0].boxes, 14) << "the opened box has gone";
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(s[static_cast<std::size_t>(i)].pieces, i);
    EXPECT_EQ(s[static_cast<std::size_t>(i)].level, 0) << i << " pieces";
    EXPECT_EQ(s[static_cast<std::size_t>(i)].reveals, 0);
  }
  EXPECT_EQ(s[7].pieces, 8);
  EXPECT_EQ(s[7].reveals, 2) << "the second reveal waits for the first";
  EXPECT_EQ(s[8].level, 1) << "passing 7 in one go upgrades";
  EXPECT_EQ(s[8].reveals, 1);
  EXPECT_EQ(s[9].level, 1);
  EXPECT_EQ(s[9].reveals, 0);
  for (int i = 10; i <= 15; ++i)
    EXPECT_EQ(s[static_cast<std::size_t>(i)].level, 1) << s[static_cast<std::size_t>(i)].pieces;
  EXPECT_EQ(s[16].pieces, 15);
  EXPECT_EQ(s[16].level, 2);
  EXPECT_EQ(s[16].found.size(), 15u);
  EXPECT_TRUE(s[17].indoor) << "walk-to House enters";
  EXPECT_FALSE(s[18].indoor) << "the exit leaves";

  // A restart: the level and the pieces are kept, and no box is left on the land.
  const std::vector<House> again =
      Run("wait 1\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nstate\nwalk-to "
          "FurnitureBox_3\nstate\nquit\n");
  ASSERT_GE(again.size(), 1u);
  EXPECT_EQ(again[0].level, 2);
  EXPECT_EQ(again[0].pieces, 15);
  EXPECT_EQ(again[0].boxes, 0) << "the boxes of found pieces stay away";
}

TEST_F(HouseTest, TheMapMarksTheGroundUnderThePlayerAndATravelButtonMovesThePlayer) {
  const std::vector<tw::JsonValue> s = States(
      "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nstate\nwalk-to Ground_6\nstate\n"
      "walk-to Ground_7\nstate\ntap Canvas/Ui/Map\nwait 0.5\nstate\n"
      "tap Canvas/MapPanel/Content/Map/Travel_4\nwait 0.2\nstate\nwait 1\nstate\n"
      // Travel, then the map again before the picture is back: it keeps its view.
      "tap Canvas/Ui/Map\nwait 0.1\ntap Canvas/MapPanel/Content/Map/Travel_1\nwait 0.3\ntap Canvas/Ui/Map\n"
      "wait 1\nstate\nquit\n");
  ASSERT_EQ(s.size(), 7u);
  const auto ground = [](const tw::JsonValue& state) { return state["map"]["ground"].AsInt(-2); };
  EXPECT_NE(ground(s[0]), -1) << "the start reports the ground under the player";
  EXPECT_EQ(ground(s[1]), 6);
  EXPECT_EQ(ground(s[2]), 7);
  EXPECT_TRUE(s[3]["map"]["open"].AsBool());
  EXPECT_EQ(s[3]["map"]["travel"].Size(), 4u) << "every travel point's ground is bought";
  EXPECT_FALSE(s[4]["map"]["open"].AsBool()) << "travel closes the map";
  const float z = s[3]["player"][std::size_t{2}].AsFloat(), y = s[3]["player"][std::size_t{1}].AsFloat();
  EXPECT_GT(s[4]["player"][std::size_t{2}].AsFloat(), z + 40) << "travel point 4 lies far north";
  EXPECT_FLOAT_EQ(s[4]["player"][std::size_t{1}].AsFloat(), y) << "travel keeps the player's height";
  EXPECT_EQ(ground(s[5]), 93) << "the marker follows the travel";
  EXPECT_TRUE(s[6]["map"]["open"].AsBool());
  EXPECT_TRUE(s[6]["map"]["camera"].AsBool()) << "the reopened map keeps its camera";
}

TEST_F(HouseTest, AChickMetWithEggsPaysFourEggsOnceAndNoneBeforeItHasLaid) {
  const std::vector<tw::JsonValue> s = States(
      "wait 1.2\ntalk\nwait 0.5\ntap Canvas/SignInDialog/Content/Close\nwait 0.5\nwalk-to Chick_1\nwait 2\nstate\n"
      "wait 20\nstate\nwalk-to Chick_1\nwait 2\nstate\nwalk-to Chick_1\nwait 2\nstate\nquit\n");
  ASSERT_EQ(s.size(), 4u);
  const auto eggs = [](const tw::JsonValue& state) { return state["bag"]["Egg"].AsInt(0); };
  const auto waiting = [](const tw::JsonValue& state) { return state["animals"]["eggs"].AsInt(-1); };
  EXPECT_EQ(s[0]["animals"]["count"].AsInt(), 5) << "three chicks and two cows on the bought land";
  EXPECT_EQ(eggs(s[0]), 0) << "a chick met before it has laid pays nothing";
  EXPECT_EQ(waiting(s[1]), 12) << "each chick has laid";
  EXPECT_GE(eggs(s[2]), 4);
  EXPECT_EQ(eggs(s[2]) % 4, 0) << "four eggs a chick";
  EXPECT_EQ(eggs(s[2]) + waiting(s[2]), 12) << "every egg is paid once";
  EXPECT_EQ(eggs(s[3]) + waiting(s[3]), 12) << "meeting again pays nothing more";
}

}  // namespace
