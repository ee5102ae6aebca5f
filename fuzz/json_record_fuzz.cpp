// FromJson on any text into the game's saved records and into one record holding every field
// kind. A record that reads must write out and read back to the same text; one that does not
// must leave the caller's record as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/bag_data.h"
#include "foundation/serialization.h"
#include "fuzz/fuzz_support.h"
#include "platform/storage/json_record.h"
#include "world/data_manager.h"

namespace {

enum class Shade : std::int8_t { Dark = -1, Plain = 0, Light = 3 };

struct Leaf {
  std::string name;
  float weight = 0;
  std::vector<int> marks;
  TW_RECORD_FIELDS(name, weight, marks)
};

struct EveryKind {
  bool flag = false;
  std::int8_t tiny = 0;
  std::uint8_t byte = 0;
  short small = 0;
  std::uint16_t port = 0;
  int count = 0;
  std::uint32_t wide = 0;
  long long big = 0;
  float ratio = 0;
  double exact = 0;
  std::string label;
  Shade shade = Shade::Plain;
  std::vector<std::vector<int>> grid;
  std::vector<Leaf> leaves;
  std::vector<std::string> words;
  tidewater::Serialization<int, Leaf> byId;
  tidewater::Serialization<tidewater::ResourceType, int> counts;
  tidewater::Serialization<Leaf> list;
  TW_RECORD_FIELDS(flag, tiny, byte, small, port, count, wide, big, ratio, exact, label, shade, grid, leaves, words,
                   byId, counts, list)
};

template <class R>
void Check(std::string_view text, const R& sentinel) {
  R out = sentinel;
  const std::string before = tw::ToJson(out);
  std::string error;
  if (!tw::FromJson(text, out, &error)) {
    if (error.empty()) tw::fuzz::Fail("a failed read gave no reason");
    if (tw::ToJson(out) != before) tw::fuzz::Fail("a failed read changed the record");
    return;
  }
  const std::string written = tw::ToJson(out);
  R again;
  if (!tw::FromJson(written, again, &error)) tw::fuzz::Fail("a written record does not read back");
  if (tw::ToJson(again) != written) tw::fuzz::Fail("a record read back writes other text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::string_view text = tw::fuzz::Text(data, size);

  tidewater::BagData bag;
  bag.resourcesData.push_back({"sentinel", tidewater::ResourceType::PinkFish, 7, 9});
  Check(text, bag);

  tidewater::GroundData ground;
  ground.requiredCost = 42;
  Check(text, ground);

  // The save file's two kinds of dictionary: ids to counts and ids to records.
  tw::OrderedMap<int, int> counts;
  counts.Set(3, 5);
  Check(text, tidewater::Serialization<int, int>(counts));
  Check(text, tidewater::Serialization<int, tidewater::GroundData>());

  EveryKind every;
  every.label = "sentinel";
  Check(text, every);
  return 0;
}
