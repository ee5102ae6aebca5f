// The late-game island headless, with every ground bought and every pond open: game logic per
// frame (median and 99th percentile) with all twelve warehouse drones fishing, against the same
// island without drones, in one run. Nobody plays: the ponds run their restock cycles and the
// drones empty them. Warm-up first (the drones take off and reach their ponds), then the
// measured stretch.
// Run: build/bench/tidewater_drone_run [measured game seconds, default 180]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "bench/real_island.h"
#include "commerce/drone_controller.h"
#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_data.h"
#include "commerce/warehouse_manager.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/assets/asset_source.h"
#include "platform/storage/json_record.h"
#include "platform/storage/save_file.h"
#include "world/data_manager.h"
#include "world/island_layout.h"

namespace {

using tidewater::bench::Quantile;

// Every ground bought and every pond open; each warehouse slot with a drone at `level` (0: none).
bool WriteLateGame(int level) {
  const tidewater::app::AssetLocation assets =
      tidewater::app::LocateAssets(tidewater::app::ProcessAssetSearch({}));
  const auto layout = tidewater::LoadIslandLayout(tw::AssetSource(assets.root), "island/main.json");
  if (!layout) return false;
  tw::OrderedMap<int, tidewater::GroundData> grounds;
  for (const tidewater::IslandGround& g : layout->grounds) grounds.Set(g.id, {tidewater::GroundType::Show, 0});
  tw::OrderedMap<int, int> ponds;
  for (const tidewater::IslandPond& p : layout->ponds) ponds.Set(p.id, static_cast<int>(p.poolContainGrounds.size()));
  if (!tw::SaveFile::Current().Save(tidewater::Key::groundData, grounds).Ok()) return false;
  if (!tw::SaveFile::Current().Save(tidewater::Key::poolsData, ponds).Ok()) return false;
  tidewater::PlayerPrefsUtils::SetInt(tidewater::Key::plotNum, static_cast<int>(layout->grounds.size()));
  tidewater::WarehouseTable table;
  if (!tw::FromJson(tidewater::DesignerAssets::Text("Warehouses"), table)) return false;
  for (tidewater::WarehouseTableEntry& entry : table.warehouses) {
    for (auto& drone : entry.data.warehouseDronesData) drone.level = level;
    for (auto& slot : entry.data.warehouseStorageData.warehouseResourcesData) {
      slot.unlock = true;
      slot.totalResource = 100000;  // never full: the drones keep flying for the whole stretch
    }
    tidewater::PlayerPrefsUtils::SetRecord(tidewater::Key::Warehouse(entry.data.warehouseId), entry.data);
  }
  return true;
}

struct Figures {
  double median = 0, p99 = 0;
  int drones = 0, flying = 0, stored = 0;
};

bool Measure(int level, double warmSeconds, double seconds, Figures& out) {
  tidewater::bench::RealIsland island(7);
  if (!island.Ok() || !WriteLateGame(level)) {
    std::fprintf(stderr, "%s\n", island.Ok() ? "the late game could not be written" : island.Error().c_str());
    return false;
  }
  if (!island.PlayUntilIsland()) return false;
  for (long long i = 0; i < static_cast<long long>(warmSeconds * 60); ++i) island.Host().Step();
  std::vector<double> micros;
  const long long frames = static_cast<long long>(seconds * 60);
  micros.reserve(static_cast<std::size_t>(frames));
  for (long long i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    island.Host().Step();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  out.median = Quantile(micros, 0.5);
  out.p99 = Quantile(micros, 0.99);
  if (const tidewater::WarehouseManager* manager = tidewater::WarehouseManager::Instance()) {
    for (const tidewater::WarehouseController* wc : manager->warehouseList) {
      for (const auto& slot : wc->Data().warehouseStorageData.warehouseResourcesData) out.stored += slot.resourceQuantity;
      for (const tidewater::DroneController* d : wc->Drones()) {
        ++out.drones;
        if (d->States() != tidewater::DroneStates::WarehouseFull) ++out.flying;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [measured game seconds > 0]\n", argv[0]);
    return 2;
  }
  Figures none, drones;
  if (!Measure(0, 30, seconds, none) || !Measure(1, 30, seconds, drones)) return 1;
  std::printf("late game, %.0f game seconds after 30 s of warm-up, game logic per headless frame:\n", seconds);
  std::printf("  without drones:  median %.1f us, 99th percentile %.1f us\n", none.median, none.p99);
  std::printf("  with %d drones (%d at work, %d fish stored): median %.1f us, 99th percentile %.1f us\n", drones.drones,
              drones.flying, drones.stored, drones.median, drones.p99);
  return 0;
}
