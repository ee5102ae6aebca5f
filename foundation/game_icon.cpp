/*
 * Reads an icon recipe as JSON, replaces its size with the requested one and has the sprite
 * painter draw it. A recipe that cannot be used is swapped for a built-in one before the size is
 * set, so both cases share the same painting step.
 */
#include "foundation/game_icon.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "platform/log/log.h"
#include "platform/sprite/sprite_painter.h"

namespace tidewater {
namespace {

// The square spans 4 to 96 of a 100-unit view, so at 256 pixels the margin is about 10 pixels.
constexpr const char* kPlainIcon = R"({"name": "GameIcon", "view": [100, 100], "layers": [
  {"shape": "rect", "min": [4, 4], "size": [92, 92], "corner": 22, "fill": "#2a9ad0"}]})";

// The recipe with its "size" replaced: the view box keeps the drawing the same at every size.
tw::JsonValue AtSize(const tw::JsonValue& recipe, int size) {
  std::vector<tw::JsonValue::Member> members;
  for (const tw::JsonValue::Member& m : recipe.Members()) {
    // Dropping the recipe's own size leaves just one "size" member once the new one is appended.
    if (m.first != "size") members.push_back(m);
  }
  const tw::JsonValue side = tw::JsonValue::MakeNumber(size);
  members.emplace_back("size", tw::JsonValue::MakeArray({side, side}));
  return tw::JsonValue::MakeObject(std::move(members));
}

}  // namespace

tw::Image PaintGameIcon(const tw::AssetSource& assets, int size, std::string_view path) {
  // Out-of-range sizes are pulled in, not refused: 0 paints 1 x 1 and 5000 paints 2048 x 2048.
  size = std::clamp(size, 1, 2048);
  std::string text;
  tw::JsonParseResult recipe;
  if (!assets.ReadText(path, text)) {
    tw::Log::Warning("Icon recipe ", path, " cannot be read under ", assets.Root(), "; painting a plain icon");
    recipe = tw::ParseJson(kPlainIcon);
  } else if (recipe = tw::ParseJson(text); !recipe.Ok() || !recipe.value.IsObject()) {
    // Valid JSON such as an array parses without an error text, hence the separate wording.
    tw::Log::Warning("Icon recipe ", path, " is broken (", recipe.Ok() ? "not an object" : recipe.error,
                     "); painting a plain icon");
    recipe = tw::ParseJson(kPlainIcon);
  }
  return tw::PaintSprite(AtSize(recipe.value, size), {}).image;
}

}  // namespace tidewater
