#pragma once
// An image with 8 bits a channel, rows from the top: RGBA (textures, atlases and screenshots), or
// coverage alone, one byte a texel, read as white with that alpha (the glyph atlas: a quarter of
// the memory, on the GPU as well).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

struct Image {
  static constexpr int kRgba = 4;      // red, green, blue, alpha
  static constexpr int kCoverage = 1;  // alpha alone; the colour is white

  int width = 0;
  int height = 0;
  int channels = kRgba;
  std::vector<uint8_t> rgba;  // width * height * channels bytes

  Image() = default;
  Image(int w, int h, int c = kRgba) : width(w), height(h), channels(c), rgba(static_cast<std::size_t>(w) * h * c, 0) {}
  bool Empty() const { return width == 0 || height == 0; }
  /// The texel's `channels` bytes.
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * channels]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * channels]; }
};

/// A CPU image that a renderer mirrors on the GPU; bump `version` after changing `image`.
struct TextureSource {
  Image image;
  uint64_t version = 1;
  bool linearFilter = true;
  /// Set by an owner that reads none of the pixels back and changes them only by replacing the
  /// whole image (with a new version): a renderer told to (GlRenderer::Options) may then free
  /// `image.rgba` once its GPU copy is made, keeping the size, and keeps that copy for good.
  bool releasable = false;
  /// True once a renderer has freed the pixels of a releasable image.
  bool Released() const { return !image.Empty() && image.rgba.empty(); }
};

}  // namespace tw
