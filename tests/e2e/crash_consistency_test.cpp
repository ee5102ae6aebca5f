// A kill at any moment leaves the saves as they were after the last commit, so checking what is
// stored after every commit of a played run checks every place a kill could land. The bot plays
// a few minutes on a fresh folder; after each commit the stored state must hold together (plots
// match the grounds bought, the unlock counter and every pond count match them, no ground waits
// for plots it has) and the player's wealth (gold, goods at their price and gold paid into land)
// must never drop. A sample of the commits is then started from as a restarted game would be:
// the repairs at load must leave a state that holds together and keeps all of that wealth.
//
// TIDEWATER_CRASH_SWEEP=all restarts from every commit instead of the sample (by hand: slow).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/asset_location.h"
#include "app/driver/autoplay.h"
#include "app/storage_session.h"
#include "economy/bag_data.h"
#include "foundation/key.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/storage/storage.h"
#include "platform/storage/storage_hooks.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "world/data_manager.h"
#include "world/game_world.h"
#include "world/island_layout.h"

namespace tidewater::app {
namespace {

constexpr double kPlaySeconds = 240;
constexpr int kSampledRestarts = 24;

// What is stored, read back the way the game reads it.
struct Stored {
  int gold = 0;
  int plots = 0;
  int unlock = 0;
  BagData bag;
  tw::OrderedMap<int, GroundData> grounds;
  tw::OrderedMap<int, int> ponds;
};

Stored ReadStored() {
  Stored s;
  tw::PrefsStore& prefs = tw::PrefsStore::Current();
  s.gold = prefs.GetInt(Key::goldCoinNum, 0);
  s.plots = prefs.GetInt(Key::plotNum, 0);
  s.unlock = prefs.GetInt(Key::unlockProgress, 3);
  if (!tw::FromJson(prefs.GetString(Key::bagData, "{}"), s.bag)) ADD_FAILURE() << "the stored bag does not read back";
  s.grounds = tw::SaveFile::Current().Load(Key::groundData, tw::OrderedMap<int, GroundData>{});
  s.ponds = tw::SaveFile::Current().Load(Key::poolsData, tw::OrderedMap<int, int>{});
  return s;
}

class Checker {
 public:
  explicit Checker(const IslandLayout& island) : island_(island) {
    for (const IslandGround& g : island.grounds) {
      if (g.type == GroundType::Show) ++startOpen_;
    }
  }

  GroundData GroundOf(const Stored& s, const IslandGround& g) const {
    if (const GroundData* stored = s.grounds.Find(g.id)) return *stored;
    return GroundData{g.type, g.requiredCost};
  }

  // Gold, the goods at their price, and the gold paid into land: a sale, a payment and a
  // purchase move it from one to another; only harvests add to it.
  long long Wealth(const Stored& s) const {
    long long w = s.gold;
    for (const ResourcesData& row : s.bag.resourcesData) w += static_cast<long long>(row.num) * row.unitPrice;
    for (const IslandGround& g : island_.grounds) {
      const GroundData d = GroundOf(s, g);
      if (d.type == GroundType::NeedGold) w += g.requiredCost - d.requiredCost;
      if (d.type == GroundType::Show && g.type != GroundType::Show) w += g.requiredCost;
    }
    return w;
  }

  // Empty when the stored state holds together, else what is wrong. `atRest`: after a restart's
  // repairs, when no purchase can be half-way.
  std::string Faults(const Stored& s, bool atRest) const {
    std::ostringstream out;
    int open = 0;
    for (const IslandGround& g : island_.grounds) {
      const GroundData d = GroundOf(s, g);
      if (d.type == GroundType::Show) ++open;
      if (d.type == GroundType::NeedPlotOfLand && s.plots >= g.needPlotNum) {
        out << "ground " << g.id << " waits for " << g.needPlotNum << " plots with " << s.plots << "; ";
      }
      if (atRest && d.type == GroundType::NeedGold && d.requiredCost <= 0) {
        out << "ground " << g.id << " is paid in full but not open; ";
      }
    }
    if (s.plots != open - startOpen_) out << "plots " << s.plots << " for " << open - startOpen_ << " grounds bought; ";
    if (s.unlock != open) out << "unlock counter " << s.unlock << " for " << open << " open grounds; ";
    for (const IslandPond& p : island_.ponds) {
      int bought = 0;
      for (int id : p.poolContainGrounds) {
        if (const IslandGround* g = island_.FindGround(id); g && GroundOf(s, *g).type == GroundType::Show) ++bought;
      }
      const int* count = s.ponds.Find(p.id);
      const int stored = count ? *count : p.poolGroundNum;
      if (stored != bought) out << "pond " << p.id << " counts " << stored << " of " << bought << " bought grounds; ";
    }
    return out.str();
  }

 private:
  const IslandLayout& island_;
  int startOpen_ = 0;
};

// A copy of the database as committed right now, through SQLite itself.
void Snapshot(const std::filesystem::path& from, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(from.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const std::string sql = "VACUUM INTO '" + (folder / tw::Storage::kFile).string() + "'";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(CrashConsistency, EveryCommitOfAPlayedRunHoldsTogetherAndARestartFromItKeepsEverything) {
  const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
  ASSERT_TRUE(assets.error.empty()) << assets.error;
  const tw::AssetSource source(assets.root);
  const std::optional<IslandLayout> island = LoadIslandLayout(source, "island/main.json");
  ASSERT_TRUE(island);
  const Checker checker(*island);
  tw::test::TempDir dir;
  const std::filesystem::path folder = dir.Path() / "play";
  const char* sweep = std::getenv("TIDEWATER_CRASH_SWEEP");
  const bool all = sweep && std::string(sweep) == "all";

  struct Cut {
    std::int64_t commit;
    long long wealth;
    std::filesystem::path folder;
  };
  std::vector<Cut> cuts;
  std::int64_t commits = 0;
  long long lastWealth = 0;
  std::map<std::string, int> faults;
  {
    Game game(folder, source, 7);
    const std::int64_t first = tw::StorageHooks::Commits();
    std::vector<long long> wealthAt;
    tw::StorageHooks::SetAfterCommit([&](std::int64_t n) {
      const Stored s = ReadStored();
      const long long w = checker.Wealth(s);
      if (const std::string f = checker.Faults(s, false); !f.empty())
        ++faults["commit " + std::to_string(n - first) + ": " + f];
      if (w < lastWealth)
        ++faults["commit " + std::to_string(n - first) + ": wealth fell from " + std::to_string(lastWealth) + " to " +
                 std::to_string(w)];
      lastWealth = w;
      ++commits;
      // Every fifth commit is kept to restart from (all of them in a full sweep).
      if (all || (n - first) % 5 == 0) {
        const std::filesystem::path copy = dir.Path() / ("cut" + std::to_string(n - first));
        Snapshot(folder / tw::Storage::kFile, copy);
        cuts.push_back({n - first, w, copy});
      }
    });
    AutoplayBot bot;
    for (long long frame = 0; frame < static_cast<long long>(kPlaySeconds * 60); ++frame) {
      bot.Step();
      game.host.Step();
    }
    tw::StorageHooks::SetAfterCommit({});
  }
  EXPECT_GT(commits, 100) << "the run saves often enough to be worth cutting";
  for (const auto& [fault, count] : faults) ADD_FAILURE() << fault;
  std::printf("crash consistency: %lld commits checked, %zu kept to restart from\n", static_cast<long long>(commits),
              cuts.size());

  if (!all && cuts.size() > static_cast<std::size_t>(kSampledRestarts)) {
    // An even spread over the run, so early purchases and late sales are both cut.
    std::vector<Cut> sample;
    for (int i = 0; i < kSampledRestarts; ++i) sample.push_back(cuts[i * (cuts.size() - 1) / (kSampledRestarts - 1)]);
    cuts = std::move(sample);
  }
  for (const Cut& cut : cuts) {
    SCOPED_TRACE("restarted after commit " + std::to_string(cut.commit));
    Game game(cut.folder, source, 11);
    game.host.Advance(3.0);  // boot, load, and let the repairs and their saves land
    const Stored s = ReadStored();
    EXPECT_EQ(checker.Faults(s, true), "");
    EXPECT_GE(checker.Wealth(s), cut.wealth) << "nothing stored is lost";
  }
}

}  // namespace
}  // namespace tidewater::app
