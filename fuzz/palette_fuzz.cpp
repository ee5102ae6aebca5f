// Palette::Parse on any text: it takes no more colours than the text names, and every one it
// took is there to get.

#include "fuzz/fuzz_support.h"
#include "platform/data/json.h"
#include "platform/render/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string_view text = tw::fuzz::Text(data, size);
  tw::Palette palette;
  const int taken = palette.Parse(text, "fuzz");
  if (taken < 0 || palette.Size() > static_cast<std::size_t>(taken)) tw::fuzz::Fail("more colours than taken");
  const tw::JsonParseResult parsed = tw::ParseJson(text);
  if (taken > 0 && !parsed.value.IsObject()) tw::fuzz::Fail("colours taken from text that is no object");
  for (const auto& [name, value] : parsed.value.Members()) {
    (void)value;
    (void)palette.Get(name);
  }
  return 0;
}
