// A bounded table of small sets, each kept most recently used first: what
// remembers chains by their ids or keys without growing with the file. Made
// on first use; without memory for it, nothing is remembered and callers
// find things the long way, as they always can.
//
// An entry of zero bytes is a free one. The table (a megabyte) is taken
// zeroed from the system rather than cleared: a writer of a small index,
// which uses few of its sets, would otherwise clear all of it at every
// open; pages the system hands out zeroed cost only as the sets on them
// are first used.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>
#include <type_traits>

template <class Entry, std::size_t Sets, std::size_t Ways>
class RecentSets {
  static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>,
                "entries are made as zero bytes and dropped with the table");

 public:
  static constexpr std::size_t kSets = Sets;
  static constexpr std::size_t kWays = Ways;

  // The entry of set `set` that `holds` picks, moved to the front of its
  // set; null when there is none.
  template <class Holds>
  Entry* find(std::size_t set, Holds holds) {
    if (!entries_) return nullptr;
    Entry* first = entries_.get() + set * Ways;
    for (std::size_t i = 0; i < Ways; ++i)
      if (holds(first[i])) return &moveToFront(first, i);
    return nullptr;
  }

  // The entry to fill for one that `holds` picks: that one, or else the
  // set's least recently used, moved to the front; null without a table.
  template <class Holds>
  Entry* claim(std::size_t set, Holds holds) {
    if (!entries_) entries_.reset(static_cast<Entry*>(std::calloc(Sets * Ways, sizeof(Entry))));
    if (!entries_) return nullptr;
    Entry* first = entries_.get() + set * Ways;
    std::size_t at = Ways - 1;
    for (std::size_t i = 0; i < Ways; ++i)
      if (holds(first[i])) {
        at = i;
        break;
      }
    return &moveToFront(first, at);
  }

  void clear() { entries_.reset(); }
  // Every entry; none before the first claim.
  std::span<const Entry> entries() const {
    return entries_ ? std::span<const Entry>(entries_.get(), Sets * Ways) : std::span<const Entry>();
  }

 private:
  static Entry& moveToFront(Entry* first, std::size_t i) {
    std::rotate(first, first + i, first + i + 1);
    return first[0];
  }

  struct Free {
    void operator()(Entry* entries) const { std::free(entries); }
  };
  std::unique_ptr<Entry[], Free> entries_;
};
