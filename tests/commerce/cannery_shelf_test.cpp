#include "commerce/cannery_shelf.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tidewater {
namespace {

using RT = ResourceType;

// Fills `shelf` with `n` settled clownfish through its own targets.
void Fill(FishShelf& shelf, int n) {
  for (int i = 0; i < n; ++i) {
    const auto pile = shelf.Target();
    ASSERT_TRUE(pile);
    shelf.Settle(shelf.Reserve(*pile, {RT::Clownfish, nullptr, false}));
  }
}

TEST(FishShelf, FillsLayerByLayerFromTheLeftAndIsFullAtLayersTimesPiles) {
  // A capacity of 40 on six piles: six layers, full at 36.
  FishShelf shelf(6, 40 / 6);
  std::vector<ShelfSlot> order;
  for (int i = 0; i < 8; ++i) {
    const auto pile = shelf.Target();
    ASSERT_TRUE(pile);
    order.push_back(shelf.Reserve(*pile, {RT::Clownfish, nullptr, true}));
  }
  const std::vector<ShelfSlot> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(order, expected);
  Fill(shelf, 28);
  EXPECT_EQ(shelf.Total(), 36);
  EXPECT_TRUE(shelf.IsFull());
  EXPECT_FALSE(shelf.Target());
  // A capacity upgrade makes room at once.
  shelf.SetMaxLayers(52 / 6);
  EXPECT_EQ(shelf.Target(), 0);
}

TEST(FishShelf, ConveyorTakesTheHighestLayerRightmostPileFirstAndNeverAFlyingFish) {
  FishShelf shelf(3, 4);
  Fill(shelf, 7);  // piles 3, 2, 2
  auto taken = shelf.Take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->first, (ShelfSlot{0, 2}));
  taken = shelf.Take();  // now 2, 2, 2: the top layer of the last pile
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->first, (ShelfSlot{2, 1}));

  FishShelf flying(1, 4);
  flying.Reserve(0, {RT::RedFish, nullptr, false});
  EXPECT_FALSE(flying.Take()) << "a fish still in the air is not picked";
  EXPECT_EQ(flying.Settled(), 0);
}

TEST(FishShelf, AFishTakenFromUnderAnotherLeavesASlotTheNextFishFillsAndNoSlotHoldsTwo) {
  FishShelf shelf(2, 3);
  Fill(shelf, 5);  // 3, 2
  // The last pile's top is a fish still flying in.
  const ShelfSlot inAir = shelf.Reserve(1, {RT::PinkFish, nullptr, false});
  ASSERT_EQ(inAir, (ShelfSlot{1, 2}));
  ASSERT_EQ(shelf.Take()->first, (ShelfSlot{0, 2}));
  // Pile 1's flying top is skipped, so the fish under it goes: a gap at layer 1.
  ASSERT_EQ(shelf.Take()->first, (ShelfSlot{1, 1}));
  EXPECT_EQ(shelf.Count(1), 2);
  EXPECT_EQ(shelf.At({1, 1}), nullptr);

  // The next fish for pile 1 lands in the gap, not on top of the fish in the air.
  ASSERT_EQ(shelf.Target(), 0);
  EXPECT_EQ(shelf.Reserve(0, {RT::Clownfish, nullptr, false}), (ShelfSlot{0, 2}));
  ASSERT_EQ(shelf.Target(), 1);
  EXPECT_EQ(shelf.Reserve(1, {RT::Clownfish, nullptr, false}), (ShelfSlot{1, 1}));
  EXPECT_EQ(shelf.At({1, 2})->type, RT::PinkFish);
  EXPECT_TRUE(shelf.IsFull());
}

TEST(FishShelf, AShelfWithoutPilesIsFullAndGivesNothing) {
  FishShelf shelf(0, 0);
  EXPECT_TRUE(shelf.IsFull());
  EXPECT_FALSE(shelf.Take());
}

TEST(CanShelf, OffersTheTopOfTheLastFullestPileUnlessThatCanIsStillFlying) {
  CanShelf shelf(3);
  std::vector<ShelfSlot> slots;
  for (int i = 0; i < 4; ++i) slots.push_back(shelf.Reserve(*shelf.Target(), {RT::RedFishCan, nullptr, false}));
  const std::vector<ShelfSlot> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
  EXPECT_EQ(slots, expected);
  for (int i = 0; i < 3; ++i) shelf.Settle(slots[static_cast<std::size_t>(i)]);
  // Pile 0 holds two, one of them flying: the others hold fewer, so pile 0 offers, and its top flies.
  EXPECT_FALSE(shelf.Offer());
  shelf.Settle(slots[3]);
  EXPECT_EQ(shelf.Offer(), (ShelfSlot{0, 1}));
  EXPECT_EQ(shelf.TakeTop(0)->type, RT::RedFishCan);
  EXPECT_EQ(shelf.Offer(), (ShelfSlot{2, 0}));
  EXPECT_FALSE(CanShelf(0).Offer());
}

}  // namespace
}  // namespace tidewater
