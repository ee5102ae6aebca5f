/*
 * Checks the PNG writer by decoding its output with a small reader kept here. Decode splits the
 * file into chunks, inflates the pixel data through zlib, undoes the row filters and widens the
 * result to RGBA, so it can be compared byte for byte with the source image. The reader handles
 * just the layout the tests expect: three chunks, eight bits per channel, RGB or RGBA. Chunk
 * checksums are compared using the writer's own Crc32, which is why that function has a separate
 * test against a known value.
 */
#include "platform/sprite/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tw {
namespace {

// PNG stores numbers with the highest byte first: 0, 0, 1, 2 reads as 258. The caller must make
// sure that four bytes are there.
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
  // A chunk takes 12 bytes besides its data: length, type and CRC, four each. The comparison
  // includes equality because the closing IEND has no data and fills exactly 12.
  while (at + 12 <= png.size()) {
    const uint32_t length = ReadU32(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    Chunk c;
    c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The CRC covers the type and the data but not the length field, hence the start at at + 4 and
    // the size of 4 + length.
    EXPECT_EQ(ReadU32(png, at + 8 + length), Crc32(&png[at + 4], 4 + length)) << c.type;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// The zlib stream inflated by zlib itself, which also checks the header and the Adler-32 trailer.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z, std::size_t expectedSize) {
  std::vector<uint8_t> out(expectedSize + 1);  // one spare byte shows a stream that is too long
  // Holds the buffer's capacity going in and the number of bytes written coming out.
  uLongf size = static_cast<uLongf>(out.size());
  const int result = uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size()));
  EXPECT_EQ(result, Z_OK) << "zlib stream";
  // A failed inflate returns an empty vector, which the size check in Decode then reports.
  out.resize(result == Z_OK ? size : 0);
  return out;
}

// Undoes the row filters as a PNG reader does; the writer's choice of filter is its own.
std::vector<uint8_t> Unfilter(const std::vector<uint8_t>& raw, int width, int height, int bpp) {
  const std::size_t n = static_cast<std::size_t>(width) * bpp;
  std::vector<uint8_t> pixels(n * height);
  for (int y = 0; y < height; ++y) {
    // Each raw row has one filter byte before its n data bytes, so row y starts at y * (n + 1) in
    // the input but at y * n in the output.
    const uint8_t filter = raw[y * (n + 1)];
    EXPECT_LE(filter, 4) << "row " << y;
    const uint8_t* in = &raw[y * (n + 1) + 1];
    uint8_t* row = &pixels[y * n];
    const uint8_t* up = y > 0 ? &pixels[(y - 1) * n] : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      // The neighbours to the left, above and above left, counted as 0 outside the image. They are
      // read from the finished output and not from the filtered input, so rows and bytes must be
      // handled in order.
      const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      if (filter == 2) predicted = b;
      if (filter == 3) predicted = (a + b) / 2;
      if (filter == 4) {
        // The Paeth rule picks the neighbour closest to a + b - c, with ties going to a, then b.
        // With a = 10, b = 20 and c = 10, p is 20 and the distances are 10, 0 and 10, so b is
        // chosen.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
      row[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  return pixels;
}

struct Decoded {
  int width = 0, height = 0, colourType = -1;
  Image image;  // back as RGBA
};

// Reads what the writer writes, checking the signature and the chunk layout on the way.
Decoded Decode(const std::vector<uint8_t>& png) {
  Decoded d;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) {
    ADD_FAILURE() << "no PNG signature";
    return d;
  }
  const std::vector<Chunk> chunks = ReadChunks(png);
  if (chunks.size() != 3u || chunks[0].type != "IHDR" || chunks[1].type != "IDAT" || chunks[2].type != "IEND") {
    ADD_FAILURE() << "expected IHDR, IDAT, IEND";
    return d;
  }
  // The IHDR fields sit at fixed offsets: width at 0, height at 4, bit depth at 8, colour type at
  // 9 and interlace at 12.
  d.width = static_cast<int>(ReadU32(chunks[0].data, 0));
  d.height = static_cast<int>(ReadU32(chunks[0].data, 4));
  EXPECT_EQ(chunks[0].data[8], 8) << "bit depth";
  d.colourType = chunks[0].data[9];
  EXPECT_EQ(chunks[0].data[12], 0) << "no interlace";
  const int bpp = d.colourType == 2 ? 3 : 4;
  const std::size_t rowBytes = static_cast<std::size_t>(d.width) * bpp + 1;
  const std::vector<uint8_t> raw = Inflate(chunks[1].data, rowBytes * d.height);
  if (raw.size() != rowBytes * d.height) {
    ADD_FAILURE() << "inflated " << raw.size() << " bytes, expected " << rowBytes * d.height;
    // Returns with the image still empty, since Unfilter would read past the end of a short
    // buffer.
    return d;
  }
  const std::vector<uint8_t> pixels = Unfilter(raw, d.width, d.height, bpp);
  d.image = Image(d.width, d.height);
  for (std::size_t i = 0; i < static_cast<std::size_t>(d.width) * d.height; ++i) {
    for (int k = 0; k < bpp; ++k) d.image.rgba[i * 4 + k] = pixels[i * bpp + k];
    if (bpp == 3) d.image.rgba[i * 4 + 3] = 255;
  }
  return d;
}

// Gradients, edges and noise, so every filter has rows it wins on.
Image Pattern(int w, int h, bool opaque) {
  Image img(w, h);
  // A fixed start value gives the same noise on every run, so a failure can be repeated.
  uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(y % 17 < 8 ? x ^ y : noise >> 24);
      // Alpha starts at 254 in the first column, so even a 1x1 translucent image has a pixel that
      // is not opaque.
      p[3] = opaque ? 255 : static_cast<uint8_t>(254 - x);
    }
  }
  return img;
}

TEST(PngWriterTest, KnownCrcValue) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(PngWriterTest, PixelsRoundTripThroughAReader) {
  struct Case {
    int w, h;
    bool opaque;
    int colourType;  // an opaque image drops its alpha channel
  };
  const Case cases[] = {{1, 1, true, 2},  {1, 1, false, 6}, {5, 3, true, 2},      {7, 9, false, 6},
                        {3, 1, false, 6}, {1, 5, true, 2},  {200, 101, false, 6}, {257, 63, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.opaque ? " opaque" : " translucent"));
    const Image img = Pattern(c.w, c.h, c.opaque);
    const Decoded d = Decode(EncodePng(img));
    EXPECT_EQ(d.width, c.w);
    EXPECT_EQ(d.height, c.h);
    EXPECT_EQ(d.colourType, c.colourType);
    EXPECT_EQ(d.image.rgba, img.rgba);
  }
}

TEST(PngWriterTest, OneTranslucentPixelKeepsTheAlphaChannel) {
  Image img = Pattern(16, 16, true);
  // The last pixel, only one step below opaque: a scan that stopped early or rounded would miss it
  // and drop the alpha.
  img.Pixel(15, 15)[3] = 254;
  const Decoded d = Decode(EncodePng(img));
  EXPECT_EQ(d.colourType, 6);
  EXPECT_EQ(d.image.rgba, img.rgba);
}

TEST(PngWriterTest, FlatAreasCompressFarBelowTheirRawSize) {
  // A screen of sky and sea with a few shapes, as screenshots mostly are.
  Image img(540, 960);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      // Blocks of 60 by 80 pixels, one in five a shape, repeating along diagonals.
      const bool shape = (x / 60 + y / 80) % 5 == 0;
      p[0] = shape ? 240 : static_cast<uint8_t>(40 + y / 16);
      p[1] = shape ? 200 : 110;
      p[2] = shape ? 90 : 150;
      p[3] = 255;
    }
  }
  const std::vector<uint8_t> png = EncodePng(img);
  // The raw image is 540 * 960 * 4 = 2,073,600 bytes, so the file must stay under 41,472.
  EXPECT_LT(png.size(), img.rgba.size() / 50);
  EXPECT_EQ(Decode(png).image.rgba, img.rgba);
}

TEST(PngWriterTest, WritesFilesAndReportsFailure) {
  const std::string path = (std::filesystem::temp_directory_path() / "tw_png_writer_test.png").string();
  const Image img = Pattern(4, 4, false);
  ASSERT_TRUE(WritePng(img, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also requires that encoding the same image twice gives the same bytes.
  EXPECT_EQ(bytes, EncodePng(img));
  std::remove(path.c_str());

  EXPECT_FALSE(WritePng(img, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(WritePng(Image(), path));
  EXPECT_TRUE(EncodePng(Image()).empty());
  Image torn(4, 4);
  // A 4x4 image needs 64 bytes; the encoder has to notice the mismatch and return nothing.
  torn.rgba.resize(10);  // fewer bytes than its size claims
  EXPECT_TRUE(EncodePng(torn).empty());
}

}  // namespace
}  // namespace tw
