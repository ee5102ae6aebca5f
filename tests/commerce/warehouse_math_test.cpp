/*
 * Checks the warehouse arithmetic with plain values, without engine or scene, and the JSON form of
 * the warehouse record. The offline cases follow one path in two steps: the clock gives a span of
 * seconds still to be paid, and that span becomes stock within the slot's capacity. Tables hold
 * the edge cases, each with a text that names it when it fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "commerce/warehouse_data.h"
#include "platform/storage/json_record.h"

namespace tidewater {
namespace {

constexpr std::int64_t T = 1'000'000;  // a last play, in seconds since 1970
constexpr std::int64_t kYear = 365LL * 24 * 3600;

TEST(WarehouseOffline, PaysOnlyTheClockSpanNotPaidBefore) {
  const struct {
    const char* what;
    // The span runs from the later of last and paid up to now: with T - 3000, T + 600 and T + 660
    // it is 60. A result below zero counts as zero, and so does a last play of zero or less.
    std::int64_t last, paid, now, expected;
  } cases[] = {
      {"a first start has nothing to pay", 0, 0, T, 0},
      {"closed for ten minutes", T, T, T + 600, 600},
      {"the clock moved back an hour pays nothing", T, T, T - 3600, 0},
      {"after a forward jump and back again, only what lies past the paid mark", T - 3000, T + 600, T + 660, 60},
      {"a last play in the future (clock moved back) pays nothing until the clock passes it", T + 600, T + 600, T, 0},
      {"a year forward is a year (capped later by capacity)", T, T, T + kYear, kYear},
      {"a damaged negative stamp pays nothing", -5, 0, T, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WarehouseMath::OfflineSeconds(c.last, c.paid, c.now), c.expected) << c.what;
  }
}

// Only whole minutes count: 9000 seconds are 150 units, and 80 + 150 is cut to 100. The largest
// span gives far more minutes than an int holds, so the limit has to apply before the result is
// narrowed.
TEST(WarehouseOffline, GrantIsOneUnitAMinuteWithinZeroAndCapacity) {
  const struct {
    const char* what;
    int quantity, capacity;
    std::int64_t seconds;
    int expected;
  } cases[] = {
      {"ten minutes", 0, 100, 600, 10},
      {"part of a minute counts nothing", 5, 100, 59, 5},
      {"two and a half hours on 80 of 100 fills it", 80, 100, 9000, 100},
      {"a year is capped, and does not overflow", 3, 100, kYear, 100},
      {"the largest span does not overflow", 0, 100, std::numeric_limits<std::int64_t>::max(), 100},
      {"a negative span takes nothing", 40, 100, -3600, 40},
      {"a negative stock reads as empty", -7, 100, 120, 2},
      {"a slot without capacity stays empty", 0, 0, 600, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WarehouseMath::GrantedStock(c.quantity, c.capacity, c.seconds), c.expected) << c.what;
  }
}

TEST(WarehouseCollect, ItemsCarryTheWholeAmountInAtMostFifteen) {
  // 37 over 15 items is 2 each with 7 left over, so the first seven carry 3: 21 + 16 = 37.
  EXPECT_EQ(WarehouseMath::CollectItems(37), (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(WarehouseMath::CollectItems(4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(WarehouseMath::CollectItems(0).empty());
  // 14, 15 and 16 lie around the limit where items start to carry more than one unit.
  for (int amount : {1, 14, 15, 16, 30, 100, 1234}) {
    const std::vector<int> items = WarehouseMath::CollectItems(amount);
    EXPECT_EQ(std::accumulate(items.begin(), items.end(), 0), amount) << amount;
    EXPECT_LE(items.size(), 15u) << amount;
  }
}

TEST(WarehouseCrates, ShowTheFillRoundedUp) {
  // 3 of 300 on five crates is 0.05 of a crate, rounded up so that a little stock is still
  // visible.
  EXPECT_EQ(WarehouseMath::CratesShown(3, 300, 5), 1) << "1 % full shows one crate";
  EXPECT_EQ(WarehouseMath::CratesShown(300, 300, 5), 5);
  EXPECT_EQ(WarehouseMath::CratesShown(0, 300, 5), 0);
  EXPECT_EQ(WarehouseMath::CratesShown(10, 0, 5), 0) << "no capacity, no division by zero";
  EXPECT_EQ(WarehouseMath::CratesShown(900, 300, 5), 5) << "above capacity still shows them all, no more";
}

TEST(DroneSpeed, PercentOfTheNormalSpeedInFloatingPoint) {
  EXPECT_FLOAT_EQ(WarehouseMath::FlySpeed(100), 4.0f);
  EXPECT_FLOAT_EQ(WarehouseMath::FlySpeed(110), 4.4f) << "integer division would give 4";
}

TEST(WarehouseRecord, ReadsBackFieldForFieldAndKeepsTheStoredLevels) {
  WarehouseData data;
  data.warehouseId = 2;
  data.warehouseDronesData.push_back({"Warehouse_Slot_Clownfish", 3, {100, 200, 400, 800}, 120, ResourceType::Clownfish, 6});
  data.warehouseStorageData.level = 1;
  data.warehouseStorageData.cost = {500, 900};
  data.warehouseStorageData.warehouseResourcesData.push_back({"note", true, ResourceType::Clownfish, 200, 57, 57});
  const std::string text = tw::ToJson(data);
  // Position 1 is right after the opening brace, so the id must be the first key written.
  EXPECT_EQ(text.find("\"warehouseId\":2"), 1u) << text;
  WarehouseData back;
  ASSERT_TRUE(tw::FromJson(text, back));
  // Comparing the texts covers each field that is written. A field left out of both texts would go
  // unnoticed, so two values are also checked directly.
  EXPECT_EQ(tw::ToJson(back), text);
  EXPECT_EQ(back.warehouseDronesData[0].speed, 120);
  EXPECT_EQ(back.warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 57);
}

}  // namespace
}  // namespace tidewater
