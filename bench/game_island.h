#pragma once
// The shipped island's "Game" scene, started in a fresh engine on in-memory stores, for benchmarks
// that want the real volumes (their number, sizes and places) instead of a made-up layout.

#include <memory>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "tests/support/test_assets.h"
#include "world/game_world.h"
#include "world/island_nav.h"
#include "world/player.h"

namespace tidewater::bench {

struct GameIsland {
  /// Starts the island; its physics world then answers with or without the broad phase.
  explicit GameIsland(bool broadPhase)
      : previousPrefs(tw::PrefsStore::Bind(&prefs)), previousSave(tw::SaveFile::Bind(&save)) {
    world = std::make_unique<GameWorld>(engine, tw::test::SourceAssets());
    engine.Scenes().LoadScene("Game");
    for (int i = 0; i < 12; ++i) engine.Frame(1.0f / 60);
    Physics().SetUseBroadPhase(broadPhase);
  }
  ~GameIsland() {
    engine.Scenes().UnloadAll();
    tw::SaveFile::Bind(previousSave);
    tw::PrefsStore::Bind(previousPrefs);
  }
  GameIsland(const GameIsland&) = delete;
  GameIsland& operator=(const GameIsland&) = delete;

  /// Whether the island started: its walkable map and its avatar exist.
  bool Ready() const { return IslandNav::Instance() && Player::Instance() && world->Error().empty(); }
  tw::PhysicsWorld& Physics() { return engine.System<tw::PhysicsWorld>(); }

  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::PrefsStore* previousPrefs;
  tw::SaveFile* previousSave;
  tw::Engine engine;
  std::unique_ptr<GameWorld> world;
};

}  // namespace tidewater::bench
