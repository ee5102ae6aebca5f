/*
 * Builds the whole PNG in memory and writes it in one go: WritePng gathers the rows, wraps them in
 * a zlib stream with its Adler-32 checksum, then adds the chunks, each closed by a Crc32 over its
 * type and data. The image must hold four bytes a pixel, since rows are copied as width * 4 bytes
 * and the header declares RGBA.
 */
#pragma once
// Writes an Image as a PNG with stored (uncompressed) deflate blocks: enough to look at rendered
// text in a viewer without an image library.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace tw::testing {

// Inverting on the way in and on the way out lets a previous result, passed as crc, continue the
// sum over the next piece of data.
inline uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline bool WritePng(const Image& image, const std::string& path) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 4 + 1));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // no row filter
    const uint8_t* row = image.Pixel(0, y);
    raw.insert(raw.end(), row, row + image.width * 4);
  }
  std::vector<uint8_t> zlib = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    // Reducing at each byte keeps both sums below 65521, so they cannot overflow and each fits its
    // 16-bit half of the checksum.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes: a 400x60 image has 60 * 1601 = 96060, split into
  // 65535 and 30525. Empty input still gets one final block of length 0, and then only the break
  // ends the loop.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + length >= raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(length & 0xFF);
    zlib.push_back((length >> 8) & 0xFF);
    zlib.push_back(~length & 0xFF);
    zlib.push_back((~length >> 8) & 0xFF);
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    if (last) break;
  }
  const uint32_t adler = (b << 16) | a;
  for (int shift = 24; shift >= 0; shift -= 8) zlib.push_back((adler >> shift) & 0xFF);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    const auto put32 = [&](uint32_t v) {
      for (int shift = 24; shift >= 0; shift -= 8) png.push_back((v >> shift) & 0xFF);
    };
    put32(static_cast<uint32_t>(data.size()));
    // An index rather than a pointer, because the inserts below may move the buffer.
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(Crc32(png.data() + typeAt, png.size() - typeAt));
  };
  std::vector<uint8_t> header;
  for (const uint32_t v : {static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back((v >> shift) & 0xFF);
  }
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk("IHDR", header);
  chunk("IDAT", zlib);
  chunk("IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace tw::testing
