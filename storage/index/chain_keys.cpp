#include "storage/index/chain_keys.h"

#include <algorithm>
#include <cstring>
#include <new>

size_t ChainKeys::setOf(std::string_view key) {
  DWORD h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<BYTE>(c)) * 16777619u;
  return static_cast<size_t>(h ^ (h >> 15)) & (kSets - 1);
}

bool ChainKeys::find(std::string_view key, DWORD& chain) {
  if (!entries_ || key.size() > kMaxKey) return false;
  Entry* set = setFor(key);
  for (size_t i = 0; i < kWays; ++i) {
    if (!set[i].holds(key)) continue;
    chain = set[i].chain;
    // The entry used last leads its set.
    std::rotate(set, set + i, set + i + 1);
    return true;
  }
  return false;
}

void ChainKeys::remember(std::string_view key, DWORD chain) {
  if (chain == 0 || key.size() > kMaxKey) return;
  if (!entries_) {
    entries_.reset(new (std::nothrow) Entry[kSets * kWays]);
    // Without the table keys are looked up in the tree, as they always can be.
    if (!entries_) return;
  }
  Entry* set = setFor(key);
  size_t at = kWays - 1;  // the least recently used, unless the key is there
  for (size_t i = 0; i < kWays; ++i)
    if (set[i].holds(key)) {
      at = i;
      break;
    }
  std::rotate(set, set + at, set + at + 1);
  set[0].chain = chain;
  set[0].length = static_cast<BYTE>(key.size());
  std::memcpy(set[0].key, key.data(), key.size());
}

void ChainKeys::forget(std::string_view key) {
  if (!entries_ || key.size() > kMaxKey) return;
  Entry* set = setFor(key);
  for (size_t i = 0; i < kWays; ++i)
    if (set[i].holds(key)) set[i].chain = 0;
}

void ChainKeys::clear() { entries_.reset(); }
