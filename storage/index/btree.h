// The B-tree of an index file: string keys in key order, each leading to a
// flag pair and a 32-bit value, or to a record chain of several values.
// Lookups are exact or at-or-after; a cursor walks the keys and their values
// in order; insertion splits full nodes (and grows a new root); deletion
// marks entries and keeps their space.
//
// The leaves say which keys an index holds, and their links the order in
// which a walk meets them. Where the separators bound the keys under them,
// as this program's writer keeps them (and says so in a stamp after the
// header of a tree it made), a key is found by descent, and a key the leaf
// reached does not hold, by following the links on to the first one not
// before it, as the format's own search does.
//
// Another program's writer does not always keep them. A key whose values
// were all deleted gets a second entry when it is inserted again, a split
// may take such a twin as its separator and put it before an equal one,
// and the keys of the new leaf then lie beside the separator that should
// lead to them, their leaves out of key order along the links. A writer
// may also put a key that every key of the leaf its descent reached is
// before into the next leaf, below the bound its parent gives, where the
// format's search finds it by the links; splits of such a leaf leave its
// parent's children out of the order of the links. So a tree without the
// stamp has each inner node judged the first time a look-up passes it in a
// state of the file: its separators rising within its bounds, and, above
// the leaves, its children linked in their order with their keys in order
// along the links; a node this program marked when it split a part whose
// halves hold keys among each other's is not. Where that holds, descent and
// the links serve; the part under a node where it does not is a region,
// whose leaves are read once, when a look-up first enters it, and their
// live entries sorted into a directory (LeafDirectory) that look-ups and
// walks go through there. A
// region whose keys or links do not stay within it takes in its parent's
// part, up to the whole tree. A walk that finds the links leading
// elsewhere than the inner nodes, in a tree judged sound or stamped, reads
// the part around it as a region and goes on there after what it gave.
//
// Bounds only choose between the layouts of a node's bytes; a key outside
// the bounds its parents give is never damage. Damage is what no reading
// makes sense of: a node that no layout reads well formed, a child or a
// link outside the file or to a block of the wrong kind, a node reached
// twice from the root, leaf links that loop or that do not visit each leaf
// the root reaches exactly once; and a leaf a look-up or an insert passed
// without the key, whose seal (NodeSeal) says a byte of its count, spare
// field or length bytes changed since this program wrote it. Damage ends
// the operation with -1 and sets damaged(); its bytes are never handed out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
  // The pool moved on to a newer state of the file: the cursor is given up,
  // and of the shape only what the blocks another writer changed bear on
  // is read again (all of it, where the pool cannot name them).
  void rebind(BlockPool* pool);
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
  // The walk cannot go on in key order from what it gave: the tree read
  // further takes in keys before it that it has not given. It begins again
  // with a search, which reads the tree as it is now known.
  bool lost() const { return lost_; }

  // What is known of the tree's shape in the file's present state: whether
  // no part of it was found to need a directory (so far: parts are judged
  // as look-ups reach them), how many regions were found, and the memory
  // their directories hold.
  bool boundsKept() const { return regions_.empty(); }
  size_t regions() const { return regions_.size(); }
  size_t directoryBytes() const;

 private:
  // How a descent picks the child: a look-up starts before a separator
  // equal to its key (the leaf before it may end with twins of it); an
  // insert goes where the format's insert does, to the last separator not
  // after the key, through regions as through any other part; a walk from
  // one leaf to the next asks for the part the next bound leads to. A peek
  // is a look-up that goes on through a region not read yet to the leaf
  // its nodes lead to, leaving the region unread (peeked_).
  enum class Descent { kLookUp, kInsert, kNextLeaf, kPeek };
  // An inner node with the bounds the nodes above it give its keys.
  struct Step {
    WORD block = 0;
    int level = 0;
    std::string low;
    std::string high;
    bool bounded = false;
    // The node above it and the entry there that leads to it (a node
    // within a region).
    WORD parent = 0;
    int childIndex = 0;
  };
  // The way a descent went: each inner node and the entry it took.
  using Trail = std::vector<std::pair<WORD, int>>;
  // The part under an inner node whose keys the descent and the links do
  // not serve: its leaves read into a directory when first entered.
  struct Region {
    Step at;
    std::vector<Step> above;  // the inner nodes over it, the root first
    bool read = false;
    // Its leaves could not be read whole: a look-up or a walk that enters
    // it meets damage.
    bool damaged = false;
    WORD head = 0;  // its first leaf along the links
    WORD exit = 0;  // where the links lead out of it
    std::vector<WORD> leaves;
    LeafDirectory entries;
    // Every block its reading read, beyond it too (ascending); its inner
    // nodes with their bounds; the node above each leaf (by the leaf's
    // place along the links) and the entry there that leads to it.
    std::vector<WORD> reads;
    std::unordered_map<WORD, Step> inner;
    // The children of each inner node as last read: one unchanged since,
    // within the same bounds, is not read again when the region is.
    std::unordered_map<WORD, std::vector<Step>> children;
    std::vector<std::pair<WORD, int>> parents;
    // Its blocks another writer changed since it was read (ascending).
    std::vector<WORD> pending;
  };
  // Whether an inner node's part is served by descent and the links, as
  // judged with these bounds from these blocks.
  struct Judgement {
    bool sound = false;
    std::string low;
    std::string high;
    bool bounded = false;
    std::vector<WORD> reads;
  };
  // What a look-up for an insert found: where the first entry not before
  // the key lies, and the key whose descent reaches that leaf.
  struct Landing {
    bool found = false;  // the key has an entry (its live one, or a deleted twin)
    WORD block = 0;      // the leaf and entry found, or the first entry after the key
    int index = 0;
    bool atEnd = false;     // every key is before it: the last leaf, past its last entry
    bool inRegion = false;  // a region was met on the way
    bool moved = false;     // the links led on past the leaf the key's descent reached
    std::string route;      // a key whose descent reaches `block`
    WORD before = 0;        // the leaf the links came from, when a leaf
    std::string beforeRoute;
  };

  // An exact look-up peeks first: a live entry of the key in the leaf a
  // region's nodes lead to is its answer, and the region is read only when
  // the cursor moves on from it.
  // The live entry of `key` in the leaf `reached`, the cursor on it.
  bool liveInLeaf(WORD reached, std::string_view key);
  // The descent of an exact look-up: in a tree without the stamp, a peek
  // first, with `live` set where the leaf its nodes lead to holds a live
  // entry of the key (the cursor on it); else the leaf or region a look-up
  // reaches, or 0.
  WORD descendPeeking(std::string_view key, bool& live);
  // The leaf `next` (the one the links lead to) with the bounds its parent
  // gives it, where that is the last node of `way` (the nodes down to the
  // leaf before it, with their bounds) or the next node of its level,
  // which then ends `way`; false where it is neither. Any child of that
  // node: the format's splits among twins link a leaf elsewhere than its
  // place among its parent's children.
  bool leafAfter(std::vector<Step>& way, WORD next, Step& out);
  // Puts the cursor of a peek where a look-up that reads the region around
  // it puts it: 0 on the entry it gave, 1 on the first key after that
  // (deleted since), -1 at damage or with no key after it.
  int leavePeek();
  // The cursor, the chain reader and the keys of chains, as a fresh bind
  // leaves them.
  void forgetCursor();
  BYTE* node(WORD block, bool leaf);
  // The node in its block, with its key ends when the length bytes do not
  // tell them; edit() keeps them as the node changes.
  BTreeNode view(WORD block, BYTE* buf);
  BTreeNode edit(WORD block, BYTE* buf);
  // A new block: no key ends of what it held before.
  void fresh(WORD block) { wide_.erase(block); }
  // The block at `height` on the way to `key` (0: its leaf), or 0; the
  // root of the region the way leads into instead, with region_ set.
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

  // Forgets what was judged of the tree's parts (and the regions).
  void forgetShape();
  // Forgets what was derived from `changed`, blocks another writer wrote:
  // the judgements made from them, the regions whose bounds they gave;
  // the regions that hold them are brought up to date when next entered.
  // The whole shape where the tree's own header moved.
  void forgetChanged(const std::vector<WORD>& changed);
  // The part of it that holds for this program's own changes too: the
  // judgements made from `changed`, the regions whose bounds they gave, and
  // the regions that hold them brought up to date when next entered.
  void forgetPartsOver(const std::vector<WORD>& changed);
  // Brings a region read before up to date with its changed blocks: 2
  // where only its leaves changed, 1 where its nodes were walked again
  // (`seen`), or 0 where it must be read whole again, -1 at damage.
  int refreshRegion(Region& reg, std::vector<bool>& seen);
  // The leaves of a region that changed are read again in place; false
  // where its nodes above them or its links changed too.
  bool refreshLeaves(Region& reg);
  // The same where its inner nodes changed only by nodes that came in
  // among them (splits, this program's or another writer's, of leaves or of
  // nodes above them): each child they had is under one of them still, the
  // new leaves take their places along the links, and the directory
  // changes in place. False where anything else changed, and the region is
  // walked again.
  bool refreshSplits(Region& reg);
  // The bounds of the leaf whose parent and entry there are given; false
  // where the parent no longer leads to it.
  bool leafBounds(const Region& reg, WORD leaf, const std::pair<WORD, int>& parent, Step& out);
  // This program splits the nodes of `path` within the region: they are
  // read again when it is next entered.
  void splitsIn(Region& reg, const std::vector<WORD>& path);
  // Whether the keys of the part the links lead to after the region, and of
  // the one before it, stay out of it.
  bool edgesHold(Region& reg);
  // A judgement or a region's edges looked at what the region holds: they
  // go when it changes.
  void noteRegionLooked(const Region& reg);
  // Judges an inner node a descent reached without the stamp: false when
  // a region begins there (or at damage, with damaged_).
  bool judge(const Step& at);
  // Whether the node was judged within these bounds already.
  bool judged(const Step& at) const;
  // Whether an inner node, read within its bounds, bounds the keys under
  // it: separators rising strictly within the node's bounds.
  bool boundsKeys(WORD block, const Step& at);
  // Whether each inner child's separators lie within the bounds the node
  // gives it (a node two or more levels above the leaves).
  bool childrenWithinBounds(WORD block, const Step& at);
  // Whether the leaves under a node one level above them are linked in
  // the order of its children, the first of the tree first, with their
  // live keys in order along the links.
  bool leavesInOrder(WORD block, const Step& at);
  // Whether the first live key the links lead to after `leaf` is not
  // before `last`.
  bool keysGoOnAfter(WORD leaf, std::string_view last);
  // Whether the part the inner nodes put before the one whose bounds
  // begin at `low` ends with no key after `lowest`, where its links lead
  // to `first`.
  bool keysComeBefore(std::string_view low, WORD first, std::string_view lowest);
  // The last separator of an inner node another program wrote may be a
  // long key its band table reads 256 or 512 bytes short: it is read whole
  // where the first key under its child begins with the whole reading (the
  // separator was that key when the child was split off). The first key's
  // bytes tell it whatever layout its own leaf is read with.
  void readLastSeparatorWhole(WORD block, int level);
  // Up to `length` bytes from where the first key of the leaves under the
  // node at `block`, `level` above them, begins.
  std::string firstKeyBytesUnder(WORD block, int level, size_t length);
  // The inner nodes of a trail with their bounds; false at damage.
  bool stepsOf(const Trail& trail, std::vector<Step>& out);
  // A region under `at` (unless one is there), its leaves not read yet;
  // its index.
  int addRegion(const Step& at, std::vector<Step> above);
  // Reads the region's leaves when they were not read: false when it is
  // damaged (damaged_), or when it had to take in its parent's part first
  // (widened_: the way down to it is not what it was).
  bool readRegion(int r);
  // Reads the leaves of the region under `at` into `out`: 1, or 0 when its
  // keys or its links do not stay within it, or -1 when it is damaged.
  // A region read before (`known`) keeps the entries of its leaves that did
  // not change (`changed`, by block), and reads the others; and the
  // children of its inner nodes that did not change, where they are
  // reached within the bounds they were read in.
  int readRegionLeaves(const Step& at, bool whole, std::vector<bool>& seen, Region& out, bool known = false,
                       const std::vector<bool>* changed = nullptr);
  // The node in its block, read by the layout that meets the bounds the
  // step `v` gives its keys.
  BTreeNode viewWithin(WORD block, BYTE* buf, const Step& v);
  // Whether a leaf of the region under `at` (`whole`: the whole tree) holds
  // a key past the region's upper bound, one a descent would not look for
  // there: the region is too small. (One below its lower bound is found by
  // the links from the part before.)
  static bool pastRegion(const Step& at, bool whole, const BTreeNode& leaf);
  // The children of the inner node `v`, read within its bounds, with the
  // bounds it gives them; false where it cannot be read.
  bool childSteps(const Step& v, std::vector<Step>& out);
  // The inner node `v` read as a region's reading reads it (its last
  // separator whole where the keys under it say so, within the bounds `v`
  // gives): its block, or null at damage.
  BYTE* innerWithin(const Step& v);
  // The child entry `e` of `n` (the node of `v`) leads to, with the bounds
  // `v` gives it there.
  static Step childStep(const Step& v, const BTreeNode& n, int e);
  // The children an inner node of the region had when last read, if it
  // is reached again within the bounds it had then.
  static const std::vector<Step>* keptChildren(const Region& reg, const Step& at);
  // The regions by their roots and their leaves.
  void indexRegions();
  int regionAt(WORD block) const;
  int regionOf(WORD leaf) const;

  // Puts the cursor into the leaf or region a descent reached, before its
  // first entry; false at damage.
  bool enterGroup(WORD reached);
  // The cursor on entry `at` of the region under it.
  void atRegionEntry(size_t at);
  // The cursor on the first entry of the leaf or region not before `key`;
  // false when every one is before it.
  bool seek(std::string_view key);
  // On to the first entry of the next leaf or region that holds one,
  // where the links lead.
  bool nextGroup();
  // The links lead elsewhere than the inner nodes, or the keys along them
  // go back: the part around the cursor's leaf or region is read as a
  // region (taking in the leaf `alsoLeaf` too, when not 0), and the cursor
  // goes on there after the entry it gave last. False at damage.
  bool reshapeAroundCursor(WORD alsoLeaf);
  // The region under the cursor was taken in by another since.
  bool groupGone() const;
  bool present();
  // A key another writer left far from where the bounds above it lead
  // (below the part before its leaf, which its descent does not reach) is
  // met only by a region that reads its leaf. In a tree without the stamp
  // that says its bounds are kept, a key an exact look-up did not find is
  // looked for in the whole tree read as one region before it is called
  // absent: true where that reading was made now.
  bool readWholeTree();
  // Whether the seal this program's writer left in a leaf a look-up passed
  // says a byte of its structure changed since (the key it missed may be
  // one the change hid): the leaf the descent reached, and the one an
  // insert landed in, or, for a look-up (`landed` 0), those the links led
  // on to.
  bool sealSaysChanged(WORD reached, WORD landed);
  // The key's single value, or its chain read by `readChain`, to `out`.
  template <class ReadChain>
  int values(BYTE skippedKind, std::vector<DWORD>& out, ReadChain readChain);
  bool advance();
  bool stepToLive();
  // Forgets what it knew of blocks when the pool's may have changed.
  void checkEpoch();
  // Where `key` has its first entry in key order (its live one where there
  // is one), or where it would go: -1 at damage.
  int locate(std::string_view key, Landing& out);
  // Whether entry `at` of the leaf `n` holds a live value: not deleted,
  // and, where it holds a chain, one of the chain's values not deleted.
  bool holdsLiveValue(const BTreeNode& n, int at);
  // Whether the entry the look-up found is a deleted one in a leaf the
  // key's own descent does not reach.
  bool deletedAway(std::string_view key, const Landing& land);
  // Changes the entry a look-up found: brought back to life, given a second
  // value, or overwritten.
  int change(std::string_view key, const Landing& land, const IndexEntry& entry, bool replace);
  // Puts the entry into the node at `height` that the descent by `route`
  // reaches (`expect`, when not 0; else the key's own), before its first
  // entry not before `key`. 0, -1, or 1 where a leaf reached by another key
  // than the entry's was split and the place must be looked for again
  // (within the change `outerChange` holds open, when given).
  int insertAt(int height, std::string_view route, std::string_view key, const BYTE* fixed, WORD expect,
               bool* outerChange);
  // Puts the separator of a split of the node `child` into the node above
  // it (the last of `above`, the way down to it) right after the entry
  // that leads to `child`, splitting that node in turn where it has no
  // room. A descent by the separator may lead elsewhere in a tree whose
  // keys break their bounds, where the new half would stand after another
  // node and cut that one's bound.
  int insertSeparator(std::vector<WORD> above, int height, std::string_view separator, const BYTE* fixed, WORD child);
  // The entry of the inner node `n` that leads to `child`, or 0.
  static int entryLeadingTo(const BTreeNode& n, WORD child);
  // Brings `way`, the way down to the node holding an entry that leads to
  // `child`, up to date after splits of its nodes (and of the root) moved
  // that entry and the ones above it into new halves. False where it does
  // not lead there.
  bool wayAfterSplits(std::vector<WORD>& way, WORD child);
  // The bounds the way down `path` gives its last node, into low_, high_
  // and bounded_; false where a node of it does not lead to the next.
  bool boundsAlong(const std::vector<WORD>& path);
  // Puts a leaf entry of a region into `leaf` before entry `at`, where the
  // leaf has room and stays in order, with the leaves the links lead from
  // and to as well: 0, 1 where it does not, -1 where it cannot be read or
  // written. `linkedFrom`, when known, is the leaf linking to it.
  int insertInto(WORD leaf, int at, std::string_view key, const BYTE* fixed, WORD linkedFrom = 0);
  // Puts the entry past the leaf its descent reaches where every key of
  // that leaf is before it and the first live key the links lead to is
  // too (another writer left it below its leaf's bound): beside that key,
  // so that the links stay in order, splitting that leaf to make room. 0,
  // -1, or 1 where the key's place is in its descent's leaf or cannot be
  // kept past it.
  int insertAlongLinks(std::string_view key, const BYTE* fixed, bool* changing);
  // Puts the entry into `leaf` in key order, or first in the leaf it links
  // to where its place is past the leaf's last key: as insertInto.
  int insertBeside(WORD leaf, std::string_view key, const BYTE* fixed);
  // After a key went into `leaf` at `at` (its descent's low bound `low`):
  // forgets the tree's shape where the key leaves the links out of order.
  void afterLeafInsert(WORD leaf, int at, std::string_view key, std::string_view low);
  // Marks each leaf under the inner node at `block` whose keys were read
  // longer than its band table tells, where no mark says so yet.
  int markLongKeysUnder(WORD block);
  // The same for the nodes from `block` (`height` levels above the leaves)
  // down its first children.
  int markLongKeysDownFrom(WORD block, int height);
  // Marks the node at `block` where this tree read its keys longer than its
  // band table tells and no mark says so yet.
  int markIfReadLong(WORD block, bool leaf);
  // The node at `height` holding an entry that leads to `child`, found
  // from the root (reading each node within the bounds of the way to it);
  // 0 where none does.
  WORD parentOf(WORD child, int height);
  // The way from the root to `target`, a node at `height` (0: a leaf): the
  // nodes passed, the target last, and the bounds they give it. False
  // where the tree does not lead to it.
  struct WayDown {
    std::vector<WORD> path;
    std::string low, high;
    bool bounded = false;
  };
  bool wayTo(WORD target, int height, WayDown& out);
  // Marks the lowest node over both `a` and `b` (nodes at `height`) to be
  // read whole.
  int markReadTogether(WORD a, WORD b, int height);
  // The leaf before `leaf` along the links, within its region; 0 for the
  // region's first, or a leaf of none.
  WORD leafLinkingTo(WORD leaf) const;
  // Splits the node at the end of `path`, whose keys the descent bounded
  // by `low` and `high` (when `bounded`).
  int split(const std::vector<WORD>& path, int height, std::string_view key, const std::string& low,
            const std::string& high, bool bounded);
  // The live keys under `block` (a node `level` above the leaves), lowest
  // and highest, as its nodes read; `any` false where it holds none.
  // False where a node cannot be read.
  struct KeyRange {
    std::string lowest, highest;
    bool any = false;
  };
  bool keyRange(WORD block, int level, KeyRange& out);
  // The place of each leaf of `leaves` along the links among them, where
  // they make one chain; empty where they do not (or one cannot be read).
  std::vector<size_t> chainPlaces(const std::vector<WORD>& leaves);
  // Where an inner node whose separators may not bound its keys divides:
  // the entry that starts the new node and the separator above it, chosen
  // so that no key under either half lies among the other's. False where
  // no place keeps them apart (or a node cannot be read).
  bool keyedSplitPoint(const BTreeNode& n, int height, const std::string& low, const std::string& high, bool bounded,
                       int& m, std::string& separator);
  int makeRoot(WORD oldRoot);
  int putNode(WORD block, BYTE* buf, bool leaf);
  // Adds a value to the chain of a key, unless it is the chain's newest.
  int appendToChain(DWORD chain, const IndexEntry& entry);
  // The directory of the region a leaf lies in, or null.
  LeafDirectory* directoryOf(WORD leaf);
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
  // The way the last descent went, and the way to the leaf or region under
  // the cursor.
  Trail trail_;
  Trail groupTrail_;
  // A key whose descent reaches the leaf or region under the cursor.
  std::string groupRoute_;
  // A region had to take in its parent's part during a descent: the
  // descent is made again.
  bool widened_ = false;
  // The leaf the last descent reached, and the bound its keys stay within;
  // kept while the pool's epoch is `leafEpoch_` and no node was split.
  WORD lastLeaf_ = 0;
  std::string leafLow_;
  std::string leafHigh_;
  bool leafBounded_ = false;
  Trail leafTrail_;
  std::uint64_t leafEpoch_ = 0;
  // The leaf or region under the cursor: where the next one begins, and
  // where its links lead out of it.
  std::string cursorHigh_;
  bool cursorBounded_ = false;
  WORD groupExit_ = 0;
  // The region under the cursor (-1: a leaf), and the cursor's place in its
  // directory. After the entry under it died, the next step stays there.
  int group_ = -1;
  // The root of that region (regions are numbered anew as they take each
  // other in), and a leaf of the leaf or region.
  WORD groupRoot_ = 0;
  WORD groupLeaf_ = 0;
  size_t groupAt_ = 0;
  bool stayOnNext_ = false;
  // The entry the cursor gave last (0: none since the search began), and
  // the key the search looks for.
  WORD givenBlock_ = 0;
  int givenEntry_ = 0;
  std::string sought_;
  // The leaves whose entries the walk since the search has passed, and
  // whether it lost its way.
  std::vector<WORD> walked_;
  bool lost_ = false;
  // The region the last descent reached, -1 for none.
  int region_ = -1;
  // A descent peeked through a region not read yet; the cursor lies in a
  // leaf of it, which the walk reads as a region before it moves on.
  bool peeked_ = false;
  // Inner nodes judged in this state of the file (without the stamp):
  // whether the part under each is served by descent and the links.
  std::unordered_map<WORD, Judgement> judged_;
  // The header's tree as the shape was judged of it.
  WORD shapeRoot_ = 0;
  WORD shapeFirstLeaf_ = 0;
  int shapeDepth_ = 0;
  bool shapeBoundsKept_ = false;
  std::vector<Region> regions_;
  // The whole tree could not be read as one region in this shape (damage
  // lies in a part of it): a look-up that misses does not try again.
  bool wholeRefused_ = false;
  std::unordered_map<WORD, int> regionAt_;      // by root
  std::unordered_map<WORD, int> regionOfLeaf_;  // by leaf
  // Key ends of the nodes whose length bytes do not tell them, by block.
  std::unordered_map<WORD, BTreeNode::KeyEnds> wide_;
  // The inner nodes this program wrote, from the start of the split under
  // way on (each split takes its own off when it ends).
  std::vector<WORD> innerWritten_;
  // Nodes whose layout bounds have chosen in this state of the file.
  std::unordered_set<WORD> settled_;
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
