/*
 * Drives the map hub with ground, player position and travel notices and checks how its observers
 * react. The fixture creates the hub and a player in a running scene, and the tests attach a
 * recording listener, map cells or a travel button to that hub. Each test then sends notices and
 * reads the outcome from the recorded strings, from which objects are active, or from the player's
 * position.
 */
#include "world/map_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Records what the hub tells it.
struct Listener : MapObserver {
  // One list takes all three kinds of notice, so the order between a hide and a show can be
  // checked too.
  std::vector<std::string> heard;
  void GroundChangeNotify(int id, GroundType type) override {
    heard.push_back("ground " + std::to_string(id) + " " + std::to_string(static_cast<int>(type)));
  }
  void OldPositionHide(int id) override { heard.push_back("hide " + std::to_string(id)); }
  void NewPositionShow(int id) override { heard.push_back("show " + std::to_string(id)); }
};

class MapManagerTest : public ::testing::Test {
 protected:
  MapManagerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    map = scene.CreateObject("Managers")->AddComponent<MapManager>();
    player = scene.CreateObject("Player")->AddComponent<Player>();
    engine.Frame();
  }
  tw::GameObject* Element(const char* name, tw::GameObject* parent) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>();
    return g;
  }
  // Builds the hierarchy List, Entry, Cell, with a new Entry for each cell and the four named
  // parts as the cell's children.
  MapGround* Cell(int id) {
    tw::GameObject* cell = Element(("Cell_" + std::to_string(id)).c_str(), Element("Entry", list));
    for (const char* part : {"Icon", "What", "Gun", "Player"}) Element(part, cell);
    auto* view = cell->AddComponent<MapGround>();
    view->groundId = id;
    view->background = cell->AddComponent<tw::UiImage>();
    // Binding comes last, once the id, background and child parts are in place.
    view->Bind(*map);
    return view;
  }

  // Members initialise in declaration order and before the constructor body: the scene needs the
  // engine, and the list needs the scene.
  tw::Engine engine;
  tw::Scene& scene;
  MapManager* map = nullptr;
  Player* player = nullptr;
  tw::GameObject* list = scene.CreateObject("List");
};

TEST_F(MapManagerTest, TheFirstPositionHidesNothingAndLaterOnesHideThePreviousMarkerFirst) {
  Listener listener;
  map->RegisterMapObserver(&listener);
  map->RegisterMapObserver(&listener);  // registered once
  EXPECT_EQ(map->Item(), nullptr) << "no entry before the first report";
  map->NotifyPlayerPositionChange(4);
  map->NotifyPlayerPositionChange(11);
  // Position 4 has no predecessor and gives only a show; 11 first hides 4. Had the second
  // registration counted, each line would appear twice.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"show 4", "hide 4", "show 11"}));
  map->RemoveObserver(&listener);
  map->NotifyPlayerPositionChange(12);
  EXPECT_EQ(listener.heard.size(), 3u) << "a removed observer hears nothing";
}

TEST_F(MapManagerTest, ACellShowsItsGroundsStateAndTheMarkerWhereThePlayerStands) {
  MapGround* four = Cell(4);
  MapGround* five = Cell(5);
  tw::GameObject& cell = four->GetGameObject();
  // The rows run in order on the same cell, so the last one also proves that the What part is
  // switched off again after NeedGold.
  const struct {
    GroundType type;
    bool background, icon, what;
  } cases[] = {{GroundType::NotShow, false, false, false},
               {GroundType::NeedPlotOfLand, false, false, true},
               {GroundType::NeedGold, false, false, true},
               {GroundType::Show, true, true, false}};
  for (const auto& c : cases) {
    map->NotifyMapGroundChange(4, c.type);
    EXPECT_EQ(four->background->Enabled(), c.background) << static_cast<int>(c.type);
    EXPECT_EQ(cell.FindChild("Icon")->ActiveSelf(), c.icon) << static_cast<int>(c.type);
    EXPECT_EQ(cell.FindChild("What")->ActiveSelf(), c.what) << static_cast<int>(c.type);
    // Both cells are bound to the same hub, so the ground id is what keeps this one unchanged.
    EXPECT_EQ(five->Shown(), GroundType::NotShow) << "another ground's cell is left alone";
  }
  map->NotifyPlayerPositionChange(4);
  EXPECT_TRUE(cell.FindChild("Player")->ActiveSelf());
  EXPECT_EQ(map->Item(), cell.Parent()->Parent()) << "the panel scrolls to the entry holding the cell";
  // A single notice must both clear the marker on cell 4 and light the one on cell 5.
  map->NotifyPlayerPositionChange(5);
  EXPECT_FALSE(cell.FindChild("Player")->ActiveSelf());
  EXPECT_TRUE(five->GetGameObject().FindChild("Player")->ActiveSelf());
}

TEST_F(MapManagerTest, ATravelButtonShowsForItsOwnPointAndMovesThePlayerButNotFromIndoors) {
  tw::GameObject* target = scene.CreateObject("TravelPoint_2");
  target->GetTransform().SetPosition({30, 2.15f, 40});
  player->GetTransform().SetPosition({0, 2.15f, 0});
  auto* travel = Element("Travel_2", list)->AddComponent<TravelController>();
  travel->travelId = 2;
  travel->target = target;
  // The button gets its id and target before it is bound, and is expected to be hidden until its
  // own point is reported.
  travel->Bind(*map);
  EXPECT_FALSE(travel->GetGameObject().ActiveSelf());
  map->NotifyTravelChange(1);
  map->NotifyTravelChange(-1);
  EXPECT_FALSE(travel->GetGameObject().ActiveSelf()) << "another point, or none";
  map->NotifyTravelChange(2);
  EXPECT_TRUE(travel->GetGameObject().ActiveSelf());

  player->SetIsIndoor(true);
  travel->Travel();
  EXPECT_EQ(player->GetTransform().Position(), (tw::Vector3{0, 2.15f, 0})) << "no travel out of the house";
  // The indoor flag is cleared before the open ground flag is set, so each refusal has exactly one
  // cause.
  player->SetIsIndoor(false);
  player->SetIsOpenGround(true);
  travel->Travel();
  EXPECT_EQ(player->GetTransform().Position(), (tw::Vector3{0, 2.15f, 0})) << "no travel while paying for land";
  player->SetIsOpenGround(false);
  // The height now differs from the point's 2.15, so the result shows whose y is kept.
  player->GetTransform().SetPosition({0, 3.0f, 0});
  travel->Travel();
  // The player lands short of the point: x is its 30, while z is its 40 less kLandingBack.
  EXPECT_EQ(player->GetTransform().Position(), (tw::Vector3{30, 3.0f, 40 - TravelController::kLandingBack}))
      << "x and z of the point, the player's own height";
}

}  // namespace
}  // namespace tidewater
