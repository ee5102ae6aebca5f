#pragma once
// Everything the demo needs beyond the engine: the sprite atlas, the sound clips and the "Demo"
// scene (the toy island, its HUD and a looping tune). Lives as long as the engine it serves.

#include "platform/audio/audio_clip_library.h"
#include "platform/core/engine.h"
#include "platform/sprite/sprite_atlas.h"

namespace tidewater::app {

class DemoWorld {
 public:
  static constexpr const char* kSceneName = "Demo";

  /// Loads the assets (a missing folder logs and leaves plain colours and silence) and registers
  /// the scene with `engine`.
  explicit DemoWorld(tw::Engine& engine);
  DemoWorld(const DemoWorld&) = delete;
  DemoWorld& operator=(const DemoWorld&) = delete;

  const tw::SpriteAtlas& Atlas() const { return atlas_; }

 private:
  tw::SpriteAtlas atlas_;
  tw::AudioClipLibrary clips_;
};

}  // namespace tidewater::app
