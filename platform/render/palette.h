#pragma once
// Named colours from designer data: a flat JSON object of names to hex colour strings
// ("#RRGGBB", "#RRGGBBAA" or "#RGB", the '#' optional; assets/palette.json).

#include <map>
#include <string>
#include <string_view>

#include "platform/math/vector.h"

namespace tw {

class AssetSource;

class Palette {
 public:
  /// Reads the palette at `path` in `assets`; false (with a log line) when the file cannot be
  /// read. Entries that are not valid colours are skipped with a log line each.
  [[nodiscard]] bool Load(const AssetSource& assets, std::string_view path);
  /// Parses palette text (`source` names it in log lines); answers how many colours were taken.
  /// Text that is not a JSON object takes none, with one log line.
  int Parse(std::string_view text, std::string_view source = "palette text");

  /// The named colour, or `fallback` (logged once per name) when the palette lacks it.
  Color Get(std::string_view name, Color fallback = Color::FromBytes(255, 0, 255)) const;
  bool Has(std::string_view name) const { return colors_.find(name) != colors_.end(); }
  std::size_t Size() const { return colors_.size(); }

 private:
  std::map<std::string, Color, std::less<>> colors_;
  mutable std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace tw
