#pragma once
// A small island of grounds for tests, laid out as the game's scene has them but with no meshes:
// "Managers" (observers, bag, avatar, optionally the HUD), "Grounds" (each with the children
// Ground looks up, named by its constants: model, resources, roads, the ghost with its two rims
// and both badges on the canvas;
// a blocking volume, a payment volume tagged "Ground", a path area and a map volume), "Ponds" (one
// pond whose pool sections lie on the grounds that ask for them), then "Data" (the data store).
// Stores are in memory and survive reloads, so Load() again is a restart.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/player.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater::testing {

struct GroundPlan {
  int id = 0;
  GroundType type = GroundType::NotShow;
  int cost = 0;
  int needPlots = 0;
  std::vector<int> next;  // ids offered when this one is bought
  int sections = 0;       // pool sections of the pond lying on it
  bool shop = false;
  bool warehouse = false;
};

class GroundIslandTest : public ::testing::Test {
 protected:
  static constexpr int kPondId = 7;

  GroundIslandTest() {
    previousPrefs = tw::PrefsStore::Bind(&prefs);
    previousSave = tw::SaveFile::Bind(&save);
  }
  ~GroundIslandTest() override {
    engine.Scenes().UnloadAll();
    tw::SaveFile::Bind(previousSave);
    tw::PrefsStore::Bind(previousPrefs);
  }

  /// Builds the island in scene `sceneName` and starts it (one frame), as a launch of the game.
  void Load(const std::vector<GroundPlan>& plans, const std::string& sceneName = "Game") {
    layout = plans;
    if (!engine.Scenes().IsRegistered(sceneName)) {
      engine.Scenes().Register(sceneName, [this](tw::Scene& scene) { Build(scene); });
    }
    engine.Scenes().LoadScene(sceneName);
    engine.Frame();
  }
  /// Starts the same island again from the stores.
  void Reload(const std::string& sceneName = "Game") { Load(layout, sceneName); }

  Ground* G(int id) { return grounds.at(id); }

  /// One coin of `value` leaves the avatar for `ground`, as the land payment launches it.
  void Launch(Ground* ground, int value) {
    bag->AddGoldCoinNum(-value, false);
    bag->DelaySaveGoldNum();
    ground->SetFlyCoinNum(ground->FlyCoinNum() + 1);
    ground->Consumption(value);
  }
  /// Launches and lands one coin.
  void Pay(Ground* ground, int value) {
    Launch(ground, value);
    ground->ChangeValue(value);
  }
  /// Pays the whole remaining cost in one coin and lets the opening play out.
  void Buy(Ground* ground) {
    Pay(ground, ground->RequiredCost());
    engine.Advance(2.0);
  }

  std::map<int, GroundData> StoredGrounds(std::string_view key = Key::groundData) {
    std::map<int, GroundData> out;
    for (const auto& [id, data] : save.Load(key, tw::OrderedMap<int, GroundData>{})) out[id] = data;
    return out;
  }
  bool Active(tw::GameObject* object) const { return object && object->ActiveSelf(); }
  tw::GameObject* Part(int id, std::string_view name) { return G(id)->GetGameObject().FindChild({name}); }
  tw::GameObject* Part(int id, std::initializer_list<std::string_view> names) {
    return G(id)->GetGameObject().FindChild(names);
  }
  bool VolumeOn(int id, std::string_view child) { return Part(id, child)->GetComponent<tw::BoxCollider>()->Enabled(); }

  bool withUi = false;
  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::Engine engine;
  std::vector<GroundPlan> layout;
  std::map<int, Ground*> grounds;
  WholeFishPondController* pond = nullptr;
  BagManager* bag = nullptr;
  DataManager* data = nullptr;
  Player* player = nullptr;
  UiManager* ui = nullptr;
  tw::UiImage* unlockBar = nullptr;

 private:
  void Build(tw::Scene& scene) {
    grounds.clear();
    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<ObserverManager>();
    bag = managers->AddComponent<BagManager>();
    player = managers->CreateChild("Player")->AddComponent<Player>();
    ui = nullptr;
    unlockBar = nullptr;
    if (withUi) {
      ui = managers->CreateChild("Ui")->AddComponent<UiManager>();
      tw::GameObject* plotGroup = managers->CreateChild("Plot");
      plotGroup->CreateChild(UiManager::kNum)->AddComponent<tw::UiText>();
      plotGroup->CreateChild(UiManager::kIcon);
      ui->plot = plotGroup;
      unlockBar = managers->CreateChild("UnlockBar")->AddComponent<tw::UiImage>();
      ui->unlockProgressImage = unlockBar;
    }

    tw::GameObject* ponds = scene.CreateObject("Ponds");
    tw::GameObject* pondObject = ponds->CreateChild("Pond");
    pond = pondObject->AddComponent<WholeFishPondController>();
    pond->id = kPondId;
    tw::GameObject* content = pondObject->CreateChild(WholeFishPondController::kContent);

    tw::GameObject* root = scene.CreateObject("Grounds");
    std::map<int, tw::GameObject*> objects;
    for (const GroundPlan& plan : layout) {
      tw::GameObject* g = root->CreateChild("Ground_" + std::to_string(plan.id));
      objects[plan.id] = g;
      g->CreateChild(Ground::kModel);
      tw::GameObject* resources = g->CreateChild(Ground::kResources);
      resources->CreateChild("House");
      resources->CreateChild("Tree");
      g->CreateChild(Ground::kRoads)->CreateChild("Road");
      tw::GameObject* ghost = g->CreateChild(Ground::kGhost);
      ghost->CreateChild(Ground::kGhostGold);
      ghost->CreateChild(Ground::kGhostPlot);
      tw::GameObject* canvas = g->CreateChild(Ground::kCanvas);
      canvas->CreateChild(Ground::kPlotBadge)->CreateChild(Ground::kBadgeText)->AddComponent<tw::UiText>();
      tw::GameObject* gold = canvas->CreateChild(Ground::kGoldBadge);
      gold->CreateChild(Ground::kBadgeText)->AddComponent<tw::UiText>();
      gold->CreateChild(Ground::kBadgeIcon);
      Ground* ground = g->AddComponent<Ground>();
      ground->id = plan.id;
      ground->type = plan.type;
      ground->requiredCost = plan.cost;
      ground->needPlotNum = plan.needPlots;
      ground->coll = g->CreateChild("Block")->AddComponent<tw::BoxCollider>(tw::Vector3{4, 1, 4});
      tw::GameObject* pay = g->CreateChild("Pay");
      pay->SetTag("Ground");
      ground->trigger = pay->AddComponent<tw::BoxCollider>(tw::Vector3{4, 1, 4});
      ground->trigger->SetIsTrigger(true);
      ground->aPathCollider = g->CreateChild("PathArea");
      ground->aPathCollider->AddComponent<tw::BoxCollider>(tw::Vector3{4, 1, 4})->SetEnabled(false);
      ground->checkMapTrigger = g->CreateChild("MapCheck");
      for (int i = 0; i < plan.sections; ++i) {
        ground->poolsContent.push_back(
            content->CreateChild("Section_" + std::to_string(plan.id) + "_" + std::to_string(i)));
      }
      if (plan.shop) ground->shopContent.push_back(g->CreateChild("Shop"));
      if (plan.warehouse) {
        tw::GameObject* warehouse = g->CreateChild("Warehouse");
        warehouse->CreateChild(Ground::kCircleLight);
        ground->warehouseContent.push_back(warehouse);
      }
      grounds[plan.id] = ground;
    }
    for (const GroundPlan& plan : layout) {
      for (int next : plan.next) grounds[plan.id]->nextGrounds.push_back(objects.at(next));
    }

    // Last, so a closing scene tears the grounds down before the store writes them.
    data = scene.CreateObject("Data")->AddComponent<DataManager>();
    data->groundContent = root;
    data->poolsContent = ponds;
  }

  tw::PrefsStore* previousPrefs = nullptr;
  tw::SaveFile* previousSave = nullptr;
};

}  // namespace tidewater::testing
