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
// than the entry takes in its leaf. The entries are kept in chunks of a
// few hundred, so that a change to one leaf moves a chunk's entries, not
// the whole directory's. Each leaf's lowest live key is kept too: its
// entries all lie from there on, which is where a change to the leaf
// looks for them.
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
  // Sorts what was gathered in among the entries held; `rank` orders twins
  // by the place of their leaves along the links (the leaves it names take
  // their places from it, the others keep theirs).
  void finish(const std::unordered_map<WORD, std::uint32_t>& rank);
  // About so many entries and bytes of keys are to be gathered.
  void expect(size_t entries, size_t keyBytes);
  void clear();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view key(size_t i) const;
  WORD leaf(size_t i) const;
  int entry(size_t i) const;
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

  // Another writer changed the leaf: its entries go (to be gathered again).
  void dropLeaf(WORD leaf);
  // The leaves' places along the links, where they moved.
  void rerank(const std::unordered_map<WORD, std::uint32_t>& rank);
  // Leaves came in along the links, one after each place in `after`
  // (ascending, a place once for each leaf after it): the leaves beyond
  // them move up.
  void placesMade(const std::vector<std::uint32_t>& after);
  // A leaf's place along the links, as last given.
  std::uint32_t rankOf(WORD leaf) const;

  // The memory it holds.
  size_t bytes() const;

  // Entries a chunk holds at most; one that grows past it is halved.
  static constexpr size_t kChunkEntries = 256;

 private:
  struct Chunk {
    std::string keys;
    std::vector<std::uint32_t> ends;
    std::vector<WORD> leaves;
    std::vector<BYTE> entries;
    size_t size() const { return ends.size(); }
    std::string_view key(size_t i) const {
      const std::uint32_t start = i ? ends[i - 1] : 0;
      return std::string_view(keys.data() + start, ends[i] - start);
    }
    void insert(size_t at, std::string_view key, WORD leaf, BYTE entry);
    void erase(size_t at);
    size_t bytes() const;
  };
  // A leaf with entries here (or a place along the links): how many, and
  // where its lowest key is kept.
  struct LeafRecord {
    WORD leaf = 0;
    WORD live = 0;
    std::uint32_t rank = 0;
    std::uint32_t lowestAt = 0;
    std::uint32_t lowestLength = 0;
  };
  struct Gathered {
    std::uint32_t keyAt;
    std::uint32_t keyLength;
    WORD leaf;
    BYTE entry;
  };

  // Sorts what was gathered into an empty directory, by the leaves' places
  // in their records.
  void sortAlongLinks();
  // Calls `visit(leaf, from, to)` for each run of `entries` of one leaf.
  template <class Visit>
  static void eachLeafRun(const std::vector<Gathered>& entries, Visit visit);
  std::string_view keyOf(const Gathered& g) const;
  // Whether `a`'s key comes before `b`'s.
  bool keyBefore(const Gathered& a, const Gathered& b) const;
  // Counts each gathered leaf's live entries and keeps its lowest key,
  // one look-up of its record for each leaf rather than each entry.
  void noteGatheredLeaves();
  // The chunk that holds entry `i`, and its place there.
  size_t chunkOf(size_t i) const;
  void insertAt(size_t at, std::string_view key, WORD leaf, int entry);
  void eraseAt(size_t at);
  // The entries before each chunk, from chunk `from` on.
  void recount(size_t from);
  LeafRecord* record(WORD leaf);
  const LeafRecord* record(WORD leaf) const;
  LeafRecord& recordMade(WORD leaf);
  std::string_view lowestOf(const LeafRecord& r) const;
  void setLowest(LeafRecord& r, std::string_view key);
  // Calls `visit(i)` for each entry of `leaf` in key order, from its lowest
  // key on, until it returns false or the leaf's entries are all met.
  template <class Visit>
  void eachOfLeaf(WORD leaf, Visit visit) const;
  // Keeps leaf records and their keys no larger than they must be.
  void compactLowest();

  std::vector<Chunk> chunks_;
  std::vector<size_t> starts_;
  size_t size_ = 0;
  // By leaf number.
  std::vector<LeafRecord> records_;
  std::string lowestKeys_;
  size_t lowestLive_ = 0;
  // Gathered, not yet sorted.
  std::vector<Gathered> gathered_;
  std::string gatheredKeys_;
};
