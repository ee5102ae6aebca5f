#pragma once
// The cannery's two shelves as slots, apart from their scene objects: the fish shelf (piles of at
// most `maxLayers` fish, filled layer by layer from the left, emptied by the conveyor from the
// highest layer, rightmost pile first) and the can shelf (piles without a height limit, filled
// the same way and collected from the top). An item's layer is its slot, so two items never share
// a spot: a fish taken from under others leaves an empty slot that the next fish for that pile
// fills before the pile grows again. Items that are still flying onto a shelf hold their slot but
// are never taken.

#include <optional>
#include <vector>

#include "foundation/types/resource_type.h"

namespace tw {
class GameObject;
}

namespace tidewater {

/// One item on a shelf: its good, its model (may be null) and whether it has landed.
struct ShelfItem {
  ResourceType type = ResourceType::Clownfish;
  tw::GameObject* object = nullptr;
  bool settled = false;
};

/// A slot of a shelf: pile and layer (0 at the bottom).
struct ShelfSlot {
  int pile = 0;
  int layer = 0;
  bool operator==(const ShelfSlot&) const = default;
};

class FishShelf {
 public:
  FishShelf() = default;
  FishShelf(int piles, int maxLayers)
      : piles_(static_cast<std::size_t>(piles < 0 ? 0 : piles)), maxLayers_(maxLayers) {}

  int Piles() const { return static_cast<int>(piles_.size()); }
  int MaxLayers() const { return maxLayers_; }
  /// A capacity upgrade: piles keep their fish, and may now grow to `layers`.
  void SetMaxLayers(int layers) { maxLayers_ = layers; }
  /// Fish held by `pile`, flying ones included.
  int Count(int pile) const;
  int Total() const;
  int Settled() const;
  /// The pile the next fish goes to: the first below `maxLayers` and not above the last pile's
  /// count; none when every pile is full (or there are no piles).
  std::optional<int> Target() const;
  bool IsFull() const { return !Target(); }
  /// Gives a flying fish its landing slot on `pile`: the lowest empty slot under the pile's top,
  /// else the top (the pile's count before adding).
  ShelfSlot Reserve(int pile, const ShelfItem& item);
  /// The item in `slot` has landed (it may now be taken); false when the slot is empty.
  bool Settle(ShelfSlot slot);
  /// Empties `slot` (a flight that will not land).
  void Release(ShelfSlot slot);
  /// The conveyor's pick: for layers from the tallest pile's top down, piles from the last to
  /// the first, a pile that holds fish and no fewer than pile 0 gives up its settled fish at that
  /// layer. The slot is emptied; none when no settled fish qualifies.
  std::optional<std::pair<ShelfSlot, ShelfItem>> Take();
  /// The item in `slot`, if any.
  const ShelfItem* At(ShelfSlot slot) const;

 private:
  std::vector<std::vector<std::optional<ShelfItem>>> piles_;
  int maxLayers_ = 0;
};

class CanShelf {
 public:
  CanShelf() = default;
  explicit CanShelf(int piles) : piles_(static_cast<std::size_t>(piles < 0 ? 0 : piles)) {}

  int Piles() const { return static_cast<int>(piles_.size()); }
  int Count(int pile) const;
  int Total() const;
  /// The first pile not above the last pile's count; none without piles.
  std::optional<int> Target() const;
  /// Puts a flying can on top of `pile`; its layer is the pile's count before adding.
  ShelfSlot Reserve(int pile, const ShelfItem& item);
  bool Settle(ShelfSlot slot);
  /// The can to collect next: scanning from the last pile, the first holding cans and no fewer
  /// than pile 0 offers its top can, unless that can is still flying (then none).
  std::optional<ShelfSlot> Offer() const;
  /// Removes and returns the top can of the offered slot's pile.
  std::optional<ShelfItem> TakeTop(int pile);
  const ShelfItem* At(ShelfSlot slot) const;

 private:
  std::vector<std::vector<ShelfItem>> piles_;
};

}  // namespace tidewater
