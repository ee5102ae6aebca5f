/*
 * Upgrade rows, purchases and saved-record merging for factory speed and storage are tested as
 * plain functions on value records, with no engine or scene. The row functions turn a record and a
 * gold amount into display text and flags. The buy functions change the record in place and return
 * the price, or nothing when refused, without changing the amount passed in. Merge combines the
 * table's record with a stored one.
 */
#include "commerce/cannery_upgrades.h"

#include <gtest/gtest.h>

namespace tidewater::cannery {
namespace {

FactorySpeedData Speed(int level, int max, float rate, float add, std::vector<std::string> cost) {
  return FactorySpeedData{level, max, rate, add, std::move(cost)};
}

TEST(CanneryUpgrades, RateRowShowsPercentWithItsGainAndAfterBuyingShowsTheNextWithoutRoundingNoise) {
  // The price of the next level sits at the index of the current one: level 1 pays cost[1], 150,
  // and level 2 would pay cost[2], 300.
  FactorySpeedData speed = Speed(1, 3, 1.0f, 0.2f, {"0", "150", "300"});
  UpgradeRowView row = SpeedRow(speed, 150);
  EXPECT_EQ(row.level, "Lv.1");
  EXPECT_TRUE(row.open);
  EXPECT_TRUE(row.buyable);
  EXPECT_EQ(row.cost, "x150");
  EXPECT_EQ(row.value, "100%<color=#0E9001>(+20%)</color>");
  EXPECT_EQ(BuySpeed(speed, 150), 150);
  row = SpeedRow(speed, 0);
  EXPECT_EQ(row.level, "Lv.2");
  EXPECT_EQ(row.value, "120%<color=#0E9001>(+20%)</color>");
  EXPECT_FALSE(row.buyable) << "no gold left for the next";
}

TEST(CanneryUpgrades, AtTheMaximumTheRowShowsMaxAndTheValueAloneAndNothingIsBought) {
  FactoryStorageData storage{3, 3, 64, 12, {"0", "200", "400"}};
  const UpgradeRowView row = StorageRow(storage, 1000000);
  EXPECT_FALSE(row.open);
  EXPECT_FALSE(row.buyable);
  EXPECT_EQ(row.value, "64");
  EXPECT_EQ(BuyStorage(storage, 1000000), std::nullopt);
  EXPECT_EQ(storage.storageLevel, 3);
  EXPECT_EQ(storage.fishUpperLimit, 64);
}

TEST(CanneryUpgrades, AnUnaffordableOrBadlyPricedLevelCannotBeBought) {
  const struct {
    const char* what;
    std::vector<std::string> cost;
    int gold;
  } cases[] = {
      {"gold one short", {"0", "150"}, 149},
      {"price not a number", {"0", "abc"}, 1000},
      {"price with trailing text", {"0", "15x"}, 1000},
      {"negative price", {"0", "-5"}, 1000},
      {"list one short", {"0"}, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FactorySpeedData speed = Speed(1, 2, 1.0f, 0.2f, c.cost);
    EXPECT_FALSE(SpeedRow(speed, c.gold).buyable);
    EXPECT_EQ(BuySpeed(speed, c.gold), std::nullopt);
    // A refusal has to leave both level and rate alone, or a bad price entry would give a free
    // level.
    EXPECT_EQ(speed.speedLevel, 1);
    EXPECT_FLOAT_EQ(speed.fishUpperLimit, 1.0f);
  }
}

TEST(CanneryUpgrades, AStoredRecordKeepsItsLevelWithinTheTableAndTakesEverythingElseFromIt) {
  const FactoryStorageData table{1, 5, 40, 12, {"0", "200", "400", "800", "1600"}};
  // Capacity is rebuilt as 40 + 12 * (level - 1) after the level is clamped to 1..5: stored 3
  // gives 64, 9 becomes 5 and gives 88, -4 becomes 1 and gives 40.
  const struct {
    int stored;
    int level;
    int capacity;
  } cases[] = {{1, 1, 40}, {3, 3, 64}, {5, 5, 88}, {9, 5, 88}, {0, 1, 40}, {-4, 1, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // An old record with other prices and a lower maximum: the table's win.
    const FactoryStorageData stored{c.stored, 3, 999, 1, {"7"}};
    const FactoryStorageData merged = Merge(table, stored);
    EXPECT_EQ(merged.storageLevel, c.level);
    EXPECT_EQ(merged.fishUpperLimit, c.capacity);
    EXPECT_EQ(merged.storageMaxLevel, 5);
    EXPECT_EQ(merged.cost, table.cost);
  }
  const FactorySpeedData speedTable = Speed(1, 5, 1.0f, 0.2f, {"0", "1", "2", "3", "4"});
  // Two purchases, priced 1 and 2, raise the rate to about 1.4; merging a level 3 record must
  // agree and ignore its stored 5.0.
  FactorySpeedData bought = speedTable;
  BuySpeed(bought, 100);
  BuySpeed(bought, 100);
  EXPECT_FLOAT_EQ(Merge(speedTable, Speed(3, 3, 5.0f, 0, {})).fishUpperLimit, bought.fishUpperLimit);
}

}  // namespace
}  // namespace tidewater::cannery
