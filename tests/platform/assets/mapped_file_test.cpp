/*
 * Maps temporary files and compares the bytes, then moves mappings about to see that one object at
 * a time holds them.
 */
#include "platform/assets/mapped_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "tests/support/temp_dir.h"

namespace tw {
namespace {

TEST(MappedFileTest, AFileMapsWholeAndAnEmptyOneToNoBytes) {
  test::TempDir dir;
  // At 70000 bytes the file exceeds one page even where pages are 64 KiB. The zero in front would
  // cut the content short if it were taken as a C string.
  std::string bytes(70000, 'x');
  bytes[0] = '\0';
  bytes.back() = 'y';
  std::ofstream(dir / "big", std::ios::binary) << bytes;
  std::ofstream(dir / "empty", std::ios::binary);
  const MappedFile big(dir / "big");
  ASSERT_TRUE(big.Ok());
  EXPECT_EQ(big.Bytes(), bytes);
  const MappedFile empty(dir / "empty");
  // An empty file succeeds with no bytes, so callers must ask Ok() to tell it from a missing one.
  EXPECT_TRUE(empty.Ok());
  EXPECT_TRUE(empty.Bytes().empty());
  EXPECT_FALSE(MappedFile(dir / "missing").Ok());
  EXPECT_FALSE(MappedFile(dir.Path().string()).Ok()) << "a folder";
}

TEST(MappedFileTest, AMovedMappingKeepsItsBytesAndTheSourceLetsGo) {
  test::TempDir dir;
  std::ofstream(dir / "file", std::ios::binary) << "some bytes";
  MappedFile first(dir / "file");
  MappedFile second(std::move(first));
  EXPECT_FALSE(first.Ok());
  EXPECT_TRUE(first.Bytes().empty());
  EXPECT_EQ(second.Bytes(), "some bytes");
  MappedFile third;
  third = std::move(second);
  EXPECT_EQ(third.Bytes(), "some bytes");
  // Assigning a failed mapping replaces the live one.
  third = MappedFile(dir / "missing");
  EXPECT_FALSE(third.Ok());
}

}  // namespace
}  // namespace tw
