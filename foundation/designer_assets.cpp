#include "foundation/designer_assets.h"

#include <map>

#include "platform/assets/asset_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace tidewater {
namespace {

// Where the tables live is the program's: it is set once, like the log's sink.
tw::AssetSource& Source() {
  static tw::AssetSource source;
  return source;
}

// What was read is the engine's, so a fresh engine reads the tables afresh.
struct TableCache {
  std::map<std::string, std::string, std::less<>> texts;
};

TableCache& Cache() { return tw::Engine::Current().Service<TableCache>(); }

}  // namespace

const std::string& DesignerAssets::Text(std::string_view name) {
  TableCache& cache = Cache();
  if (auto it = cache.texts.find(name); it != cache.texts.end()) return it->second;
  const std::string path = "tables/" + std::string(name) + ".json";
  std::string text;
  if (!Source().ReadText(path, text)) {
    tw::Log::Error("Designer table '", name, "' is missing (", path, " under '", Source().Root(), "')");
  }
  return cache.texts.emplace(std::string(name), std::move(text)).first->second;
}

void DesignerAssets::SetSource(const tw::AssetSource& source) {
  Source() = source;
  if (tw::Engine* engine = tw::Engine::TryCurrent()) {
    if (TableCache* cache = engine->FindService<TableCache>()) cache->texts.clear();
  }
}

}  // namespace tidewater
