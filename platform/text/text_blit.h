#pragma once
// Draws a TextLayout into a CPU image from the glyph atlas, so tests and tools can look at the
// pixels text would have without a GPU.

#include "platform/render/image.h"
#include "platform/text/text_engine.h"

namespace tw {

/// Blends every quad of `layout` over `target` (source-over), its rect's bottom-left corner at
/// `origin` (pixels from the image's bottom-left, y up); parts outside the image are skipped.
void BlitTextLayout(const TextLayout& layout, const TextureSource& atlas, Image& target, Vector2 origin);

}  // namespace tw
