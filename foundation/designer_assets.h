#pragma once
// The designers' tables, loaded by name from assets/tables/<name>.json ("BagData", ...). The
// text is read once and kept; a missing table logs one line and reads as empty text, so the
// records built from it keep their initial values.

#include <string>
#include <string_view>

namespace tidewater {

class DesignerAssets {
 public:
  /// The JSON text of the table `name`, or "" when there is none.
  static const std::string& Text(std::string_view name);
  /// Where tables are read from (tests point it at their own folder); clears what was read.
  static void SetFolder(std::string folder);
};

}  // namespace tidewater
