#pragma once
// The game's command line: what to run, where the saves live and where the game's data is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/scene_draw_list.h"

namespace tidewater::app {

/// What the program's exit code says, as --help lists it.
struct ExitCode {
  static constexpr int kOk = 0;
  static constexpr int kCannotStart = 1;    // no game data, or a data folder or store that cannot be used
  static constexpr int kBadInput = 2;       // a bad flag, command or script line: nothing ran
  static constexpr int kCommandFailed = 3;  // a script command failed while running; prefs: a store cannot be read
};

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<bool> devKeys;  // --dev-keys / --no-dev-keys; unset: the build's default
  bool gles = false;            // ask for GLES 3.0, the phone's dialect, instead of desktop GL 3.3
  std::string dataDir;          // empty: the player's data folder
  std::string assetsDir;        // empty: look for the game's data (see asset_location.h)
  std::optional<uint64_t> seed;
  std::optional<long long> utcSeconds;  // start the simulated UTC clock here (headless)
  std::string script;                   // a driver script file, or "-" for standard input
  std::optional<double> autoplaySeconds;
  // --autoplay-until-finished: the bot's run ends when the whole game is done.
  bool autoplayUntilFinished = false;
  std::string ads = "ok";  // --ads: the stand-in ad network loads (ok), fails, loads slowly or never
  float renderScale = 1;   // the window's 3D scene at this fraction of its size (kMinRenderScale to 1)
  std::optional<tw::RenderQuality> quality;  // --quality: stored as the player's choice; unset: the stored one
  std::vector<std::string> command;          // a tool command such as {"prefs", "dump"}
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming the bad argument; empty when the line parsed
};

/// The smallest --render-scale: below it the island is a blur.
inline constexpr double kMinRenderScale = 0.25;
inline constexpr const char* kMinRenderScaleText = "0.25";
/// A --render-scale value: a decimal from kMinRenderScale to 1; nullopt for anything else.
std::optional<float> ParseRenderScale(const std::string& text);

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
/// "tidewater <version>", the line --version prints.
std::string VersionLine();

}  // namespace tidewater::app
