// A print (a 64-bit hash) of every block of an index file in one state, for
// a reader beside a writer that names none of the blocks it changes (the
// format's own writer in another program keeps no change log): the blocks
// whose prints differ between two states are those a change wrote, as a
// log would name them, so the reader drops only those rather than all it
// holds and all it derived from them. Taking the prints reads the whole
// file, which costs far less than reading the tree's shape again.
//
// What is left: a block changed and changed back between two looks counts
// as unchanged, so a read of it made between them, while it held the
// other bytes, is taken for the state held. A writer of the format writes
// a block once a change, so that takes two changes within one look-up.
#pragma once

#include <cstdint>
#include <vector>

#include "win/types.h"

class BlockPrints {
 public:
  // Prints the first `length` bytes of `file` in blocks of `blockSize`
  // (a last block cut short is printed as far as it goes); false, with no
  // prints, when they cannot be read.
  [[nodiscard]] bool take(HFILE file, int blockSize, std::uint64_t length);
  // The blocks, block 0 aside, whose prints differ from `before`'s, and
  // those only one of them has; ascending.
  std::vector<WORD> changedSince(const BlockPrints& before) const;
  bool empty() const { return prints_.empty(); }
  void clear() { prints_.clear(); }

  static std::uint64_t of(const BYTE* bytes, size_t length);

  // Block numbers are 16 bits.
  static constexpr std::uint64_t kMostBlocks = 65536;
  // Read so many bytes at a time at most.
  static constexpr size_t kReadBytes = 64 * 1024;

 private:
  std::vector<std::uint64_t> prints_;
};
