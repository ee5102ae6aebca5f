#include "platform/sprite/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tw {
namespace {

uint32_t ReadU32(const std::vector<uint8_t>& b, std::size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits the file into chunks, checking each one's CRC on the way.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = ReadU32(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    Chunk c;
    c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(ReadU32(png, at + 8 + length), Crc32(&png[at + 4], 4 + length)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Unwraps zlib stored blocks (all the writer emits) and checks the Adler-32 trailer.
std::vector<uint8_t> Unstore(const std::vector<uint8_t>& z) {
  std::vector<uint8_t> out;
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
  std::size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= z.size()) {
    last = z[at] & 1;
    EXPECT_EQ(z[at] >> 1, 0) << "only stored blocks";
    const uint16_t len = static_cast<uint16_t>(z[at + 1] | z[at + 2] << 8);
    const uint16_t nlen = static_cast<uint16_t>(z[at + 3] | z[at + 4] << 8);
    EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
    out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5), z.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
    at += 5 + len;
  }
  EXPECT_TRUE(last);
  uint32_t a = 1, b = 0;
  for (uint8_t v : out) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(ReadU32(z, at), (b << 16) | a);
  EXPECT_EQ(at + 4, z.size());
  return out;
}

Image Pattern(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
  }
  return img;
}

TEST(PngWriterTest, KnownCrcValue) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(PngWriterTest, FileHasSignatureHeaderAndRowsThatRoundTrip) {
  // 200x100 RGBA is over 65535 bytes, so the data spans several stored blocks.
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1, 1}, Size{5, 3}, Size{200, 100}}) {
    const Image img = Pattern(size.w, size.h);
    const std::vector<uint8_t> png = EncodePng(img);
    ASSERT_GT(png.size(), 8u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    const std::vector<Chunk> chunks = ReadChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(ReadU32(chunks[0].data, 0), static_cast<uint32_t>(size.w));
    EXPECT_EQ(ReadU32(chunks[0].data, 4), static_cast<uint32_t>(size.h));
    EXPECT_EQ(chunks[0].data[8], 8);  // bit depth
    EXPECT_EQ(chunks[0].data[9], 6);  // RGBA
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    const std::vector<uint8_t> raw = Unstore(chunks[1].data);
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(size.h) * (size.w * 4 + 1));
    for (int y = 0; y < size.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * (size.w * 4 + 1);
      EXPECT_EQ(raw[row], 0) << "filter byte";
      EXPECT_EQ(std::memcmp(&raw[row + 1], img.Pixel(0, y), static_cast<std::size_t>(size.w) * 4), 0) << "row " << y;
    }
  }
}

TEST(PngWriterTest, WritesFilesAndReportsFailure) {
  const std::string path = (std::filesystem::temp_directory_path() / "tw_png_writer_test.png").string();
  const Image img = Pattern(4, 4);
  ASSERT_TRUE(WritePng(img, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, EncodePng(img));
  std::remove(path.c_str());

  EXPECT_FALSE(WritePng(img, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(WritePng(Image(), path));
  EXPECT_TRUE(EncodePng(Image()).empty());
}

}  // namespace
}  // namespace tw
