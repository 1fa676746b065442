#include "storage/index/passing_blocks.h"

#include <algorithm>
#include <new>

void PassingBlocks::setLimit(size_t blocks) {
  limit_ = std::max<size_t>(1, blocks);
  if (entries_.size() > limit_) release();
}

void PassingBlocks::setBlockSize(int blockSize) {
  if (blockSize == blockSize_) return;
  release();
  blockSize_ = blockSize;
}

const BYTE* PassingBlocks::find(WORD block) {
  const auto at = where_.find(block);
  if (at == where_.end()) return nullptr;
  Entry& e = entries_[at->second];
  e.looked = true;
  return e.bytes.get();
}

BYTE* PassingBlocks::admit(WORD block) {
  if (block == 0 || blockSize_ <= 0) return nullptr;
  drop(block);
  size_t i = 0;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else if (entries_.size() < limit_) {
    Entry e;
    e.bytes.reset(new (std::nothrow) BYTE[static_cast<size_t>(blockSize_)]);
    if (!e.bytes) {
      if (entries_.empty()) return nullptr;
      // No memory for more: the blocks held make room from now on.
      limit_ = entries_.size();
      return admit(block);
    }
    i = entries_.size();
    entries_.push_back(std::move(e));
  } else {
    // A block looked at since the hand last passed it gets one more round.
    for (;; hand_ = (hand_ + 1) % entries_.size()) {
      Entry& e = entries_[hand_];
      if (!e.looked) break;
      e.looked = false;
    }
    i = hand_;
    hand_ = (hand_ + 1) % entries_.size();
    where_.erase(entries_[i].block);
  }
  Entry& e = entries_[i];
  e.block = block;
  e.looked = false;
  where_[block] = i;
  return e.bytes.get();
}

void PassingBlocks::drop(WORD block) {
  const auto at = where_.find(block);
  if (at == where_.end()) return;
  entries_[at->second].block = 0;
  entries_[at->second].looked = false;
  free_.push_back(at->second);
  where_.erase(at);
}

void PassingBlocks::clear() {
  if (where_.empty()) return;
  where_.clear();
  free_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].block = 0;
    entries_[i].looked = false;
    free_.push_back(i);
  }
}

void PassingBlocks::release() {
  entries_.clear();
  where_.clear();
  free_.clear();
  hand_ = 0;
}
