// Reading designer data and writing saved records, both through the engine's JSON wrapper.

#include <benchmark/benchmark.h>

#include <string>

#include "economy/bag_data.h"
#include "platform/data/json.h"
#include "platform/storage/json_record.h"
#include "tests/support/test_assets.h"

namespace {

using tidewater::BagData;
using tidewater::ResourceType;

// The file is read before the loop, so only parsing is timed. A missing or unreadable file ends
// the run with an error instead of a figure for empty text.
void BM_JsonParseIslandLayout(benchmark::State& state) {
  std::string text;
  if (!tw::test::SourceAssets().ReadText("island/main.json", text)) {
    return state.SkipWithError("cannot read the island layout");
  }
  for (auto _ : state) benchmark::DoNotOptimize(tw::ParseJson(text));
  // Passes times text length turns the timing into input bytes parsed per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseIslandLayout);

// Builds a fixed bag whose names hold quotes and non-ASCII text, so escaping is part of the work.
// Row 7, being odd, is a RedFish with the numbers 21 and 17.
BagData FiftyRowBag() {
  BagData bag;
  for (int i = 0; i < 50; ++i) {
    const ResourceType type = i % 2 ? ResourceType::RedFish : ResourceType::Clownfish;
    bag.resourcesData.push_back({"Resource \"" + std::to_string(i) + "\" 金币", type, i * 3, 10 + i});
  }
  return bag;
}

void BM_RecordToJsonFiftyRowBag(benchmark::State& state) {
  const BagData bag = FiftyRowBag();
  for (auto _ : state) benchmark::DoNotOptimize(tw::ToJson(bag));
}
BENCHMARK(BM_RecordToJsonFiftyRowBag);

void BM_RecordFromJsonFiftyRowBag(benchmark::State& state) {
  const std::string text = tw::ToJson(FiftyRowBag());
  for (auto _ : state) {
    // A fresh bag each pass keeps rows from an earlier read out of this one; making and destroying
    // it is timed too.
    BagData back;
    benchmark::DoNotOptimize(tw::FromJson(text, back));
  }
}
BENCHMARK(BM_RecordFromJsonFiftyRowBag);

// About what the headless driver prints for one `state` line.
void BM_JsonWriterStateLine(benchmark::State& state) {
  for (auto _ : state) {
    tw::JsonWriter w;
    w.Member("scene", "Game").Member("time", 3.0f).Member("gold", 1234).Member("dialogue", true);
    w.BeginArray("player").Element(0.0f).Element(2.15f).Element(6.69f).End();
    w.BeginObject("grounds");
    // Pass 3 writes the member "3" holding 2 and 43.
    for (int i = 1; i <= 10; ++i) w.BeginArray(std::to_string(i)).Element(2).Element(40 + i).End();
    w.End();
    benchmark::DoNotOptimize(w.Text());
  }
}
BENCHMARK(BM_JsonWriterStateLine);

}  // namespace
