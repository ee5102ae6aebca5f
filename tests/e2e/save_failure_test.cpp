// A disk that stops taking writes: the game plays on from memory, tells the player once, leaves
// what is stored as it was before the failing steps, and writes everything when the disk takes
// writes again.

#include <gtest/gtest.h>

#include "app/asset_location.h"
#include "app/driver/autoplay.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "meta/save_notice.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/storage_hooks.h"
#include "platform/ui/ui_text.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "world/data_manager.h"

namespace tidewater::app {
namespace {

// Makes storage commits fail for as long as the flag is true. The hook keeps the pointer, so the
// test turns the failure on and off by writing to its own variable, which must outlive this
// object.
struct RefuseWrites {
  explicit RefuseWrites(bool* on) {
    tw::StorageHooks::SetBeforeCommit([on](std::int64_t) { return *on; });
  }
  // The hook is global: left in place, it would read a dead local variable during the next test's
  // commits.
  ~RefuseWrites() { tw::StorageHooks::SetBeforeCommit({}); }
};

// Null when there is no active scene or it holds no notice.
const tw::GameObject* Notice(const Game& game) {
  const tw::Scene* scene = game.engine.ActiveScene();
  return scene ? scene->Find("Canvas/SaveNotice") : nullptr;
}

TEST(SaveFailure, TheGamePlaysOnTellsThePlayerOnceAndWritesEverythingWhenTheDiskRecovers) {
  const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
  ASSERT_TRUE(assets.error.empty()) << assets.error;
  tw::test::TempDir dir;
  bool full = false;
  // Declared before the game and so destroyed after it: whatever the game still commits while
  // closing finds the hook and its flag alive.
  RefuseWrites hook(&full);
  Game game(dir.Path(), tw::AssetSource(assets.root), 5);
  AutoplayBot bot;
  // Sixty steps for each second, with the bot acting before the host moves the game on: play(60)
  // is 3600 rounds.
  const auto play = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      bot.Step();
      game.host.Step();
    }
  };
  play(60);  // a few harvests and sales
  ASSERT_NE(Notice(game), nullptr);
  EXPECT_FALSE(Notice(game)->ActiveSelf());
  tw::PrefsStore& prefs = tw::PrefsStore::Current();
  // Taken from the store and not from the running game, as the later checks ask what was written.
  const std::string bagBefore = prefs.GetString(Key::bagData);
  const int goldBefore = prefs.GetInt(Key::goldCoinNum);

  full = true;
  // Capturing starts with the failure, so lines logged during the healthy minute do not count
  // towards the single one expected.
  tw::LogCapture log;
  play(60);
  EXPECT_EQ(tw::StorageHealth::Problem(), tw::WriteProblem::DiskFull);
  ASSERT_TRUE(Notice(game)->ActiveSelf()) << "the player is told";
  const auto* text = Notice(game)->FindChild("Text")->GetComponent<tw::UiText>();
  EXPECT_EQ(text->Text(), "Progress cannot be saved: the disk is full");
  EXPECT_EQ(prefs.GetInt(Key::goldCoinNum), goldBefore) << "nothing of the failed steps is stored";
  EXPECT_EQ(prefs.GetString(Key::bagData), bagBefore);
  EXPECT_EQ(log.Lines().size(), 1u) << "one line for the whole failure, not one a save";
  const BagManager* bag = BagManager::Instance();
  EXPECT_NE(bag->GoldCoinNum() * 1000 + bag->PlotNum(), goldBefore * 1000) << "play went on";

  full = false;
  // The bot rests here, so the write comes from waiting past the retry delay and not from new
  // play.
  game.host.Advance(DataManager::kRetryDelay + 0.5);
  EXPECT_EQ(tw::StorageHealth::Problem(), tw::WriteProblem::None);
  EXPECT_FALSE(Notice(game)->ActiveSelf()) << "the notice goes once a write succeeds";
  // Compared with the live bag, not with the values noted earlier: the store has to catch up with
  // all that was earned during the failure.
  EXPECT_EQ(prefs.GetInt(Key::goldCoinNum), bag->GoldCoinNum()) << "the retry wrote what was played";
  EXPECT_EQ(prefs.GetInt(Key::plotNum), bag->PlotNum());
}

}  // namespace
}  // namespace tidewater::app
