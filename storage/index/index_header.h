// The header of an index file: 34 little-endian bytes at the start of block 0.
// The B-tree keeps its root, first leaf and depth here, the record chains the
// block they fill, the pool the block allocated last. The other fields mean
// nothing to this program; they are written with their creation values and
// carried through unchanged.
//
// The rest of block 0 is zero in a new file, and other programs' writers
// leave it so. This program's writer keeps three things there: the stamp
// below (bytes 34-45), the log of the blocks its last changes wrote (from
// byte 64, change_log.h), and the file's change sequence in the block's
// last 8 bytes (BlockPool::sequenceOffset). A reader that finds zeros in
// their place knows none of them.
//
// After the header this program's writer keeps a stamp that says the tree's
// separators bound the keys under them, as its own splits keep them: a
// reader may then find every key by descent alone. The stamp holds copies of
// the fields every split changes (above all the block allocated last), so a
// split by another program, which writes the 34 bytes of the header alone,
// leaves a stamp that no longer matches and says nothing.
#pragma once

#include <cstdint>

#include "win/types.h"

struct IndexHeader {
  // Byte offsets of the fields, shared by the reader and the writer.
  enum Offset : int {
    kValidAt = 0,
    kBlockSizeAt = 2,
    kRootAt = 4,
    kFirstLeafAt = 6,
    kSpare8At = 8,
    kSpare10At = 10,
    kChainBlockAt = 12,
    kSpare14At = 14,
    kSpare16At = 16,
    kLastAllocatedAt = 18,
    kSpare20At = 20,
    kSpare24At = 24,
    kSpare28At = 28,
    kSpare30At = 30,
    kDepthAt = 32,
    kSize = 34,
    // The stamp: a mark, then the block allocated last, the root, the first
    // leaf and the depth as they were when it was written.
    kStampAt = 34,
    kStampSize = 12,
    kStampedSize = kStampAt + kStampSize,
  };
  static constexpr DWORD kStampMark = 0x4B54425A;
  // A stamp under this mark said parts of the tree break their bounds: a
  // reader now takes that of every tree without the first mark, and none
  // is written. One still in a file is cleared as a stale stamp.
  static constexpr DWORD kBrokenMark = 0x4B58425A;
  static constexpr WORD kCreationBlockSize = 1024;

  WORD valid = 1;  // a header whose mark is 0 is never written
  WORD blockSize = kCreationBlockSize;
  WORD root = 0;       // 0 while the tree is a single leaf
  WORD firstLeaf = 0;  // start of the leaf chain; 0 in an empty tree
  WORD spare8 = 0;
  WORD spare10 = 0;
  WORD chainBlock = 0;  // the record-chain block allocated last
  WORD spare14 = 0;
  WORD spare16 = 1;
  WORD lastAllocated = 1;
  DWORD spare20 = 0;
  DWORD spare24 = 0;
  WORD spare28 = 0;
  WORD spare30 = 100;
  WORD depth = 0;  // inner levels above the leaves
  // Whether the stamp after the header says the separators bound the keys.
  bool boundsKept = false;

  void encode(BYTE out[kSize]) const;
  static IndexHeader decode(const BYTE in[kSize]);
  // The stamp as it goes after the header (zeros when the bounds are not
  // known to be kept); and whether `in` is a stamp that matches the header.
  void encodeStamp(BYTE out[kStampSize]) const;
  bool stampMatches(const BYTE in[kStampSize]) const;

  // The root of the tree: the inner root once there is one, else the leaf.
  WORD treeRoot() const { return root ? root : firstLeaf; }

  bool operator==(const IndexHeader&) const = default;
};
