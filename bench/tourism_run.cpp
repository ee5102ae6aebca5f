// The island's headless frame with tourism busy against the same island without it, in one run:
// once with the wharf's and the booth's grounds bought (both berths served, tourists walking to the
// booth and back; figures taken while at least 12 are ashore) and once with neither bought (no
// boat, no tourist). Reports the game's time per frame (median and 99th percentile) of each.
// Run: build/bench/tidewater_tourism_run [game seconds measured, default 120]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/driver/game_probe.h"
#include "bench/real_island.h"
#include "commerce/tourist_boat.h"
#include "commerce/tourist_wharf_controller.h"
#include "economy/bag_manager.h"
#include "platform/core/game_object.h"
#include "world/data_manager.h"
#include "world/ground.h"

namespace {

using tidewater::bench::Quantile;

constexpr int kBusyAshore = 12;

int Ashore() {
  const tidewater::TouristWharfController* wharf = tidewater::app::FindWharf();
  if (!wharf) return 0;
  int n = 0;
  for (const tidewater::TouristBoat* b : wharf->Boats()) n += static_cast<int>(b->TouristOnAshore().size());
  return n;
}

void Buy(int id) {
  const tidewater::DataManager* data = tidewater::DataManager::Instance();
  for (int i = 0; data && data->groundContent && i < data->groundContent->ChildCount(); ++i) {
    auto* g = data->groundContent->Child(i)->GetComponent<tidewater::Ground>();
    if (!g || g->Id() != id) continue;
    const int cost = g->RequiredCost();
    g->Consumption(cost);
    g->ChangeValue(cost);
  }
}

struct Figures {
  double median = 0, p99 = 0;
  int frames = 0, ashoreMedian = 0;
};

Figures Measure(bool tourism, double seconds) {
  tidewater::bench::RealIsland island(7);
  Figures f;
  if (!island.Ok() || !island.PlayUntilIsland()) {
    std::fprintf(stderr, "the island did not start: %s\n", island.Error().c_str());
    return f;
  }
  if (tourism) {
    Buy(6);
    Buy(7);
  }
  // Until the first boats have brought their tourists ashore.
  for (int i = 0; i < 40 * 60; ++i) {
    island.Host().Step();
    if (tourism && Ashore() >= kBusyAshore) break;
  }
  std::vector<double> micros;
  std::vector<double> ashore;
  const long long frames = static_cast<long long>(seconds * 60);
  for (long long i = 0; i < frames * 40 && static_cast<long long>(micros.size()) < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    island.Host().Step();
    const auto t1 = std::chrono::steady_clock::now();
    const int now = Ashore();
    if (tourism && now < kBusyAshore) continue;
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    ashore.push_back(now);
  }
  f.frames = static_cast<int>(micros.size());
  f.median = Quantile(micros, 0.5);
  f.p99 = Quantile(micros, 0.99);
  f.ashoreMedian = static_cast<int>(Quantile(ashore, 0.5));
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [game seconds > 0]\n", argv[0]);
    return 2;
  }
  const Figures none = Measure(false, seconds);
  const Figures busy = Measure(true, seconds);
  std::printf("no tourists: %d frames, game time per frame median %.1f us, 99th percentile %.1f us\n", none.frames,
              none.median, none.p99);
  std::printf("both berths busy, %d+ tourists ashore (median %d): %d frames, median %.1f us, 99th percentile %.1f us\n",
              kBusyAshore, busy.ashoreMedian, busy.frames, busy.median, busy.p99);
  return busy.frames > 0 && none.frames > 0 ? 0 : 1;
}
