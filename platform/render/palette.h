#pragma once
// Named colours from designer data: a flat JSON object of names to "#RRGGBB" or "#RRGGBBAA"
// strings (assets/palette.json). Small enough to read by hand, which keeps render free of the
// JSON library that storage wraps.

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
  /// Parses palette text; answers how many colours were taken.
  int Parse(std::string_view text);

  /// The named colour, or `fallback` (logged once per name) when the palette lacks it.
  Color Get(std::string_view name, Color fallback = Color::FromBytes(255, 0, 255)) const;
  bool Has(std::string_view name) const { return colors_.find(name) != colors_.end(); }
  std::size_t Size() const { return colors_.size(); }

  /// "#RRGGBB" or "#RRGGBBAA" (the '#' optional) as a colour; false for anything else.
  static bool ParseHex(std::string_view text, Color& out);

 private:
  std::map<std::string, Color, std::less<>> colors_;
  mutable std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace tw
