/*
 * Turns the argument list into an Options value, checking each flag's value as it is met, and
 * holds the texts for --help and --version. ParseCommandLine walks the arguments once, left to
 * right, and returns at the first bad one with a one-line error. Rules that involve more than one
 * flag wait until the walk is over, so flags may come in any order. Nothing is run or opened here:
 * the caller looks at the error first and then acts on the options.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/driver/script.h"
#include "platform/ads/stand_in_ad_network.h"

namespace tidewater::app {

// Works in three steps: a character filter, strtod, then a range check. The filter admits only
// digits and dots and at most 16 characters, which leaves malformed mixes such as "1.2.3" or "."
// for the end-pointer check to refuse.
std::optional<float> ParseRenderScale(const std::string& text) {
  // Plain decimals only: strtod alone would also take spaces, signs, exponents and hex.
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use. For "1.2.3" it reads 1.2 and leaves end at
  // the second dot, and for "." it converts nothing and leaves end at the start, so comparing end
  // with the end of the text rejects both.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  // Both ends are allowed: "0.25" and "1" pass, "0.2499" and "1.01" do not. The test is made on
  // the double, before narrowing, so a value slightly above 1 cannot round down to 1 as a float
  // and slip through.
  if (value < kMinRenderScale || value > 1.0) return std::nullopt;
  return static_cast<float>(value);
}

// When error is set, options holds whatever was read before the bad argument, so callers must test
// error before using any option. A flag given twice keeps its last value: "--seed 1 --seed 2"
// gives 2. Words that are not flags collect in command in their order, wherever they stand between
// the flags.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current flag. It returns null with the error already filled
    // in when there is none, so each caller only has to return result. The pointer refers into
    // args and is not a copy.
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        result.error = std::string(flag) + " needs a value";
        return nullptr;
      }
      // Advancing i here makes the loop's own ++i step past the value, so it is not read again as
      // a flag or command word. The value is taken whatever it looks like, which is how "--script
      // -" gets its dash.
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Help and version only set a switch and parsing goes on, so "--help --bogus" still ends in
      // an error. Acting on them is left to the caller.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dev-keys") {
      o.devKeys = true;
    } else if (a == "--no-dev-keys") {
      // Stores false rather than clearing the optional, because an unset devKeys means the build's
      // default, which may be on.
      o.devKeys = false;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return result;
      // An empty one would quietly mean the player's own saves.
      if (v->empty()) {
        result.error = "--data-dir needs a folder";
        return result;
      }
      o.dataDir = *v;
    } else if (a == "--assets") {
      const std::string* v = value("--assets");
      if (!v) return result;
      // An empty assetsDir means the flag was not given, so accepting "" here would make
      // LocateAssets search the usual places instead of reporting the folder the player tried to
      // name.
      if (v->empty()) {
        result.error = "--assets needs a folder";
        return result;
      }
      o.assetsDir = *v;
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return result;
      uint64_t seed = 0;
      // from_chars on an unsigned type takes no spaces, plus or minus sign, and reports overflow
      // instead of wrapping: 18446744073709551615 is accepted and 18446744073709551616 gives an
      // error code. An empty value also sets ec.
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
      // The end test catches trailing text. For "12x" from_chars succeeds with 12 and stops at the
      // x, so ec alone would let it pass.
      if (ec != std::errc{} || end != v->data() + v->size()) {
        result.error = "--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not '" + *v + "'";
        return result;
      }
      // Stored only once the value has passed, and as an optional, so that seed 0 stays distinct
      // from no seed at all.
      o.seed = seed;
    } else if (a == "--script") {
      const std::string* v = value("--script");
      if (!v) return result;
      o.script = *v;
    } else if (a == "--utc") {
      const std::string* v = value("--utc");
      if (!v) return result;
      // The result goes straight into the option and its emptiness is the failure signal, so time
      // 0, the start of 1970, counts as a given value.
      o.utcSeconds = ParseUtcSeconds(*v);
      if (!o.utcSeconds) {
        result.error = "--utc needs whole seconds from 0 to " + std::to_string(kMaxUtcSeconds) +
                       " (1970 to the end of 9999), not '" + *v + "'";
        return result;
      }
    } else if (a == "--render-scale") {
      const std::string* v = value("--render-scale");
      if (!v) return result;
      const std::optional<float> scale = ParseRenderScale(*v);
      if (!scale) {
        // The lower limit is printed from its own text constant because std::to_string(0.25) would
        // give "0.250000". The text and the number are separate constants in the header and have
        // to be changed together.
        result.error =
            "--render-scale needs a number from " + std::string(kMinRenderScaleText) + " to 1, not '" + *v + "'";
        return result;
      }
      o.renderScale = *scale;
    } else if (a == "--ads") {
      const std::string* v = value("--ads");
      if (!v) return result;
      // The parsed mode serves only as a check and is dropped. Options keeps the word itself, so
      // whoever sets up the ad network has to turn it into a mode again, and can rely on a word
      // from the command line having parsed here.
      if (!tw::ParseStandInAdMode(*v)) {
        result.error = "--ads needs ok, fail, slow or none, not '" + *v + "'";
        return result;
      }
      o.ads = *v;
    } else if (a == "--quality") {
      const std::string* v = value("--quality");
      if (!v) return result;
      // The match is exact and case matters, so "High" is refused. Without this flag quality stays
      // unset, which leaves the stored choice in force.
      if (*v == "low") {
        o.quality = tw::RenderQuality::Low;
      } else if (*v == "high") {
        o.quality = tw::RenderQuality::High;
      } else {
        result.error = "--quality needs low or high, not '" + *v + "'";
        return result;
      }
    } else if (a == "--autoplay") {
      const std::string* v = value("--autoplay");
      if (!v) return result;
      // Gives either the seconds or an error message in one variant. The second argument is the
      // flag's name as the message should show it. The error case returns first, so the
      // std::get<double> below cannot throw.
      auto seconds = ParseSeconds(*v, "--autoplay SECONDS");
      if (auto* error = std::get_if<std::string>(&seconds)) {
        result.error = std::move(*error);
        return result;
      }
      o.autoplaySeconds = std::get<double>(seconds);
    } else if (a == "--autoplay-until-finished") {
      // Whether --autoplay was also given cannot be known yet, as it may still follow, so that is
      // checked after the loop.
      o.autoplayUntilFinished = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      // Only arguments that start with '-' and have more after it get here. A lone "-" and an
      // empty argument fall through to the command words. A command word that itself begins with
      // '-', such as a prefs key, is refused as an unknown option.
      result.error = "unknown option '" + a + "' (see --help)";
      return result;
    } else {
      // Flags may sit among the words: "prefs get gold --data-dir d" leaves {"prefs", "get",
      // "gold"} here and d in dataDir. Whether the words form a real command is not checked in
      // this function.
      o.command.push_back(a);
    }
  }
  // Tests whether a time was given, not its size, so "--autoplay 0 --autoplay-until-finished"
  // passes this check.
  if (o.autoplayUntilFinished && !o.autoplaySeconds) {
    result.error = "--autoplay-until-finished needs --autoplay SECONDS";
    return result;
  }
  // A script or a bot only makes sense without a window.
  if (!o.script.empty() || o.autoplaySeconds) o.headless = true;
  return result;
}

// One long literal made of adjacent pieces, so every printed line must carry its own \n, and a
// line split over two pieces has it only in the second. The limits, defaults and exit codes are
// typed in by hand. A change to kMinRenderScale, the ExitCode values, the defaults in Options or
// the script commands needs the same change here, since nothing ties the two together.
std::string HelpText() {
  return "usage: tidewater [--headless] [--gles] [--dev-keys] [--data-dir DIR] [--assets DIR] [--seed N]\n"
         "                 [--utc SECONDS] [--script FILE|-] [--autoplay SECONDS [--autoplay-until-finished]]\n"
         "                 [--render-scale F]\n"
         "                 [--ads ok|fail|slow|none]\n"
         "                 [--quality low|high]\n"
         "       tidewater prefs dump [--data-dir DIR]   every stored entry: store, key, kind, value\n"
         "       tidewater prefs get KEY [--data-dir DIR]\n"
         "       tidewater --version\n"
         "\n"
         "  --headless       run without a window, in fixed 1/60 s frames\n"
         "  --gles           draw with GLES 3.0 (the phone's dialect) instead of desktop GL 3.3\n"
         "  --dev-keys       developer keys: 0 empties the bag and resets the daily tasks and the\n"
         "                   sign-in, 1 adds 10000 gold, 2 switches the time scale between 1\n"
         "                   and 3, 7 sends the big tourist boat, 8 puts ten cans of each kind\n"
         "                   into the bag, 9 makes an event offer now (investor, speed boost, big\n"
         "                   wave in turn), 6 puts a gold fish beside the avatar\n"
         "                   (on by default in debug builds;\n"
         "                   --no-dev-keys turns them off)\n"
         "  --data-dir DIR   keep the saves in DIR instead of the player's data folder\n"
         "  --assets DIR     read the game's data from DIR. Without it: $TIDEWATER_ASSETS, then\n"
         "                   ../share/tidewater beside the program, then (a program still in its\n"
         "                   build tree) the source tree's assets/. A named folder without the\n"
         "                   data is an error\n"
         "  --seed N         seed the game's random source, for repeatable runs (0 to 2^64-1)\n"
         "  --utc SECONDS    start the headless UTC clock at SECONDS since 1970, from 0 to\n"
         "                   253402300799, the end of 9999 (default: now)\n"
         "  --script FILE    run a driver script ('-' reads standard input); implies --headless.\n"
         "                   One command a line, '#' starts a comment:\n"
         "                     wait SECONDS            advance game time in 1/60 s frames\n"
         "                     key NAME                press a key for one frame\n"
         "                     pointer down|move|up X Y  pointer in pixels of a 1080x1920 screen\n"
         "                     joystick X Y SECONDS    hold the joystick in a direction\n"
         "                     walk-to NAME            walk the avatar to a named object (Pond_1,\n"
         "                                             Shop_1, Ground_4, Warehouse_1, Booth, Wharf, GoldFish;\n"
         "                                             Cannery, CanneryOutlet, CanneryHall: the cannery's pads;\n"
         "                                             GopherField, FruitTree_N: the mini-games;\n"
         "                                             House: its door; FurnitureBox_0..14, Chick_1..3,\n"
         "                                             Cow_1..2, Npc_1..3 (townsfolk), TravelPoint_1..4;\n"
         "                                             SceneEventTourist, LostProperty, Entrance: a scene\n"
         "                                             event's tourist, its lost item, the entrance);\n"
         "                                             a conversation showing is read through first,\n"
         "                                             one opening on the way ends the walk there\n"
         "                     tap PATH                click the interface element at PATH\n"
         "                     state                   print one JSON line of game state (\"saved\": what is stored;\n"
         "                                             \"cannery\": its shelf, belt, cans and levels;\n"
         "                                             \"booth\", \"tourists\", \"boats\": the booth's stock and "
         "gold,\n"
         "                                             tourists ashore and queued, boats per berth;\n"
         "                                             \"warehouses\": slots' fish, stock, capacity, drone level;\n"
         "                                             \"drones\": state and fish carried;\n"
         "                                             \"conversation\": id, line, typed, queued or null;\n"
         "                                             \"sceneEvent\": kind, tourist, item, entrance or null;\n"
         "                                             \"carried\": lost items held; \"locks\": who holds\n"
         "                                             the avatar still; \"hudHidden\": who hides the HUD;\n"
         "                                             \"events\": offer, boost seconds, unlock count, gold fish;\n"
         "                                             \"ads\": video loaded, what shows, seconds to the next\n"
         "                                             interstitial, the harvest-by-video button,\n"
         "                                             its panel and seconds until it comes back,\n"
         "                                             the HUD shown, the close-up camera on;\n"
         "                                             \"tasks\", \"signIn\": the daily tasks and sign-in;\n"
         "                                             \"gopher\", \"fruitTrees\": the mini-games;\n"
         "                                             \"house\": level, pieces, reveals, indoor, boxes, found;\n"
         "                                             \"map\": ground stood on, open, camera, travel;\n"
         "                                             \"animals\": count out, eggs waiting, npcs out)\n"
         "                     utc +N | -N | N         move or set the UTC clock (seconds)\n"
         "                     screenshot FILE         render the frame to a PNG\n"
         "                     autoplay SECONDS        let the bot play for SECONDS of game time\n"
         "                     talk                    read the conversations showing through, tapping\n"
         "                                             each line once it is typed\n"
         "                     ad finish | ad close    the video on show plays to its end / its\n"
         "                                             close button is pressed (early: no reward)\n"
         "                     ad break | ad mend      from now on every video fails to show /\n"
         "                                             videos show again\n"
         "                     quit\n"
         "                   SECONDS is a decimal from 0 to 86400 (a day of game time); X and Y\n"
         "                   of a pointer go from -1080 to 2160 and -1920 to 3840, of the joystick\n"
         "                   from -1 to 1; the clock stays from 1970 to the end of 9999. The whole\n"
         "                   script is read before anything runs; the first command that fails\n"
         "                   (a screenshot not written, a walk-to or tap with no target) stops it\n"
         "  --autoplay SECONDS  let a simple bot play for SECONDS of game time (0 to 86400);\n"
         "                   it nets, sells, buys grounds, collects warehouses and buys drones\n"
         "                   and their upgrades, cans spare fish, collects the cans and sells\n"
         "                   them, buys the cannery's speed and capacity, keeps the booth\n"
         "                   stocked and collects its gold, reads conversations and helps\n"
         "                   tourists who lost an item or their way, answers event offers (takes\n"
         "                   every other one by video) and catches gold fish, claims the sign-in,\n"
         "                   takes task rewards, plays the gopher game and shakes full fruit\n"
         "                   trees, opens furniture boxes and collects eggs, now and then ripens\n"
         "                   a pond through the video panel; implies --headless.\n"
         "                   Once every ground is bought, every furniture piece found, every\n"
         "                   warehouse slot has a drone and the cannery and booth have worked, it\n"
         "                   prints one line \"finished: game minute N (H.H game hours), ...\"\n"
         "  --autoplay-until-finished  end the --autoplay run at that finished line (SECONDS\n"
         "                   is then the most it plays)\n"
         "  --ads MODE       how the stand-in ad network behaves: ok (videos load in 3 s), fail\n"
         "                   (every load fails), slow (loads take 20 s) or none (nothing ever\n"
         "                   answers); default ok. A video lasts 5 s, then its close button shows\n"
         "  --render-scale F draw the window's 3D scene at F times its size in each direction and\n"
         "                   stretch it to fill the window, F from 0.25 to 1 (default 1); the\n"
         "                   interface stays sharp. Less is faster on slow graphics\n"
         "  --quality low|high  the look: high draws the sun's shadows and the drifting clouds'\n"
         "                   and smooths edges (4x multisampling); low leaves both out, for slow\n"
         "                   graphics (contact shadows and the hazy horizon stay). Kept as the\n"
         "                   settings dialog's Graphics choice (default: the kept one, at first high)\n"
         "  --version        print the version\n"
         "  --help           show this text\n"
         "\n"
         "The exit code is 0 when all went well, 1 when the game cannot start (no game data, a\n"
         "data folder or save that cannot be used), 2 for a bad flag or script line (nothing\n"
         "ran), 3 when a script command failed while running. prefs: 0 printed, 1 no such key,\n"
         "2 bad usage, 3 a store cannot be read. Each error is one line on standard error.\n"
         "\n"
         "In the window: WASD or the arrow keys walk, Esc closes the dialog on top, F11 or\n"
         "Alt+Enter switches fullscreen.\n";
}

// TIDEWATER_VERSION is a macro that the build has to define. The left side is made a std::string
// first because + cannot join two string literals.
std::string VersionLine() { return std::string("tidewater ") + TIDEWATER_VERSION; }

}  // namespace tidewater::app
