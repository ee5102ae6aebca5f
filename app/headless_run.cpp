#include "app/headless_run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/driver/autoplay.h"
#include "app/driver/avatar_walker.h"
#include "app/driver/game_probe.h"
#include "app/driver/headless_driver.h"
#include "app/driver/probe_guide.h"
#include "app/driver/script.h"
#include "app/headless_demo.h"
#include "app/storage_session.h"
#include "commerce/tourist.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "services/setting_manager.h"
#include "world/game_world.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

// Reads the whole script; returns why it cannot, empty when it could. A folder opens as a file
// and fails only at the first read, which is where the reason comes from.
std::string ReadScript(const std::string& path, std::string& text) {
  std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) return std::strerror(errno);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  const int readError = std::ferror(in) ? errno : 0;
  if (in != stdin) std::fclose(in);
  return readError ? std::strerror(readError) : std::string();
}

}  // namespace

int RunAutoplay(tw::HeadlessHost& host, double seconds, std::ostream& out, bool untilFinished) {
  AutoplayBot bot;
  const long long frames = std::llround(seconds * 60);
  bool finished = false;
  for (long long frame = 1; frame <= frames; ++frame) {
    bot.Step();
    host.Step();
    if (frame % (60 * 60) == 0) out << bot.ProgressLine(static_cast<int>(frame / 3600)) << std::endl;
    if (!finished && bot.Finished()) {
      finished = true;
      out << bot.FinishedLine(frame) << std::endl;
      if (untilFinished) break;
    }
  }
  return ExitCode::kOk;
}

int RunHeadless(const Options& options, const tw::AssetSource& assets) {
  ParsedScript script;
  if (!options.script.empty()) {
    std::string text;
    if (const std::string error = ReadScript(options.script, text); !error.empty()) {
      std::cerr << "tidewater: cannot read the script '" << options.script << "': " << error << "\n";
      return ExitCode::kBadInput;
    }
    script = ParseScript(text);
    if (!script.error.empty()) {
      std::cerr << "tidewater: " << options.script << " " << script.error << "\n";
      return ExitCode::kBadInput;
    }
  }

  StorageSession storage;
  if (const std::string error = storage.Open(options.dataDir); !error.empty()) {
    std::cerr << "tidewater: " << error << "\n";
    return ExitCode::kCannotStart;
  }
  if (options.quality) SettingManager::StoreQuality(*options.quality);

  tw::Engine engine(options.seed.value_or(0x5EED));
  const long long startSeconds = options.utcSeconds.value_or(tw::SystemUtcClock().NowMilliseconds() / 1000);
  auto clock = std::make_unique<tw::SimulatedUtcClock>(startSeconds * 1000);
  tw::SimulatedUtcClock& clockRef = *clock;
  engine.SetUtcClock(std::move(clock));

  tw::HeadlessHost host(engine);
  // Headless the stand-in answers at fixed frames, so a seed gives the same run every time.
  engine.Service<tw::AdService>().SetNetwork(std::make_unique<tw::StandInAdNetwork>(
      tw::ParseStandInAdMode(options.ads).value_or(tw::StandInAdMode::Ok), /*deterministic=*/true));
  // No speakers headless: what would have played is recorded instead.
  engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
  host.SetGlContextFactory(std::make_unique<tw::SdlOffscreenGlFactory>(options.gles));
  GameWorld world(engine, assets);
  if (!world.Error().empty()) {
    std::cerr << "tidewater: " << world.Error() << "\n";
    return ExitCode::kCannotStart;
  }
  engine.Scenes().LoadScene(GameWorld::kBootScene);

  if (!options.script.empty()) {
    DriverHooks hooks;
    hooks.screenshot = [&host](const std::string& path) { return host.SaveScreenshot(path); };
    hooks.stateMembers = &WriteGameState;
    hooks.holdJoystick = &HoldJoystick;
    AvatarWalker walker;
    int heldFrames = 0;
    bool walking = false;
    hooks.walkTowards = [&walker, &heldFrames, &walking](const std::string& name) -> std::variant<bool, std::string> {
      // "SceneEventTourist" is the tourist whose scene event runs, whichever figure it is.
      const Tourist* helped = name == "SceneEventTourist" ? SceneEventTourist() : nullptr;
      const tw::GameObject* target = helped ? &helped->GetGameObject() : AvatarWalker::FindNamed(name);
      // A target that goes when touched (the gold fish) has been reached once it has gone.
      if (!target && walking) {
        walking = false;
        heldFrames = 0;
        walker.Stop();
        return true;
      }
      if (!target) return "there is no object named '" + name + "'";
      // A conversation that opens on the way (a tourist met) ends the walk there, as the hall does;
      // one already showing when the walk begins is read through first, each line tapped once typed.
      if (GuideManager* guide = GuideManager::Instance(); guide && guide->IsShowing()) {
        heldFrames = 0;
        walker.Stop();
        if (walking) {
          walking = false;
          return true;
        }
        if (guide->IsCanNext()) guide->Next();
        return false;
      }
      const Player* player = Player::Instance();
      const bool held = player && player->IsGame();
      // Walking into a place that holds the avatar (the cannery's hall) ends the walk there.
      if (held && walking) {
        walking = false;
        heldFrames = 0;
        walker.Stop();
        return true;
      }
      // A conversation or a dialog holds the avatar; say so rather than wait out the timeout.
      heldFrames = held ? heldFrames + 1 : 0;
      if (heldFrames > 2 * 60) {
        heldFrames = 0;
        walker.Stop();
        std::string holders;
        for (const std::string& holder : player->LockHolders()) holders += (holders.empty() ? "" : ", ") + holder;
        return "the avatar is held still (by " + holders + ")";
      }
      const bool arrived = walker.StepTowards(target->GetTransform().Position());
      if (!held) walking = !arrived;
      return arrived;
    };
    hooks.talk = [] {
      GuideManager* guide = GuideManager::Instance();
      if (!guide || !guide->IsShowing()) return true;
      if (guide->IsCanNext()) guide->Next();
      return false;
    };
    AutoplayBot bot;
    hooks.autoplayStep = [&bot] { bot.Step(); };
    HeadlessDriver driver(engine, host, clockRef, std::move(hooks), std::cout);
    const int code = driver.Run(script);
    if (!driver.Error().empty()) std::cerr << "tidewater: " << options.script << " " << driver.Error() << "\n";
    return code;
  }
  if (options.autoplaySeconds)
    return RunAutoplay(host, *options.autoplaySeconds, std::cout, options.autoplayUntilFinished);
  return RunHeadlessDemo(host);
}

}  // namespace tidewater::app
