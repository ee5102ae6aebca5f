#pragma once
// The composition root of the game's scenes: loads the sprites, sounds and texts, and registers
// the boot screen, "Game" and "FirstGame" (each island built from its designer data, under the
// HUD, with the managers that exist so far) and the boat crossing "GuideLoading". Lives as long
// as its engine.

#include <string>

#include "platform/audio/audio_clip_library.h"
#include "platform/core/engine.h"
#include "platform/sprite/sprite_atlas.h"

namespace tidewater::app {

class GameWorld {
 public:
  static constexpr const char* kBootScene = "Boot";

  /// Loads the assets (a missing folder logs and leaves plain colours, silence and term keys) and
  /// registers the scenes with `engine`.
  explicit GameWorld(tw::Engine& engine);
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  const tw::SpriteAtlas& Atlas() const { return atlas_; }
  /// The game's part of the driver's `state` line: gold, plots and the bag rows held.
  static std::string StateMembers();
  /// Holds the joystick towards (x, y) (screen right and up, length at most 1) for the next
  /// frame; (0, 0) lets go. False when there is no joystick.
  static bool HoldJoystick(float x, float y);

 private:
  void BuildIsland(tw::Scene& scene, const std::string& layoutFile);

  tw::SpriteAtlas atlas_;
  tw::AudioClipLibrary clips_;
};

}  // namespace tidewater::app
