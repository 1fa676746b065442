// Blocks read from an index file for a look in passing (the blocks of a
// chain walked whole, the first block of the chains of many words), kept
// for later looks up to a bound. A question asked again, or another that
// reads the same common word, finds them here instead of in the file; the
// bound keeps what a walk over thousands of blocks leaves behind small.
//
// Full, a block read replaces one not looked at since the hand of a clock
// last passed it. What the blocks hold is the owner's to keep true: it
// drops a block it writes, and all of them when the file may have changed.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "win/types.h"

class PassingBlocks {
 public:
  // At most `blocks` blocks of `blockSize` bytes; at least one is always
  // kept (the block looked at last). Blocks held beyond a smaller bound are
  // dropped.
  void setLimit(size_t blocks);
  void setBlockSize(int blockSize);
  size_t limit() const { return limit_; }
  size_t size() const { return entries_.size(); }

  // The block's bytes when they are held, else null.
  const BYTE* find(WORD block);
  // Room for the block's bytes, which the caller reads into it at once
  // (another block's room taken when the bound is reached); null when no
  // memory can be had. Until then the block reads as held: a failed read
  // drops it again.
  BYTE* admit(WORD block);
  void drop(WORD block);
  // Every block dropped; the buffers are kept for the blocks to come.
  void clear();
  // Every buffer freed.
  void release();

 private:
  struct Entry {
    WORD block = 0;  // 0: none
    bool looked = false;
    std::unique_ptr<BYTE[]> bytes;
  };
  size_t limit_ = 1;
  int blockSize_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<WORD, size_t> where_;
  size_t hand_ = 0;
  // Entries whose block was dropped, ready for the next block.
  std::vector<size_t> free_;
};
