/*
 * Runs the game in a window, falling back to the headless run when the window cannot open. The
 * stores are opened and bound first, because the window's last placement is read from the current
 * preference store. Engine, host and world are then built on top, and the host's callbacks write
 * the placement back on focus loss, close and save requests. Failing stores or a failing world end
 * the run with 1 instead of falling back.
 */
#include "app/window_run.h"

#include <iostream>

#include "app/headless_run.h"
#include "app/storage_session.h"
#include "foundation/game_icon.h"
#include "platform/audio/audio_mixer.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/log/log.h"
#include "services/setting_manager.h"
#include "world/game_world.h"

namespace tidewater::app {
namespace {

// Where the window was when the player last left, in the preference store.
constexpr const char* kWindowPlacementKey = "WindowPlacement";

void SavePlacement(const tw::SdlWindowHost& host) {
  if (const tw::StorageResult saved =
          tw::SaveWindowPlacement(tw::PrefsStore::Current(), kWindowPlacementKey, host.Placement());
      !saved) {
    tw::Log::Warning("window: its place is not kept for the next run (", saved.Error(), ")");
  }
}

}  // namespace

int RunWindow(const Options& options, const tw::AssetSource& assets) {
  {
    // Declared first, so destroyed last: world, host and engine are torn down while the stores are
    // still bound. The enclosing block also ends before RunHeadless, which therefore starts with
    // this session closed.
    StorageSession storage;
    if (const std::string error = storage.Open(options.dataDir); !error.empty()) {
      std::cerr << "tidewater: " << error << "\n";
      return 1;
    }
    if (options.quality) SettingManager::StoreQuality(*options.quality);
    tw::Engine engine(options.seed.value_or(0x5EED));
    tw::WindowOptions window;
    window.gles = options.gles;
    window.renderScale = options.renderScale;
    window.placement = tw::LoadWindowPlacement(tw::PrefsStore::Current(), kWindowPlacementKey);
    tw::SdlWindowHost host(engine, window);
    host.SetIcon(PaintGameIcon(assets, 128));
    // A value here is the error, so the true branch is the failure.
    if (const auto error = host.Open()) {
      std::cout << "Tidewater cannot open a window here (" << *error << "): running the headless demo instead.\n";
    } else {
      tw::AudioMixer& mixer = engine.System<tw::AudioMixer>();
      mixer.SetDevice(std::make_unique<tw::SdlAudioDevice>());
      host.SetOnFocusChanged([&engine, &mixer, &host](bool focused) {
        mixer.Pause(!focused);
        engine.FocusChanged().Raise(focused);
        if (!focused) SavePlacement(host);
      });
      // Every write is committed as it is made; what still waits for a debounce is written now.
      const auto flush = [&engine, &host] {
        // Raises the same event as a real loss of focus, so its listeners write pending changes,
        // but leaves the mixer unpaused.
        engine.FocusChanged().Raise(false);
        SavePlacement(host);
      };
      host.SetOnCloseRequested(flush);
      host.SetOnSaveRequested(flush);
      GameWorld world(engine, assets);
      if (!world.Error().empty()) {
        std::cerr << "tidewater: " << world.Error() << "\n";
        return 1;
      }
      engine.Scenes().LoadScene(GameWorld::kBootScene);
      host.Run();
      return 0;
    }
  }
  return RunHeadless(options, assets);
}

}  // namespace tidewater::app
