// A print (a 64-bit hash) of every block of an index file in one state, for
// a reader beside a writer that names none of the blocks it changes (the
// format's own writer in another program keeps no change log): the blocks
// whose prints differ between two states are those a change wrote, as a
// log would name them, so the reader drops only those rather than all it
// holds and all it derived from them. Taking the prints reads the whole
// file, which costs far less than reading the tree's shape again.
//
// A block read from the file between two looks is printed as it was read:
// the prints are then of the bytes the reader holds, also where it read a
// block of a change it had not looked at yet, or one changed and changed
// back. The first look at a file prints nothing: nothing is held yet, and
// each block is printed as it is first read, so that opening a large file
// does not read all of it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "win/types.h"

class BlockPrints {
 public:
  // Prints the first `length` bytes of `file` in blocks of `blockSize`
  // (a last block cut short is printed as far as it goes); false, with no
  // prints, when they cannot be read.
  [[nodiscard]] bool take(HFILE file, int blockSize, std::uint64_t length);
  // Prints of a file of `blocks` blocks, none taken yet: each is noted as
  // it is read.
  void startUnread(std::uint64_t blocks);
  // The block's print, of the bytes just read from the file; whether it
  // was printed so before.
  bool note(WORD block, const BYTE* bytes, size_t length);
  // The blocks, block 0 aside, whose prints differ from `before`'s, those
  // `before` printed that this lacks, and those past the blocks the file
  // had when `before` began; ascending. `before` may lack blocks it never
  // read; this is whole.
  std::vector<WORD> changedSince(const BlockPrints& before) const;
  bool empty() const { return !started_; }
  void clear() {
    prints_.reset();
    count_ = room_ = 0;
    blocks_ = 0;
    started_ = false;
  }

  // Never 0, which stands for a block not printed.
  static std::uint64_t of(const BYTE* bytes, size_t length);

  // Block numbers are 16 bits.
  static constexpr std::uint64_t kMostBlocks = 65536;
  // Read so many bytes at a time at most.
  static constexpr size_t kReadBytes = 64 * 1024;

 private:
  // Of blocks 0 .. count_ - 1 (0 for one not printed), in room for
  // room_. Zeroed by the system as it is first touched: a first look-up
  // that reads a few blocks of a large file writes only their pages.
  struct Free {
    void operator()(std::uint64_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint64_t[], Free> prints_;
  size_t count_ = 0;
  size_t room_ = 0;
  // Room for block `block`; false when there is no memory for it.
  bool makeRoom(size_t block);
  std::uint64_t at(size_t block) const { return block < count_ ? prints_[block] : 0; }
  // The file's blocks when the prints began.
  std::uint64_t blocks_ = 0;
  bool started_ = false;
};
