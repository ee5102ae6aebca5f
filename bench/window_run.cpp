// The real island in a real window (540x960 unless told otherwise) while the autoplay bot plays:
// first as fast as the window can draw, reporting frames a second and the frame time's median
// and 99th percentile, then for as long again through the window's own paced loop, reporting
// the frames it drew and the CPU the process used meanwhile, with the memory it holds. Needs a
// display (xvfb-run works).
// Run: build/bench/tidewater_window_run [seconds per phase, default 10] [render scale, default 1]
//      [look quality low|high, default high]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/real_island.h"
#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/render/render_system.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const float scale = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1.0f;
  const std::string quality = argc > 3 ? argv[3] : "high";
  if (seconds <= 0 || scale <= 0 || scale > 1 || (quality != "low" && quality != "high")) {
    std::fprintf(stderr, "usage: %s [seconds per phase > 0] [render scale, above 0 to 1] [low|high]\n", argv[0]);
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  tidewater::bench::RealIsland island;
  if (!island.Ok() || !island.PlayUntilIsland()) {
    std::fprintf(stderr, "%s\n", island.Ok() ? "the island never came up" : island.Error().c_str());
    return 1;
  }
  tw::RenderSystem::Current().Lighting().quality = quality == "low" ? tw::RenderQuality::Low : tw::RenderQuality::High;
  tw::WindowOptions options;
  options.renderScale = scale;
  tw::SdlWindowHost window(island.Engine(), options);
  if (const auto error = window.Open()) {
    std::fprintf(stderr, "no window: %s\n", error->c_str());
    return 1;
  }
  std::printf("window %dx%d pixels, render scale %.2f, %s look\n", window.DrawableWidth(), window.DrawableHeight(),
              scale, quality.c_str());

  using Clock = std::chrono::steady_clock;
  std::vector<double> frameMs;
  const auto start = Clock::now();
  const double cpuFlatOut = CpuSeconds();
  auto last = start;
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds && window.PumpEvents()) {
    island.Bot().Step();
    const auto now = Clock::now();
    window.Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
    last = now;
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
  }
  const double drawn = std::chrono::duration<double>(Clock::now() - start).count();
  using tidewater::bench::Quantile;
  std::printf("as fast as it goes: %.1f frames a second, %.0f %% of a core; frame median %.1f ms, 99th percentile "
              "%.1f ms\n",
              static_cast<double>(frameMs.size()) / drawn, (CpuSeconds() - cpuFlatOut) / drawn * 100,
              Quantile(frameMs, 0.5), Quantile(frameMs, 0.99));

  // The paced loop, with nobody touching the window: it drops to its idle rate after a while.
  // Each second of it on its own line: the rate it keeps and the CPU it takes.
  long long frames = 0, framesThisSecond = 0;
  const auto pacedStart = Clock::now();
  auto secondStart = pacedStart;
  double cpuSecondStart = CpuSeconds();
  window.SetUiBuilder([&](tw::UiDrawList&) {
    ++frames;
    ++framesThisSecond;
    island.Bot().Step();
    const auto now = Clock::now();
    if (const double in = std::chrono::duration<double>(now - secondStart).count(); in >= 1.0) {
      const double cpu = CpuSeconds();
      std::printf("paced, second %2.0f: %3.0f frames a second, %3.0f %% of a core\n",
                  std::chrono::duration<double>(now - pacedStart).count(), static_cast<double>(framesThisSecond) / in,
                  (cpu - cpuSecondStart) / in * 100);
      secondStart = now;
      cpuSecondStart = cpu;
      framesThisSecond = 0;
    }
    if (std::chrono::duration<double>(now - pacedStart).count() >= seconds) window.Quit();
  });
  window.Run();
  const double paced = std::chrono::duration<double>(Clock::now() - pacedStart).count();
  std::printf("paced: %.1f frames a second over %.0f s\n", static_cast<double>(frames) / paced, paced);
  const tidewater::bench::MemoryUse memory = tidewater::bench::ReadMemoryUse();
  std::printf("memory: %.1f MB resident, %.1f MB of it anonymous\n", memory.residentMb, memory.anonymousMb);
  return 0;
}
