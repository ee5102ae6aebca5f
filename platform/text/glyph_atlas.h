#pragma once
// Packs glyph coverage bitmaps into one coverage texture (read as white with that alpha) in shelves. The
// texture grows downwards when full, which keeps every glyph's pixel position but not its UVs.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/image.h"

namespace tw {

/// Where a bitmap went, in atlas pixels (rows from the top); the `padding` pixels around it are clear.
struct AtlasSlot {
  int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
 public:
  /// `padding` clear pixels are kept on every side of a glyph so filtering never reaches a neighbour.
  GlyphAtlas(int width = 1024, int initialHeight = 512, int maxHeight = 4096, int padding = 2);

  /// Copies a `width` x `height` 8-bit coverage bitmap (rows `pitch` bytes apart) into the atlas.
  /// Grows the texture if needed; returns nothing when even the largest size has no room.
  std::optional<AtlasSlot> Add(int width, int height, const uint8_t* coverage, int pitch);
  /// Forgets every glyph and shrinks back to the initial size.
  void Clear();

  const TextureSource& Texture() const { return texture_; }
  int Padding() const { return padding_; }
  /// Changes whenever glyphs may have moved relative to the UV space (growth or Clear).
  uint64_t Generation() const { return generation_; }

 private:
  struct Shelf {
    int y, height, cursorX;
  };
  bool Grow();

  TextureSource texture_;
  int initialHeight_, maxHeight_, padding_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  uint64_t generation_ = 1;
};

}  // namespace tw
