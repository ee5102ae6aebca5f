#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "economy/bag_data.h"
#include "foundation/player_prefs_utils.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/temp_dir.h"

namespace {

using tidewater::BagData;
using tidewater::ResourceType;

BagData TenRowBag() {
  BagData bag;
  for (int i = 0; i < 10; ++i) {
    const ResourceType type = i % 2 ? ResourceType::RedFish : ResourceType::Clownfish;
    bag.resourcesData.push_back({"Resource " + std::to_string(i), type, i * 3, 10 + i});
  }
  return bag;
}

// A file-backed store in a fresh folder, bound for the game-side helpers.
struct FileStore {
  tw::test::TempDir dir;
  tw::PrefsStore store;
  bool ok = false;
  FileStore() {
    ok = store.Open(dir / "prefs.sqlite").Ok();
    tw::PrefsStore::Bind(&store);
  }
  ~FileStore() { tw::PrefsStore::Bind(nullptr); }
};

void BM_PrefSetInt(benchmark::State& state) {
  FileStore file;
  if (!file.ok) return state.SkipWithError("cannot open the store");
  int value = 0;
  for (auto _ : state) {
    if (!file.store.SetInt("GoldCoinNum", ++value)) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_PrefSetInt);

void BM_PrefGetInt(benchmark::State& state) {
  FileStore file;
  if (!file.ok || !file.store.SetInt("GoldCoinNum", 120)) return state.SkipWithError("cannot set up the store");
  for (auto _ : state) benchmark::DoNotOptimize(file.store.GetInt("GoldCoinNum", 0));
}
BENCHMARK(BM_PrefGetInt);

// What BagManager pays for one save of a typical bag: serialize ten rows and write the text.
void BM_PrefSetRecordBag(benchmark::State& state) {
  FileStore file;
  if (!file.ok) return state.SkipWithError("cannot open the store");
  BagData bag = TenRowBag();
  for (auto _ : state) {
    // SQLite skips writing a page whose bytes did not change, so every save must differ.
    ++bag.resourcesData[0].num;
    tidewater::PlayerPrefsUtils::SetRecord("BagData", bag);
  }
}
BENCHMARK(BM_PrefSetRecordBag);

void BM_PrefGetRecordBag(benchmark::State& state) {
  FileStore file;
  if (!file.ok) return state.SkipWithError("cannot open the store");
  tidewater::PlayerPrefsUtils::SetRecord("BagData", TenRowBag());
  const BagData fallback;
  for (auto _ : state) benchmark::DoNotOptimize(tidewater::PlayerPrefsUtils::GetRecord("BagData", fallback));
}
BENCHMARK(BM_PrefGetRecordBag);

}  // namespace
