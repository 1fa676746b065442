// Regions of pages: large ones start on a 2 MiB boundary, committed pages
// are there at once (not faulted in one by one as they are first written),
// each is freed by its base alone, and a wrong call fails with its error
// instead of unmapping what it should not.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "win/kernel.h"

namespace {

constexpr DWORD kAlloc = MEM_COMMIT | MEM_RESERVE;

TEST(VirtualMemory, RegionsAreWritableAndLargeOnesAligned) {
  for (DWORD_PTR bytes : {DWORD_PTR{4096}, DWORD_PTR{100000}, DWORD_PTR{2} << 20, DWORD_PTR{5} << 20}) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, kAlloc, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    if (bytes >= (DWORD_PTR{2} << 20)) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2u << 20), 0u);
    std::memset(p, 0x5A, bytes);
    EXPECT_EQ(p[bytes - 1], 0x5A);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  }
}

// How many of the region's pages are in memory.
std::size_t ResidentPages(void* p, std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((bytes + page - 1) / page);
  if (mincore(p, bytes, in.data()) != 0) return 0;
  std::size_t n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

TEST(VirtualMemory, CommittedPagesAreThereBeforeTheyAreWritten) {
#ifndef MADV_POPULATE_WRITE
  GTEST_SKIP() << "this system's headers cannot ask for pages in advance";
#endif
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (DWORD_PTR bytes : {DWORD_PTR{64} << 10, DWORD_PTR{2} << 20, DWORD_PTR{6} << 20}) {
    SCOPED_TRACE(bytes);
    void* p = VirtualAlloc(nullptr, bytes, kAlloc, PAGE_READWRITE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ResidentPages(p, bytes), bytes / page);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  }
}

TEST(VirtualMemory, WrongCallsFailWithTheirError) {
  EXPECT_EQ(VirtualAlloc(nullptr, 0, kAlloc, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  void* p = VirtualAlloc(nullptr, 8192, kAlloc, PAGE_READWRITE);
  ASSERT_NE(p, nullptr);
  // Windows frees a region whole, by its base, with a size of 0.
  EXPECT_FALSE(VirtualFree(p, 8192, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(static_cast<char*>(p) + 4096, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
}

}  // namespace
