// The atom pool: what it hands out is aligned, apart and reusable, and when
// the last object is given back no block is held any more.
#include "text/atom/atom_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_LSAN 1
#endif
#ifdef POOL_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(AtomPool, HandsOutAlignedSeparateRoomAndTakesAllOfItBack) {
  const size_t liveBefore = AtomPool::LiveObjects();
  // Sizes at and around the size steps, the largest pooled size, and one
  // above it that the general heap serves.
  const size_t sizes[] = {1, 8, 9, 16, 17, 40, 128, 129, 500, AtomPool::kLargest, AtomPool::kLargest + 1, 5000};
  struct Piece {
    unsigned char* p;
    size_t size;
  };
  std::vector<Piece> pieces;
  // Enough of each to need many blocks.
  for (int round = 0; round < 300; ++round)
    for (size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(AtomPool::Allocate(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u) << size;
      std::memset(p, static_cast<int>(pieces.size() & 0xFF), size);
      pieces.push_back({p, size});
    }
  EXPECT_GT(AtomPool::Blocks(), 1u);
  // No two pieces overlap: each still holds its own fill.
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t k = 0; k < pieces[i].size; ++k)
      ASSERT_EQ(pieces[i].p[k], static_cast<unsigned char>(i & 0xFF)) << i << " " << k;
  const size_t pooled = static_cast<size_t>(
      std::count_if(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.size <= AtomPool::kLargest; }));
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore + pooled);

  // Room given back is handed out again for the same size.
  unsigned char* freed = pieces[3].p;
  AtomPool::Free(freed, pieces[3].size);
  void* again = AtomPool::Allocate(pieces[3].size);
  EXPECT_EQ(again, freed);

  for (const Piece& piece : pieces) AtomPool::Free(piece.p, piece.size);
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);
  if (liveBefore == 0) EXPECT_EQ(AtomPool::Blocks(), 0u);
  AtomPool::Free(nullptr, 16);  // nothing to give back
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);
}

// An array grown through the pool's allocator passes from the pool's own
// room (small, then in power-of-two pieces) to huge-page regions of its
// own, keeping its content, and gives every piece back.
TEST(AtomPool, AnArrayGrownFromSmallToHugeKeepsItsContentAndGivesAllBack) {
  const size_t liveBefore = AtomPool::LiveObjects();
  {
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> grown;
    const std::uint32_t count = 3 * 1024 * 1024 / sizeof(std::uint32_t);  // past 2 MiB
    for (std::uint32_t i = 0; i < count; ++i) {
      grown.push_back(i * 2654435761u);
      // A small array and one of some hundred KiB are both pooled.
      if (i == 8 || i == 100000) EXPECT_EQ(AtomPool::LiveObjects(), liveBefore + 1) << i;
    }
    for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(grown[i], i * 2654435761u) << i;
    EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);  // the big array has a region of its own
  }
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);
  if (liveBefore == 0) EXPECT_EQ(AtomPool::Blocks(), 0u);
}

// Sizes at the edges of the array pieces: each comes back aligned, apart
// from the others and whole, and all of it is given back.
TEST(AtomPool, ArraysOfEverySizeAreSeparateAndGivenBack) {
  const size_t liveBefore = AtomPool::LiveObjects();
  const size_t sizes[] = {AtomPool::kLargest + 1, 2048, 2049, 65536, 1 << 20, (1 << 20) + 1, 2 << 20, 3 << 20};
  std::vector<unsigned char*> arrays;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    auto* p = static_cast<unsigned char*>(AtomPool::AllocateLarge(sizes[i]));
    ASSERT_NE(p, nullptr) << sizes[i];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << sizes[i];
    std::memset(p, static_cast<int>(i + 1), sizes[i]);
    arrays.push_back(p);
  }
  for (size_t i = 0; i < arrays.size(); ++i) {
    EXPECT_EQ(arrays[i][0], static_cast<unsigned char>(i + 1)) << sizes[i];
    EXPECT_EQ(arrays[i][sizes[i] - 1], static_cast<unsigned char>(i + 1)) << sizes[i];
  }
  for (size_t i = 0; i < arrays.size(); ++i) AtomPool::FreeLarge(arrays[i], sizes[i]);
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);
  if (liveBefore == 0) EXPECT_EQ(AtomPool::Blocks(), 0u);
}

// A document grows many arrays one after the other: the room an array
// left behind as it grew serves the next one, so a second array grown as
// far as the first takes no new block.
TEST(AtomPool, ASecondArrayGrowsIntoTheRoomTheFirstLeft) {
  using Records = std::vector<std::uint64_t, LargeArrayAllocator<std::uint64_t>>;
  // Keeps the pool's blocks alive between the two arrays.
  void* anchor = AtomPool::Allocate(16);
  ASSERT_NE(anchor, nullptr);
  Records first;
  for (std::uint64_t i = 0; i < 64 * 1024; ++i) first.push_back(i);  // 512 KiB at last
  const size_t blocks = AtomPool::Blocks();
  Records second;
  for (std::uint64_t i = 0; i < 32 * 1024; ++i) second.push_back(i);  // each size the first left
  EXPECT_EQ(AtomPool::Blocks(), blocks);
  EXPECT_EQ(second.back(), 32 * 1024 - 1u);
  AtomPool::Free(anchor, 16);
}

// What live objects in the pool's big blocks hold on the heap is not a
// leak: the leak checker has to look into those blocks too. Checked where
// the build has a leak checker; elsewhere only the pool's bookkeeping.
TEST(AtomPool, HeapMemoryHeldFromBigBlocksIsNotTakenForALeak) {
  const size_t liveBefore = AtomPool::LiveObjects();
  struct Holder {
    char* held;
  };
  std::vector<Holder*> holders;
  // Enough objects to go past the small blocks into the big ones.
  while (holders.size() < 2 * 1024 * 1024 / sizeof(Holder)) {
    auto* h = static_cast<Holder*>(AtomPool::Allocate(sizeof(Holder)));
    ASSERT_NE(h, nullptr);
    h->held = static_cast<char*>(std::malloc(24));
    ASSERT_NE(h->held, nullptr);
    holders.push_back(h);
  }
  EXPECT_GE(AtomPool::Blocks(), 3u);
#ifdef POOL_TEST_LSAN
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
  for (Holder* h : holders) {
    std::free(h->held);
    AtomPool::Free(h, sizeof(Holder));
  }
  EXPECT_EQ(AtomPool::LiveObjects(), liveBefore);
}

}  // namespace
