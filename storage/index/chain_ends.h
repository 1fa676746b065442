// Where record chains end, remembered by their ids, so that adding a value
// to a chain does not walk it from its head: appending to a common word's
// chain would otherwise cost more with every document that holds the word.
//
// The memory is bounded: a fixed table of sets of a few entries, made on
// first use. A set that is full gives up the entry used least recently, so
// the chains appended to often stay; a chain forgotten is walked once more.
#pragma once

#include <cstddef>

#include "storage/index/recent_sets.h"
#include "win/types.h"

class ChainEnds {
 public:
  static constexpr size_t kWays = 4;
  static constexpr size_t kSets = size_t{1} << 15;

  // The end remembered for the chain, if any.
  [[nodiscard]] bool find(DWORD chain, DWORD& end);
  void remember(DWORD chain, DWORD end);
  void clear() { table_.clear(); }
  // Entries held (for tests).
  size_t size() const;

 private:
  struct Entry {
    DWORD chain = 0;  // 0: free (no chain has id 0)
    DWORD end = 0;
  };
  static size_t setOf(DWORD chain);

  RecentSets<Entry, kSets, kWays> table_;
};
