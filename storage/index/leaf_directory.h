// The live entries of a set of leaves in key order: where a tree's
// separators do not bound the keys under them (the format's own split can
// leave keys beside, not under, the separator that should lead to them, and
// leaves out of key order along their links), its leaves are read once and
// their entries sorted here, so that a look-up costs a binary search
// however the leaves lie. Twins of one key keep the order of the links.
//
// Each entry is where it lies (its leaf and its place there) and its key,
// packed: the keys one after another in key order, and for each entry its
// key's end, its leaf and its place, seven bytes beside the key, no more
// than the entry takes in its leaf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/types.h"

class LeafDirectory {
 public:
  // Gathers an entry. Nothing is looked up until finish().
  void add(std::string_view key, WORD leaf, int entry);
  // Sorts what was gathered; `rank` orders twins by the place of their
  // leaves along the links.
  void finish(const std::unordered_map<WORD, std::uint32_t>& rank);
  void clear();

  size_t size() const { return leaves_.size(); }
  bool empty() const { return leaves_.empty(); }
  std::string_view key(size_t i) const {
    const std::uint32_t start = i ? ends_[i - 1] : 0;
    return std::string_view(keys_.data() + start, ends_[i] - start);
  }
  WORD leaf(size_t i) const { return leaves_[i]; }
  int entry(size_t i) const { return entries_[i]; }
  // The first entry whose key is not before `key`; size() when none is.
  size_t lowerBound(std::string_view key) const;
  // The first entry whose key is after `key`; size() when none is.
  size_t upperBound(std::string_view key) const;
  // Where the entry at `leaf`, `entry` stands; size() when it is not here.
  size_t find(WORD leaf, int entry) const;

  // This program's own changes to the leaves, kept as they are made: an
  // entry put into `leaf` at `entry` moves those from there on one place
  // up; it is live then (before any twin of its key, being the only live
  // one). An entry that dies goes; one that comes back to life comes in.
  void inserted(std::string_view key, WORD leaf, int entry);
  void revived(std::string_view key, WORD leaf, int entry);
  void died(WORD leaf, int entry);

  // The memory it holds.
  size_t bytes() const;

 private:
  void insertAt(size_t at, std::string_view key, WORD leaf, int entry);

  // Sorted: the keys one after another, and each one's end.
  std::string keys_;
  std::vector<std::uint32_t> ends_;
  std::vector<WORD> leaves_;
  std::vector<BYTE> entries_;
  // Gathered, not yet sorted.
  struct Gathered {
    std::uint32_t keyAt;
    std::uint32_t keyLength;
    WORD leaf;
    BYTE entry;
  };
  std::vector<Gathered> gathered_;
  std::string gatheredKeys_;
};
