// Counts heap allocations around searches. The replaced global allocator lives only in this test
// program, which holds nothing but the path-finding tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/nav/path_search.h"
#include "tests/platform/nav/nav_fixture.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The no-throw form too (the standard library's temporary buffers use it), so that every pointer
// freed here came from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tw::test {
namespace {

TEST(PathSearchMemory, SteadyStateSearchesAllocateNothing) {
  const GridGraph graph = MapGraph({
      "....................",
      "..######....######..",
      "..#..............#..",
      "..#..##########..#..",
      "..#..............#..",
      "..######....######..",
      "....................",
  });
  PathSearch search;
  PathResult result;
  // The first searches size the scratch and the result for the longest route asked below.
  search.Find(graph, {0.5f, 0, 0.5f}, {19.5f, 0, 6.5f}, result);
  search.Find(graph, {10.5f, 0, 2.5f}, {0.5f, 0, 6.5f}, result);
  search.Find(graph, {0.5f, 0, 0.5f}, {10.5f, 0, 4.5f}, result);

  const long before = allocations.load();
  for (int i = 0; i < 20; ++i) {
    search.Find(graph, {0.5f, 0, 0.5f}, {19.5f, 0, 6.5f}, result);
    search.Find(graph, {10.5f, 0, 2.5f}, {0.5f, 0, 6.5f}, result);
    search.Find(graph, {0.5f, 0, 0.5f}, {10.5f, 0, 4.5f}, result);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(result.status, PathStatus::Complete);
}

}  // namespace
}  // namespace tw::test
