#pragma once
// The real game for the benchmark runs: a fresh data folder, the stores, the engine with a
// headless host, the island loaded from the game's own data and the autoplay bot that plays it.
// Also the small measuring helpers those runs share (percentiles, the process's memory).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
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

namespace tidewater::bench {

/// The value at quantile `q` (0..1) of `values`, nearest rank below; 0 when there are none.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

/// The process's memory as /proc/self/smaps_rollup states it, in MB: all resident, and the
/// anonymous part (heap, stacks, the GL driver's buffers), which is what the game itself causes,
/// as against the mapped program and libraries. Zero where the file cannot be read.
struct MemoryUse {
  double residentMb = 0;
  double anonymousMb = 0;
};

inline MemoryUse ReadMemoryUse() {
  MemoryUse use;
  std::ifstream in("/proc/self/smaps_rollup");
  double kb = 0;
  for (std::string line; std::getline(in, line);) {
    if (std::sscanf(line.c_str(), "Rss: %lf kB", &kb) == 1) use.residentMb = kb / 1024;
    if (std::sscanf(line.c_str(), "Anonymous: %lf kB", &kb) == 1) use.anonymousMb = kb / 1024;
  }
  return use;
}

/// The whole game on a fresh data folder, booted and on its way to the island; the folder goes
/// with the run. Ok() is false (and Error() says why) when the game's data or a folder is missing.
class RealIsland {
 public:
  explicit RealIsland(uint64_t seed = 2024) {
    tw::Log::SetMinimumLevel(tw::LogLevel::Warning);
    // The game's data is found as the game finds it (TIDEWATER_ASSETS, else the source tree).
    const app::AssetLocation assets = app::LocateAssets(app::ProcessAssetSearch({}));
    if (!assets.error.empty()) {
      error_ = assets.error;
      return;
    }
    folder_ = (std::filesystem::temp_directory_path() / "tidewater-bench-XXXXXX").string();
    if (!mkdtemp(folder_.data())) {
      error_ = "cannot make a data folder in " + std::filesystem::temp_directory_path().string();
      folder_.clear();
      return;
    }
    storage_ = std::make_unique<app::StorageSession>();
    if (std::string e = storage_->Open(folder_); !e.empty()) {
      error_ = e;
      return;
    }
    engine_ = std::make_unique<tw::Engine>(seed);
    host_ = std::make_unique<tw::HeadlessHost>(*engine_);
    engine_->System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
    world_ = std::make_unique<GameWorld>(*engine_, tw::AssetSource(assets.root));
    if (!world_->Error().empty()) {
      error_ = world_->Error();
      return;
    }
    engine_->Scenes().LoadScene(GameWorld::kBootScene);
  }
  ~RealIsland() {
    world_.reset();
    host_.reset();
    engine_.reset();
    storage_.reset();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  RealIsland(const RealIsland&) = delete;
  RealIsland& operator=(const RealIsland&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  tw::Engine& Engine() { return *engine_; }
  tw::HeadlessHost& Host() { return *host_; }
  app::AutoplayBot& Bot() { return bot_; }
  /// Plays until the island is the running scene (the boot, the crossing and the first landing
  /// done), for at most `limitFrames`; false when it never came.
  bool PlayUntilIsland(long long limitFrames = 3 * 3600) {
    for (long long i = 0; i < limitFrames; ++i) {
      const tw::Scene* scene = engine_->ActiveScene();
      if (scene && scene->Name() == "Game") return true;
      Step();
    }
    return false;
  }
  /// One 1/60 s frame of the bot's play.
  void Step() {
    bot_.Step();
    host_->Step();
    ++frames_;
  }
  /// Frames played so far.
  long long Frames() const { return frames_; }

 private:
  std::string error_;
  std::string folder_;
  std::unique_ptr<app::StorageSession> storage_;
  std::unique_ptr<tw::Engine> engine_;
  std::unique_ptr<tw::HeadlessHost> host_;
  std::unique_ptr<GameWorld> world_;
  app::AutoplayBot bot_;
  long long frames_ = 0;
};

}  // namespace tidewater::bench
