#include "platform/sprite/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/log/log.h"

namespace tw {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + typeStart, 4 + data.size()));
}

bool Opaque(const Image& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 255) return false;
  }
  return true;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4, kFilterCount = 5 };

// Filters one row of `n` bytes (`bpp` bytes a pixel) against the row above (`up`, zeros for the
// first row) into `out`.
void FilterRow(Filter filter, const uint8_t* row, const uint8_t* up, std::size_t n, std::size_t bpp, uint8_t* out) {
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = up[i];
    const int c = i >= bpp ? up[i - bpp] : 0;
    int predicted = 0;
    switch (filter) {
      case kNone:
        predicted = 0;
        break;
      case kSub:
        predicted = a;
        break;
      case kUp:
        predicted = b;
        break;
      case kAverage:
        predicted = (a + b) / 2;
        break;
      default:
        predicted = Paeth(a, b, c);
        break;
    }
    out[i] = static_cast<uint8_t>(row[i] - predicted);
  }
}

// How well a filtered row is likely to compress: the sum of its bytes read as signed values'
// magnitudes, the usual estimate (small residuals mean a good predictor).
uint64_t Cost(const uint8_t* bytes, std::size_t n) {
  uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<int8_t>(bytes[i]))));
  return sum;
}

// Each row as its filter byte and the filtered bytes, the filter chosen per row by least cost.
std::vector<uint8_t> FilteredRows(const Image& image, bool rgb) {
  const std::size_t bpp = rgb ? 3 : 4;
  const std::size_t n = static_cast<std::size_t>(image.width) * bpp;
  std::vector<uint8_t> out((n + 1) * static_cast<std::size_t>(image.height));
  std::vector<uint8_t> row(n), previous(n, 0);
  std::array<std::vector<uint8_t>, kFilterCount> candidates;
  for (auto& c : candidates) c.resize(n);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* source = image.Pixel(0, y);
    if (rgb) {
      for (int x = 0; x < image.width; ++x) {
        for (int k = 0; k < 3; ++k)
          row[static_cast<std::size_t>(x) * 3 + k] = source[static_cast<std::size_t>(x) * 4 + k];
      }
    } else {
      row.assign(source, source + n);
    }
    Filter best = kNone;
    uint64_t bestCost = UINT64_MAX;
    for (uint8_t f = kNone; f < kFilterCount; ++f) {
      const auto filter = static_cast<Filter>(f);
      FilterRow(filter, row.data(), previous.data(), n, bpp, candidates[f].data());
      const uint64_t cost = Cost(candidates[f].data(), n);
      if (cost < bestCost) {
        best = filter;
        bestCost = cost;
      }
    }
    uint8_t* target = &out[static_cast<std::size_t>(y) * (n + 1)];
    target[0] = best;
    std::copy(candidates[best].begin(), candidates[best].end(), target + 1);
    std::swap(row, previous);
  }
  return out;
}

// The zlib stream of `raw`; empty (logged) if zlib fails, which only a lack of memory causes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  z_stream z{};
  // Level 6 is zlib's usual balance; the filtered strategy suits the small residuals that row
  // filters leave.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15, 9, Z_FILTERED) != Z_OK) {
    Log::Warning("png: zlib cannot start (", z.msg ? z.msg : "out of memory", ")");
    return {};
  }
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  const std::size_t written = z.total_out;
  deflateEnd(&z);
  if (result != Z_STREAM_END) {
    Log::Warning("png: zlib could not compress the image (code ", result, ")");
    return {};
  }
  out.resize(written);
  return out;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
  // zlib's CRC-32 is the PNG one; feed it in pieces its 32-bit length takes.
  uLong value = crc;
  while (size > 0) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    value = crc32(value, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(value);
}

std::vector<uint8_t> EncodePng(const Image& image) {
  if (image.Empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return {};
  const bool rgb = Opaque(image);
  std::vector<uint8_t> z = Deflate(FilteredRows(image, rgb));
  if (z.empty()) return {};

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, static_cast<uint8_t>(rgb ? 2 : 6), 0, 0, 0});
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const Image& image, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

}  // namespace tw
