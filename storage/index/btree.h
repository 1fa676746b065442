// The B-tree of an index file: string keys in key order, each leading to a
// flag pair and a 32-bit value, or to a record chain of several values.
// Lookups are exact or at-or-after; a cursor walks the keys and their values
// in order; insertion splits full nodes (and grows a new root); deletion
// marks entries and keeps their space.
//
// Every node is checked when it is first read from the file; a node that is
// not well formed, or that is not where the tree expects it, ends the
// operation with -1 and sets damaged(), never handing out its bytes. Where
// it is: each node a descent reaches holds keys within the bounds its
// parent gives, and a walk from one leaf to the next goes to the leaf the
// inner nodes lead to after it, so that a link or a child that leads to the
// wrong node is damage rather than keys missing from an answer.
//
// The format's own insert looks a key up skipping deleted entries: a key
// whose values were all deleted and that is inserted again gets a second
// entry before the deleted one, and a split may take such a twin as its
// separator. So the leaf before a separator may end with keys equal to it,
// and neighbouring separators may be equal: the leaves under such a run of
// them hold keys in bounds they share, and the links take them in an order
// of their own, even with a leaf of keys after the run's between them.
// Where such a run stands above other inner nodes, the nodes under it hold
// separators past the bounds their parents give them: everything under it
// is read within the run's bounds. A look-up starts before any separator
// equal to its key and walks on; a walk takes the leaves under such a run
// as one: their entries merged in key order (twins of one key in the order
// of the links), each once. A key put before a run's own goes before it
// along the links, so the links may end in one of its leaves. A long
// separator last in its node, which the band table may read 256 bytes
// short, is taken whole (the first key under it) where the key a descent
// seeks begins with its reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/index/block_marks.h"
#include "storage/index/btree_node.h"
#include "storage/index/chain_keys.h"
#include "storage/index/index_entry.h"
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
  // Keys are cut to this length when they are inserted or looked for.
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

  // Reads every node from the root down: each well formed and of the type
  // its level needs, reached once, its keys within the bounds its parent
  // gives; the links reach each leaf once from the first one; and the
  // leaves, by the bounds the inner nodes give them (those of a run of
  // equal separators taken together), hold live keys in order, each entered
  // from a link of the leaves before it. False (with damaged()) when any of
  // it does not hold. Reads each block once.
  bool verify();

  bool valid() const { return valid_; }
  const std::string& key() const { return key_; }
  // The value under the cursor, with the index's own flag bits cleared.
  const IndexEntry& current() const { return current_; }
  bool chained() const { return chained_; }
  // The last operation met a block that is not what it should be.
  bool damaged() const { return damaged_; }

 private:
  // How a descent picks the child: a look-up starts before every separator
  // equal to its key (a twin may lie before it, and the leaves of a run of
  // equal separators may come in any order); an insert goes where the
  // format's insert does, to the last separator not after the key; a walk
  // from one leaf to the next asks for the leaf (or the run of leaves) the
  // next bound leads to.
  enum class Descent { kLookUp, kInsert, kNextLeaf };
  BYTE* node(WORD block, bool leaf);
  // The node in its block, with its key ends when the length bytes do not
  // tell them; edit() keeps them as the node changes.
  BTreeNode view(WORD block, BYTE* buf);
  BTreeNode edit(WORD block, BYTE* buf);
  // A new block: no key ends of what it held before.
  void fresh(WORD block) { wide_.erase(block); }
  // The block at `height` on the way to `key` (0: its leaf), or 0. A leaf
  // reached is remembered with the bound its keys stay within.
  WORD descend(std::string_view key, int height, std::vector<WORD>* path, Descent how);
  // The leaf a look-up of `key` starts in: before any run of leaves that
  // begin at one key, where it would reach one; 0 at damage.
  WORD startLeaf(std::string_view key);
  // The leaves that begin at `low` or after and before `high` (when
  // `bounded`) by the inner nodes, in their order; false at damage. Where
  // twins spread over leaves, those of one key and the keys after it up to
  // the next separator follow each other along the links in an order of
  // their own (sharedBound_ tells whether there are such).
  bool runLeaves(const std::string& low, const std::string& high, bool bounded, std::vector<WORD>& out);
  // Whether the node's keys lie within the bounds of the descent.
  bool withinBounds(const BTreeNode& n) const;
  // Reads the node again so that its keys lie within the descent's
  // bounds; false when no layout of its bytes does.
  bool readWithin(WORD block, const BYTE* buf);
  // The first key of the leaves under the node at `block`, `level` above
  // them.
  std::string firstKeyUnder(WORD block, int level);
  // Puts the cursor into the leaf a descent reached, or into the run of
  // leaves it belongs to (run_), before their first entry; false at damage.
  bool enterGroup(WORD leaf);
  // Reads the run's leaves within its bounds (those of the descent) and
  // orders their entries by key.
  bool mergeRun();
  // The cursor on the first entry of the leaf or run not before `key`;
  // false when every one is before it.
  bool seek(std::string_view key);
  // On to the first entry of the next leaf or run that holds one, in the
  // order of the inner nodes.
  bool nextGroup();
  bool present();
  // The key's single value, or its chain read by `readChain`, to `out`.
  template <class ReadChain>
  int values(BYTE skippedKind, std::vector<DWORD>& out, ReadChain readChain);
  bool advance();
  bool stepToLive();
  // Forgets what it knew of blocks when the pool's may have changed.
  void checkEpoch();
  // The first entry of `key` in key order (deleted or not), in `block` at
  // `index`: 1 when there is one, 0 when not (where the key would go is
  // then left to insertAt), -1 at damage.
  int locate(std::string_view key, WORD& block, int& index);
  int insertAt(int height, std::string_view key, const BYTE* fixed);
  int split(const std::vector<WORD>& path, int height, std::string_view key);
  // The leaf of the run of equal separators `run` where `key` belongs in
  // the order of the links (`last` when it is the run's last), or 0.
  WORD placeInRun(const std::vector<WORD>& run, std::string_view key, bool& last);
  int makeRoot(WORD oldRoot);
  int putNode(WORD block, BYTE* buf, bool leaf);
  // Adds a value to the chain of a key, unless it is the chain's newest.
  int appendToChain(DWORD chain, const IndexEntry& entry);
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
  // below high_ unless it is the last of its level.
  std::string low_;
  std::string high_;
  bool bounded_ = false;
  // The leaf the last descent reached, and the bound its keys stay below;
  // kept while the pool's epoch is `leafEpoch_` and no node was split.
  WORD lastLeaf_ = 0;
  std::string leafHigh_;
  bool leafBounded_ = false;
  std::uint64_t leafEpoch_ = 0;
  // The same for the leaf under the cursor: where the leaf after it begins.
  std::string cursorHigh_;
  bool cursorBounded_ = false;
  // The leaves under the run of equal separators the last descent met
  // (empty when it met none).
  std::vector<WORD> run_;
  // The run the cursor is in: its entries in key order, their keys, and
  // where the cursor is among them.
  struct RunEntry {
    WORD leaf;
    int entry;
  };
  bool inRun_ = false;
  std::vector<RunEntry> runOrder_;
  std::vector<std::string> runKeys_;
  size_t runAt_ = 0;
  // Where the links of the leaf or run under the cursor lead, and those of
  // the leaves walked since the search that lead to leaves not walked yet:
  // a walk enters only a leaf (or run) one of them leads to.
  std::vector<WORD> groupLinks_;
  BlockMarks linked_;
  // Whether the walk since the search has entered such a run.
  bool walkedRun_ = false;
  // Whether the leaves runLeaves() found last hold two that begin at one key.
  bool sharedBound_ = false;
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
