#pragma once
// The real game in a headless host on a data folder of the test's, as a restarted player would
// start it: the stores opened and bound, the game's data from the source tree, the boot scene
// loaded. Advance it through `host`.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/storage_session.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "world/game_world.h"

namespace tidewater::app {

struct Game {
  /// Opens `folder`'s saves and boots the game with the random source seeded by `seed`.
  explicit Game(const std::filesystem::path& folder, const tw::AssetSource& assets, std::uint64_t seed)
      : engine(seed), host(engine) {
    EXPECT_TRUE(storage.Open(folder.string()).empty());
    engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
    world = std::make_unique<GameWorld>(engine, assets);
    engine.Scenes().LoadScene(GameWorld::kBootScene);
  }
  StorageSession storage;
  tw::Engine engine;
  tw::HeadlessHost host;
  std::unique_ptr<GameWorld> world;
};

}  // namespace tidewater::app
