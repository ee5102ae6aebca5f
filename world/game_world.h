#pragma once
// The composition root of the game's scenes: loads the sprites, sounds, texts, the model kit and
// both islands, and registers the boot screen, "Game" and "FirstGame" (each island built from
// its designer data, under the HUD, with the game's managers) and the boat crossing
// "GuideLoading". Lives as long as its engine.

#include <map>
#include <string>

#include "platform/audio/audio_clip_library.h"
#include "platform/core/engine.h"
#include "platform/sprite/sprite_atlas.h"
#include "world/island_layout.h"
#include "world/model_kit.h"

namespace tw {
class AssetSource;
}

namespace tidewater {

class GameWorld {
 public:
  static constexpr const char* kBootScene = "Boot";

  /// Loads the game's data from `assets` (and points the designer tables at it) and registers the
  /// scenes with `engine`. Missing sprites, sounds or texts log and leave plain colours, silence
  /// and term keys; an island that cannot be read leaves the scenes unregistered and says why in
  /// Error().
  GameWorld(tw::Engine& engine, const tw::AssetSource& assets);
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  /// Empty when the game can be played; otherwise one line saying what is missing.
  const std::string& Error() const { return error_; }
  const tw::SpriteAtlas& Atlas() const { return atlas_; }

 private:
  void BuildIsland(tw::Scene& scene, const IslandLayout& layout);

  tw::SpriteAtlas atlas_;
  tw::AudioClipLibrary clips_;
  ModelKit kit_;
  std::map<std::string, IslandLayout, std::less<>> layouts_;
  std::string error_;
};

}  // namespace tidewater
