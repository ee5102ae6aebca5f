// Ten minutes (or the seconds given) of the autoplay bot on a fresh data folder, headless and
// without rendering: reports the wall time per game minute and the game's own time per frame
// (median and 99th percentile), and the bot's progress. Run: build/bench/tidewater_autoplay_run [seconds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "app/driver/autoplay.h"
#include "app/storage_session.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "world/game_world.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [game seconds > 0]\n", argv[0]);
    return 2;
  }
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  // The game's data is found as the game finds it (TIDEWATER_ASSETS, else the source tree).
  const tidewater::app::AssetLocation assets = tidewater::app::LocateAssets(tidewater::app::ProcessAssetSearch({}));
  if (!assets.error.empty()) {
    std::fprintf(stderr, "%s\n", assets.error.c_str());
    return 1;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "tidewater-autoplay-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  {
    tidewater::app::StorageSession storage;
    if (const std::string error = storage.Open(folder); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    tw::Engine engine(2024);
    tw::HeadlessHost host(engine);
    engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
    tidewater::GameWorld world(engine, tw::AssetSource(assets.root));
    engine.Scenes().LoadScene(tidewater::GameWorld::kBootScene);

    tidewater::app::AutoplayBot bot;
    const long long frames = static_cast<long long>(seconds * 60);
    std::vector<double> frameMicros;
    frameMicros.reserve(static_cast<std::size_t>(frames));
    std::vector<double> minuteWall;
    auto minuteStart = std::chrono::steady_clock::now();
    for (long long frame = 1; frame <= frames; ++frame) {
      const auto t0 = std::chrono::steady_clock::now();
      bot.Step();
      host.Step();
      const auto t1 = std::chrono::steady_clock::now();
      frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      if (frame % 3600 == 0) {
        minuteWall.push_back(std::chrono::duration<double>(t1 - minuteStart).count());
        minuteStart = t1;
        std::cout << bot.ProgressLine(static_cast<int>(frame / 3600)) << "\n";
      }
    }
    std::vector<double> sorted = frameMicros;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
      return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    double wall = 0;
    for (double m : minuteWall) wall += m;
    std::printf("game time %.0f s in %lld frames\n", seconds, frames);
    if (!minuteWall.empty()) {
      std::printf("wall time per game minute: mean %.3f s, slowest %.3f s\n",
                  wall / static_cast<double>(minuteWall.size()),
                  *std::max_element(minuteWall.begin(), minuteWall.end()));
    }
    std::printf("game time per frame: median %.1f us, 99th percentile %.1f us, worst %.1f us\n", at(0.5), at(0.99),
                sorted.back());
    const auto& tally = bot.Tally();
    std::printf("bot: %d grounds bought, %d harvests, %d sales\n", tally.groundsBought, tally.harvests, tally.sales);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
