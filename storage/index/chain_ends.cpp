#include "storage/index/chain_ends.h"

#include <algorithm>
#include <new>

size_t ChainEnds::setOf(DWORD chain) {
  // Chain ids differ mostly in their slot (high half) and block (low half):
  // a multiplicative hash spreads both over the sets.
  return static_cast<size_t>((chain * 0x9E3779B1u) >> 17) & (kSets - 1);
}

bool ChainEnds::find(DWORD chain, DWORD& end) {
  if (!entries_ || chain == 0) return false;
  Entry* set = entries_.get() + setOf(chain) * kWays;
  for (size_t i = 0; i < kWays; ++i) {
    if (set[i].chain != chain) continue;
    end = set[i].end;
    // The entry used last leads its set.
    std::rotate(set, set + i, set + i + 1);
    return true;
  }
  return false;
}

void ChainEnds::remember(DWORD chain, DWORD end) {
  if (chain == 0) return;
  if (!entries_) {
    entries_.reset(new (std::nothrow) Entry[kSets * kWays]);
    // Without the table chains are walked, as they always could be.
    if (!entries_) return;
  }
  Entry* set = entries_.get() + setOf(chain) * kWays;
  size_t at = kWays - 1;  // the least recently used, unless the chain is there
  for (size_t i = 0; i < kWays; ++i)
    if (set[i].chain == chain) {
      at = i;
      break;
    }
  std::rotate(set, set + at, set + at + 1);
  set[0] = Entry{chain, end};
}

void ChainEnds::clear() { entries_.reset(); }

size_t ChainEnds::size() const {
  if (!entries_) return 0;
  return static_cast<size_t>(
      std::count_if(entries_.get(), entries_.get() + kSets * kWays, [](const Entry& e) { return e.chain != 0; }));
}
