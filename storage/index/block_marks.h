// A set of block numbers, each marked, unmarked or looked up in constant
// time, and emptied in the time of the marks made since it last was: kept
// by a cursor across many short look-ups without a cost for the blocks of
// the whole file each time.
#pragma once

#include <vector>

#include "win/types.h"

class BlockMarks {
 public:
  void clear() {
    for (WORD block : made_) bits_[block] = false;
    made_.clear();
  }
  void mark(WORD block) {
    if (block >= bits_.size()) bits_.resize(static_cast<size_t>(block) + 1, false);
    if (bits_[block]) return;
    bits_[block] = true;
    made_.push_back(block);
  }
  void unmark(WORD block) {
    if (block < bits_.size()) bits_[block] = false;
  }
  bool marked(WORD block) const { return block < bits_.size() && bits_[block]; }

 private:
  std::vector<bool> bits_;
  std::vector<WORD> made_;
};
