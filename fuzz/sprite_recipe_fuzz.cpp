// A sprite document as the atlas reads it from text: its groups and sprites painted and packed.
// Every sprite it names is in the atlas afterwards, with pixels inside the atlas.

#include "fuzz/fuzz_support.h"
#include "platform/data/json.h"
#include "platform/sprite/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string_view text = tw::fuzz::Text(data, size);
  tw::SpriteAtlas atlas;
  if (!atlas.AddDocument(text, "fuzz")) return 0;
  atlas.Build();
  const tw::JsonParseResult parsed = tw::ParseJson(text);
  for (const tw::JsonValue& sprite : parsed.value["sprites"].Items()) {
    const std::string name = sprite["name"].AsString();
    if (name.empty()) continue;
    if (!atlas.Contains(name)) tw::fuzz::Fail("a named sprite is missing from the atlas");
    (void)atlas.Extract(name);
  }
  return 0;
}
