#pragma once
// The process heap, seen from the engine: handing back memory that start-up freed.

namespace tw {

/// Gives the system back the free pages the C library's allocator keeps after a burst of
/// allocations (loading a scene parses, paints and builds far more than it keeps). Cheap enough for
/// a scene change, too slow for every frame; does nothing where the allocator has no such call.
void ReturnFreedHeap();

}  // namespace tw
