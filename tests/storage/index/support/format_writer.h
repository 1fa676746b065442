// An index file written by the format's own rules for insert, split and
// delete, apart from this program's writer: a key is looked up skipping
// deleted entries, so one whose only entry was deleted and that is inserted
// again gets a second entry before the deleted one; a node splits at entry
// n / 2 + 1 and its separator goes before any equal one in the parent; keys
// are cut at 512 bytes and their lengths kept as length bytes and a band
// table, whatever their length. Each key holds one value (no chains). The
// bytes a node held before a split stay where no entry overwrites them.
//
// The format says an absent key goes "into the leaf the search reached",
// and its search moves on along the links when every key of the leaf the
// descent reached is before the key. Writers read that two ways, and both
// make files the format reads whole: the key goes into the descent's leaf,
// or into the leaf where the search's cursor ended (below the bound its
// parent gives).
//
// The writer can also take up a file another writer changed, and go on
// writing it as the format's own program would.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace index_testing {

// One entry of a node as the format lays it out: the key and, in a leaf, the
// flags and value; in an inner node `value` is the child.
struct FormatEntry {
  std::string key;
  BYTE flags = 0;
  BYTE high = 0;
  DWORD value = 0;
};

// Leaves as their blocks and entries (deleted ones too), in the order of the
// links.
using FormatLeaves = std::vector<std::pair<WORD, std::vector<FormatEntry>>>;

// Writes a node's entries into `image` (one block) as the format does: the
// header fields, the entries packed after the band table, the length bytes
// and the band table the format's rule gives, whatever the keys' lengths.
// Bytes no entry covers keep what they held; so does the spare field
// (offset 4) unless `zeroSpare`.
void writeFormatNode(std::vector<BYTE>& image, WORD type, WORD next, const std::vector<FormatEntry>& entries,
                     bool zeroSpare = true);

// Where the format's insert puts a key that is absent.
enum class InsertReading {
  kDescentLeaf,  // into the leaf the descent reached
  kCursorLeaf,   // into the leaf the search's cursor moved on to, where it did
};

// What the writer does with the spare field of a node it took up and then
// changes in place: keeps it (the format edits nodes in place and sets no
// field it does not use) or zeroes it.
enum class SpareField { kKept, kZeroed };

class FormatWriter {
 public:
  explicit FormatWriter(int blockSize = 1024, InsertReading reading = InsertReading::kDescentLeaf);

  // Insert(key, flags, value) with replace 0; false for a key whose live
  // entry holds another value or a chain (which this writer does not make).
  // Throws std::logic_error where the format's split never makes room for
  // the entry (the format's writer would split for ever): the writer is
  // then of no further use.
  bool insert(const std::string& key, BYTE flags, DWORD value);
  // Search(key, 1) and Delete(): false when the search finds no live entry.
  // The value of the entry deleted goes to `deleted` when given.
  bool remove(const std::string& key, DWORD* deleted = nullptr);
  // The file's bytes.
  std::string bytes() const;
  // Whether Search(key, 1) finds a live entry of the key.
  bool finds(const std::string& key) const {
    WORD block = 0;
    size_t index = 0;
    return search(key, block, index);
  }
  // Whether the live entry Search(key, 1) finds holds a chain (flag 2):
  // another program's, which this writer does not read.
  bool findsChain(const std::string& key) const {
    WORD block = 0;
    size_t index = 0;
    return search(key, block, index) && (nodes_.at(block).entries[index].flags & 2);
  }

  // Takes up the file `bytes` as the format's own program would hold it
  // after another writer changed it: each node of the tree, and each leaf
  // along the links, by the layout of its length bytes whose keys are all
  // among `stored` (every key either writer ever stored, or a separator's
  // start of one; the band table's reading first). Blocks it does not
  // understand (record chains, nodes
  // outside the tree), and the bytes of block 0 after the header, are kept
  // as they are. False, with `why`, where the tree cannot be read so; the
  // writer is then of no further use.
  bool takeUp(const std::string& bytes, const std::set<std::string>& stored, std::string* why = nullptr);
  void setSpareField(SpareField spare) { spare_ = spare; }
  InsertReading reading() const { return reading_; }
  int blockSize() const { return blockSize_; }

  // The live entries in the order of the leaves' links: key and value.
  std::vector<std::pair<std::string, DWORD>> liveEntries() const;
  FormatLeaves leaves() const;
  // Whether some inner node holds two equal separators side by side.
  bool hasEqualSeparators() const;
  int depth() const { return depth_; }

 private:
  using Entry = FormatEntry;
  struct Node {
    WORD type = 0;
    WORD next = 0;
    std::vector<Entry> entries;
    std::vector<BYTE> image;  // the block as last written
    bool understood = true;   // a node of the tree, its entries known
    bool takenUp = false;     // read from another writer's file: changed in place
  };

  bool leaf(WORD block) const { return nodes_.at(block).type == 12; }
  int freeBytes(const Node& n) const;
  bool fits(const Node& n, size_t keyLength) const;
  // The descent of the format: the last entry from 2 on whose key is not
  // after `key`, else entry 1; the blocks visited, root first.
  std::vector<WORD> descend(const std::string& key) const;
  // The blocks from the root to `block` (empty when the tree does not
  // reach it).
  std::vector<WORD> pathTo(WORD block) const;
  // The blocks from the root to the leaf the insert of the absent `key`
  // puts it into, as the reading says.
  std::vector<WORD> leafPathFor(const std::string& key) const;
  // Search(key, 1): the leaf and entry of the key's live entry, or false.
  bool search(const std::string& key, WORD& block, size_t& index) const;
  WORD newNode(WORD type);
  // Puts the entry into the node at the end of `path` (at `height` above
  // the leaves), splitting as it must; `child` is the node whose split
  // brought the entry (none at the leaves).
  void insertAt(std::vector<WORD> path, const Entry& entry, const std::string& key, int height, WORD child);
  void split(const std::vector<WORD>& path);
  void write(WORD block);

  int blockSize_;
  int bands_;
  InsertReading reading_;
  SpareField spare_ = SpareField::kKept;
  WORD root_ = 0;            // header offset 4 (0 while the tree is one leaf)
  WORD firstLeaf_ = 0;       // header offset 6
  WORD last_ = 0;            // header offset 18
  int depth_ = 0;            // header offset 32
  std::vector<BYTE> head_;   // block 0 as taken up (empty: the creation header)
  std::vector<Node> nodes_;  // by block number; block 0 (the header) holds none
};

}  // namespace index_testing
