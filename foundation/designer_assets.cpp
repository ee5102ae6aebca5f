#include "foundation/designer_assets.h"

#include <map>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"

namespace tidewater {
namespace {

struct AssetCache {
  tw::AssetSource source;
  std::map<std::string, std::string, std::less<>> texts;
};

AssetCache& Cache() {
  static AssetCache cache;
  return cache;
}

}  // namespace

const std::string& DesignerAssets::Text(std::string_view name) {
  AssetCache& cache = Cache();
  if (auto it = cache.texts.find(name); it != cache.texts.end()) return it->second;
  const std::string path = "tables/" + std::string(name) + ".json";
  std::string text;
  if (!cache.source.ReadText(path, text)) {
    tw::Log::Error("Designer table '", name, "' is missing (", path, " under '", cache.source.Root(), "')");
  }
  return cache.texts.emplace(std::string(name), std::move(text)).first->second;
}

void DesignerAssets::SetSource(const tw::AssetSource& source) {
  Cache().source = source;
  Cache().texts.clear();
}

}  // namespace tidewater
