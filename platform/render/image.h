#pragma once
// An RGBA image with 8 bits a channel, rows from the top. Textures, atlases and screenshots.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  bool Empty() const { return width == 0 || height == 0; }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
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
