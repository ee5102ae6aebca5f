#include "platform/render/palette.h"

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"

namespace tw {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The next "..." string from `pos`, without escapes (names and colours never need them).
bool NextString(std::string_view text, std::size_t& pos, std::string_view& out) {
  const std::size_t open = text.find('"', pos);
  if (open == std::string_view::npos) return false;
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  out = text.substr(open + 1, close - open - 1);
  pos = close + 1;
  return true;
}

}  // namespace

bool Palette::ParseHex(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    const int hi = HexDigit(text[i * 2]), lo = HexDigit(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = hi * 16 + lo;
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

int Palette::Parse(std::string_view text) {
  int taken = 0;
  std::size_t pos = 0;
  std::string_view name, value;
  while (NextString(text, pos, name)) {
    const std::size_t colon = text.find_first_not_of(" \t\r\n", pos);
    if (colon == std::string_view::npos || text[colon] != ':') continue;
    pos = colon + 1;
    if (!NextString(text, pos, value)) break;
    Color c;
    if (!ParseHex(value, c)) {
      Log::Warning("palette: '", name, "' is not a colour: '", value, "'");
      continue;
    }
    colors_.insert_or_assign(std::string(name), c);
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
  Parse(text);
  return true;
}

Color Palette::Get(std::string_view name, Color fallback) const {
  if (auto it = colors_.find(name); it != colors_.end()) return it->second;
  if (reported_.find(name) == reported_.end()) {
    reported_.emplace(std::string(name), true);
    Log::Warning("palette: no colour named '", name, "'");
  }
  return fallback;
}

}  // namespace tw
