#include "storage/index/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/index/block_io.h"
#include "storage/index/index_file.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"
#include "win/file_transfer.h"
#include "win/kernel.h"

namespace {

using index_testing::fileBytes;

// A pool over a new index file of `blocks` blocks (block 0 the header),
// each block filled with its own number.
class PoolOverFile : public ::testing::Test {
 protected:
  void open(int blocks, int slots, bool writeBack) {
    path_ = dir_.file("pool.bof");
    ASSERT_EQ(IndexFile::create(path_.c_str()), 0);
    std::string bytes = fileBytes(path_);
    for (int b = 1; b < blocks; ++b) bytes += std::string(1024, static_cast<char>(b));
    dir_.write("pool.bof", bytes);
    file_ = _lopen(path_.c_str(), OF_READWRITE);
    ASSERT_NE(file_, HFILE_ERROR);
    ASSERT_EQ(pool_.readHeader(file_), 0);
    ASSERT_EQ(pool_.init(file_, slots, 1024, writeBack, false), 0);
  }
  void TearDown() override {
    pool_.release();
    if (file_ != HFILE_ERROR) _lclose(file_);
  }
  // Whether a block is in a slot (lock answers without reading).
  bool cached(WORD block) {
    if (pool_.lock(block) != 1) return false;
    pool_.unlock(block);
    return true;
  }

  testing_support::TempDir dir_;
  std::string path_;
  HFILE file_ = HFILE_ERROR;
  BlockPool pool_;
};

TEST_F(PoolOverFile, TheLowestAgeGoesFirstAndWeightsAreBounded) {
  open(8, 2, false);
  ASSERT_NE(pool_.get(1, 10), nullptr);
  ASSERT_NE(pool_.get(2, 1), nullptr);
  ASSERT_NE(pool_.get(3, 1), nullptr);  // block 2 was younger than block 1's weight
  EXPECT_TRUE(cached(1));
  EXPECT_FALSE(cached(2));
  // A negative weight makes a block the next to go.
  ASSERT_NE(pool_.get(4, -1), nullptr);
  ASSERT_NE(pool_.get(5, 1), nullptr);
  EXPECT_FALSE(cached(4));
  EXPECT_TRUE(cached(1));

  // A weight of 5000 counts as 1000: after a thousand more reads the block
  // is the oldest.
  ASSERT_NE(pool_.get(6, 5000), nullptr);
  for (int i = 0; i < 1010; ++i) ASSERT_NE(pool_.get(static_cast<WORD>(2 + i % 2), 1), nullptr);
  EXPECT_FALSE(cached(6));
  EXPECT_EQ(pool_.get(3, 1)[0], 3);
}

TEST_F(PoolOverFile, ALockedSlotIsNeverReusedThePoolGrowsInstead) {
  open(8, 4, false);
  for (WORD b = 1; b <= 4; ++b) {
    ASSERT_NE(pool_.get(b, 1), nullptr);
    ASSERT_EQ(pool_.lock(b), 1);
  }
  BYTE* fifth = pool_.get(5, 1);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(pool_.slotCount(), 5);
  for (WORD b = 1; b <= 4; ++b) EXPECT_EQ(pool_.get(b, 1)[0], b) << b;
  EXPECT_EQ(pool_.lock(7), 0);
  EXPECT_EQ(pool_.unlock(7), 0);
}

// A pool allowed the most slots over a file of a few blocks makes a slot
// per block read, not its whole allowance at the start; once its allowance
// is made it reuses slots rather than growing.
TEST_F(PoolOverFile, SlotsAreMadeAsBlocksComeUpToTheAllowance) {
  struct Case {
    int slots, reads, made;
  };
  for (const Case c : {Case{BlockPool::kMaxSlots, 3, 3}, Case{2, 5, 2}}) {
    open(8, c.slots, false);
    EXPECT_EQ(pool_.slotCount(), 0) << c.slots;
    for (WORD b = 1; b <= c.reads; ++b) ASSERT_EQ(pool_.get(b, 1)[0], b) << b;
    EXPECT_EQ(pool_.slotCount(), c.made) << c.slots;
    TearDown();
    file_ = HFILE_ERROR;
  }
}

TEST_F(PoolOverFile, WhenEverySlotStaysLockedItFailsAtTheLimit) {
  open(BlockPool::kMaxSlots + 3, 1, false);
  for (WORD b = 1; b <= BlockPool::kMaxSlots; ++b) {
    ASSERT_NE(pool_.get(b, 1), nullptr) << b;
    pool_.lock(b);
  }
  EXPECT_EQ(pool_.get(BlockPool::kMaxSlots + 1, 1), nullptr);
  for (WORD b = 1; b <= BlockPool::kMaxSlots; ++b) ASSERT_EQ(pool_.get(b, 1)[0], static_cast<BYTE>(b));
}

TEST_F(PoolOverFile, WriteOfBlockZeroAllocatesTheNextBlock) {
  open(3, 4, false);
  EXPECT_EQ(pool_.lastBlock(), 2);
  WORD block = 0;
  BYTE data[3] = {9, 8, 7};
  ASSERT_EQ(pool_.write(block, data, 3, 1), 0);
  EXPECT_EQ(block, 3);
  std::string written = fileBytes(path_, 3 * 1024);
  ASSERT_EQ(written.size(), 1024u);
  EXPECT_EQ(written.substr(0, 3), "\x09\x08\x07");
  EXPECT_EQ(written.substr(3), std::string(1021, '\xA1'));
  // A block beyond the last is neither read nor written.
  EXPECT_EQ(pool_.get(4, 1), nullptr);
  EXPECT_EQ(pool_.put(5, data, 3, 1, false), -1);
  EXPECT_EQ(pool_.get(0, 1), nullptr);
}

// The pool finds a block's slot through pages of block numbers made as they
// are used: blocks either side of a page's end and far apart each keep
// their own slot, and a reused slot is forgotten by its old block.
TEST_F(PoolOverFile, BlocksFarApartKeepTheirOwnSlots) {
  open(700, 3, false);
  const WORD blocks[] = {255, 257, 699};  // filled with 255, 1, 187
  for (WORD b : blocks) ASSERT_EQ(pool_.get(b, 1)[0], static_cast<BYTE>(b)) << b;
  for (WORD b : blocks) EXPECT_TRUE(cached(b)) << b;
  for (WORD b : {WORD{1}, WORD{256}, WORD{511}, WORD{698}}) EXPECT_FALSE(cached(b)) << b;
  ASSERT_EQ(pool_.get(2, 1)[0], 2);  // takes one of the three slots
  int kept = 0;
  for (WORD b : blocks) kept += cached(b) ? 1 : 0;
  EXPECT_EQ(kept, 2);
  EXPECT_TRUE(cached(2));
  for (WORD b : blocks) EXPECT_EQ(pool_.get(b, 1)[0], static_cast<BYTE>(b)) << b;
}

// A look at a block in passing reads what the pool holds when it holds the
// block (a change not yet written included), else the file, and makes no
// slot for it: a walk over thousands of blocks read once leaves the pool
// as it was.
TEST_F(PoolOverFile, APeekSeesTheHeldBlockElseTheFileAndTakesNoSlot) {
  open(8, 4, true);
  BYTE data[4] = {'n', 'e', 'w', '!'};
  WORD two = 2;
  ASSERT_EQ(pool_.write(two, data, 4, 1), 0);  // held back, not in the file
  ASSERT_EQ(pool_.slotCount(), 1);
  const BYTE* held = pool_.peek(2);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), 4), "new!");
  for (WORD b = 3; b <= 7; ++b) {
    const BYTE* read = pool_.peek(b);
    ASSERT_NE(read, nullptr) << b;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read), 1024), std::string(1024, static_cast<char>(b))) << b;
    EXPECT_FALSE(cached(b)) << b;
  }
  EXPECT_EQ(pool_.slotCount(), 1);
  EXPECT_EQ(pool_.peek(0), nullptr);
  EXPECT_EQ(pool_.peek(8), nullptr);
  // The block held back still reaches the file.
  ASSERT_EQ(pool_.flush(), 0);
  EXPECT_EQ(fileBytes(path_, 2048, 4), "new!");
}

// The block looked at last is kept for the next look, but never past a
// write of it, even once the written block has left the pool, nor past
// the pool's dropping its blocks because the file changed.
TEST_F(PoolOverFile, ABlockLookedAtIsNotKeptPastAWriteOfItOrAChangeOfTheFile) {
  open(8, 1, true);
  ASSERT_EQ(pool_.peek(3)[0], 3);
  BYTE data[4] = {'n', 'e', 'w', '3'};
  ASSERT_EQ(pool_.put(3, data, 4, 1, false), 0);
  ASSERT_NE(pool_.get(4, 1), nullptr);  // block 3 is written and leaves the one slot
  EXPECT_FALSE(cached(3));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pool_.peek(3)), 4), "new3");

  ASSERT_EQ(pool_.peek(5)[0], 5);
  // Another writer changes the file; the pool is told and reads it again.
  std::uint64_t changes = 0;
  pool_.setChangeCounter(&changes);
  const std::string other(1024, 'o');
  ASSERT_TRUE(block_io::writeAt(file_, 5 * 1024, other.data(), 1024));
  ++changes;
  ASSERT_TRUE(pool_.stale());
  ASSERT_EQ(pool_.resync(), 0);
  EXPECT_EQ(pool_.peek(5)[0], 'o');
}

// Blocks looked at in passing are kept for later looks, as many as the pool
// is told and no more, and are read again once written or once the file
// changed: a block changed behind the pool's back still reads as it was
// until the pool learns of the change.
TEST_F(PoolOverFile, BlocksLookedAtAreKeptUpToTheirLimitUntilWrittenOrTheFileChanges) {
  for (const size_t limit : {size_t{1}, size_t{3}, size_t{8}}) {
    SCOPED_TRACE(limit);
    open(8, 2, false);
    pool_.setPassingLimit(limit);
    for (WORD b = 1; b <= 7; ++b) ASSERT_EQ(pool_.peek(b)[0], b);
    EXPECT_EQ(pool_.passingHeld(), std::min<size_t>(limit, 7));
    EXPECT_EQ(pool_.slotCount(), 0);
    // Changed behind the pool's back: the blocks it kept read as before,
    // the others as the file holds them now.
    const std::string other(1024, 'o');
    for (WORD b = 1; b <= 7; ++b) ASSERT_TRUE(block_io::writeAt(file_, b * 1024, other.data(), 1024));
    int kept = 0;
    for (WORD b = 7; b >= 1; --b) kept += pool_.peek(b)[0] == b ? 1 : 0;
    EXPECT_GE(kept, 1);
    EXPECT_LE(static_cast<size_t>(kept), limit);
    // Told of the change, it reads every block again.
    std::uint64_t changes = 0;
    pool_.setChangeCounter(&changes);
    ++changes;
    ASSERT_EQ(pool_.resync(), 0);
    for (WORD b = 1; b <= 7; ++b) EXPECT_EQ(pool_.peek(b)[0], 'o') << b;
    // A block written is never read as it was before.
    BYTE data[1] = {'w'};
    ASSERT_EQ(pool_.put(2, data, 1, 1, false), 0);
    ASSERT_NE(pool_.get(3, 1), nullptr);
    ASSERT_NE(pool_.get(4, 1), nullptr);  // block 2 leaves the two slots
    EXPECT_FALSE(cached(2));
    EXPECT_EQ(pool_.peek(2)[0], 'w');
    EXPECT_LE(pool_.passingHeld(), limit);
    TearDown();
    file_ = HFILE_ERROR;
  }
}

// A writer reads a region's leaves ahead too: what it read ahead never
// stands in for a block it wrote since, whether the write reached the
// file at once or when the block left its slot.
TEST_F(PoolOverFile, ABlockReadAheadIsReadAsWrittenOnceTheWriterChangedIt) {
  for (const bool writeBack : {false, true}) {
    SCOPED_TRACE(writeBack);
    open(8, 1, writeBack);
    pool_.readAhead({2, 3, 4, 5});
    ASSERT_NE(pool_.get(2, 1), nullptr);
    EXPECT_EQ(pool_.get(2, 1)[0], 2);
    BYTE data[1] = {'w'};
    ASSERT_EQ(pool_.put(3, data, 1, 1, false), 0);
    ASSERT_NE(pool_.get(4, 1), nullptr);  // block 3 leaves the one slot
    EXPECT_FALSE(cached(3));
    EXPECT_EQ(pool_.get(3, 1)[0], 'w');
    EXPECT_EQ(pool_.get(5, 1)[0], 5);
    TearDown();
    file_ = HFILE_ERROR;
  }
}

TEST_F(PoolOverFile, AllocationStopsAtBlock65535InsteadOfWrappingToTheHeader) {
  path_ = dir_.file("full.bof");
  ASSERT_EQ(IndexFile::create(path_.c_str()), 0);
  file_ = _lopen(path_.c_str(), OF_READWRITE);
  ASSERT_NE(file_, HFILE_ERROR);
  // A sparse file of 65536 blocks: the last one is 65535.
  ASSERT_EQ(_llseek(file_, 65536L * 1024, 0), 65536L * 1024);
  ASSERT_EQ(_lwrite(file_, "", 0), 0u);
  ASSERT_EQ(pool_.readHeader(file_), 0);
  ASSERT_EQ(pool_.init(file_, 4, 1024, false, false), 0);
  EXPECT_EQ(pool_.lastBlock(), 65535);
  WORD block = 0;
  BYTE data[2] = {13, 0};
  EXPECT_EQ(pool_.write(block, data, 2, 1), -1);
  WORD type = 0;
  EXPECT_EQ(pool_.newNode(13, type), -1);
  EXPECT_EQ(fileBytes(path_, 0, 2), std::string("\x01\x00", 2));
}

TEST_F(PoolOverFile, ADirtySlotIsWrittenBeforeItIsReused) {
  open(6, 2, true);
  BYTE data[4] = {'d', 'i', 'r', 't'};
  WORD one = 1;
  ASSERT_EQ(pool_.write(one, data, 4, 1), 0);
  EXPECT_EQ(fileBytes(path_, 1024, 1), std::string(1, '\x01'));  // held back
  ASSERT_NE(pool_.get(2, 1), nullptr);
  ASSERT_NE(pool_.get(3, 1), nullptr);  // reuses block 1's slot: the pool is flushed first
  EXPECT_EQ(fileBytes(path_, 1024, 4), "dirt");
}

TEST_F(PoolOverFile, AFlushThatCannotReachTheFileFailsAtOnce) {
  open(4, 4, true);
  BYTE data[4] = {1, 2, 3, 4};
  WORD two = 2;
  ASSERT_EQ(pool_.write(two, data, 4, 1), 0);
  // The handle goes away behind the pool: every seek fails.
  ASSERT_EQ(_lclose(file_), 0);
  file_ = HFILE_ERROR;
  EXPECT_EQ(pool_.flush(), -1);
}

// Whether this process maps the file (its view).
bool mappedHere(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  const std::string name = std::filesystem::canonical(path).string();
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  return false;
}

// Writes enough blocks by calls that the pool's next write of a block the
// file has goes through its view of the file.
void WriteUntilTheViewOpens(BlockPool& pool, WORD blocks) {
  for (int i = 0; i < BlockPool::kViewAfterWrites; ++i) {
    const std::string bytes(1024, static_cast<char>('a' + i % 20));
    ASSERT_EQ(pool.put(static_cast<WORD>(1 + i % blocks), reinterpret_cast<const BYTE*>(bytes.data()), 1024, 1, true),
              0);
  }
}

// Cuts the file to `length` bytes through a handle of its own, as another
// program would.
void CutTo(const std::string& path, LONG length) {
  HFILE cutter = _lopen(path.c_str(), OF_READWRITE);
  ASSERT_NE(cutter, HFILE_ERROR);
  ASSERT_EQ(_llseek(cutter, length, 0), length);
  ASSERT_EQ(_lwrite(cutter, "", 0), 0u);
  _lclose(cutter);
}

// A writer that keeps writing puts its blocks into the file through a view
// of it: another handle reads them at once.
TEST_F(PoolOverFile, AWriterThatKeepsWritingWritesThroughTheView) {
  open(8, 8, false);
  // A writer of a few blocks writes them by calls: no view.
  WriteUntilTheViewOpens(pool_, 7);
  EXPECT_FALSE(mappedHere(path_));
  const std::string first(1024, 'v');
  ASSERT_EQ(pool_.put(6, reinterpret_cast<const BYTE*>(first.data()), 1024, 1, false), 0);
  EXPECT_TRUE(mappedHere(path_));
  EXPECT_EQ(fileBytes(path_, 6 * 1024, 1024), first);
  pool_.unbind();
  EXPECT_FALSE(mappedHere(path_));
}

// Another handle cuts the file beneath the writer, at a page's end or inside
// a page: a block written past the new end, through the view or by a call,
// is never reported written, the pool takes no more writes, and it says the
// file was cut short. A call does not lengthen the file again over the gap.
TEST_F(PoolOverFile, ABlockPastTheEndOfAFileCutBeneathTheWriterIsNotReportedWritten) {
  struct Case {
    const char* name;
    bool view;
    LONG cutTo;
    WORD block;
  };
  const Case cases[] = {
      {"view, cut at a page's end, a middle block", true, 4096, 6},
      {"view, cut inside a page, a block of that page", true, 2560, 3},
      {"view, cut inside a page, the last block", true, 2560, 7},
      {"calls, cut at a page's end, a middle block", false, 4096, 6},
      {"calls, cut inside a page, a block of that page", false, 2560, 3},
      {"calls, cut inside a page, the last block", false, 2560, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    open(8, 8, false);
    if (c.view) WriteUntilTheViewOpens(pool_, 7);
    CutTo(path_, c.cutTo);
    const std::string bytes(1024, 'w');
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(pool_.put(c.block, reinterpret_cast<const BYTE*>(bytes.data()), 1024, 1, false), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    EXPECT_TRUE(pool_.broken());
    EXPECT_TRUE(pool_.cutShort());
    EXPECT_EQ(mappedHere(path_), c.view);
    const LONG length = static_cast<LONG>(fileBytes(path_).size());
    EXPECT_LT(length, 8 * 1024);
    // Nothing more is written, not even before the cut.
    EXPECT_EQ(pool_.put(1, reinterpret_cast<const BYTE*>(bytes.data()), 1024, 1, false), -1);
    EXPECT_EQ(static_cast<LONG>(fileBytes(path_).size()), length);
    EXPECT_NE(fileBytes(path_, 1024, 1024), bytes);
  }
}

// The file cut after any one write of a change, by calls or through the
// view: the change is refused, whichever write the cut came after. The
// changed blocks lie on both sides of the cut, the last block among them.
TEST_F(PoolOverFile, AChangeTheFileLostPartOfIsRefusedWhereverTheCutFalls) {
  const std::vector<WORD> changed = {2, 3, 5, 9, 10, 14, 15};
  static int writes = 0;
  static int cutAfter = 0;
  static const std::string* cutPath = nullptr;
  block_io::setWriteObserver([] {
    if (++writes == cutAfter) CutTo(*cutPath, 4 * 1024 + 100);
  });
  for (const bool view : {false, true}) {
    // An uncut change first: how many writes it makes.
    int total = 0;
    for (int cut = 0; cut == 0 || cut <= total; ++cut) {
      SCOPED_TRACE(std::string(view ? "view" : "calls") + ", cut after write " + std::to_string(cut));
      TearDown();
      open(16, 32, true);
      if (view) WriteUntilTheViewOpens(pool_, 15);
      for (WORD b : changed) {
        const std::string bytes(1024, static_cast<char>(0x80 | b));
        ASSERT_EQ(pool_.put(b, reinterpret_cast<const BYTE*>(bytes.data()), 1024, 1, false), 0);
      }
      cutPath = &path_;
      writes = 0;
      cutAfter = cut;
      const int flushed = pool_.flush();
      if (cut == 0) {
        ASSERT_EQ(flushed, 0);
        total = writes;
        ASSERT_GE(total, 4);
        continue;
      }
      EXPECT_EQ(flushed, -1);
      EXPECT_TRUE(pool_.cutShort());
      EXPECT_EQ(mappedHere(path_), view);
    }
  }
  block_io::setWriteObserver(nullptr);
}

int gWrites = 0;
void countWrite() { ++gWrites; }

TEST_F(PoolOverFile, NeighbouringChangedBlocksGoInOneWriteEachToItsPlace) {
  struct Case {
    const char* name;
    std::vector<WORD> changed;
    int writes;
  };
  std::vector<WORD> many;  // more neighbours than one write takes
  for (WORD b = 2; b < 2 + BlockPool::kMaxRunBytes / 1024 + 6; ++b) many.push_back(b);
  const Case cases[] = {
      {"one run and one apart", {3, 4, 5, 6, 9}, 2},
      {"runs split by a clean block", {1, 2, 4, 5}, 2},
      {"none neighbours", {2, 4, 6}, 3},
      {"a run longer than one write", many, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    open(100, 100, true);
    for (WORD b : c.changed) {
      const std::string bytes(1024, static_cast<char>(0x80 | (b & 0x3F)));
      ASSERT_EQ(pool_.put(b, reinterpret_cast<const BYTE*>(bytes.data()), 1024, 1, false), 0);
    }
    gWrites = 0;
    block_io::setWriteObserver(&countWrite);
    const int flushed = pool_.flush();
    block_io::setWriteObserver(nullptr);
    ASSERT_EQ(flushed, 0);
    EXPECT_EQ(gWrites, c.writes);
    for (WORD b = 1; b < 100; ++b) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), b) != c.changed.end();
      const char want = changed ? static_cast<char>(0x80 | (b & 0x3F)) : static_cast<char>(b);
      ASSERT_EQ(fileBytes(path_, 1024L * b, 1024), std::string(1024, want)) << b;
    }
  }
}

TEST(BlockPoolInit, RefusesWhatItCannotServe) {
  BlockPool pool;
  EXPECT_EQ(pool.init(-1, 4, 1024, false, false), -1);
  EXPECT_EQ(pool.init(3, 0, 1024, false, false), -1);
  EXPECT_EQ(pool.init(3, 4, 0, false, false), -1);
  EXPECT_EQ(pool.init(3, 4, 100, false, false), -1);
  EXPECT_EQ(pool.init(3, 4, 40000, false, false), -1);
  EXPECT_FALSE(pool.bound());
}

}  // namespace
