/*
 * Loads the sprite and sound folders up front, then registers a callback that fills the scene with
 * the island, its HUD and a music object. A failed load only logs a warning, and setup carries on.
 */
#include "app/demo_world.h"

#include <string>

#include "app/demo_hud.h"
#include "app/demo_island.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/ui/ui_system.h"

namespace tidewater::app {
namespace {

/// Starts its object's sound once the scene runs.
class PlayOnStart : public tw::Component {
 protected:
  void Start() override {
    if (auto* source = GetComponent<tw::AudioSource>()) source->Play();
  }
};

}  // namespace

DemoWorld::DemoWorld(tw::Engine& engine) {
  const std::string assets = TIDEWATER_ASSET_DIR;
  if (!atlas_.LoadDirectory(assets + "/sprites")) tw::Log::Warning("Sprites not found under ", assets, "; using plain colours");
  if (!clips_.LoadDirectory(assets + "/sounds")) tw::Log::Warning("Sounds not found under ", assets, "; playing silence");
  engine.System<tw::UiSystem>().SetSpriteAtlas(&atlas_);

  // The callback captures a raw this and reads clips_ only when it runs, so this object must
  // outlive any use of it.
  engine.Scenes().Register(kSceneName, [this](tw::Scene& scene) {
    demo::BuildIsland(scene);
    demo::BuildDemoHud(scene);
    tw::GameObject* musicObject = scene.CreateObject("Music");
    auto* music = musicObject->AddComponent<tw::AudioSource>();
    music->SetClip(clips_.Get("tune"));
    music->SetLoop(true);
    music->SetVolume(0.5f);
    // Playback is left to Start, after the clip, loop and volume above are set.
    musicObject->AddComponent<PlayOnStart>();
  });
}

}  // namespace tidewater::app
