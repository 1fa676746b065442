#include "storage/index/btree.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/services/le_numbers.h"
#include "storage/index/block_bytes.h"
#include "storage/index/block_pool.h"
#include "storage/index/btree_node.h"

namespace {

// A split leaves the entry's half with fewer entries each time; a key the
// block size allows always fits a node of one entry, so this is never met
// by a sound file.
constexpr int kMaxSplitsPerInsert = 64;

void leafFixed(BYTE out[BTreeNode::kLeafFixed], const IndexEntry& e) {
  BYTE* p = out;
  putByte(p, e.flags);
  putByte(p, e.highFlags);
  putLongLE(p, e.value);
}

void innerFixed(BYTE out[BTreeNode::kInnerFixed], WORD child) {
  BYTE* p = out;
  putShortLE(p, child);
}

// Whether two separators may be one key: equal, or the shorter one read
// 256 bytes short (a long key last in its node, whose length the band
// table cannot tell; one read as the empty key is told apart elsewhere)
// and the longer one going on from it.
bool sameSeparator(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (a.size() == b.size()) return a == b;
  return !a.empty() && b.size() - a.size() == 256 && b.size() <= BTreeNode::kMaxKeyBytes && b.substr(0, a.size()) == a;
}

// Whether a key lies within a node's upper bound: not after it, or, where
// the bound may be a long separator read 256 bytes short, beginning with it.
bool notPast(std::string_view key, std::string_view high) {
  return BTreeNode::compare(key, high) <= 0 ||
         (!high.empty() && high.size() <= 256 && key.size() <= high.size() + 256 && key.substr(0, high.size()) == high);
}

bool sameValue(const IndexEntry& a, const IndexEntry& b) {
  return a.value == b.value && a.highFlags == b.highFlags && (a.flags & 0xF0) == (b.flags & 0xF0);
}

}  // namespace

void BTree::bind(BlockPool* pool) {
  pool_ = pool;
  blockSize_ = pool->blockSize();
  maxKey_ = BTreeNode::maxKeyLength(blockSize_);
  chain_.bind(pool);
  chainKeys_.clear();
  keysEpoch_ = pool->epoch();
  valid_ = chained_ = damaged_ = false;
  block_ = 0;
  lastLeaf_ = 0;
  entry_ = 0;
  wide_.clear();
  wideEpoch_ = pool->epoch();
  run_.clear();
  inRun_ = false;
  runOrder_.clear();
  runKeys_.clear();
  linked_.clear();
  walkedRun_ = false;
}

void BTree::checkEpoch() {
  if (pool_->epoch() == wideEpoch_) return;
  // Blocks read again are decoded again; a block handed out anew (after a
  // change was taken back) holds none of what was known of it.
  wide_.clear();
  wideEpoch_ = pool_->epoch();
}

BTreeNode BTree::view(WORD block, BYTE* buf) {
  if (wide_.empty()) return BTreeNode(buf, blockSize_);
  const auto it = wide_.find(block);
  return BTreeNode(buf, blockSize_, it == wide_.end() ? nullptr : &it->second);
}

BTreeNode BTree::edit(WORD block, BYTE* buf) { return BTreeNode(buf, blockSize_, &wide_[block]); }

std::string_view BTree::cut(std::string_view key) const {
  return key.size() > static_cast<size_t>(maxKey_) ? key.substr(0, static_cast<size_t>(maxKey_)) : key;
}

BYTE* BTree::node(WORD block, bool leaf) {
  BYTE* buf = block ? pool_->get(block, leaf ? kLeafWeight : kInnerWeight) : nullptr;
  if (!buf) {
    // A block the tree leads to that is not in the file, or cannot be
    // read: the keys it holds cannot be served.
    damaged_ = true;
    return nullptr;
  }
  checkEpoch();
  // A node read before, by this tree or another over the pool, is read as
  // its band table gives it, unless it says it holds longer keys (which a
  // tree that has not read it yet reads from that); so is one a tree keeps
  // the key ends of.
  const bool marked = wordAt(buf, BTreeNode::kSpareAt) >> 8 == BTreeNode::kWideMark;
  if ((!pool_->checked(block) || marked) && (wide_.empty() || !wide_.count(block))) {
    BTreeNode::KeyEnds ends;
    if (!BTreeNode::decode(buf, blockSize_, ends, pool_->lastBlock())) {
      damaged_ = true;
      return nullptr;
    }
    const bool wide = !ends.empty();
    if (wide)
      wide_[block] = std::move(ends);
    else
      wide_.erase(block);
    // A node of longer keys that does not say so is read so by every tree
    // that reads it.
    if (!wide || marked) pool_->setChecked(block);
  }
  if (BTreeNode(buf, blockSize_).type() != (leaf ? BTreeNode::kLeaf : BTreeNode::kInner)) {
    damaged_ = true;
    return nullptr;
  }
  return buf;
}

WORD BTree::descend(std::string_view key, int height, std::vector<WORD>* path, Descent how) {
  const IndexHeader& h = pool_->header();
  WORD block = h.treeRoot();
  if (!block) return 0;
  checkEpoch();
  run_.clear();
  // Look-ups of keys near each other (the record keys of a search's hits, in
  // id order) mostly land in the leaf the last one reached: a key after its
  // first key and not after its last can lie in no other leaf, nor can one
  // equal to a first key that is live (only deleted twins of it may lie
  // before).
  if (height == 0 && how == Descent::kLookUp && lastLeaf_ && leafEpoch_ == pool_->epoch() &&
      lastLeaf_ <= pool_->lastBlock()) {
    if (BYTE* buf = node(lastLeaf_, true)) {
      BTreeNode n = view(lastLeaf_, buf);
      const int first = n.count() > 0 ? BTreeNode::compare(key, n.key(1)) : -1;
      if ((first > 0 || (first == 0 && !(n.flags(1) & IndexEntry::kDeleted))) &&
          BTreeNode::compare(key, n.key(n.count())) <= 0)
        return lastLeaf_;
    }
    if (damaged_) return 0;
  }
  if ((h.root != 0) != (h.depth != 0)) {
    damaged_ = true;
    return 0;
  }
  int level = h.root ? h.depth : 0;
  if (height > level) return 0;
  if (path) path->clear();
  low_.clear();
  high_.clear();
  bounded_ = false;
  // The first key after high_ that differs from it.
  std::string beyond;
  bool beyondBounded = false;
  bool inRun = false;
  // Whether a leaf before the one reached may begin at the same key: where
  // twins of a key spread over leaves, their separators, equal, may stand
  // in more than one inner node.
  bool maybeRun = false;
  // A run of equal separators over inner nodes met on the way, and its
  // bounds: the subtrees under it hold keys in bounds they share, their
  // nodes' separators passing the bounds their parents give them, and
  // everything under it is read within the run's bounds.
  bool runAbove = false;
  std::string runLow, runHigh;
  bool runBounded = false;
  for (;;) {
    BYTE* buf = node(block, level == 0);
    if (!buf) return 0;
    BTreeNode n = view(block, buf);
    // A node whose keys the band table could not tell, read so that they
    // lie where the descent expects them, when they can.
    if (!withinBounds(n) && !(readWithin(block, buf) && withinBounds(n = view(block, buf)))) {
      damaged_ = true;
      return 0;
    }
    if (path) path->push_back(block);
    if (level == 0) {
      if (runAbove) {
        // A walk or a look-up takes all the leaves under the run as one;
        // an insert goes where the format's does.
        if (how != Descent::kInsert && !runLeaves(low_, high_, bounded_, run_)) return 0;
      } else if (maybeRun) {
        if (!runLeaves(low_, high_, bounded_, run_)) return 0;
        if (!sharedBound_) run_.clear();
      }
      // A leaf of a run of equal separators is not where a look-up starts.
      lastLeaf_ = inRun || runAbove || !run_.empty() ? 0 : block;
      leafHigh_ = high_;
      leafBounded_ = bounded_;
      leafEpoch_ = pool_->epoch();
    }
    if (level == height) return block;
    // A last separator that reads as the empty key is one of 256 or 512
    // bytes the band table cannot tell: it is the first key under it. So
    // may one the key sought begins with be (read 256 bytes short, it would
    // send keys between its reading and itself to the wrong child): it is
    // taken as the first key under it where that goes on from it so.
    std::string lastKey;
    const std::string_view lastRead = n.count() >= 2 ? n.key(n.count()) : std::string_view();
    const bool readShort = !lastRead.empty() && lastRead.size() <= 256 && key.size() >= lastRead.size() &&
                           key.substr(0, lastRead.size()) == lastRead;
    const bool resolved = n.count() >= 2 && (lastRead.empty() || readShort);
    // A walk on to the next bound, read short itself, asks for the child of
    // that separator.
    const bool boundReadShort = readShort && how == Descent::kNextLeaf && key.size() == lastRead.size();
    if (resolved) {
      const std::string shortRead(lastRead);
      lastKey = firstKeyUnder(n.child(n.count()), level - 1);
      if (damaged_ || !(buf = node(block, false))) return 0;
      n = view(block, buf);
      if (readShort && !(lastKey.size() == shortRead.size() + 256 && sameSeparator(shortRead, lastKey)))
        lastKey = shortRead;
    }
    auto keyAt = [&](int j) { return resolved && j == n.count() ? std::string_view(lastKey) : n.key(j); };
    int i = how == Descent::kLookUp ? n.childIndexBefore(key) : n.childIndex(key);
    if (resolved && !boundReadShort && i == n.count() &&
        (how == Descent::kLookUp ? BTreeNode::compare(lastKey, key) >= 0 : BTreeNode::compare(lastKey, key) > 0)) {
      i = 1;
      for (int e = 2; e < n.count(); ++e)
        if (how == Descent::kLookUp ? BTreeNode::compare(n.key(e), key) < 0 : BTreeNode::compare(n.key(e), key) <= 0)
          i = e;
    }
    // The run of separators equal to the one chosen.
    int first = i, last = i;
    if (i > 1) {
      while (first > 2 && sameSeparator(keyAt(first - 1), keyAt(i))) --first;
      while (last < n.count() && sameSeparator(keyAt(last + 1), keyAt(i))) ++last;
    }
    inRun = last > first;
    if (inRun && how == Descent::kLookUp) {
      // Its leaves may come in any order: start before them all and walk.
      i = first - 1;
      first = last = i;
      inRun = false;
    }
    // Whether the child's left neighbour may begin at the same key: the
    // first entry's lies in another node, which may end with separators
    // equal to this one's bound.
    const bool sharesLow = i == 2 && sameSeparator(low_, keyAt(2));
    maybeRun = i == 1 || (i == 2 ? sharesLow : sameSeparator(keyAt(i - 1), keyAt(i)));
    // The child's keys lie from its entry's key up to the next key after
    // it, that one included: the leaf before a separator may end with twins
    // of it.
    if (i > 1) low_.assign(keyAt(i));
    if (last < n.count()) {
      high_.assign(keyAt(last + 1));
      bounded_ = true;
      int end = last + 1;
      while (end < n.count() && sameSeparator(keyAt(end + 1), high_)) ++end;
      if (end < n.count()) {
        beyond.assign(keyAt(end + 1));
        beyondBounded = true;
      }
    }
    // Or its right neighbour, in the next node, begins there.
    const bool collapsed = bounded_ && sameSeparator(high_, low_);
    maybeRun = maybeRun || collapsed;
    // A node that begins where the next one does is one of a run of equal
    // separators split between inner nodes: it holds keys up to where the
    // run's last one may.
    if (collapsed) {
      high_ = beyond;
      bounded_ = beyondBounded;
    }
    if (runAbove) {
      // Under it the bounds never narrow (see verify()).
      low_ = runLow;
      if (!runBounded)
        bounded_ = false;
      else if (bounded_ && BTreeNode::compare(high_, runHigh) < 0)
        high_ = runHigh;
    } else if (level >= 2 && (inRun || collapsed || sharesLow)) {
      runAbove = true;
      runLow = low_;
      runHigh = high_;
      runBounded = bounded_;
    }
    block = n.child(i);
    --level;
  }
}

WORD BTree::startLeaf(std::string_view key) {
  std::string at(key);
  for (long steps = pool_->lastBlock(); steps >= 0; --steps) {
    const WORD leaf = descend(at, 0, nullptr, Descent::kLookUp);
    // The leaves of a run of equal separators follow each other in an
    // order of their own: a look-up that reaches one starts before them.
    if (!leaf || run_.empty() || low_.empty() || at == low_) return leaf;
    at = low_;
  }
  damaged_ = true;
  return 0;
}

bool BTree::runLeaves(const std::string& low, const std::string& high, bool bounded, std::vector<WORD>& out) {
  out.clear();
  sharedBound_ = false;
  const IndexHeader& h = pool_->header();
  if (!h.root) return true;
  std::string lastLow;
  // Down every inner node whose keys may lie there, in key order, each
  // with its bounds as a descent takes them.
  struct Visit {
    WORD block;
    int level;
    std::string low;
    std::string high;
    bool bounded;
    std::string beyond;
    bool beyondBounded;
  };
  std::vector<Visit> stack{Visit{h.root, h.depth, std::string(), std::string(), false, std::string(), false}};
  for (long visits = pool_->lastBlock(); !stack.empty(); --visits) {
    const Visit v = std::move(stack.back());
    stack.pop_back();
    BYTE* buf = visits > 0 ? node(v.block, false) : nullptr;
    if (!buf) {
      damaged_ = true;
      return false;
    }
    const BTreeNode n = view(v.block, buf);
    const int count = n.count();
    std::vector<Visit> children;
    for (int i = 1; i <= count; ++i) {
      Visit c{n.child(i), v.level - 1,    i == 1 ? v.low : std::string(n.key(i)), v.high, v.bounded,
              v.beyond,   v.beyondBounded};
      if (bounded && (BTreeNode::compare(c.low, high) >= 0 || sameSeparator(c.low, high))) break;
      int next = i + 1;
      while (next <= count && sameSeparator(n.key(next), c.low)) ++next;
      if (next <= count) {
        c.high.assign(n.key(next));
        c.bounded = true;
        int end = next;
        while (end < count && sameSeparator(n.key(end + 1), c.high)) ++end;
        if (end < count) {
          c.beyond.assign(n.key(end + 1));
          c.beyondBounded = true;
        }
      }
      if (c.bounded && sameSeparator(c.high, c.low)) {
        c.high = c.beyond;
        c.bounded = c.beyondBounded;
      }
      if (c.bounded && !notPast(low, c.high)) continue;
      if (v.level > 1) {
        children.push_back(std::move(c));
      } else if (BTreeNode::compare(c.low, low) >= 0 || sameSeparator(c.low, low)) {
        // Only leaves under equal separators make a run.
        sharedBound_ = sharedBound_ || (!out.empty() && sameSeparator(c.low, lastLow));
        lastLow = c.low;
        out.push_back(c.block);
      }
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
  return true;
}

bool BTree::readWithin(WORD block, const BYTE* buf) {
  BTreeNode::KeyEnds ends;
  const BTreeNode::Bounds bounds{low_, high_, bounded_};
  if (!BTreeNode::decode(buf, blockSize_, ends, pool_->lastBlock(), &bounds) || ends.empty()) return false;
  wide_[block] = std::move(ends);
  return true;
}

std::string BTree::firstKeyUnder(WORD block, int level) {
  for (; level > 0; --level) {
    BYTE* buf = node(block, false);
    if (!buf) return {};
    block = view(block, buf).child(1);
  }
  // The first leaf may have been left empty by a split.
  for (long steps = pool_->lastBlock(); block && steps >= 0; --steps) {
    BYTE* buf = node(block, true);
    if (!buf) return {};
    BTreeNode n = view(block, buf);
    if (n.count() > 0) return std::string(n.key(1));
    block = n.next();
  }
  return {};
}

bool BTree::withinBounds(const BTreeNode& n) const {
  // Keys within a node are in order (checked as it is read): its first and
  // its last tell. An inner node's first key is the empty one.
  const int first = n.isLeaf() ? 1 : 2;
  const int count = n.count();
  if (count < first) return true;
  return BTreeNode::compare(n.key(first), low_) >= 0 && (!bounded_ || notPast(n.key(count), high_));
}

bool BTree::present() {
  BYTE* buf = node(block_, true);
  if (!buf) return false;
  BTreeNode n = view(block_, buf);
  if (entry_ < 1 || entry_ > n.count()) return false;
  BYTE f = n.flags(entry_);
  if (f & IndexEntry::kDeleted) return false;
  key_.assign(n.key(entry_));
  chained_ = (f & IndexEntry::kChained) != 0;
  if (!chained_) {
    current_ = IndexEntry{static_cast<BYTE>(f & 0xFC), n.highFlags(entry_), n.value(entry_)};
    return true;
  }
  chainId_ = n.value(entry_);
  IndexEntry pair;
  pair.value = chainId_;
  if (chain_.next(pair, false) != 0) {
    // A chain without a live value is skipped; one that cannot be walked
    // is damage.
    if (chain_.broken()) damaged_ = true;
    return false;
  }
  current_ = pair;
  return true;
}

bool BTree::advance() {
  if (inRun_) {
    if (runAt_ + 1 < runOrder_.size()) {
      ++runAt_;
      block_ = runOrder_[runAt_].leaf;
      entry_ = runOrder_[runAt_].entry;
      return true;
    }
  } else {
    BYTE* buf = node(block_, true);
    if (!buf) return false;
    if (entry_ < view(block_, buf).count()) {
      ++entry_;
      return true;
    }
  }
  return nextGroup();
}

bool BTree::nextGroup() {
  for (long steps = pool_->lastBlock(); steps >= 0; --steps) {
    // The last leaf of the tree ends the walk, and is the last of the
    // links. (Where the walk met a run of equal separators, the last of the
    // links may lie in it: a key put before a run's own goes before it
    // along the links. verify() sees that the links end once.)
    if (!cursorBounded_) {
      if (!inRun_ && !walkedRun_ && std::find(groupLinks_.begin(), groupLinks_.end(), 0) == groupLinks_.end())
        damaged_ = true;
      return false;
    }
    const WORD reached = descend(cursorHigh_, 0, nullptr, Descent::kNextLeaf);
    if (!reached) return false;
    // The next leaf by the inner nodes is one the links of the leaves
    // walked lead to; a link that leads elsewhere would leave keys out of a
    // walk along the links, or walk in a circle. Runs of equal separators
    // take the links in an order of their own, which may come back to such
    // a leaf only from a leaf after it: from the first run met on, verify()
    // sees that the links reach each leaf once.
    auto linked = [this](WORD leaf) { return linked_.marked(leaf); };
    if (!walkedRun_ && run_.empty() && !linked(reached)) {
      damaged_ = true;
      return false;
    }
    if (!enterGroup(reached)) return false;
    if (inRun_ && !runOrder_.empty()) {
      block_ = runOrder_[0].leaf;
      entry_ = runOrder_[0].entry;
      return true;
    }
    BYTE* buf = inRun_ ? nullptr : node(block_, true);
    if (!inRun_ && !buf) return false;
    if (buf && view(block_, buf).count() > 0) {
      entry_ = 1;
      return true;
    }
  }
  damaged_ = true;
  return false;
}

bool BTree::enterGroup(WORD leaf) {
  cursorHigh_ = leafHigh_;
  cursorBounded_ = leafBounded_;
  inRun_ = !run_.empty();
  walkedRun_ = walkedRun_ || inRun_;
  runOrder_.clear();
  runKeys_.clear();
  runAt_ = 0;
  groupLinks_.clear();
  block_ = leaf;
  entry_ = 0;
  if (inRun_) {
    if (!mergeRun()) return false;
  } else {
    BYTE* buf = node(leaf, true);
    if (!buf) return false;
    groupLinks_.push_back(BTreeNode(buf, blockSize_).next());
  }
  // The links into what is walked now are used up; those out of it lead
  // to leaves a walk may enter later.
  for (WORD next : groupLinks_) linked_.mark(next);
  if (inRun_)
    for (WORD block : run_) linked_.unmark(block);
  else
    linked_.unmark(leaf);
  return true;
}

bool BTree::mergeRun() {
  const std::vector<WORD> leaves = run_;
  const size_t count = leaves.size();
  std::unordered_map<WORD, size_t> index;
  for (size_t i = 0; i < count; ++i)
    if (!index.emplace(leaves[i], i).second) {
      // A leaf under two separators would be walked twice.
      damaged_ = true;
      return false;
    }
  struct Item {
    size_t leaf;
    int entry;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < count; ++i) {
    BYTE* buf = node(leaves[i], true);
    if (!buf) return false;
    // Each leaf's keys lie within the run's bounds (those of the descent
    // that met it), read so where its band table could not tell them.
    BTreeNode n = view(leaves[i], buf);
    if (!withinBounds(n) && !(readWithin(leaves[i], buf) && withinBounds(n = view(leaves[i], buf)))) {
      damaged_ = true;
      return false;
    }
    groupLinks_.push_back(n.next());
    for (int e = 1; e <= n.count(); ++e) {
      items.push_back(Item{i, e});
      runKeys_.emplace_back(n.key(e));
    }
  }
  // The order of the links among the run's leaves: from each one no other
  // one links to (in the order of the inner nodes), on while the links stay
  // in the run. A leaf no such way reaches lies on a circle of links.
  std::vector<size_t> rank(count, count);
  std::vector<bool> linkedWithin(count, false);
  for (WORD next : groupLinks_) {
    const auto it = index.find(next);
    if (it != index.end()) linkedWithin[it->second] = true;
  }
  size_t ranked = 0;
  for (size_t head = 0; head < count; ++head) {
    if (linkedWithin[head]) continue;
    for (size_t at = head; rank[at] == count;) {
      rank[at] = ranked++;
      const auto it = index.find(groupLinks_[at]);
      if (it == index.end()) break;
      at = it->second;
    }
  }
  if (ranked != count) {
    damaged_ = true;
    return false;
  }
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = BTreeNode::compare(runKeys_[a], runKeys_[b]);
    if (c != 0) return c < 0;
    if (items[a].leaf != items[b].leaf) return rank[items[a].leaf] < rank[items[b].leaf];
    return items[a].entry < items[b].entry;
  });
  std::vector<std::string> keys;
  keys.reserve(order.size());
  runOrder_.reserve(order.size());
  for (size_t i : order) {
    runOrder_.push_back(RunEntry{leaves[items[i].leaf], items[i].entry});
    keys.push_back(std::move(runKeys_[i]));
  }
  runKeys_ = std::move(keys);
  return true;
}

bool BTree::seek(std::string_view key) {
  if (inRun_) {
    const auto it =
        std::lower_bound(runKeys_.begin(), runKeys_.end(), key,
                         [](const std::string& k, std::string_view v) { return BTreeNode::compare(k, v) < 0; });
    runAt_ = static_cast<size_t>(it - runKeys_.begin());
    if (runAt_ == runOrder_.size()) return false;
    block_ = runOrder_[runAt_].leaf;
    entry_ = runOrder_[runAt_].entry;
    return true;
  }
  BYTE* buf = node(block_, true);
  if (!buf) return false;
  const BTreeNode n = view(block_, buf);
  entry_ = n.lowerBound(key);
  return entry_ <= n.count();
}

bool BTree::stepToLive() {
  for (;;) {
    if (present()) return true;
    if (damaged_ || !advance()) return false;
  }
}

int BTree::search(std::string_view key, int mode) {
  valid_ = chained_ = damaged_ = false;
  if (!pool_ || mode < kExact || mode > kAtOrAfterInLeaf) return -1;
  key = cut(key);
  const WORD leaf = startLeaf(key);
  linked_.clear();
  walkedRun_ = false;
  if (!leaf || !enterGroup(leaf)) return -1;
  bool found = seek(key);
  if (mode == kAtOrAfterInLeaf && found && (inRun_ ? runAt_ == 0 : entry_ == 1)) {
    BYTE* buf = inRun_ ? nullptr : node(block_, true);
    if (!inRun_ && !buf) return -1;
    if (BTreeNode::compare(key, inRun_ ? std::string_view(runKeys_[0]) : view(block_, buf).key(1)) < 0) return -1;
  }
  // Every key of this leaf is before the one asked for: the first entry not
  // before it in the leaves that follow (the leaf a look-up starts in may
  // lie some leaves before it).
  while (!found && !damaged_ && nextGroup()) found = seek(key);
  found = found && stepToLive();
  // A key whose first entry was deleted may have a live twin after it.
  if (found && mode == kExact && key_ != key) {
    // A last key read short that is this one.
    found = view(block_, node(block_, true)).compareAt(entry_, key) == 0;
    if (found) key_.assign(key);
  }
  if (!found) return -1;
  valid_ = true;
  return 0;
}

int BTree::next(bool withinKey) {
  damaged_ = false;
  if (!valid_) return -1;
  if (withinKey && chained_) {
    IndexEntry pair;
    if (chain_.next(pair, true) == 0) {
      current_ = pair;
      return 0;
    }
    // A chain that breaks off is damage, not the end of the key's values:
    // the walk stops there rather than go on to the next key.
    if (chain_.broken()) {
      damaged_ = true;
      valid_ = false;
      return -1;
    }
  }
  chained_ = false;
  previousKey_.swap(key_);
  if (!advance() || !stepToLive()) {
    valid_ = false;
    return -1;
  }
  // The leaves of a run of equal separators hold keys in bounds that
  // overlap: that the walk goes on in key order is seen here.
  if (BTreeNode::compare(key_, previousKey_) < 0) {
    damaged_ = true;
    valid_ = false;
    return -1;
  }
  return 0;
}

template <class ReadChain>
int BTree::values(BYTE skippedKind, std::vector<DWORD>& out, ReadChain readChain) {
  damaged_ = false;
  if (!valid_) return -1;
  if (!chained_) {
    if (current_.highFlags != skippedKind) out.push_back(current_.value);
    return 0;
  }
  if (readChain() == 0) return 0;
  damaged_ = true;
  return -1;
}

int BTree::keyValues(BYTE skippedKind, std::vector<DWORD>& out) {
  return values(skippedKind, out, [&] { return chain_.liveValues(chainId_, skippedKind, out); });
}

int BTree::lowestValues(BYTE skippedKind, size_t limit, std::vector<DWORD>& out) {
  damaged_ = false;
  if (limit == 0) return valid_ ? 0 : -1;
  return values(skippedKind, out, [&] { return chain_.lowestValues(chainId_, skippedKind, limit, out); });
}

int BTree::findNewest(std::string_view key) {
  if (search(key, kExact) != 0) return -1;
  if (chained_ && chain_.newest(chainId_, current_) != 0) {
    // A chain whose newest value cannot be found is damage, not a key
    // without values: its entry leads to a live value, or it would not
    // have been found.
    damaged_ = true;
    valid_ = false;
    return -1;
  }
  return 0;
}

int BTree::remove() {
  damaged_ = false;
  if (!valid_) return -1;
  if (chained_) return chain_.remove();
  BYTE* buf = node(block_, true);
  if (!buf) return -1;
  BTreeNode n = view(block_, buf);
  if (entry_ < 1 || entry_ > n.count()) return -1;
  pool_->aboutToChange(block_);
  n.setLeafEntry(entry_, static_cast<BYTE>((n.flags(entry_) & 0xF1) | IndexEntry::kDeleted), n.highFlags(entry_),
                 n.value(entry_));
  return putNode(block_, buf, true);
}

int BTree::putNode(WORD block, BYTE* buf, bool leaf) {
  // A node whose keys the length bytes tell needs no key ends kept.
  const auto it = wide_.find(block);
  if (it != wide_.end() && it->second.empty()) wide_.erase(it);
  return pool_->put(block, buf, blockSize_, leaf ? kLeafWeight : kInnerWeight, false);
}

int BTree::locate(std::string_view key, WORD& block, int& index) {
  const WORD leaf = startLeaf(key);
  linked_.clear();
  walkedRun_ = false;
  if (!leaf || !enterGroup(leaf)) return -1;
  // The first entry not before the key, in this leaf (or run) or a later one.
  bool at = seek(key);
  while (!at && !damaged_ && nextGroup()) at = seek(key);
  // Of the key's entries, its live one when it has one: a deleted twin
  // before it (in another leaf of a run) must not come back to life beside it.
  int found = 0;
  while (at && !damaged_) {
    BYTE* buf = node(block_, true);
    if (!buf) break;
    const BTreeNode n = view(block_, buf);
    if (n.key(entry_) != key) break;
    if (!found || !(n.flags(entry_) & IndexEntry::kDeleted)) {
      block = block_;
      index = entry_;
    }
    found = 1;
    if (!(n.flags(entry_) & IndexEntry::kDeleted)) break;
    at = advance();
  }
  return damaged_ ? -1 : found;
}

int BTree::insert(std::string_view key, IndexEntry entry, bool replace) {
  damaged_ = false;
  if (!pool_) return -1;
  key = cut(key);
  valid_ = chained_ = false;
  // The two low flag bits are the index's own.
  entry.flags &= 0xFC;
  BYTE fixed[BTreeNode::kLeafFixed];
  leafFixed(fixed, entry);
  if (pool_->epoch() != keysEpoch_) {
    chainKeys_.clear();
    keysEpoch_ = pool_->epoch();
  }
  DWORD known = 0;
  if (!replace && chainKeys_.find(key, known)) return appendToChain(known, entry);

  if (pool_->header().treeRoot() == 0) {
    pool_->beginChange();
    WORD block;
    BYTE* buf = nullptr;
    int r = pool_->newNode(BTreeNode::kLeaf, block, kLeafWeight);
    if (r == 0 && !(buf = pool_->get(block, kLeafWeight))) r = -1;
    if (r == 0) {
      fresh(block);
      BTreeNode n = edit(block, buf);
      n.init(BTreeNode::kLeaf);
      n.insertEntry(1, fixed, key);
      pool_->header().firstLeaf = block;
      r = putNode(block, buf, true);
    }
    return pool_->endChange() == 0 ? r : -1;
  }

  WORD leaf;
  int at;
  int found = locate(key, leaf, at);
  if (found < 0) return -1;
  if (!found) return insertAt(0, key, fixed);

  BYTE* buf = node(leaf, true);
  BTreeNode n = view(leaf, buf);
  BYTE f = n.flags(at);
  BYTE high = n.highFlags(at);
  DWORD value = n.value(at);

  if (f & IndexEntry::kDeleted) {
    // The entry comes back to life rather than gaining a twin: two entries
    // of one key could end up on both sides of a split, out of reach.
    pool_->aboutToChange(leaf);
    n.setLeafEntry(at, entry.flags, entry.highFlags, entry.value);
    return putNode(leaf, buf, true);
  }
  if (f & IndexEntry::kChained) {
    if (replace) {
      chainKeys_.forget(key);
      pool_->aboutToChange(leaf);
      n.setLeafEntry(at, entry.flags, entry.highFlags, entry.value);
      return putNode(leaf, buf, true);
    }
    chainKeys_.remember(key, value);
    return appendToChain(value, entry);
  }
  if (!replace && value != entry.value) {
    // A second value: the entry becomes a chain holding the old value, and
    // the new one is added after it.
    pool_->beginChange();
    pool_->lock(leaf);
    DWORD head = 0;
    int r = chain_.append(IndexEntry{f, high, value}, head);
    if (r == 0 && !(buf = node(leaf, true))) r = -1;
    if (r == 0) {
      pool_->aboutToChange(leaf);
      view(leaf, buf).setLeafEntry(at, IndexEntry::kChained, high, head);
      r = putNode(leaf, buf, true);
    }
    DWORD id = head;
    if (r == 0) r = chain_.append(entry, id);
    if (r == 0) chainKeys_.remember(key, head);
    pool_->unlock(leaf);
    return pool_->endChange() == 0 ? r : -1;
  }
  if (!replace && f == entry.flags && high == entry.highFlags) return 0;
  pool_->aboutToChange(leaf);
  n.setLeafEntry(at, entry.flags, entry.highFlags, entry.value);
  return putNode(leaf, buf, true);
}

int BTree::appendToChain(DWORD chain, const IndexEntry& entry) {
  IndexEntry newest;
  if (chain_.newest(chain, newest) == 0 && sameValue(newest, entry)) return 0;
  if (chain_.broken()) {
    damaged_ = true;
    return -1;
  }
  return chain_.append(entry, chain);
}

int BTree::insertAt(int height, std::string_view key, const BYTE* fixed) {
  std::vector<WORD> path;
  bool changing = false;
  int r = -1;
  for (int splits = 0; splits <= kMaxSplitsPerInsert; ++splits) {
    WORD block = descend(key, height, &path, Descent::kInsert);
    if (!block) break;
    // Among the leaves of a run of equal separators, the key goes into the
    // one that holds its place in the order of the links.
    const std::vector<WORD> run = height == 0 ? run_ : std::vector<WORD>();
    bool lastOfRun = true;
    if (!run.empty() && !(block = placeInRun(run, key, lastOfRun))) break;
    if (!run.empty()) path.back() = block;
    BYTE* buf = node(block, height == 0);
    BTreeNode n = edit(block, buf);
    if (n.fits(static_cast<int>(key.size()))) {
      pool_->aboutToChange(block);
      n.insertEntry(height == 0 ? n.lowerBound(key) : n.lowerBound(key, 2), fixed, key);
      r = putNode(block, buf, height == 0);
      break;
    }
    // The node is split until the half that takes the entry has room.
    if (!changing) {
      pool_->beginChange();
      changing = true;
    }
    // A leaf of such a run before its last one cannot split: the new leaf's
    // separator would have to stand before leaves of the run that follow it
    // with keys after it. Refused, rather than written out of order.
    if (!lastOfRun) break;
    if (split(path, height, key) != 0) break;
  }
  if (changing && pool_->endChange() != 0) r = -1;
  return r;
}

WORD BTree::placeInRun(const std::vector<WORD>& run, std::string_view key, bool& last) {
  // The first of them in the order of the links is the one no other one
  // links to.
  WORD at = 0;
  for (WORD candidate : run) {
    bool linked = false;
    for (WORD other : run) {
      BYTE* buf = node(other, true);
      if (!buf) return 0;
      linked = linked || BTreeNode(buf, blockSize_).next() == candidate;
    }
    if (!linked) at = candidate;
  }
  // On along the links to the first that holds a key not before this one,
  // or to the last.
  for (size_t steps = 0; at && steps < run.size(); ++steps) {
    BYTE* buf = node(at, true);
    if (!buf) return 0;
    const BTreeNode n = view(at, buf);
    const WORD next = n.next();
    last = std::find(run.begin(), run.end(), next) == run.end();
    if (last || n.lowerBound(key) <= n.count()) break;
    at = next;
  }
  if (!at) damaged_ = true;
  return at;
}

int BTree::makeRoot(WORD oldRoot) {
  IndexHeader& h = pool_->header();
  if (h.depth == 0xFFFF) return -1;
  WORD root;
  BYTE* buf = nullptr;
  if (pool_->newNode(BTreeNode::kInner, root, kInnerWeight) != 0 || !(buf = pool_->get(root, kInnerWeight))) return -1;
  fresh(root);
  BTreeNode r = edit(root, buf);
  r.init(BTreeNode::kInner);
  BYTE fixed[BTreeNode::kInnerFixed];
  innerFixed(fixed, oldRoot);
  r.insertEntry(1, fixed, std::string_view());
  h.root = root;
  ++h.depth;
  return putNode(root, buf, false);
}

int BTree::split(const std::vector<WORD>& path, int height, std::string_view key) {
  bool leaf = height == 0;
  WORD type = leaf ? BTreeNode::kLeaf : BTreeNode::kInner;
  int weight = leaf ? kLeafWeight : kInnerWeight;
  WORD p = path.back();
  // Where the node splits: entry n / 2 + 1 goes up.
  int m = 0;
  {
    BYTE* pb = node(p, leaf);
    if (!pb) return -1;
    const BTreeNode pn = view(p, pb);
    const int n = pn.count();
    m = n / 2 + 1;
    // A leaf of one key too long to share it with the new one: the new key
    // gets a leaf of its own, before or after it.
    if (leaf && n == 1) m = pn.lowerBound(key) == 1 ? 1 : 2;
    // A run of equal separators stays in one node, its leaves' order known
    // there: the entry that goes up is the nearest one neither in a run nor
    // the first of one (which would leave the rest of it behind a first
    // entry whose key the parent holds).
    if (!leaf) {
      auto inRun = [&pn, n](int i) {
        return (i >= 3 && pn.key(i - 1) == pn.key(i)) || (i >= 2 && i < n && pn.key(i + 1) == pn.key(i));
      };
      int best = 0;
      for (int i = 2; i <= n; ++i)
        if (!inRun(i) && (best == 0 || std::abs(i - m) < std::abs(best - m))) best = i;
      // A node of nothing but a run cannot split so: refused, rather than
      // leave its leaves out of order.
      if (best == 0) return -1;
      m = best;
    }
  }
  // The bounds kept of a leaf no longer hold once it or its parents split.
  lastLeaf_ = 0;
  pool_->lock(p);
  WORD q = 0;
  BYTE* qb = nullptr;
  int r = pool_->newNode(type, q, weight);
  if (r == 0 && !(qb = pool_->get(q, weight))) r = -1;
  if (r == 0) {
    pool_->lock(q);
    fresh(q);
    edit(q, qb).init(type);
    if (path.size() == 1) r = makeRoot(p);
  }
  std::string separator;
  if (r == 0) {
    BTreeNode pn = view(p, node(p, leaf));
    separator.assign(m <= pn.count() ? pn.key(m) : key);
    BYTE fixed[BTreeNode::kInnerFixed];
    innerFixed(fixed, q);
    r = insertAt(height + 1, separator, fixed);
  }
  if (r == 0) {
    BYTE* pb = node(p, leaf);
    qb = pool_->get(q, weight);
    if (!pb || !qb) {
      r = -1;
    } else {
      pool_->aboutToChange(p);
      BTreeNode pn = edit(p, pb);
      BTreeNode qn = edit(q, qb);
      int n = pn.count();
      for (int i = m; i <= n; ++i) {
        const BYTE* fixed = pb + pn.entryOffset(i);
        // An inner node's separator lives on only in the parent; its child
        // becomes the first entry, with the empty key, of the new node.
        std::string_view k = !leaf && i == m ? std::string_view() : pn.key(i);
        qn.insertEntry(qn.count() + 1, fixed, k);
      }
      qn.setNext(pn.next());
      pn.setNext(q);
      if (m <= n) pn.keepFirst(m - 1);
      r = putNode(q, qb, leaf);
      if (r == 0) r = putNode(p, pb, leaf);
    }
  }
  pool_->unlock(p);
  if (q) pool_->unlock(q);
  return r;
}

bool BTree::verify() {
  damaged_ = false;
  if (!pool_) return false;
  checkEpoch();
  const IndexHeader& h = pool_->header();
  const WORD top = h.treeRoot();
  if (!top) return true;
  if ((h.root != 0) != (h.depth != 0)) {
    damaged_ = true;
    return false;
  }
  // The nodes of one level, left to right, each with the bounds of its keys
  // (from `low` on, and up to `high` unless it is the last).
  struct Span {
    WORD block;
    std::string low;
    std::string high;
    bool bounded;
    std::string beyond;  // the first key after `high` that differs from it
    bool beyondBounded;
    // Under a run of equal separators over inner nodes: in its bounds, as
    // a descent reads it.
    bool underRun;
  };
  std::vector<bool> seen(static_cast<size_t>(pool_->lastBlock()) + 1, false);
  std::vector<Span> level{Span{top, std::string(), std::string(), false, std::string(), false, false}};
  auto inBounds = [](const BTreeNode& n, int i, const Span& s) {
    return BTreeNode::compare(n.key(i), s.low) >= 0 && (!s.bounded || notPast(n.key(i), s.high));
  };
  auto fail = [this] {
    damaged_ = true;
    return false;
  };
  // Whether the node's keys from entry `from` on lie within the bounds,
  // read again so that they do where its band table could not tell them.
  auto keysWithin = [&](WORD block, BYTE* buf, const Span& s, int from) {
    auto all = [&] {
      const BTreeNode n = view(block, buf);
      for (int e = from; e <= n.count(); ++e)
        if (!inBounds(n, e, s)) return false;
      return true;
    };
    if (all()) return true;
    low_ = s.low;
    high_ = s.high;
    bounded_ = s.bounded;
    return readWithin(block, buf) && all();
  };
  for (int height = h.root ? h.depth : 0; height > 0; --height) {
    std::vector<Span> below;
    for (const Span& s : level) {
      if (s.block > pool_->lastBlock() || seen[s.block]) return fail();
      seen[s.block] = true;
      BYTE* buf = node(s.block, false);
      if (!buf || !keysWithin(s.block, buf, s, 2)) return fail();
      BTreeNode n = view(s.block, buf);
      const int count = n.count();
      if (count < 1) return fail();
      // The keys are copied: reading the next node may reuse this buffer.
      std::vector<std::string> keys;
      std::vector<WORD> children;
      for (int i = 1; i <= count; ++i) {
        keys.emplace_back(n.key(i));
        children.push_back(n.child(i));
      }
      // A last separator read as the empty key, as a descent reads it.
      if (count >= 2 && keys.back().empty()) {
        keys.back() = firstKeyUnder(children.back(), height - 1);
        const std::string& last = keys.back();
        if (damaged_ || BTreeNode::compare(last, s.low) < 0 || (s.bounded && BTreeNode::compare(last, s.high) > 0))
          return fail();
      }
      for (int i = 0; i < count; ++i) {
        // Up to the next key after it; separators equal to it make a run,
        // whose nodes share its bounds.
        // Up to the first key after it that differs from it: the node's
        // keys after it, then its own bound and the one after that (where
        // a run of equal separators goes on past the node's end).
        const size_t own = keys.size() - static_cast<size_t>(i) - 1;
        std::vector<std::string_view> following(keys.begin() + i + 1, keys.end());
        if (s.bounded) following.push_back(s.high);
        if (s.bounded && s.beyondBounded) following.push_back(s.beyond);
        Span child{children[static_cast<size_t>(i)],
                   i == 0 ? s.low : keys[static_cast<size_t>(i)],
                   std::string(),
                   false,
                   std::string(),
                   false,
                   s.underRun};
        size_t next = 0;
        while (next < following.size() && sameSeparator(following[next], child.low)) ++next;
        if (next < following.size()) {
          child.high.assign(following[next]);
          child.bounded = true;
          size_t end = next + 1;
          while (end < following.size() && sameSeparator(following[end], child.high)) ++end;
          // Past the bound after the node's own, a bound not known: none.
          if (end < following.size()) {
            child.beyond.assign(following[end]);
            child.beyondBounded = true;
          }
        }
        // One of a run of equal separators split between inner nodes (or
        // the first child of a node that begins at its first separator), as
        // a descent takes it.
        const bool collapsed = next > 0 && (i == 0 || next >= own);
        // Under a run the bounds never narrow: from the run's key on, and up
        // to its bound or past it where the node's own separators go on.
        if (s.underRun) {
          child.low = s.low;
          if (!s.bounded)
            child.bounded = false;
          else if (child.bounded && BTreeNode::compare(child.high, s.high) < 0)
            child.high = s.high;
        }
        const bool equal =
            (next > 0 && own > 0) || (i >= 2 && sameSeparator(keys[static_cast<size_t>(i) - 1], child.low));
        const bool sharesLow = i == 1 && sameSeparator(keys[1], s.low);
        if (height >= 2 && (collapsed || (i > 0 && equal) || sharesLow)) child.underRun = true;
        if (child.block == 0) return fail();
        below.push_back(std::move(child));
      }
    }
    level = std::move(below);
  }
  // The leaves by the key their bounds begin at: one alone, or the leaves
  // whose bounds overlap (those of a run of equal separators, which the
  // inner nodes may spread over several nodes and the links take in an
  // order of their own) as one. Each leaf's keys lie within its bounds; the
  // live keys of each such set, taken together, come after those before
  // it; it holds the first leaf of the links, or one the links of the
  // leaves before it lead to.
  std::stable_sort(level.begin(), level.end(),
                   [](const Span& a, const Span& b) { return BTreeNode::compare(a.low, b.low) < 0; });
  const size_t leaves = level.size();
  std::vector<WORD> nexts(leaves);
  std::vector<bool> linked(seen.size(), false);
  std::string lastKey;
  bool linksEnd = false;
  for (size_t from = 0, to = 0; from < leaves; from = to) {
    // Those whose bounds overlap go together.
    to = from + 1;
    std::string high = level[from].high;
    bool bounded = level[from].bounded;
    for (; to < leaves && (!bounded || BTreeNode::compare(level[to].low, high) < 0); ++to) {
      if (!level[to].bounded)
        bounded = false;
      else if (bounded && BTreeNode::compare(level[to].high, high) > 0)
        high = level[to].high;
    }
    bool entered = false;
    for (size_t i = from; i < to; ++i) {
      const WORD block = level[i].block;
      entered = entered || (from == 0 ? block == h.firstLeaf : block < linked.size() && linked[block]);
    }
    if (!entered) return fail();
    std::string least, greatest;
    bool live = false;
    for (size_t i = from; i < to; ++i) {
      const Span& s = level[i];
      if (s.block > pool_->lastBlock() || seen[s.block]) return fail();
      seen[s.block] = true;
      BYTE* buf = node(s.block, true);
      if (!buf || !keysWithin(s.block, buf, s, 1)) return fail();
      // Keys within a leaf are in order (checked as it is read); deleted
      // twins of a key may lie in any of its leaves.
      const BTreeNode n = view(s.block, buf);
      int first = 0, last = 0;
      for (int e = 1; e <= n.count(); ++e) {
        if (n.flags(e) & IndexEntry::kDeleted) continue;
        if (!first) first = e;
        last = e;
      }
      if (first) {
        if (!live || BTreeNode::compare(n.key(first), least) < 0) least.assign(n.key(first));
        if (!live || BTreeNode::compare(n.key(last), greatest) > 0) greatest.assign(n.key(last));
        live = true;
      }
      nexts[i] = n.next();
    }
    for (size_t i = from; i < to; ++i) {
      if (nexts[i] >= linked.size()) return fail();
      linked[nexts[i]] = true;
    }
    if (live) {
      if (BTreeNode::compare(least, lastKey) < 0) return fail();
      lastKey = std::move(greatest);
    }
    // The last of them holds the last leaf of the links, or a run of equal
    // separators before it does: a key put before a run's own goes before
    // it along the links, so its leaves may end them. (The walk of the
    // links below sees that they end once.)
    if (to - from > 1 || to == leaves)
      linksEnd =
          linksEnd || std::any_of(nexts.begin() + static_cast<std::ptrdiff_t>(from),
                                  nexts.begin() + static_cast<std::ptrdiff_t>(to), [](WORD next) { return next == 0; });
    if (to == leaves && !linksEnd) return fail();
  }
  // The links reach each leaf once, from the first one.
  std::map<WORD, size_t> at;
  for (size_t i = 0; i < leaves; ++i) at[level[i].block] = i;
  std::vector<bool> reached(leaves, false);
  WORD leafBlock = h.firstLeaf;
  for (size_t i = 0; i < leaves; ++i) {
    const auto found = at.find(leafBlock);
    if (found == at.end() || reached[found->second]) return fail();
    reached[found->second] = true;
    leafBlock = nexts[found->second];
  }
  return leafBlock == 0 ? true : fail();
}
