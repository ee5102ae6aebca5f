/*
 * Turns JSON text into a map of named colours and answers lookups from it. Load reads the text
 * through an AssetSource and hands it to Parse, which merges the valid entries into the map. Get
 * falls back on a missing name and remembers having logged it.
 */
#include "platform/render/palette.h"

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tw {

int Palette::Parse(std::string_view text, std::string_view source) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.Ok()) {
    Log::Warning("palette: ", source, ": ", parsed.error);
    return 0;
  }
  if (!parsed.value.IsObject()) {
    Log::Warning("palette: ", source, " is not an object of names to colours");
    return 0;
  }
  int taken = 0;
  for (const auto& [name, value] : parsed.value.Members()) {
    // The palette has always taken its colours with or without the '#'.
    const std::string text = value.AsString();
    const std::optional<Color> color = Color::FromHex(text.starts_with('#') ? text : '#' + text);
    if (!value.IsString() || !color) {
      Log::Warning("palette: ", source, ": '", name, "' is not a colour: '", value.AsString(), "'");
      continue;
    }
    // Nothing clears the map between calls, so a later palette overrides equal names and keeps the
    // rest.
    colors_.insert_or_assign(name, *color);
    ++taken;
  }
  return taken;
}

bool Palette::Load(const AssetSource& assets, std::string_view path) {
  std::string text;
  if (!assets.ReadText(path, text)) {
    Log::Warning("palette: cannot read ", path, " under ", assets.Root());
    return false;
  }
  // The count is dropped: a readable file gives true even if no colour was taken.
  Parse(text, path);
  return true;
}

Color Palette::Get(std::string_view name, Color fallback) const {
  if (auto it = colors_.find(name); it != colors_.end()) return it->second;
  // Keeps a lookup repeated every frame from flooding the log.
  if (reported_.find(name) == reported_.end()) {
    reported_.emplace(std::string(name), true);
    Log::Warning("palette: no colour named '", name, "'");
  }
  return fallback;
}

}  // namespace tw
