// The hits of one search of the local full-text store: entries of a key (the
// hit's kind: its data set in the low byte, its type byte in bits 8-15) and
// a value (its position), each with an optional text and list of ids, read
// through a 1-based cursor. Two counters tell the store how many hits it
// added in each of its two phases.
//
// Entries are kept in blocks of 20 of their keys and values alone, 8 bytes
// an entry; the few entries with a text or a list of ids (relations to
// other stores, the places a scanned entry matched) keep them beside. A
// search of 32,752 hits takes some 260 KB, in one piece when the searcher
// says how many it adds, rather than a block of texts and lists allocated
// and touched for every 20 hits. Hit lists are combined through a merge
// buffer of {key, value, flags} records, heap-ordered by key (BuildHeap)
// and taken out in key order with equal keys merged (SortMerge).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ResultSet {
 public:
  struct Pair {
    std::uint32_t key = 0;
    std::uint32_t value = 0;
    bool operator==(const Pair&) const = default;
  };
  // An entry as read: its key and value, and its text and ids when it was
  // given them (views into the set, valid until the set changes).
  struct Entry {
    Pair pair;
    bool hasText = false;
    std::string_view text;
    std::span<const std::uint32_t> ids;
  };
  enum MoveMode : int { kFirst = 0, kNext = 1, kStay = 2, kTo = 3, kBy = 4 };
  enum : int { kBlockEntries = 20 };
  // A record of the merge buffer: flags bit 0 the side it came from, bit 1
  // merged, bit 2 a state a merge clears, bits 3-15 the hit's type byte.
  struct MergeRecord {
    std::int32_t key = 0;
    std::uint32_t value = 0;
    std::uint32_t flags = 0;
  };
  enum MergeFlag : std::uint32_t { kSide = 1, kMerged = 2, kTaken = 4, kTypeBits = 0xFFF8 };

  static std::uint32_t makeKey(int dataSet, int type) {
    return (static_cast<std::uint32_t>(dataSet) & 0xFF) | ((static_cast<std::uint32_t>(type) & 0xFF) << 8);
  }
  static int typeOf(std::uint32_t key) { return static_cast<int>((key >> 8) & 0xFF); }
  static int dataSetOf(std::uint32_t key) { return static_cast<int>(key & 0xFF); }

  ResultSet();

  // Empties the set; the two values are kept for the caller.
  int Reset(std::int32_t a = 0, std::int32_t b = 0);
  // Appends an entry; -1 (nothing added) when `repeatCheck` is set and the
  // entry repeats the type and value of the one added last.
  int Add(Pair pair, bool repeatCheck = false, const char* text = nullptr, const std::uint32_t* ids = nullptr,
          int idCount = 0);
  // Room for `n` more entries, taken at once: a searcher that knows how
  // many hits it adds (at most the cap it keeps) asks for it first.
  void reserve(int n);
  // Entry `index` (1-based); -1 outside the set.
  int GetAt(int index, Pair& out) const;
  // Replaces the key and value of the first entry equal to `match`.
  bool Update(Pair match, Pair replacement);
  // Moves the cursor (MoveMode) and gives the entry there; -1, the cursor
  // unmoved, when the new place lies outside 1..total.
  int Move(Pair& out, int mode, int n = 0);
  // The text of the entry under the cursor ("" when it has none).
  std::string GetCurrentData() const;
  // Entry `index` (1-based); none outside the set.
  std::optional<Entry> entryAt(int index) const;

  int total() const { return total_; }
  int cursor() const { return cursor_; }
  int serial() const { return serial_; }
  // Hits counted per selector since Reset.
  int hitCount(int selector) const { return hits_[selector & 1]; }
  void selectCounter(int selector) { selector_ = selector & 1; }
  // Keeps the first `n` entries (the counters are not changed).
  void truncate(int n);
  int blockCount() const { return static_cast<int>(blocks_.size()); }

  // The merge buffer: records 1..n (record 0 is a sentinel of key -1) made
  // into a heap with the smallest key on top, then taken out in key order
  // to the records from mergeFirst() up to n + 2, equal keys of equal type
  // bits merged into one (flag kMerged set, kTaken cleared). Read from n + 2
  // downwards the keys ascend.
  std::vector<MergeRecord>& mergeBuffer() { return merge_; }
  void BuildHeap();
  void SortMerge();
  int mergeFirst() const { return mergeFirst_; }
  int mergeLast() const { return mergeLast_; }
  int FreeMergeBuffer();

 private:
  struct Block {
    Pair pairs[kBlockEntries];
    int count = 0;
  };
  // The text and ids of entry `index`, for the entries given them.
  struct Extra {
    int index = 0;
    bool hasText = false;
    std::string text;
    std::vector<std::uint32_t> ids;
  };
  void siftDown(int node, int n);
  Pair* slot(int index);
  const Extra* extraOf(int index) const;

  std::vector<Block> blocks_;
  std::vector<Extra> extras_;  // ascending by index
  int total_ = 0;
  std::vector<MergeRecord> merge_;
  int mergeFirst_ = 0;
  int mergeLast_ = 0;
  int cursor_ = 0;
  int serial_ = 0;
  int hits_[2] = {0, 0};
  int selector_ = 0;
  Pair last_;
  bool hasLast_ = false;
  std::int32_t callerValues_[2] = {0, 0};
};
