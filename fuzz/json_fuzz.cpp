// ParseJson on any text, and the writer's round trip: a tree written out and read back is the
// same tree, and writing it again gives the same text.

#include "fuzz/fuzz_support.h"
#include "platform/data/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const tw::JsonParseResult parsed = tw::ParseJson(tw::fuzz::Text(data, size));
  if (!parsed.Ok()) {
    if (!parsed.value.IsNull()) tw::fuzz::Fail("a failed parse left a value");
    return 0;
  }
  tw::JsonWriter writer;
  writer.Element(parsed.value);
  const std::string text = writer.Text();
  const tw::JsonParseResult again = tw::ParseJson(text);
  if (!again.Ok()) tw::fuzz::Fail("written text does not parse");
  if (!(again.value == parsed.value)) tw::fuzz::Fail("the tree read back differs");
  tw::JsonWriter second;
  second.Element(again.value);
  if (second.Text() != text) tw::fuzz::Fail("writing the tree read back gives other text");
  return 0;
}
