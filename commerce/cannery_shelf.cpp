/*
 * Tracks which item sits in which slot of the fish and can shelves, and decides where the next one
 * goes and which one leaves. An item takes the same steps on both: Target names a pile, Reserve
 * stores the item and returns its slot, Settle marks it as landed, and Take, or Offer followed by
 * TakeTop, hands it out. Fish slots are optionals, so a pile can have holes, while a can pile is
 * dense and loses cans only at its top.
 */
#include "commerce/cannery_shelf.h"

#include <algorithm>

namespace tidewater {

// Counts fish, not slots: a pile of [A, empty, C] counts 2 although C lies at layer 2. A pile
// number outside the shelf counts 0.
int FishShelf::Count(int pile) const {
  if (pile < 0 || pile >= Piles()) return 0;
  const auto& slots = piles_[static_cast<std::size_t>(pile)];
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }));
}

int FishShelf::Total() const {
  int total = 0;
  for (int p = 0; p < Piles(); ++p) total += Count(p);
  return total;
}

int FishShelf::Settled() const {
  int settled = 0;
  for (const auto& slots : piles_) {
    for (const auto& s : slots) settled += s && s->settled ? 1 : 0;
  }
  return settled;
}

std::optional<int> FishShelf::Target() const {
  if (piles_.empty()) return std::nullopt;
  const int last = Count(Piles() - 1);
  // Piles level up from the left. With maxLayers_ 3, counts 2,1,1 give pile 1, then 2,2,1 give
  // pile 2, then 2,2,2 give pile 0 again.
  for (int p = 0; p < Piles(); ++p) {
    const int n = Count(p);
    if (n < maxLayers_ && n <= last) return p;
  }
  return std::nullopt;
}

ShelfSlot FishShelf::Reserve(int pile, const ShelfItem& item) {
  // `at` throws std::out_of_range for a bad pile number. maxLayers_ is not checked here, so the
  // caller has to take the pile from Target to keep the limit.
  auto& slots = piles_.at(static_cast<std::size_t>(pile));
  for (std::size_t layer = 0; layer < slots.size(); ++layer) {
    if (!slots[layer]) {
      slots[layer] = item;
      return {pile, static_cast<int>(layer)};
    }
  }
  slots.push_back(item);
  return {pile, static_cast<int>(slots.size()) - 1};
}

bool FishShelf::Settle(ShelfSlot slot) {
  if (slot.pile < 0 || slot.pile >= Piles()) return false;
  auto& slots = piles_[static_cast<std::size_t>(slot.pile)];
  if (slot.layer < 0 || slot.layer >= static_cast<int>(slots.size()) || !slots[slot.layer]) return false;
  slots[static_cast<std::size_t>(slot.layer)]->settled = true;
  return true;
}

void FishShelf::Release(ShelfSlot slot) {
  if (slot.pile < 0 || slot.pile >= Piles()) return;
  auto& slots = piles_[static_cast<std::size_t>(slot.pile)];
  if (slot.layer < 0 || slot.layer >= static_cast<int>(slots.size())) return;
  // The trim that follows keeps the last slot of a pile occupied, so slots.size() is its real
  // height: releasing C from [A, empty, C] leaves [A].
  slots[static_cast<std::size_t>(slot.layer)].reset();
  while (!slots.empty() && !slots.back()) slots.pop_back();
}

std::optional<std::pair<ShelfSlot, ShelfItem>> FishShelf::Take() {
  if (piles_.empty()) return std::nullopt;
  std::size_t height = 0;
  for (const auto& slots : piles_) height = std::max(height, slots.size());
  const int first = Count(0);
  // Counts include flying fish, but only a settled one is picked. With settled piles [A, B] and
  // [C, D], D goes first; pile 1 then holds fewer than pile 0, so B follows, and C comes next at
  // equal counts.
  for (int h = static_cast<int>(height) - 1; h >= 0; --h) {
    for (int p = Piles() - 1; p >= 0; --p) {
      const int n = Count(p);
      if (n == 0 || n < first) continue;
      auto& slots = piles_[static_cast<std::size_t>(p)];
      if (h >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(h)] ||
          !slots[static_cast<std::size_t>(h)]->settled) {
        continue;
      }
      // Copied out before the reset, which destroys the stored item.
      const ShelfItem item = *slots[static_cast<std::size_t>(h)];
      slots[static_cast<std::size_t>(h)].reset();
      while (!slots.empty() && !slots.back()) slots.pop_back();
      return std::pair{ShelfSlot{p, h}, item};
    }
  }
  return std::nullopt;
}

// The pointer leads into the pile's vector, so it must not be kept across a Reserve, Release or
// Take.
const ShelfItem* FishShelf::At(ShelfSlot slot) const {
  if (slot.pile < 0 || slot.pile >= Piles()) return nullptr;
  const auto& slots = piles_[static_cast<std::size_t>(slot.pile)];
  if (slot.layer < 0 || slot.layer >= static_cast<int>(slots.size())) return nullptr;
  const auto& s = slots[static_cast<std::size_t>(slot.layer)];
  return s ? &*s : nullptr;
}

int CanShelf::Count(int pile) const {
  return pile < 0 || pile >= Piles() ? 0 : static_cast<int>(piles_[static_cast<std::size_t>(pile)].size());
}

int CanShelf::Total() const {
  int total = 0;
  for (const auto& p : piles_) total += static_cast<int>(p.size());
  return total;
}

std::optional<int> CanShelf::Target() const {
  if (piles_.empty()) return std::nullopt;
  const int last = Count(Piles() - 1);
  for (int p = 0; p < Piles(); ++p) {
    if (Count(p) <= last) return p;
  }
  return Piles() - 1;
}

ShelfSlot CanShelf::Reserve(int pile, const ShelfItem& item) {
  auto& slots = piles_.at(static_cast<std::size_t>(pile));
  slots.push_back(item);
  return {pile, static_cast<int>(slots.size()) - 1};
}

bool CanShelf::Settle(ShelfSlot slot) {
  if (slot.pile < 0 || slot.pile >= Piles()) return false;
  auto& slots = piles_[static_cast<std::size_t>(slot.pile)];
  if (slot.layer < 0 || slot.layer >= static_cast<int>(slots.size())) return false;
  slots[static_cast<std::size_t>(slot.layer)].settled = true;
  return true;
}

// A flying top can ends the search instead of passing the turn to another pile. With settled
// counts 2,2,1 the last pile is skipped and the offer is pile 1, layer 1.
std::optional<ShelfSlot> CanShelf::Offer() const {
  const int first = Count(0);
  for (int p = Piles() - 1; p >= 0; --p) {
    const int n = Count(p);
    if (n == 0 || n < first) continue;
    if (!piles_[static_cast<std::size_t>(p)].back().settled) return std::nullopt;
    return ShelfSlot{p, n - 1};
  }
  return std::nullopt;
}

// Does not look at `settled`; Offer makes that check, so call it first and pass on its pile.
std::optional<ShelfItem> CanShelf::TakeTop(int pile) {
  if (pile < 0 || pile >= Piles() || piles_[static_cast<std::size_t>(pile)].empty()) return std::nullopt;
  auto& slots = piles_[static_cast<std::size_t>(pile)];
  const ShelfItem item = slots.back();
  slots.pop_back();
  return item;
}

const ShelfItem* CanShelf::At(ShelfSlot slot) const {
  if (slot.pile < 0 || slot.pile >= Piles()) return nullptr;
  const auto& slots = piles_[static_cast<std::size_t>(slot.pile)];
  if (slot.layer < 0 || slot.layer >= static_cast<int>(slots.size())) return nullptr;
  return &slots[static_cast<std::size_t>(slot.layer)];
}

}  // namespace tidewater
