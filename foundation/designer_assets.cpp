#include "foundation/designer_assets.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/log/log.h"

namespace tidewater {
namespace {

struct AssetCache {
  std::string folder = std::string(TIDEWATER_ASSET_DIR) + "/tables";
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
  const std::string path = cache.folder + "/" + std::string(name) + ".json";
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  } else {
    tw::Log::Error("Designer table '", name, "' is missing (", path, ")");
  }
  return cache.texts.emplace(std::string(name), std::move(text)).first->second;
}

void DesignerAssets::SetFolder(std::string folder) {
  Cache().folder = std::move(folder);
  Cache().texts.clear();
}

}  // namespace tidewater
