#include "app/command_line.h"

#include <charconv>

namespace tidewater::app {

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        result.error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return result;
      o.dataDir = *v;
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return result;
      uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
      if (ec != std::errc{} || end != v->data() + v->size()) {
        result.error = "--seed needs a whole number, not '" + *v + "'";
        return result;
      }
      o.seed = seed;
    } else if (!a.empty() && a[0] == '-') {
      result.error = "unknown option '" + a + "' (see --help)";
      return result;
    } else {
      o.command.push_back(a);
    }
  }
  return result;
}

std::string HelpText() {
  return "usage: tidewater [--headless] [--data-dir DIR] [--seed N]\n"
         "       tidewater prefs dump [--data-dir DIR]   every stored entry: store, key, kind, value\n"
         "       tidewater prefs get KEY [--data-dir DIR]\n"
         "\n"
         "  --headless       run without a window, in fixed 1/60 s frames\n"
         "  --data-dir DIR   keep the saves in DIR instead of the player's data folder\n"
         "  --seed N         seed the game's random source, for repeatable runs\n"
         "  --help           show this text\n";
}

}  // namespace tidewater::app
