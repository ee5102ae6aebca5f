/*
 * Stateless functions whose results depend only on their arguments and fixed constants; the stock,
 * collection and crate ones answer out-of-range input with a clamped or empty result.
 */
#include "commerce/warehouse_data.h"

#include <algorithm>
#include <cmath>

#include "foundation/config.h"

namespace tidewater {

std::int64_t WarehouseMath::OfflineSeconds(std::int64_t lastGameTime, std::int64_t paidUntil, std::int64_t now) {
  if (lastGameTime <= 0) return 0;
  const std::int64_t from = std::max(lastGameTime, paidUntil);
  return now > from ? now - from : 0;
}

int WarehouseMath::GrantedStock(int quantity, int capacity, std::int64_t seconds) {
  // A negative capacity becomes 0 first, because std::clamp needs a lower bound no higher than its
  // upper one.
  const std::int64_t cap = std::max(capacity, 0);
  const std::int64_t held = std::clamp<std::int64_t>(quantity, 0, cap);
  if (seconds <= 0) return static_cast<int>(held);
  // Whole units only: 119 seconds add 1, and the other 59 are dropped.
  return static_cast<int>(std::min(cap, held + seconds / kSecondsPerUnit));
}

std::vector<int> WarehouseMath::CollectItems(int amount) {
  std::vector<int> items;
  if (amount <= 0) return items;
  const int k = std::min(amount, kMaxItemsPerCollect);
  const int q = amount / kMaxItemsPerCollect;
  const int r = amount % kMaxItemsPerCollect;
  // For 17, q is 1 and r is 2: two items of 2 and thirteen of 1.
  for (int j = 0; j < k; ++j) items.push_back(amount < kMaxItemsPerCollect ? 1 : q + (j < r ? 1 : 0));
  return items;
}

int WarehouseMath::CratesShown(long long stored, long long capacity, int crates) {
  if (capacity <= 0 || stored <= 0 || crates <= 0) return 0;
  const double f = std::min(1.0, static_cast<double>(stored) / static_cast<double>(capacity));
  // Rounding up keeps a crate visible for small stock: 1 of 100 with 8 crates gives ceil(0.08) =
  // 1.
  return std::min(crates, static_cast<int>(std::ceil(f * crates)));
}

float WarehouseMath::FlySpeed(int speedPercent) {
  return static_cast<float>(speedPercent) / 100.0f * static_cast<float>(Config::DroneNormalSpeed);
}

}  // namespace tidewater
