// Tidewater's entry point: reads the command line, picks the backend and runs the game.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/save_inspector.h"
#include "app/window_run.h"
#include "platform/assets/asset_source.h"
#include "platform/storage/storage_hooks.h"
#include "world/game_manager.h"

namespace {

// The crash harness's hook: with TIDEWATER_KILL_AT_COMMIT=N the process ends abruptly, as a kill
// would end it, just before its Nth commit, so a test can restart from every place a kill lands.
void InstallKillHook() {
  const char* at = std::getenv("TIDEWATER_KILL_AT_COMMIT");
  if (!at || !*at) return;
  char* end = nullptr;
  const long long n = std::strtoll(at, &end, 10);
  if (*end != '\0' || n < 1) {
    std::fprintf(stderr, "tidewater: TIDEWATER_KILL_AT_COMMIT must be a whole number from 1, not '%s'\n", at);
    std::exit(tidewater::app::ExitCode::kBadInput);
  }
  tw::StorageHooks::SetBeforeCommit([n](std::int64_t made) {
    if (made + 1 == n) std::_Exit(137);
    return false;
  });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tidewater::app;
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tidewater: %s\n", parsed.error.c_str());
    return ExitCode::kBadInput;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return ExitCode::kOk;
  }
  if (options.version) {
    std::puts(VersionLine().c_str());
    return ExitCode::kOk;
  }
  if (!options.command.empty() && options.command.front() == "prefs") {
    return RunPrefsCommand(options, std::cout, std::cerr);
  }
  if (!options.command.empty()) {
    std::fprintf(stderr, "tidewater: unknown command '%s' (see --help)\n", options.command.front().c_str());
    return ExitCode::kBadInput;
  }
  // Every run of the game needs its data; the tools above do not.
  const AssetLocation location = LocateAssets(ProcessAssetSearch(options));
  if (!location.error.empty()) {
    std::fprintf(stderr, "tidewater: %s\n", location.error.c_str());
    return ExitCode::kCannotStart;
  }
  tw::AssetSource assets(location.root);
  assets.SetBakedRoot(location.baked);
  InstallKillHook();
  if (options.devKeys) tidewater::GameManager::devKeys = *options.devKeys;
  return options.headless ? RunHeadless(options, assets) : RunWindow(options, assets);
}
