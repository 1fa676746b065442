// One node of the B-tree in its block, read and changed in place.
//
//   0  u16 type (11 inner, 12 leaf)      2  u16 next node at this level
//   4  u16 spare                         6  u16 entry count n
//   8  band table, N = blockSize / 256 + 1 bytes
//   8 + N  entries 1..n packed: fixed part (leaf: flags, high flags, u32
//          value; inner: u16 child) and the key bytes without a NUL
//   the last n bytes: the length byte of entry i at blockSize - i
//
// The length byte of entry i holds L(i) mod 256, L(i) being the key bytes of
// entries 1..i; the band table lists, in order, each i - 1 where L passed a
// multiple of 256 between entries i - 1 and i, ended by 255 when there is
// room. That tells L only while each key is shorter than 256 bytes: a key
// of 256 to 512 bytes (the format cuts keys at 512) passes a multiple the
// table does not list. A node is read as the band table gives it, as any
// reader of the format reads it, whenever that reading is well formed (keys
// in order and within the block, each within the bounds its parent gives,
// leaf flags and chain ids that can be); so a long key last in its node
// reads short, and is found so. Only where that
// reading is not well formed are longer keys read, as few as make it so
// (texts: none holding a NUL). What a block holds after its
// last entry never decides: a split leaves old entries there, and this
// program's writer a leaf's seal (node_seal.h). A node this
// program writes with such keys says in its spare field how many multiples
// of 256 the table leaves out, and keeps its key ends beside the block; an
// inner node may say there too that its part is read whole. A node holds at
// most 255 entries.
#pragma once

#include <string_view>
#include <vector>

#include "win/types.h"

class BTreeNode {
 public:
  enum Type : WORD { kInner = 11, kLeaf = 12 };
  enum Offset : int { kTypeAt = 0, kNextAt = 2, kSpareAt = 4, kCountAt = 6, kBandsAt = 8 };
  enum : int {
    kLeafFixed = 6,
    kInnerFixed = 2,
    kMaxEntries = 255,
    kMaxKeyBytes = 512,
    kBandEnd = 255,
    // The high byte of the spare field of a node this program wrote with
    // keys the band table cannot tell; the low byte, how many multiples of
    // 256 it leaves out of them. Readers that know nothing of it read the
    // node as the band table gives it, as they would without it.
    kWideMark = 0x4C,
    // In blocks up to this size the multiples fit the low nibble, and the
    // high nibble holds a check of the band table's reading (1-15; 0 in
    // marks written before there was one). Another program may keep the
    // spare field as it changes the node: the check then most likely no
    // longer fits (14 in 15), and the mark is not believed. Where the band
    // table leaves room after its end, a check of where the mark's keys end
    // is kept there too.
    kCheckedMarkBlocks = 2048,
    // The high byte of the spare field of an inner node whose part this
    // program split where its halves hold keys among each other's (another
    // program's keys beyond their own leaves' bounds): a look-up finds them
    // only by reading the part whole. Its low byte is as the first mark's.
    kRegionMark = 0x4D,
  };
  // L(0)..L(n) of a node whose length bytes alone do not tell them; empty
  // for a node read as its band table gives it.
  using KeyEnds = std::vector<WORD>;

  BTreeNode(BYTE* block, int blockSize, KeyEnds* ends = nullptr) : p_(block), size_(blockSize), ends_(ends) {}

  // The longest key a node of this block size takes: 512 bytes, or less
  // where a node could not hold one such key alone.
  static int maxKeyLength(int blockSize);
  // Whether bytes may belong to a key read longer than the band table
  // tells: such a key is taken to be a text, not a run of other bytes read
  // past its end (an entry's fixed part, a fresh block's fill).
  static bool mayBeLongKeyText(std::string_view bytes);
  // Reads the layout of the block: whether it is a well-formed node (a
  // known type, entries that lie within the block, a band table that
  // matches the length bytes, keys in order, an inner node's first key
  // empty, leaf flags and chain ids that can be, children no further than
  // `lastBlock`), and its key ends when the band table does not tell them.
  // Neighbouring keys may be equal: a key inserted again after its only
  // value was deleted goes before the deleted entry, and a separator can
  // be taken from such a twin.
  // With `bounds` (where a descent reached the node), each key lies within
  // them too.
  struct Bounds {
    std::string_view low;
    std::string_view high;
    bool bounded = false;  // whether `high` bounds it (from above, itself included)
  };
  static bool decode(const BYTE* block, int blockSize, KeyEnds& ends, WORD lastBlock = 0xFFFF,
                     const Bounds* bounds = nullptr);
  static bool check(const BYTE* block, int blockSize);
  // How many multiples of 256 the node's mark says its band table leaves
  // out; 0 where it has no mark, or one that no longer fits the node.
  static int markedExtra(const BYTE* block, int blockSize);
  // Writes the mark of a node whose kept key ends the band table does not
  // tell (clears it where it tells them), as every change of the node does;
  // a node marked to be read whole stays so.
  void markWide();
  // Whether the node says its part is read whole, with a check that still
  // fits it.
  static bool markedRegion(const BYTE* block, int blockSize);
  void markRegion();

  // A fresh node: type, next, spare and count set, band table rebuilt.
  void init(WORD type);

  WORD type() const;
  bool isLeaf() const { return type() == kLeaf; }
  WORD next() const;
  void setNext(WORD block);
  int count() const;
  int fixedSize() const { return isLeaf() ? kLeafFixed : kInnerFixed; }
  int bandBytes() const { return size_ / 256 + 1; }

  // L(i), the key bytes of entries 1..i.
  int keyEnd(int i) const;
  // Offset of entry i's fixed part (i may be count + 1: the end of the entries).
  int entryOffset(int i) const;
  std::string_view key(int i) const;

  BYTE flags(int i) const;
  BYTE highFlags(int i) const;
  DWORD value(int i) const;
  void setLeafEntry(int i, BYTE flags, BYTE highFlags, DWORD value);
  WORD child(int i) const;

  // Room for one more entry with a key of this length (in a sealed leaf,
  // and room for the seal after it).
  bool fits(int keyLength) const;
  // First entry (from `from` on) whose key is not before `key`; count + 1
  // when there is none.
  int lowerBound(std::string_view key, int from = 1) const;
  // The entry of an inner node whose subtree holds `key`: the last whose key
  // is not after it.
  int childIndex(std::string_view key) const;
  // The last entry whose key is before `key` (entry 1 when there is none):
  // where the first entry of `key` may lie.
  int childIndexBefore(std::string_view key) const;

  // Inserts an entry before entry `at` (1..count + 1). A key of 256 bytes
  // or more needs the node's key ends kept (a node made with them).
  void insertEntry(int at, const BYTE* fixed, std::string_view key);
  // Keeps entries 1..n only.
  void keepFirst(int n);

  static int compare(std::string_view a, std::string_view b);
  // compare(key(i), k): the key as the node's layout reads it, whatever
  // bytes follow it in the block.
  int compareAt(int i, std::string_view k) const;

 private:
  int lengthByte(int i) const { return p_[size_ - i]; }
  // L(i) as the band table and the length bytes give it.
  int bandedEnd(int i) const;
  void setCount(int n);
  void rebuildBands();
  bool wide() const { return ends_ && !ends_->empty(); }
  // Sets the spare field to what it says of key lengths.
  // The check a mark keeps of the band table's reading (1-15).
  int markCheck() const;
  // Whether a mark's check still fits the node (marks of blocks too large
  // for one, and marks written before there was one, are believed).
  static bool markFits(const BYTE* block, int blockSize);

  BYTE* p_;
  int size_;
  KeyEnds* ends_;
};
