#include "storage/index/chain_ends.h"

#include <algorithm>

size_t ChainEnds::setOf(DWORD chain) {
  // Chain ids differ mostly in their slot (high half) and block (low half):
  // a multiplicative hash spreads both over the sets.
  return static_cast<size_t>((chain * 0x9E3779B1u) >> 17) & (kSets - 1);
}

bool ChainEnds::find(DWORD chain, DWORD& end) {
  if (chain == 0) return false;
  const Entry* found = table_.find(setOf(chain), [chain](const Entry& e) { return e.chain == chain; });
  if (found) end = found->end;
  return found != nullptr;
}

void ChainEnds::remember(DWORD chain, DWORD end) {
  if (chain == 0) return;
  if (Entry* e = table_.claim(setOf(chain), [chain](const Entry& entry) { return entry.chain == chain; }))
    *e = Entry{chain, end};
}

size_t ChainEnds::size() const {
  const auto entries = table_.entries();
  return static_cast<size_t>(
      std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.chain != 0; }));
}
