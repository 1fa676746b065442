#include "win/locked_global.h"

#include <gtest/gtest.h>

#include <utility>

#include "win/kernel.h"

namespace {

bool Live(HGLOBAL h) { return GlobalFlags(h) != GMEM_INVALID_HANDLE; }
UINT Locks(HGLOBAL h) { return GlobalFlags(h) & GMEM_LOCKCOUNT; }

// Whatever way a holder ends, a caller's block is left unlocked and alive,
// and a block the holder made is freed unless it was handed on.
TEST(LockedGlobal, HowAHolderEndsDecidesWhatBecomesOfTheBlock) {
  enum class End { kDestroyed, kReset, kReleased, kMovedAwayThenDestroyed };
  const struct {
    const char* name;
    bool owned;
    End end;
    bool liveAfter;
  } cases[] = {
      {"borrowed, destroyed", false, End::kDestroyed, true},
      {"borrowed, reset", false, End::kReset, true},
      {"borrowed, released", false, End::kReleased, true},
      {"borrowed, moved away", false, End::kMovedAwayThenDestroyed, true},
      {"owned, destroyed", true, End::kDestroyed, false},
      {"owned, reset", true, End::kReset, false},
      {"owned, released", true, End::kReleased, true},
      {"owned, moved away", true, End::kMovedAwayThenDestroyed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL block = c.owned ? nullptr : GlobalAlloc(GHND, 64);
    HGLOBAL released = nullptr;
    {
      win::LockedGlobal holder = c.owned ? win::LockedGlobal::Allocate(64, GHND) : win::LockedGlobal(block);
      ASSERT_TRUE(holder);
      if (c.owned) block = holder.handle();
      EXPECT_EQ(holder.handle(), block);
      EXPECT_EQ(holder.size(), 64u);
      EXPECT_EQ(Locks(block), 1u);
      holder.data()[63] = 7;  // the whole block is there to write
      if (c.end == End::kReset) holder.Reset();
      if (c.end == End::kReleased) released = holder.Release();
      if (c.end == End::kMovedAwayThenDestroyed) {
        win::LockedGlobal taker(std::move(holder));
        EXPECT_EQ(taker.data(), GlobalLock(block));
        GlobalUnlock(block);
        EXPECT_EQ(Locks(block), 1u);  // moving does not lock twice
      }
      if (c.end != End::kDestroyed) {
        EXPECT_FALSE(holder);
        EXPECT_EQ(holder.handle(), nullptr);
        EXPECT_EQ(holder.size(), 0u);
      }
    }
    if (c.end == End::kReleased) EXPECT_EQ(released, block);
    EXPECT_EQ(Live(block), c.liveAfter);
    if (c.liveAfter) {
      EXPECT_EQ(Locks(block), 0u);
      EXPECT_EQ(GlobalFree(block), nullptr);
    }
  }
}

// A handle that locks to nothing leaves an empty holder that touches no
// block when it goes, and a block the heap refuses is no block at all.
TEST(LockedGlobal, NothingToLockGivesAnEmptyHolder) {
  HGLOBAL freed = GlobalAlloc(GHND, 16);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  HGLOBAL kept = GlobalAlloc(GHND, 16);
  {
    win::LockedGlobal none{HGLOBAL{nullptr}};
    win::LockedGlobal stale(freed);
    win::LockedGlobal tooLarge = win::LockedGlobal::Allocate(DWORD_PTR{1} << 31, GHND);
    for (win::LockedGlobal* holder : {&none, &stale, &tooLarge}) {
      EXPECT_FALSE(*holder);
      EXPECT_EQ(holder->data(), nullptr);
      EXPECT_EQ(holder->size(), 0u);
      EXPECT_EQ(holder->Release(), nullptr);
    }
    // Moving an empty holder over a full one ends the full one's hold.
    win::LockedGlobal full(kept);
    full = std::move(none);
    EXPECT_FALSE(full);
    EXPECT_EQ(Locks(kept), 0u);
  }
  EXPECT_TRUE(Live(kept));
  EXPECT_EQ(GlobalFree(kept), nullptr);
}

// Moving a holder over one that owns a block frees that block.
TEST(LockedGlobal, MoveAssignmentEndsTheOldHold) {
  win::LockedGlobal first = win::LockedGlobal::Allocate(8, GMEM_MOVEABLE);
  win::LockedGlobal second = win::LockedGlobal::Allocate(8, GMEM_MOVEABLE);
  ASSERT_TRUE(first && second);
  HGLOBAL firstBlock = first.handle();
  HGLOBAL secondBlock = second.handle();
  first = std::move(second);
  EXPECT_FALSE(Live(firstBlock));
  EXPECT_EQ(first.handle(), secondBlock);
  EXPECT_EQ(Locks(secondBlock), 1u);
  EXPECT_FALSE(second);
}

}  // namespace
