// A language table as the localisation reads it from text: a table it takes gives back each of
// its texts, and filling parameters always ends, even with values that hold placeholders.

#include "fuzz/fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/l10n/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string_view text = tw::fuzz::Text(data, size);
  tw::Engine engine;
  tw::Localization& l10n = tw::Localization::Instance();
  if (!l10n.AddTable(text, "fuzz")) return 0;
  const tw::JsonParseResult parsed = tw::ParseJson(text);
  const std::string language = parsed.value["language"].AsString();
  if (!l10n.SetCurrentLanguage(language)) tw::fuzz::Fail("a table taken but its language unknown");
  const std::vector<std::pair<std::string, std::string>> parameters = {
      {"n", "{n}{n}"}, {"name", "<color=#f00>{name}</color>"}, {"", "{}"}};
  for (const auto& [term, value] : parsed.value["terms"].Members()) {
    if (!value.IsString()) continue;
    // A repeated term keeps its last text, which the tree holds too.
    if (l10n.Get(term) != value.AsString()) tw::fuzz::Fail("a term gives back another text");
    (void)l10n.Get(term, parameters);
  }
  return 0;
}
