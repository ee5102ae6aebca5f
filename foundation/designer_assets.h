#pragma once
// The designers' tables, loaded by name from tables/<name>.json of the game's data ("BagData",
// ...). The text is read once per engine and kept with it; a missing table logs one line and reads
// as empty text, so the records built from it keep their initial values.

#include <string>
#include <string_view>

namespace tw {
class AssetSource;
}

namespace tidewater {

class DesignerAssets {
 public:
  /// The JSON text of the table `name`, or "" when there is none. Needs a running engine.
  static const std::string& Text(std::string_view name);
  /// Where tables are read from, for the whole program: the game's world sets it when it is made,
  /// tests point it at their own data. Forgets what the current engine has read. Before the first
  /// call every table reads as "".
  static void SetSource(const tw::AssetSource& source);
};

}  // namespace tidewater
