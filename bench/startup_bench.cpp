// The game's start-up, headless, as a player's first run meets it: the stores opened on a fresh
// data folder, the game's data loaded, the boot screen and its wait, then frames until the first
// frame of the interactive island has run. Each step's share is a counter (milliseconds):
//   data       the world's loading: sprites, sounds, texts, models and both islands
//   boot_wait  the boot screen's frames during its 0.5 s wait (game time; headless frames do not sleep)
//   island     the frames after the wait up to the end of the island's first interactive frame:
//              the island built, activated and started
//   work       everything but the boot wait: the start-up work a player waits for
// "Baked" reads the build's baked sprites and sounds, as the game does; "FromRecipes" paints and
// synthesises them, as the game did before they were baked. BM_StartUpData times the data's
// parts one by one. Run: build/bench/tidewater_bench --benchmark_filter=StartUp

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/asset_location.h"
#include "app/storage_session.h"
#include "foundation/game_icon.h"
#include "foundation/loading_manager.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/sprite/sprite_atlas.h"
#include "world/game_world.h"
#include "world/island_layout.h"
#include "world/model_kit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The game's data as the game finds it; `baked` false hides the build's baked files.
tw::AssetSource GameAssets(bool baked) {
  const tidewater::app::AssetLocation location = tidewater::app::LocateAssets(tidewater::app::ProcessAssetSearch({}));
  tw::AssetSource assets(location.root);
  assets.SetBakedRoot(baked ? location.baked : "/nonexistent");
  return assets;
}

std::string FreshFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "tidewater-startup-XXXXXX").string();
  if (!mkdtemp(folder.data())) return {};
  return folder;
}

bool OnIsland(tw::Engine& engine) {
  const tw::Scene* scene = engine.Scenes().ActiveScene();
  return scene && (scene->Name() == "Game" || scene->Name() == "FirstGame");
}

void StartUp(benchmark::State& state, bool baked) {
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  const tw::AssetSource assets = GameAssets(baked);
  double data = 0, bootWait = 0, island = 0, work = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    {
      tidewater::app::StorageSession storage;
      if (!storage.Open(folder).empty()) state.SkipWithError("cannot open the stores");
      tw::Engine engine(2024);
      tw::HeadlessHost host(engine);
      engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
      const Clock::time_point loading = Clock::now();
      tidewater::GameWorld world(engine, assets);
      const Clock::time_point loaded = Clock::now();
      engine.Scenes().LoadScene(tidewater::GameWorld::kBootScene);
      const int waitFrames = static_cast<int>(std::lround(tidewater::LoadingManager::kStartDelay * 60));
      Clock::time_point waited = loaded;
      int frames = 0;
      while (!OnIsland(engine) && frames < 600) {
        host.Step();
        if (++frames == waitFrames) waited = Clock::now();
      }
      host.Step();  // the island's first frame: its objects start and the player can act
      const Clock::time_point interactive = Clock::now();
      if (!OnIsland(engine)) state.SkipWithError("the island never loaded");
      data += Millis(loading, loaded);
      bootWait += Millis(loaded, waited);
      island += Millis(waited, interactive);
      work += Millis(start, interactive) - Millis(loaded, waited);
      state.PauseTiming();
      benchmark::DoNotOptimize(frames);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["data_ms"] = data / n;
  state.counters["boot_wait_ms"] = bootWait / n;
  state.counters["island_ms"] = island / n;
  state.counters["work_ms"] = work / n;
}

void BM_StartUpBaked(benchmark::State& state) { StartUp(state, true); }
void BM_StartUpFromRecipes(benchmark::State& state) { StartUp(state, false); }
BENCHMARK(BM_StartUpBaked)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpFromRecipes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of the world's loading one by one, each as the game makes it, and the window's icon,
// which the window paints before the world loads.
void BM_StartUpData(benchmark::State& state) {
  tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
  const tw::AssetSource assets = GameAssets(true);
  tw::Engine engine(2024);  // the texts live in the engine's localisation
  const std::pair<const char*, std::function<void()>> parts[] = {
      {"sprites_ms", [&] { benchmark::DoNotOptimize(tw::SpriteAtlas().LoadFolder(assets, "sprites")); }},
      {"sounds_ms", [&] { benchmark::DoNotOptimize(tw::AudioClipLibrary().LoadFolder(assets, "sounds")); }},
      {"texts_ms", [&] { benchmark::DoNotOptimize(tw::Localization::Instance().LoadFolder(assets, "l10n")); }},
      {"models_ms", [&] { benchmark::DoNotOptimize(tidewater::ModelKit::Load(assets)); }},
      {"window_icon_ms", [&] { benchmark::DoNotOptimize(tidewater::PaintGameIcon(assets, 128)); }},
      {"islands_ms",
       [&] {
         benchmark::DoNotOptimize(tidewater::LoadIslandLayout(assets, "island/main.json"));
         benchmark::DoNotOptimize(tidewater::LoadIslandLayout(assets, "island/first_game.json"));
       }},
  };
  std::map<std::string, double> spent;
  for (auto _ : state) {
    for (const auto& [name, part] : parts) {
      const Clock::time_point from = Clock::now();
      part();
      spent[name] += Millis(from, Clock::now());
    }
  }
  for (const auto& [name, ms] : spent) state.counters[name] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpData)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
