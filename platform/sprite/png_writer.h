#pragma once
// Writes RGBA images as compressed PNG files (zlib deflate, one adaptive filter chosen per row).
// An image whose every pixel is opaque is stored as RGB, a quarter smaller before compression.
// For atlases, screenshots, the game's icon and tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace tw {

/// The complete PNG file for `image` (8-bit RGBA, rows from the top); empty for an empty image.
std::vector<uint8_t> EncodePng(const Image& image);

/// Writes `image` to `path`; false when the image is empty or the file cannot be written.
[[nodiscard]] bool WritePng(const Image& image, const std::string& path);

/// The CRC-32 of PNG chunks (and zip), exposed so tests can check chunks independently.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);

}  // namespace tw
