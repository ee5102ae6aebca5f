/*
 * Packs glyph bitmaps into shelves, rows of fixed height that fill from left to right, each new
 * one opening below the last. When a new shelf would pass the bottom of the image, the height
 * doubles up to the maximum, and once that is reached Add returns nothing until Clear empties the
 * atlas. The texture's version rises with each bitmap stored, the generation only when UVs
 * computed earlier stop being valid.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/log/assert.h"

namespace tw {

GlyphAtlas::GlyphAtlas(int width, int initialHeight, int maxHeight, int padding)
    : initialHeight_(initialHeight), maxHeight_(maxHeight), padding_(padding) {
  TW_ASSERT(width > 0 && initialHeight > 0 && maxHeight >= initialHeight, "GlyphAtlas: bad sizes");
  // Coverage alone: every texel is white, so filtering at a glyph's edge never darkens it.
  texture_.image = Image(width, initialHeight, Image::kCoverage);
  texture_.linearFilter = true;
}

void GlyphAtlas::Clear() {
  // Both counters outlive the reset; a fresh object restarts at generation 1, which could match
  // UVs from before.
  const int width = texture_.image.width;
  const uint64_t version = texture_.version;
  const uint64_t generation = generation_;
  *this = GlyphAtlas(width, initialHeight_, maxHeight_, padding_);
  texture_.version = version + 1;
  generation_ = generation + 1;
}

bool GlyphAtlas::Grow() {
  Image& image = texture_.image;
  if (image.height >= maxHeight_) return false;
  const int oldHeight = image.height;
  const int newHeight = std::min(maxHeight_, oldHeight * 2);
  image.height = newHeight;
  // Width stays fixed, so appended rows leave stored texels in place. Only v changes: row 128 is
  // 0.5 of 256 but 0.25 of 512.
  image.rgba.resize(static_cast<std::size_t>(image.width) * newHeight * image.channels, 0);
  ++generation_;
  return true;
}

std::optional<AtlasSlot> GlyphAtlas::Add(int width, int height, const uint8_t* coverage, int pitch) {
  TW_ASSERT(width >= 0 && height >= 0, "GlyphAtlas::Add: negative size");
  const int boxW = width + 2 * padding_;
  const int boxH = height + 2 * padding_;
  if (boxW > texture_.image.width || boxH > maxHeight_) return std::nullopt;

  Shelf* chosen = nullptr;
  // First fit wins. A shelf 20 high takes boxes 15 to 20 high.
  for (Shelf& shelf : shelves_) {
    // A shelf much taller than the glyph would waste its height; open a better-fitting one.
    if (boxH <= shelf.height && boxH * 4 >= shelf.height * 3 && shelf.cursorX + boxW <= texture_.image.width) {
      chosen = &shelf;
      break;
    }
  }
  if (!chosen) {
    while (nextShelfY_ + boxH > texture_.image.height) {
      if (!Grow()) return std::nullopt;
    }
    shelves_.push_back({nextShelfY_, boxH, 0});
    nextShelfY_ += boxH;
    chosen = &shelves_.back();
  }

  const AtlasSlot slot{chosen->cursorX + padding_, chosen->y + padding_, width, height};
  chosen->cursorX += boxW;
  Image& image = texture_.image;
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
    if (width > 0) std::memcpy(image.Pixel(slot.x, slot.y + row), src, static_cast<std::size_t>(width));
  }
  ++texture_.version;
  return slot;
}

}  // namespace tw
