// ModelKit::Parse on any text, then every kind it read built into a scene and every mesh part
// generated, as the island builder and the renderer would.

#include "fuzz/fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/data/json.h"
#include "platform/render/render_system.h"
#include "world/model_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string_view text = tw::fuzz::Text(data, size);
  tw::Palette palette;
  palette.Parse(R"({"fence": "#a0522d", "woodDark": "#5c3a1e", "roof": "#c0392b"})");
  const tidewater::ModelKit kit = tidewater::ModelKit::Parse(text, "fuzz", palette);

  const tw::JsonParseResult parsed = tw::ParseJson(text);
  if (!parsed.value.IsObject()) return 0;
  tw::Engine engine;
  tw::Scene scene("Fuzz");
  for (const auto& [kind, item] : parsed.value.Members()) {
    if (!kit.Has(kind)) tw::fuzz::Fail("a kind of the file is missing from the kit");
    tw::GameObject* target = scene.CreateObject("Target");
    kit.Build(scene, target, kind, 2.15f);
    for (tw::MeshRenderer* renderer : target->GetComponentsInChildren<tw::MeshRenderer>(true)) {
      tw::RenderSystem::Current().ShapeMesh(renderer->Shape());
    }
  }
  return 0;
}
