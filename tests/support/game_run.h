#pragma once
// The real game in a headless host on a data folder of the test's, as a restarted player would
// start it: the stores opened and bound, the game's data from the source tree, the boot scene
// loaded. Advance it through `host`.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/asset_location.h"
#include "app/storage_session.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "tests/support/temp_dir.h"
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

/// A fresh game on the shipped data, in a folder of its own, with the stand-in ad network in its
/// repeatable mode: how the bot's tests play.
struct FreshGameWithAds {
  explicit FreshGameWithAds(std::uint64_t seed) : game(dir.Path(), Assets(), seed) {
    game.engine.Service<tw::AdService>().SetNetwork(
        std::make_unique<tw::StandInAdNetwork>(tw::StandInAdMode::Ok, /*deterministic=*/true));
  }
  static tw::AssetSource Assets() {
    const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
    EXPECT_TRUE(assets.error.empty()) << assets.error;
    return tw::AssetSource(assets.root);
  }
  tw::test::TempDir dir;
  Game game;
};

}  // namespace tidewater::app
