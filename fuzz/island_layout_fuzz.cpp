// ParseIslandLayout on any text. A layout it hands out must keep the promise of its header:
// every reference names something that exists, and the start lies on an open ground.

#include <set>

#include "fuzz/fuzz_support.h"
#include "world/island_layout.h"

// Parses the input once and, when a layout comes back, checks its grounds, ponds, shops and start
// in turn; the first broken property aborts the run through Fail. Rejected text counts as a normal
// outcome. Ground ids get a pass of their own first, as an id that names two grounds would make
// the later lookups ambiguous.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::QuietLog();
  const std::optional<tidewater::IslandLayout> layout =
      tidewater::ParseIslandLayout(tw::fuzz::Text(data, size), "fuzz");
  if (!layout) return 0;
  std::set<int> ids;
  for (const tidewater::IslandGround& ground : layout->grounds) {
    if (!ids.insert(ground.id).second) tw::fuzz::Fail("a repeated ground id");
  }
  for (const tidewater::IslandGround& ground : layout->grounds) {
    for (int next : ground.nextGrounds) {
      if (!layout->FindGround(next)) tw::fuzz::Fail("a neighbour that does not exist");
    }
    for (const tidewater::IslandSection& section : ground.pools) {
      if (!layout->FindPond(section.pond)) tw::fuzz::Fail("a section of a pond that does not exist");
    }
  }
  for (const tidewater::IslandPond& pond : layout->ponds) {
    for (int id : pond.poolContainGrounds) {
      if (!layout->FindGround(id)) tw::fuzz::Fail("a pond on a ground that does not exist");
    }
    // Both ends are allowed: a pond that lists three grounds may open 0 to 3 of them, and 4 fails.
    if (pond.poolGroundNum < 0 || pond.poolGroundNum > static_cast<int>(pond.poolContainGrounds.size())) {
      tw::fuzz::Fail("a pond opens more grounds than it lies on");
    }
  }
  for (const tidewater::IslandShop& shop : layout->shops) {
    if (!layout->FindGround(shop.ground)) tw::fuzz::Fail("a shop on a ground that does not exist");
  }
  const tidewater::IslandGround* start = layout->GroundAt(layout->start);
  // The null test comes first because the type is read through the same pointer.
  if (!start || start->type != tidewater::GroundType::Show) tw::fuzz::Fail("the start lies on no open ground");
  return 0;
}
