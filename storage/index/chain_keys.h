// The chains of keys that hold several values, remembered by key, so that
// adding a value to a common key (a word of many documents) goes straight
// to its chain instead of down the tree each time.
//
// A key's entry, once it leads to a chain, keeps leading to that chain (new
// values go into the chain; splits move the entry, not its value) until the
// key is given a single value again, which forgets it here.
//
// The memory is bounded: a fixed table of sets of a few entries, made on
// first use, each holding its key in place; longer keys are not kept. A
// set that is full gives up the entry used least recently.
#pragma once

#include <cstddef>
#include <string_view>

#include "storage/index/recent_sets.h"
#include "win/types.h"

class ChainKeys {
 public:
  static constexpr size_t kWays = 4;
  static constexpr size_t kSets = size_t{1} << 13;
  static constexpr size_t kMaxKey = 27;

  // The chain remembered for the key, if any.
  [[nodiscard]] bool find(std::string_view key, DWORD& chain);
  void remember(std::string_view key, DWORD chain);
  void forget(std::string_view key);
  void clear() { table_.clear(); }

 private:
  struct Entry {
    DWORD chain = 0;  // 0: free (no chain has id 0)
    BYTE length = 0;
    char key[kMaxKey] = {};
    bool holds(std::string_view k) const {
      return chain != 0 && length == k.size() && k.compare(0, length, key, length) == 0;
    }
  };
  static size_t setOf(std::string_view key);

  RecentSets<Entry, kSets, kWays> table_;
};
