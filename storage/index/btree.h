// The B-tree of an index file: string keys in key order, each leading to a
// flag pair and a 32-bit value, or to a record chain of several values.
// Lookups are exact or at-or-after; a cursor walks the keys and their values
// in order; insertion splits full nodes (and grows a new root); deletion
// marks entries and keeps their space.
//
// The leaves say which keys an index holds. Where the separators bound the
// keys under them, as this program's writer keeps them (and says so in a
// stamp after the header), a key is found by descent alone. The format's
// own split does not always keep them: a key whose values were all deleted
// gets a second entry when it is inserted again, a split may take such a
// twin as its separator and put it before an equal one, and the keys of
// the new leaf then lie beside the separator that should lead to them,
// their leaves out of key order along the links. So a tree without the
// stamp has its inner nodes read once per state of the file: where they
// bound their keys, descent still serves; the part under a node whose
// separators do not (or whose last separator may be a long key its band
// table reads 256 bytes short) is a region whose leaves are read once and
// their live entries sorted into a directory (LeafDirectory), through which
// look-ups and walks go there. A region whose keys or links do not stay
// within it takes in its parent's part, up to the whole tree.
//
// Damage is what no reading makes sense of: a node that no layout reads
// well formed, a child or a link outside the file or to a block of the
// wrong kind, a node reached twice from the root, leaf links that loop or
// that do not visit each leaf the root reaches exactly once. In a tree
// whose stamp says its bounds are kept, a node outside the bounds its
// parent gives is damage too: no writer that keeps the format's rules could
// have left it there without undoing the stamp. Damage ends the operation
// with -1 and sets damaged(); its bytes are never handed out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/index/btree_node.h"
#include "storage/index/chain_keys.h"
#include "storage/index/index_entry.h"
#include "storage/index/leaf_directory.h"
#include "storage/index/record_chain.h"
#include "win/types.h"

class BlockPool;

class BTree {
 public:
  enum SearchMode : int {
    kExact = 1,      // the key itself, not deleted
    kAtOrAfter = 2,  // the first live key equal to or after it
    // As kAtOrAfter, but fails when the key is below every key of the leaf
    // the descent reaches.
    kAtOrAfterInLeaf = 3,
  };
  enum Weight : int { kLeafWeight = 1, kInnerWeight = 10 };

  void bind(BlockPool* pool);
  // Keys are cut to this length when they are inserted; an exact look-up of
  // a longer key finds nothing.
  int maxKeyLength() const { return maxKey_; }

  int search(std::string_view key, int mode);
  int next(bool withinKey);
  int insert(std::string_view key, IndexEntry entry, bool replace);
  int remove();
  // Every live value of the key under the cursor whose high flags are not
  // `skippedKind`, appended to `out` in the order they were added; the
  // cursor stays on the key. 0, or -1 (damaged() when the chain is broken).
  int keyValues(BYTE skippedKind, std::vector<DWORD>& out);
  // The `limit` lowest of them, each once, appended ascending.
  int lowestValues(BYTE skippedKind, size_t limit, std::vector<DWORD>& out);
  // Puts the cursor on the newest live value of the key (the last one added
  // to its chain, or its only value).
  int findNewest(std::string_view key);

  // Reads every node from the root down: each well formed by a layout of
  // its bytes and of the kind its level needs, within the file and reached
  // once; and the links from the first leaf reach each leaf once and end.
  // False (with damaged()) when any of it does not hold. Reads each block
  // once.
  bool verify();

  bool valid() const { return valid_; }
  const std::string& key() const { return key_; }
  // The value under the cursor, with the index's own flag bits cleared.
  const IndexEntry& current() const { return current_; }
  bool chained() const { return chained_; }
  // The last operation met a block that is not what it should be.
  bool damaged() const { return damaged_; }

  // What is known of the tree's shape in the file's present state: whether
  // its separators bound its keys everywhere (by the stamp or by reading
  // its inner nodes), how many regions are read through a directory, and
  // the memory those directories hold. Known only after a look-up.
  bool boundsKept() const { return shape_ == Shape::kBoundsKept; }
  size_t regions() const { return regions_.size(); }
  size_t directoryBytes() const;

 private:
  // How a descent picks the child: a look-up starts before a separator
  // equal to its key (the leaf before it may end with twins of it); an
  // insert goes where the format's insert does, to the last separator not
  // after the key, through regions as through any other part; a walk from
  // one leaf to the next asks for the part the next bound leads to.
  enum class Descent { kLookUp, kInsert, kNextLeaf };
  enum class Shape { kUnknown, kBoundsKept, kRegions };
  // The part under an inner node whose separators do not bound its keys.
  struct Region {
    WORD root = 0;
    // The bounds of its keys, as the nodes above give them.
    std::string low;
    std::string high;
    bool bounded = false;
    // Its leaves could not be read whole: a look-up or a walk that enters
    // it meets damage.
    bool damaged = false;
    WORD head = 0;  // its first leaf along the links
    WORD exit = 0;  // where the links lead out of it
    std::vector<WORD> leaves;
    LeafDirectory entries;
  };
  // An inner node as the reading of the inner nodes met it.
  struct Inner {
    WORD block;
    int level;
    std::string low;
    std::string high;
    bool bounded;
    int parent;  // its place in the list of inner nodes, -1 for the root
  };

  BYTE* node(WORD block, bool leaf);
  // The node in its block, with its key ends when the length bytes do not
  // tell them; edit() keeps them as the node changes.
  BTreeNode view(WORD block, BYTE* buf);
  BTreeNode edit(WORD block, BYTE* buf);
  // A new block: no key ends of what it held before.
  void fresh(WORD block) { wide_.erase(block); }
  // The block at `height` on the way to `key` (0: its leaf), or 0; the
  // root of the region the way leads into instead, with region_ set. A
  // leaf reached is remembered with the bound its keys stay within.
  WORD descend(std::string_view key, int height, std::vector<WORD>* path, Descent how);
  WORD descendOnce(std::string_view key, int height, std::vector<WORD>* path, Descent how);
  // Whether the node's keys lie within the bounds of the descent.
  bool withinBounds(const BTreeNode& n) const;
  // Reads the node again so that its keys lie within the descent's
  // bounds; false when no layout of its bytes does.
  bool readWithin(WORD block, const BYTE* buf);
  // The node read within the bounds of the descent where a layout of its
  // bytes allows; whether it lies within them.
  bool readInBounds(WORD block, BYTE* buf, BTreeNode& n);

  // The shape of the tree in the file's present state, found when it is
  // not known; false at damage.
  bool knowShape();
  void forgetShape();
  // Reads every inner node, and the leaves of every region found.
  bool readShape();
  // Whether an inner node, read within its bounds, bounds the keys under
  // it: separators rising strictly within the node's bounds.
  bool boundsKeys(WORD block, const Inner& at);
  // The last separator of an inner node another program wrote may be a
  // long key its band table reads 256 or 512 bytes short: it is read whole
  // where the first key under its child begins with the whole reading (the
  // separator was that key when the child was split off). The first key's
  // bytes tell it whatever layout its own leaf is read with.
  void readLastSeparatorWhole(WORD block, int level);
  // Up to `length` bytes from where the first key of the leaves under the
  // node at `block`, `level` above them, begins.
  std::string firstKeyBytesUnder(WORD block, int level, size_t length);
  // Reads the leaves of the region under `at` into `out`: 1, or 0 when its
  // keys or its links do not stay within it, or -1 when it is damaged.
  int readRegion(const Inner& at, bool whole, std::vector<bool>& seen, Region& out);
  // The whole tree as one region, where a look-up met keys outside the
  // bounds their parents give in a part taken to bound them; false at
  // damage.
  bool readWholeTree();
  // The regions by their roots and their leaves.
  void indexRegions();

  // Puts the cursor into the leaf or region a descent reached, before its
  // first entry; false at damage.
  bool enterGroup(WORD reached);
  // The cursor on entry `at` of the region under it.
  void atRegionEntry(size_t at);
  // The cursor on the first entry of the leaf or region not before `key`;
  // false when every one is before it.
  bool seek(std::string_view key);
  // On to the first entry of the next leaf or region that holds one, in
  // the order of the inner nodes.
  bool nextGroup();
  // An exact look-up that did not meet its key: a long key last in its
  // leaf, read 256 or 512 bytes short as the band table gives it, whose
  // bytes go on as `key` does, is it.
  bool meetsReadShort(std::string_view key);
  bool present();
  // The key's single value, or its chain read by `readChain`, to `out`.
  template <class ReadChain>
  int values(BYTE skippedKind, std::vector<DWORD>& out, ReadChain readChain);
  bool advance();
  bool stepToLive();
  // Forgets what it knew of blocks when the pool's may have changed.
  void checkEpoch();
  // The first entry of `key` in key order, its live one where there is
  // one, in `block` at `index`: 1 when there is one, 0 when not (where the
  // key would go is then left to insertAt), -1 at damage.
  int locate(std::string_view key, WORD& block, int& index);
  int insertAt(int height, std::string_view key, const BYTE* fixed);
  // Splits the node at the end of `path`, whose keys the descent bounded
  // by `low` and `high` (when `bounded`).
  int split(const std::vector<WORD>& path, int height, std::string_view key, const std::string& low,
            const std::string& high, bool bounded);
  int makeRoot(WORD oldRoot);
  int putNode(WORD block, BYTE* buf, bool leaf);
  // Adds a value to the chain of a key, unless it is the chain's newest.
  int appendToChain(DWORD chain, const IndexEntry& entry);
  // The directory of the region a leaf lies in, or null.
  LeafDirectory* directoryOf(WORD leaf);
  // This writer changes a tree whose bounds it knows to be kept: the stamp
  // goes into the header with the change.
  void stampBounds();
  std::string_view cut(std::string_view key) const;

  BlockPool* pool_ = nullptr;
  int blockSize_ = 0;
  int maxKey_ = 0;
  WORD block_ = 0;  // the cursor: leaf block and entry
  int entry_ = 0;
  bool valid_ = false;
  bool chained_ = false;
  bool damaged_ = false;
  // The bounds of the node a descent is at: its keys from low_ on, and
  // not after high_ unless it is the last of its level.
  std::string low_;
  std::string high_;
  bool bounded_ = false;
  // A descent met a node outside its bounds where the separators were
  // taken to bound the keys.
  bool outOfBounds_ = false;
  // The leaf the last descent reached, and the bound its keys stay within;
  // kept while the pool's epoch is `leafEpoch_` and no node was split.
  WORD lastLeaf_ = 0;
  std::string leafHigh_;
  bool leafBounded_ = false;
  std::uint64_t leafEpoch_ = 0;
  // The leaf or region under the cursor: where the next one begins, and
  // where its links lead out of it.
  std::string cursorHigh_;
  bool cursorBounded_ = false;
  WORD groupExit_ = 0;
  // The region under the cursor (-1: a leaf), and the cursor's place in its
  // directory. After the entry under it died, the next step stays there.
  int group_ = -1;
  size_t groupAt_ = 0;
  bool stayOnNext_ = false;
  // The region the last descent reached, -1 for none.
  int region_ = -1;
  Shape shape_ = Shape::kUnknown;
  std::vector<Region> regions_;
  std::unordered_map<WORD, int> regionAt_;      // by root
  std::unordered_map<WORD, int> regionOfLeaf_;  // by leaf
  // Key ends of the nodes whose length bytes do not tell them, by block.
  std::unordered_map<WORD, BTreeNode::KeyEnds> wide_;
  std::uint64_t wideEpoch_ = 0;
  DWORD chainId_ = 0;  // the chain of the entry under the cursor
  std::string key_;
  std::string previousKey_;  // the key under the cursor before the last step
  IndexEntry current_;
  RecordChain chain_;
  // Written by insert alone; forgotten whenever the pool's epoch moves.
  ChainKeys chainKeys_;
  std::uint64_t keysEpoch_ = 0;
};
