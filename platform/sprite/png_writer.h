#pragma once
// Writes RGBA images as PNG files without a compression library: the pixel data goes into stored
// (uncompressed) deflate blocks, which every PNG reader accepts. For atlases, screenshots and tests.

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
