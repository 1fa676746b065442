// An index file's bytes read as the format's own reader reads them, apart
// from this program's reader: each node by its band table and length bytes
// alone, whatever its keys' lengths. A key of 256 bytes or more then reads
// 256 bytes short wherever the band table does not tell it, and the entries
// after such a key are read from inside it. Whether that reading is well
// formed is what decides how a node may be read; the shape of the tree
// (bounds, links, children) is looked at as it stands, for tests to plant
// faults in or to tell what the format's split left.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "format_writer.h"
#include "win/types.h"

namespace index_testing {

// Little-endian numbers of a block.
inline unsigned readU16(const BYTE* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }
inline DWORD readU32(const BYTE* p) { return readU16(p) | static_cast<DWORD>(readU16(p + 2)) << 16; }

// A node by its band table. In an inner node an entry's `value` is its
// child. `at[i]` is where entry i's fixed part lies in the block.
struct FormatNode {
  WORD type = 0;
  WORD next = 0;
  std::vector<FormatEntry> entries;
  std::vector<size_t> at;
  // The reading is well formed: a node's type, key ends that do not go
  // back and entries that end before the length bytes, keys in order
  // (neighbours may be equal: the format's twins), and an inner node's
  // first key empty.
  bool wellFormed = false;
  bool leaf() const { return type == 12; }
  int fixedSize() const { return leaf() ? 6 : 2; }
};

FormatNode readFormatNode(const BYTE* block, int blockSize);

// Shapes the format's split leaves, which a reader must take as they are.
struct FormatShape {
  // A leaf's key, or a separator of an inner node below the root, outside
  // the bounds the separators above give it (one equal to the upper bound
  // counts as inside: the format's twins).
  bool keyOutsideBounds = false;
  bool separatorOutsideBounds = false;
  // A leaf along the links holding a key below one of the leaf before it.
  bool leavesOutOfOrder = false;
};

class FormatTree {
 public:
  explicit FormatTree(const std::string& bytes);

  int blockSize() const { return blockSize_; }
  WORD root() const { return root_ ? root_ : firstLeaf_; }
  WORD firstLeaf() const { return firstLeaf_; }
  int depth() const { return depth_; }
  WORD lastBlock() const { return lastBlock_; }
  const std::string& bytes() const { return bytes_; }

  // The node in `block` (an empty node of type 0 outside the file).
  const FormatNode& node(WORD block) const;
  // The leaves from the first along the links, until the links end, leave
  // the file or come back to a leaf met before.
  std::vector<WORD> leavesByLinks() const;
  // Those leaves with their entries as the band tables give them: a file's
  // whole contents where every key is shorter than 256 bytes.
  FormatLeaves leaves() const;
  // The nodes `height` levels above the leaves, in the order of the
  // children from the root (the root at the depth); a node reached twice is
  // listed twice.
  std::vector<WORD> level(int height) const;
  // Every block of type 13 (a record chain).
  std::vector<WORD> chainBlocks() const;
  FormatShape shape() const;

  // Where the byte `offset` of `block` lies in the file.
  size_t offsetOf(WORD block, size_t offset) const { return static_cast<size_t>(block) * blockSize_ + offset; }

 private:
  void visitBounds(WORD block, int height, const std::string& low, const std::string* high, FormatShape& out) const;

  std::string bytes_;
  int blockSize_ = 0;
  WORD root_ = 0;
  WORD firstLeaf_ = 0;
  WORD lastBlock_ = 0;
  int depth_ = 0;
  mutable std::map<WORD, FormatNode> nodes_;
};

}  // namespace index_testing
