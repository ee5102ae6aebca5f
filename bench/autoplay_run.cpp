// Ten minutes (or the seconds given) of the autoplay bot on a fresh data folder, headless and
// without rendering: reports the wall time per game minute, the game's own time per frame
// (median and 99th percentile) over the whole run and for every game minute, with the minutes
// 10, 30 and 60 (where the run reaches them) repeated at the end, and the bot's progress.
// Run: build/bench/tidewater_autoplay_run [seconds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "bench/real_island.h"

namespace {

struct MinuteFigures {
  int minute = 0;
  double wallSeconds = 0, medianMicros = 0, p99Micros = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [game seconds > 0]\n", argv[0]);
    return 2;
  }
  tidewater::bench::RealIsland island;
  if (!island.Ok()) {
    std::fprintf(stderr, "%s\n", island.Error().c_str());
    return 1;
  }
  using tidewater::bench::Quantile;
  const long long frames = static_cast<long long>(seconds * 60);
  std::vector<double> frameMicros, minuteMicros;
  frameMicros.reserve(static_cast<std::size_t>(frames));
  std::vector<MinuteFigures> minutes;
  auto minuteStart = std::chrono::steady_clock::now();
  for (long long frame = 1; frame <= frames; ++frame) {
    const auto t0 = std::chrono::steady_clock::now();
    island.Step();
    const auto t1 = std::chrono::steady_clock::now();
    const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
    frameMicros.push_back(micros);
    minuteMicros.push_back(micros);
    if (frame % 3600 == 0) {
      const int minute = static_cast<int>(frame / 3600);
      minutes.push_back({minute, std::chrono::duration<double>(t1 - minuteStart).count(),
                         Quantile(minuteMicros, 0.5), Quantile(minuteMicros, 0.99)});
      minuteStart = t1;
      minuteMicros.clear();
      std::printf("%s; frame median %.1f us, 99th percentile %.1f us\n", island.Bot().ProgressLine(minute).c_str(),
                  minutes.back().medianMicros, minutes.back().p99Micros);
    }
  }
  double wall = 0, slowest = 0;
  for (const MinuteFigures& m : minutes) {
    wall += m.wallSeconds;
    slowest = std::max(slowest, m.wallSeconds);
  }
  std::printf("game time %.0f s in %lld frames\n", seconds, frames);
  if (!minutes.empty()) {
    std::printf("wall time per game minute: mean %.3f s, slowest %.3f s\n", wall / static_cast<double>(minutes.size()),
                slowest);
  }
  std::printf("game time per frame: median %.1f us, 99th percentile %.1f us, worst %.1f us\n",
              Quantile(frameMicros, 0.5), Quantile(frameMicros, 0.99),
              frameMicros.empty() ? 0.0 : *std::max_element(frameMicros.begin(), frameMicros.end()));
  for (const MinuteFigures& m : minutes) {
    if (m.minute == 10 || m.minute == 30 || m.minute == 60) {
      std::printf("minute %d: frame median %.1f us, 99th percentile %.1f us\n", m.minute, m.medianMicros, m.p99Micros);
    }
  }
  const auto& tally = island.Bot().Tally();
  std::printf("bot: %d grounds bought, %d harvests, %d sales\n", tally.groundsBought, tally.harvests, tally.sales);
  const tidewater::bench::MemoryUse memory = tidewater::bench::ReadMemoryUse();
  std::printf("memory: %.1f MB resident, %.1f MB of it anonymous\n", memory.residentMb, memory.anonymousMb);
  return 0;
}
