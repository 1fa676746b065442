// An index file written by the format's own rules for insert, split and
// delete, apart from this program's writer: a key is looked up skipping
// deleted entries, so one whose only entry was deleted and that is inserted
// again gets a second entry before the deleted one; a node splits at entry
// n / 2 + 1 and its separator goes before any equal one in the parent; keys
// are cut at 512 bytes and their lengths kept as length bytes and a band
// table, whatever their length. Each key holds one value (no chains). The
// bytes a node held before a split stay where no entry overwrites them.
#pragma once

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

// Writes a node's entries into `image` (one block) as the format does: the
// header fields, the entries packed after the band table, the length bytes
// and the band table the format's rule gives, whatever the keys' lengths.
// Bytes no entry covers keep what they held.
// Leaves as their blocks and entries (deleted ones too), in the order of the
// links.
using FormatLeaves = std::vector<std::pair<WORD, std::vector<FormatEntry>>>;

void writeFormatNode(std::vector<BYTE>& image, WORD type, WORD next, const std::vector<FormatEntry>& entries);

class FormatWriter {
 public:
  explicit FormatWriter(int blockSize = 1024);

  // Insert(key, flags, value) with replace 0; false for a key whose live
  // entry holds another value (a chain, which this writer does not make).
  // Throws std::logic_error where the format's split never makes room for
  // the entry (the format's writer would split for ever): the writer is
  // then of no further use.
  bool insert(const std::string& key, BYTE flags, DWORD value);
  // Search(key, 1) and Delete(): false when the search finds no live entry.
  bool remove(const std::string& key);
  // The file's bytes.
  std::string bytes() const;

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
  };

  bool leaf(WORD block) const { return nodes_.at(block).type == 12; }
  int freeBytes(const Node& n) const;
  bool fits(const Node& n, size_t keyLength) const;
  // The descent of the format: the last entry from 2 on whose key is not
  // after `key`, else entry 1; the blocks visited, root first.
  std::vector<WORD> descend(const std::string& key) const;
  // Search(key, 1): the leaf and entry of the key's live entry, or false.
  bool search(const std::string& key, WORD& block, size_t& index) const;
  WORD newNode(WORD type);
  // Puts the entry into the node at the end of `path` (at `height` above
  // the leaves), splitting as it must.
  void insertAt(std::vector<WORD> path, const Entry& entry, const std::string& key, int height);
  void split(const std::vector<WORD>& path);
  void write(WORD block);

  int blockSize_;
  int bands_;
  WORD root_ = 0;            // header offset 4 (0 while the tree is one leaf)
  WORD firstLeaf_ = 0;       // header offset 6
  WORD last_ = 0;            // header offset 18
  int depth_ = 0;            // header offset 32
  std::vector<Node> nodes_;  // by block number; block 0 (the header) holds none
};

}  // namespace index_testing
