// A played save, damaged in each of the ways a disk, a crash or a curious player damages one: the
// game must start, say so when the damage cost anything, keep what it could read, and never
// delete what it found.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "app/asset_location.h"
#include "app/driver/autoplay.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "platform/core/game_object.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "platform/storage/storage.h"
#include "platform/storage/storage_hooks.h"
#include "platform/ui/ui_text.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

namespace fs = std::filesystem;

void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

void Overwrite(const fs::path& file, std::uintmax_t at, std::uintmax_t count) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  std::mt19937 random(42);
  for (std::uintmax_t i = 0; i < count; ++i) f.put(static_cast<char>(random()));
}

struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> apply;
  bool keptAside;     // the database is renamed and the player told
  bool goldSurvives;  // the stored gold reads back as it was played
};

class SaveDamage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    played_ = new tw::test::TempDir();
    const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
    ASSERT_TRUE(assets.error.empty()) << assets.error;
    {
      Game game(played_->Path(), tw::AssetSource(assets.root), 3);
      AutoplayBot bot;
      for (int i = 0; i < 90 * 60; ++i) {
        bot.Step();
        game.host.Step();
      }
      gold_ = BagManager::Instance()->GoldCoinNum();
    }
    // The player comes back once, so the start keeps a copy of the played saves.
    Game again(played_->Path(), tw::AssetSource(assets.root), 3);
    again.host.Advance(1.0);
  }
  static void TearDownTestSuite() {
    delete played_;
    played_ = nullptr;
  }
  ~SaveDamage() override { tw::StorageHealth::SetRecovery({}); }

  static tw::test::TempDir* played_;
  static int gold_;
};

tw::test::TempDir* SaveDamage::played_ = nullptr;
int SaveDamage::gold_ = 0;

TEST_F(SaveDamage, TheGameStartsSaysSoAndKeepsWhatItCouldRead) {
  const Damage damages[] = {
      {"truncated to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, true, false},
      {"random bytes in the middle",
       [](const fs::path& f) { Overwrite(f, fs::file_size(f) / 3, fs::file_size(f) / 3); }, true, false},
      // Nothing at all can be read of these: the game starts from the copy its last start kept.
      {"not a database at all", [](const fs::path& f) { Overwrite(f, 0, 200); }, true, true},
      {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }, true, true},
      {"the save table dropped", [](const fs::path& f) { Sql(f, "DROP TABLE save"); }, true, true},
      {"gold stored as text",
       [](const fs::path& f) { Sql(f, "UPDATE prefs SET kind = 3, value = 'lots' WHERE key = 'GoldCoinNum'"); }, false,
       false},
      {"the bag record garbled",
       [](const fs::path& f) { Sql(f, "UPDATE prefs SET value = '{\"resourcesData\":[{' WHERE key = 'BagData'"); },
       false, true},
      {"one ground garbled",
       [](const fs::path& f) {
         Sql(f,
             "UPDATE save SET value = replace(value, '\"requiredCost\":0}', '\"requiredCost\":\"none\"}') WHERE key = "
             "'GroundData'");
       },
       false, true},
      {"the ponds of the wrong kind",
       [](const fs::path& f) { Sql(f, "UPDATE save SET kind = 2 WHERE key = 'PoolsData'"); }, false, true},
      {"negative gold", [](const fs::path& f) { Sql(f, "UPDATE prefs SET value = -900 WHERE key = 'GoldCoinNum'"); },
       false, false},
  };
  const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    tw::test::TempDir dir;
    fs::copy(played_->Path(), dir.Path(), fs::copy_options::recursive);
    const fs::path file = dir.Path() / tw::Storage::kFile;
    d.apply(file);
    tw::StorageHealth::SetRecovery({});
    {
      Game game(dir.Path(), tw::AssetSource(assets.root), 9);
      game.host.Advance(3.0);
      ASSERT_NE(game.engine.ActiveScene(), nullptr);
      EXPECT_EQ(game.engine.ActiveScene()->Name(), "Game") << "the game starts";
      EXPECT_NE(Player::Instance(), nullptr);
      const tw::GameObject* notice = game.engine.ActiveScene()->Find("Canvas/SaveNotice");
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->ActiveSelf(), d.keptAside) << "the player is told when the damage cost anything";
      if (d.keptAside) {
        EXPECT_TRUE(fs::exists(file.string() + ".damaged")) << "the damaged file is kept";
        const auto* text = notice->FindChild("Text")->GetComponent<tw::UiText>();
        EXPECT_NE(text->Text().find(file.string() + ".damaged"), std::string::npos) << text->Text();
      }
      if (d.goldSurvives) {
        EXPECT_EQ(BagManager::Instance()->GoldCoinNum(), gold_);
      }
      EXPECT_GE(BagManager::Instance()->GoldCoinNum(), 0);
    }
    // What the damaged entries held is still in the store, under backup keys.
    if (!d.keptAside) {
      tw::Storage reader;
      bool found = false;
      ASSERT_TRUE(reader.OpenForReading(dir.Path(), found).Ok());
      bool backup = false;
      for (const tw::PrefEntry& e : reader.Prefs().Entries())
        backup = backup || e.key.find("~damaged") != std::string::npos;
      for (const tw::SaveEntry& e : reader.Save().Entries())
        backup = backup || e.key.find("~damaged") != std::string::npos;
      if (std::string(d.name) != "negative gold") {
        EXPECT_TRUE(backup) << "the damaged text is kept aside";
      }
    }
    // A second start of the mended save finds nothing more to mend.
    tw::StorageHealth::SetRecovery({});
    Game again(dir.Path(), tw::AssetSource(assets.root), 9);
    again.host.Advance(1.0);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged2"));
    EXPECT_TRUE(tw::StorageHealth::Recovery().empty());
  }
}

}  // namespace
}  // namespace tidewater::app
