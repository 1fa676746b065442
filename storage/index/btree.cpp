#include "storage/index/btree.h"

#include <algorithm>

#include "core/services/le_numbers.h"
#include "storage/index/block_bytes.h"
#include "storage/index/block_pool.h"
#include "storage/index/btree_node.h"
#include "storage/index/node_seal.h"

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

bool sameValue(const IndexEntry& a, const IndexEntry& b) {
  return a.value == b.value && a.highFlags == b.highFlags && (a.flags & 0xF0) == (b.flags & 0xF0);
}

// Whether `key` lies strictly between the bounds: after `low` (every key
// is after the empty one but the empty key) and, when bounded, before
// `high`.
bool strictlyWithin(std::string_view key, std::string_view low, std::string_view high, bool bounded) {
  return BTreeNode::compare(key, low) > 0 && (!bounded || BTreeNode::compare(key, high) < 0);
}

// Keys this long pass a multiple of 256 the band table does not list.
constexpr size_t kLongKey = 256;

// The separator between two neighbouring keys of a leaf: the right one,
// or where that is too long for the band table, its first 255 bytes where
// they still come after the left one. Another program reads a node holding
// a long separator short, and every entry after it from the wrong bytes;
// a start that long still tells which key it was taken from.
std::string_view separatorBetween(std::string_view left, std::string_view right) {
  if (right.size() < kLongKey) return right;
  const std::string_view start = right.substr(0, kLongKey - 1);
  return BTreeNode::compare(left, start) < 0 ? start : right;
}

}  // namespace

void BTree::forgetCursor() {
  chain_.bind(pool_);
  chainKeys_.clear();
  keysEpoch_ = pool_->epoch();
  valid_ = chained_ = damaged_ = false;
  block_ = 0;
  entry_ = 0;
  group_ = -1;
  stayOnNext_ = false;
  peeked_ = false;
}

void BTree::bind(BlockPool* pool) {
  pool_ = pool;
  blockSize_ = pool->blockSize();
  maxKey_ = BTreeNode::maxKeyLength(blockSize_);
  forgetCursor();
  wide_.clear();
  settled_.clear();
  wideEpoch_ = pool->epoch();
  forgetShape();
}

void BTree::rebind(BlockPool* pool) {
  if (pool != pool_) {
    bind(pool);
    return;
  }
  forgetCursor();
  checkEpoch();
}

void BTree::checkEpoch() {
  if (pool_->epoch() == wideEpoch_) return;
  std::vector<WORD> changed;
  const bool named = pool_->droppedSince(wideEpoch_, changed);
  wideEpoch_ = pool_->epoch();
  // Where another writer's changes are named, only what was derived from
  // them goes.
  if (named) {
    forgetChanged(changed);
    return;
  }
  // Blocks read again are decoded again; a block handed out anew (after a
  // change was taken back) holds none of what was known of it, and the
  // shape of the tree is read again.
  wide_.clear();
  settled_.clear();
  forgetShape();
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
  const bool marked = BTreeNode::markedExtra(buf, blockSize_) > 0;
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
  region_ = -1;
  if (!pool_->header().treeRoot()) return 0;
  checkEpoch();
  // A region that took in its parent's part changes the way down: the
  // descent is made again, at most once a level.
  for (int again = 0; again <= pool_->header().depth + 1; ++again) {
    widened_ = false;
    const WORD reached = descendOnce(key, height, path, how);
    if (reached || !widened_ || damaged_) return reached;
  }
  damaged_ = true;
  return 0;
}

WORD BTree::descendOnce(std::string_view key, int height, std::vector<WORD>* path, Descent how) {
  const IndexHeader& h = pool_->header();
  // Look-ups of keys near each other (the record keys of a search's hits, in
  // id order) mostly land in the leaf the last one reached: a key after its
  // first key and not after its last can lie in no other leaf, nor can one
  // equal to a first key that is live, where the tree keeps its bounds (its
  // splits leave no twins of a separator before it, unless a leaf holds
  // nothing but them).
  const bool lookUp = how == Descent::kLookUp || how == Descent::kPeek;
  if (height == 0 && lookUp && lastLeaf_ && leafEpoch_ == pool_->epoch() && lastLeaf_ <= pool_->lastBlock()) {
    if (BYTE* buf = node(lastLeaf_, true)) {
      BTreeNode n = view(lastLeaf_, buf);
      const int first = n.count() > 0 ? BTreeNode::compare(key, n.key(1)) : -1;
      const bool firstLive = first == 0 && !(n.flags(1) & IndexEntry::kDeleted) && h.boundsKept;
      // Without the stamp a leaf may hold keys past its bounds (deleted
      // ones among them, which the judging of its part does not weigh): the
      // key must also lie where the descent would lead (or be the live first
      // key, under the stamp).
      const bool within = (leafLow_.empty() || firstLive || BTreeNode::compare(key, leafLow_) > 0) &&
                          (!leafBounded_ || BTreeNode::compare(key, leafHigh_) <= 0);
      if ((first > 0 || firstLive) && within && BTreeNode::compare(key, n.key(n.count())) <= 0) {
        low_ = leafLow_;
        high_ = leafHigh_;
        bounded_ = leafBounded_;
        trail_ = leafTrail_;
        return lastLeaf_;
      }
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
  trail_.clear();
  low_.clear();
  high_.clear();
  bounded_ = false;
  const bool byShape = how != Descent::kInsert;
  // Without the stamp, each inner node is judged the first time a look-up
  // passes it in this state of the file.
  const bool judging = byShape && !h.boundsKept;
  // Within a region not read yet, a peek goes on by its nodes as its
  // reading would read them, judging none.
  bool peeking = false;
  WORD block = h.treeRoot();
  for (;;) {
    if (byShape && level > 0 && !peeking) {
      int r = regionAt(block);
      if (r < 0 && judging) {
        const Step at{block, level, low_, high_, bounded_};
        if (how == Descent::kPeek && height == 0 && !judged(at)) {
          // Judging a node reads each of its children: a peek goes on by
          // its nodes without, as through a region not read yet.
          peeking = peeked_ = true;
        } else if (!judge(at)) {
          // Damage there refuses the part under it; the rest is served.
          const bool broken = damaged_;
          damaged_ = false;
          std::vector<Step> above;
          if (!stepsOf(trail_, above)) return 0;
          r = addRegion(at, std::move(above));
          if (broken) regions_[static_cast<size_t>(r)].read = regions_[static_cast<size_t>(r)].damaged = true;
        }
      }
      if (r >= 0 && how == Descent::kPeek && height == 0 && !regions_[static_cast<size_t>(r)].read) {
        peeking = peeked_ = true;
      } else if (r >= 0) {
        if (!readRegion(r)) return 0;
        r = regionAt(block);
        if (r < 0) return 0;  // the region became its parent's: widened_
        const Region& reg = regions_[static_cast<size_t>(r)];
        region_ = r;
        low_ = reg.at.low;
        high_ = reg.at.high;
        bounded_ = reg.at.bounded;
        if (path) path->push_back(block);
        return block;
      }
    }
    // A region's reading reads an inner node's last separator whole where
    // the keys under it say so: so does a peek, for the same bounds below.
    if (peeking && level > 0) readLastSeparatorWhole(block, level);
    BYTE* buf = peeking && damaged_ ? nullptr : node(block, level == 0);
    if (!buf) return 0;
    BTreeNode n = view(block, buf);
    // Bounds choose between the layouts a node's bytes allow; a node
    // outside them is read all the same. An insert reads a region's nodes
    // as the region's reading did.
    const bool inBounds = (byShape || regionAt_.empty()) ? readInBounds(block, buf, n) : true;
    // Where the stamp says the bounds are kept, only a split could have
    // left a key beyond the bound after it, and another program's split
    // undoes the stamp: such a node is damage. (Another program's insert
    // may put a key below its leaf's bound without one.)
    if (byShape && h.boundsKept && !inBounds &&
        (level > 0 || (bounded_ && n.count() > 0 && BTreeNode::compare(n.key(n.count()), high_) > 0))) {
      damaged_ = true;
      return 0;
    }
    if (path) path->push_back(block);
    if (level == 0) {
      // An insert goes through regions as through any other part: a leaf
      // of one is not where a look-up may start.
      if (byShape && !peeking) {
        lastLeaf_ = block;
        leafLow_ = low_;
        leafHigh_ = high_;
        leafBounded_ = bounded_;
        leafTrail_ = trail_;
        leafEpoch_ = pool_->epoch();
      }
      return block;
    }
    if (level == height) return block;
    const int i = lookUp ? n.childIndexBefore(key) : n.childIndex(key);
    trail_.emplace_back(block, i);
    if (i > 1) low_.assign(n.key(i));
    if (i < n.count()) {
      high_.assign(n.key(i + 1));
      bounded_ = true;
    }
    block = n.child(i);
    --level;
  }
}

bool BTree::readInBounds(WORD block, BYTE* buf, BTreeNode& n) {
  // The first bounds a node is read within settle its layout for this
  // state of the file: every way to it then reads the same keys.
  if (!settled_.insert(block).second) return withinBounds(n);
  if (withinBounds(n)) return true;
  // A node this program wrote says where its long keys end, and is read
  // so: bounds another layout would meet do not override it (within a
  // part read whole they need not bound its keys).
  if (BTreeNode::markedExtra(buf, blockSize_) > 0) {
    const auto held = wide_.find(block);
    if (held != wide_.end() && !held->second.empty()) return false;
  }
  if (!readWithin(block, buf)) return false;
  n = view(block, buf);
  return withinBounds(n);
}

bool BTree::readWithin(WORD block, const BYTE* buf) {
  BTreeNode::KeyEnds ends;
  BTreeNode::Bounds bounds{low_, high_, bounded_};
  // Bounds another program's tree crossed (the low one above the high one)
  // hold no key: the low one alone, the separator just before the node,
  // chooses its layout.
  if (bounded_ && BTreeNode::compare(low_, high_) > 0) bounds.bounded = false;
  if (!BTreeNode::decode(buf, blockSize_, ends, pool_->lastBlock(), &bounds)) return false;
  // Kept even when empty (the band table's reading): a node read again
  // from the file is then read so, not as it would be without bounds.
  wide_[block] = std::move(ends);
  return true;
}

bool BTree::withinBounds(const BTreeNode& n) const {
  // Keys within a node are in order (checked as it is read): its first and
  // its last tell. An inner node's first key is the empty one. The leaf
  // before a separator may end with twins of it.
  const int first = n.isLeaf() ? 1 : 2;
  const int count = n.count();
  if (count < first) return true;
  return BTreeNode::compare(n.key(first), low_) >= 0 && (!bounded_ || BTreeNode::compare(n.key(count), high_) <= 0);
}

LeafDirectory* BTree::directoryOf(WORD leaf) {
  if (regionOfLeaf_.empty()) return nullptr;
  const auto it = regionOfLeaf_.find(leaf);
  return it == regionOfLeaf_.end() ? nullptr : &regions_[static_cast<size_t>(it->second)].entries;
}

size_t BTree::directoryBytes() const {
  size_t bytes = 0;
  for (const Region& r : regions_) bytes += r.entries.bytes() + r.leaves.capacity() * sizeof(WORD);
  return bytes;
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
  } else {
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
  }
  givenBlock_ = block_;
  givenEntry_ = entry_;
  return true;
}

void BTree::atRegionEntry(size_t at) {
  const LeafDirectory& d = regions_[static_cast<size_t>(group_)].entries;
  groupAt_ = at;
  block_ = d.leaf(at);
  entry_ = d.entry(at);
}

bool BTree::advance() {
  if (group_ >= 0) {
    const size_t at = stayOnNext_ ? groupAt_ : groupAt_ + 1;
    stayOnNext_ = false;
    if (at < regions_[static_cast<size_t>(group_)].entries.size()) {
      atRegionEntry(at);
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
    // Where the links lead out of the leaf or region under the cursor must
    // be where the inner nodes lead next: the first leaf of the next part,
    // or nothing after the last.
    const WORD exit = groupExit_;
    WORD reached = 0;
    WORD head = 0;
    if (cursorBounded_) {
      reached = descend(cursorHigh_, 0, nullptr, Descent::kNextLeaf);
      if (!reached) {
        if (!damaged_) damaged_ = true;
        return false;
      }
      head = region_ >= 0 ? regions_[static_cast<size_t>(region_)].head : reached;
    }
    // The descent may have read a region that takes in the cursor's part:
    // the cursor goes on in it.
    const bool takenIn = groupGone() || (group_ < 0 && regionOf(block_) >= 0);
    if (head != exit || takenIn) {
      // The links lead elsewhere (a split that put a separator before its
      // leaf's own, or damage): the part around the cursor is read whole.
      if (!reshapeAroundCursor(0)) return false;
      if (groupAt_ < regions_[static_cast<size_t>(group_)].entries.size()) return true;
      continue;
    }
    if (!cursorBounded_) return false;
    std::string route = cursorHigh_;
    if (!enterGroup(reached)) return false;
    groupRoute_ = std::move(route);
    if (group_ >= 0) {
      if (!regions_[static_cast<size_t>(group_)].entries.empty()) {
        atRegionEntry(0);
        return true;
      }
      continue;
    }
    BYTE* buf = node(block_, true);
    if (!buf) return false;
    if (view(block_, buf).count() > 0) {
      entry_ = 1;
      return true;
    }
  }
  damaged_ = true;
  return false;
}

bool BTree::groupGone() const {
  return group_ >= 0 && (static_cast<size_t>(group_) >= regions_.size() ||
                         regions_[static_cast<size_t>(group_)].at.block != groupRoot_);
}

bool BTree::reshapeAroundCursor(WORD alsoLeaf) {
  // The part to read: the parent's part of the region under the cursor,
  // or of its leaf, taking in its parent's part until it holds the leaf
  // asked for too.
  const WORD leaf = groupLeaf_;
  // A region read since the cursor entered its leaf or region may hold it
  // already.
  const bool gone = groupGone();
  int r = regionOf(leaf);
  if (r < 0 || (r == group_ && !gone)) {
    std::vector<Step> steps;
    if (group_ >= 0 && !gone)
      steps = regions_[static_cast<size_t>(group_)].above;
    else if (!stepsOf(groupTrail_, steps))
      return false;
    if (steps.empty()) {
      damaged_ = true;
      return false;
    }
    Step at = steps.back();
    steps.pop_back();
    r = addRegion(at, std::move(steps));
  }
  for (;;) {
    if (!readRegion(r)) return false;
    r = regionOf(leaf);
    if (r < 0) {
      damaged_ = true;
      return false;
    }
    if (!alsoLeaf || regionOf(alsoLeaf) == r) break;
    Region& reg = regions_[static_cast<size_t>(r)];
    if (reg.above.empty()) {
      damaged_ = true;
      return false;
    }
    reg.read = false;
    reg.entries.clear();
    reg.leaves.clear();
    reg.at = std::move(reg.above.back());
    reg.above.pop_back();
    indexRegions();
  }
  // The cursor goes on after the entry it gave last; a search, having
  // given none, at the first entry not before the key it looks for.
  const Region& reg = regions_[static_cast<size_t>(r)];
  group_ = r;
  groupRoot_ = reg.at.block;
  groupLeaf_ = leaf;
  cursorHigh_ = reg.at.high;
  cursorBounded_ = reg.at.bounded;
  groupExit_ = reg.exit;
  stayOnNext_ = false;
  const LeafDirectory& d = reg.entries;
  size_t at_ = d.lowerBound(sought_);
  if (givenBlock_) {
    const size_t from = at_;
    at_ = d.find(givenBlock_, givenEntry_);
    at_ = at_ < d.size() ? at_ + 1 : d.upperBound(key_);
    // A walk gave its keys in order from the part it was in; the region
    // that takes that part in may put keys of parts it has not walked
    // before the last it gave: it cannot go on in key order, and begins
    // again.
    std::sort(walked_.begin(), walked_.end());
    for (size_t i = from; i < at_ && !lost_; ++i)
      lost_ = !std::binary_search(walked_.begin(), walked_.end(), d.leaf(i));
  }
  walked_.insert(walked_.end(), reg.leaves.begin(), reg.leaves.end());
  groupAt_ = at_;
  if (at_ < d.size()) atRegionEntry(at_);
  lastLeaf_ = 0;
  return !lost_;
}

bool BTree::enterGroup(WORD reached) {
  cursorHigh_ = high_;
  cursorBounded_ = bounded_;
  groupTrail_ = trail_;
  group_ = region_;
  groupAt_ = 0;
  stayOnNext_ = false;
  entry_ = 0;
  if (group_ >= 0) {
    const Region& reg = regions_[static_cast<size_t>(group_)];
    block_ = 0;
    groupExit_ = reg.exit;
    groupRoot_ = reg.at.block;
    groupLeaf_ = reg.leaves.front();
    walked_.insert(walked_.end(), reg.leaves.begin(), reg.leaves.end());
    return true;
  }
  BYTE* buf = node(reached, true);
  if (!buf) return false;
  block_ = reached;
  groupRoot_ = 0;
  groupLeaf_ = reached;
  walked_.push_back(reached);
  groupExit_ = BTreeNode(buf, blockSize_).next();
  return true;
}

bool BTree::seek(std::string_view key) {
  if (group_ >= 0) {
    const LeafDirectory& d = regions_[static_cast<size_t>(group_)].entries;
    const size_t at = d.lowerBound(key);
    if (at == d.size()) return false;
    atRegionEntry(at);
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
  valid_ = chained_ = damaged_ = lost_ = peeked_ = false;
  givenBlock_ = 0;
  sought_.assign(key);
  walked_.clear();
  if (!pool_ || mode < kExact || mode > kAtOrAfterInLeaf) return -1;
  // No stored key is longer than a node holds: a key that begins such a
  // key is another key.
  if (mode == kExact && key.size() > static_cast<size_t>(maxKey_)) return -1;
  bool live = false;
  const WORD reached = mode == kExact ? descendPeeking(key, live) : descend(key, 0, nullptr, Descent::kLookUp);
  if (live) {
    valid_ = true;
    return 0;
  }
  if (!reached || !enterGroup(reached)) return -1;
  bool found = seek(key);
  if (mode == kAtOrAfterInLeaf && found && (group_ >= 0 ? groupAt_ == 0 : entry_ == 1)) {
    BYTE* buf = node(block_, true);
    if (!buf) return -1;
    if (BTreeNode::compare(key, view(block_, buf).key(entry_)) < 0) return -1;
  }
  // Every key of this leaf is before the one asked for: the first entry not
  // before it in the leaves the links lead to.
  while (!found && !damaged_ && nextGroup()) found = seek(key);
  const WORD landed = block_;
  found = found && stepToLive();
  // Past deleted entries the links led to a key before the one asked for
  // (another writer put it below its leaf's bound): the part that holds
  // both is read whole, and the key looked for in it. The entry landed on
  // was not given: the part is searched from the key, not after that entry
  // (keys between the two would be passed over).
  if (found && BTreeNode::compare(key_, key) < 0) {
    givenBlock_ = 0;
    found = reshapeAroundCursor(landed) && group_ >= 0 &&
            groupAt_ < regions_[static_cast<size_t>(group_)].entries.size() && stepToLive();
  }
  // An exact look-up finds the key itself, read as its node gives it.
  if (!found || (mode == kExact && key_ != key)) {
    if (mode == kExact && !damaged_ && sealSaysChanged(reached, 0)) {
      damaged_ = true;
      return -1;
    }
    if (mode == kExact && !damaged_ && readWholeTree()) return search(key, mode);
    return -1;
  }
  valid_ = true;
  return 0;
}

WORD BTree::descendPeeking(std::string_view key, bool& live) {
  live = false;
  if (pool_->header().boundsKept) return descend(key, 0, nullptr, Descent::kLookUp);
  const WORD reached = descend(key, 0, nullptr, Descent::kPeek);
  if (!peeked_) return reached;
  if (reached && liveInLeaf(reached, key)) {
    live = true;
    return reached;
  }
  // Not there, or not readable as that leaf: the region answers.
  peeked_ = damaged_ = chained_ = false;
  givenBlock_ = 0;
  walked_.clear();
  return descend(key, 0, nullptr, Descent::kLookUp);
}

int BTree::leavePeek() {
  // The look-up found its key in a leaf of a part whose leaves the links
  // do not keep in key order: the walk goes on from where a look-up that
  // reads the part puts it (on the entry given, or, where that was deleted
  // since, on the first key after it).
  peeked_ = false;
  const std::string key = key_;
  if (search(key, kAtOrAfter) != 0) return -1;
  return key_ == key ? 0 : 1;
}

bool BTree::liveInLeaf(WORD reached, std::string_view key) {
  if (!enterGroup(reached)) return false;
  // A key the format's insert put where its search's cursor ended, or that
  // a split among twins moved on, lies a leaf or two further along the
  // links: the next two are looked in too, where their parent is the node
  // above the leaf before or the next one of its level, each read within
  // the bounds that parent gives it, as the part's reading would read it.
  constexpr int kLeaves = 3;
  std::vector<Step> way;
  for (int leaf = 0; leaf < kLeaves; ++leaf) {
    WORD next = 0;
    entry_ = 0;
    for (;;) {
      // A chain's reading may take the leaf's slot: read again each turn.
      BYTE* buf = node(block_, true);
      if (!buf) return false;
      const BTreeNode n = view(block_, buf);
      next = n.next();
      entry_ = entry_ ? entry_ + 1 : n.lowerBound(key);
      if (entry_ > n.count() || n.key(entry_) != key) break;
      // A long key last in its leaf, with room after it, reads as its
      // first 256 or 512 bytes fewer, and may so read as the key asked
      // for: only the region's order tells which entry is the key's. Where
      // the bytes after it could be no part of a longer key, it is this one.
      const int keyEnd = n.entryOffset(entry_) + n.fixedSize() + static_cast<int>(key.size());
      const bool mayBeShort =
          entry_ == n.count() && key.size() <= 256 && keyEnd + 256 <= blockSize_ - n.count() &&
          BTreeNode::mayBeLongKeyText(std::string_view(reinterpret_cast<const char*>(buf + keyEnd), 256));
      if (mayBeShort) return false;
      if (present()) return true;
      if (damaged_) return false;
    }
    if (!next || leaf + 1 == kLeaves) return false;
    if (way.empty() && (!stepsOf(trail_, way) || way.empty())) return false;
    Step v;
    if (!leafAfter(way, next, v)) return false;
    BYTE* buf = node(next, true);
    if (!buf) return false;
    (void)viewWithin(next, buf, v);
    block_ = next;
  }
  return false;
}

bool BTree::leafAfter(std::vector<Step>& way, WORD next, Step& out) {
  // The child of the node at `at` (read before) at entry `e`.
  auto childOf = [&](const Step& at, int e, Step& child) {
    BYTE* buf = node(at.block, false);
    if (!buf) return false;
    const BTreeNode n = view(at.block, buf);
    if (e < 1 || e > n.count()) return false;
    child = childStep(at, n, e);
    return true;
  };
  auto entryOf = [&](const Step& parent, WORD child) {
    BYTE* buf = node(parent.block, false);
    return buf ? entryLeadingTo(view(parent.block, buf), child) : 0;
  };
  if (const int e = entryOf(way.back(), next)) return childOf(way.back(), e, out);
  // Up to the lowest node with a child after the way's, then down the
  // first children of that one to the level above the leaves.
  for (size_t up = way.size() - 1; up-- > 0;) {
    const int at = entryOf(way[up], way[up + 1].block);
    Step child;
    if (!at || damaged_) return false;
    if (!childOf(way[up], at + 1, child)) continue;
    way.resize(up + 1);
    way.push_back(std::move(child));
    for (;;) {
      if (!innerWithin(way.back())) return false;
      if (way.back().level == 1) break;
      if (!childOf(way.back(), 1, child)) return false;
      way.push_back(std::move(child));
    }
    const int e = entryOf(way.back(), next);
    return e > 0 && childOf(way.back(), e, out);
  }
  return false;
}

bool BTree::sealSaysChanged(WORD reached, WORD landed) {
  const auto changed = [this](WORD leaf) {
    const BYTE* buf = leaf ? pool_->get(leaf, kLeafWeight) : nullptr;
    return buf && NodeSeal::of(buf, blockSize_, pool_->lastBlock()) == NodeSeal::Says::kChanged;
  };
  if (changed(reached) || (landed && landed != reached && changed(landed))) return true;
  if (landed) return false;
  // A look-up: the leaves the links led on to too, where it did not read a
  // whole part.
  constexpr size_t kMostLeaves = 8;
  if (walked_.size() > kMostLeaves) return false;
  for (const WORD leaf : walked_)
    if (leaf != reached && changed(leaf)) return true;
  return false;
}

bool BTree::readWholeTree() {
  const IndexHeader& h = pool_->header();
  // Without the stamp nothing says where another writer's keys lie: its
  // insert by the cursor and its splits can leave a key where no descent
  // leads, nor the format's own search.
  if (h.boundsKept || wholeRefused_ || !h.root) return false;
  const WORD root = h.treeRoot();
  if (regionAt(root) >= 0) return false;
  const int r = addRegion(Step{root, h.depth, {}, {}, false}, {});
  if (readRegion(r)) return true;
  // Damage somewhere in it refuses only the part where it lies, as before:
  // the parts are judged and read again as look-ups reach them.
  damaged_ = false;
  const int whole = regionAt(root);
  if (whole >= 0) {
    regions_.erase(regions_.begin() + whole);
    indexRegions();
  }
  wholeRefused_ = true;
  return false;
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
  const int left = peeked_ ? leavePeek() : 0;
  if (left < 0) {
    valid_ = false;
    return -1;
  }
  previousKey_.swap(key_);
  const WORD givenBlock = givenBlock_;
  const int givenEntry = givenEntry_;
  if ((left == 0 && !advance()) || !stepToLive()) {
    valid_ = false;
    return -1;
  }
  if (BTreeNode::compare(key_, previousKey_) < 0) {
    // The keys go back along the links: the part that holds both is read
    // as a region. The walk has given a key after this one, so it begins
    // again, in that region.
    givenBlock_ = givenBlock;
    givenEntry_ = givenEntry;
    key_ = previousKey_;
    if (reshapeAroundCursor(givenBlock) || !damaged_) lost_ = true;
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
  if (LeafDirectory* d = directoryOf(block_)) {
    d->died(block_, entry_);
    // The entry after it now stands where it stood.
    if (group_ >= 0) stayOnNext_ = true;
  }
  return putNode(block_, buf, true);
}

int BTree::putNode(WORD block, BYTE* buf, bool leaf) {
  settled_.insert(block);
  // A region keeps the children of its inner nodes as it last read them:
  // one this program changes is read again with the region. A split that
  // wrote it forgets what its bounds gave when it ends.
  if (!leaf) {
    innerWritten_.push_back(block);
    for (Region& reg : regions_)
      if (reg.read && reg.inner.count(block)) {
        const auto at = std::lower_bound(reg.pending.begin(), reg.pending.end(), block);
        if (at == reg.pending.end() || *at != block) reg.pending.insert(at, block);
      }
  }
  // A node whose keys the length bytes tell needs no key ends kept.
  const auto it = wide_.find(block);
  if (it != wide_.end() && it->second.empty()) wide_.erase(it);
  if (leaf) {
    const auto kept = wide_.find(block);
    NodeSeal::put(buf, blockSize_, kept == wide_.end() ? nullptr : &kept->second);
  }
  return pool_->put(block, buf, blockSize_, leaf ? kLeafWeight : kInnerWeight, false);
}

int BTree::locate(std::string_view key, Landing& out) {
  out = Landing{};
  givenBlock_ = 0;
  lost_ = false;
  sought_.assign(key);
  walked_.clear();
  // From the root: the insert's own descent goes so, and the leaf a look-up
  // last reached may be one that descent does not reach. A value added to
  // the key joins the entry an exact look-up finds: where that is a live
  // entry in the leaf the nodes lead to, the part around it is not read
  // (its reading may put first another entry that reads as the key, a long
  // key read short, and the value would then be found under that key).
  lastLeaf_ = 0;
  bool live = false;
  const WORD reached = descendPeeking(key, live);
  if (live) {
    peeked_ = false;
    out.found = true;
    out.block = block_;
    out.index = entry_;
    out.route.assign(key);
    return 1;
  }
  if (!reached || !enterGroup(reached)) return -1;
  groupRoute_.assign(key);
  out.inRegion = group_ >= 0;
  // The first entry not before the key, in this leaf (or region) or one
  // the links lead to; the leaf before it, and the keys whose descent
  // reaches each.
  bool at = seek(key);
  while (!at && !damaged_) {
    const WORD from = group_ < 0 ? block_ : 0;
    std::string fromRoute = groupRoute_;
    if (!nextGroup()) break;
    out.moved = true;
    out.inRegion = out.inRegion || group_ >= 0;
    out.before = from;
    out.beforeRoute = std::move(fromRoute);
    at = seek(key);
  }
  // A leaf whose seal says a byte of its structure changed takes no entry
  // (the change would be written for good).
  if (!damaged_ && sealSaysChanged(reached, group_ < 0 ? block_ : reached)) damaged_ = true;
  if (damaged_) return -1;
  out.route = groupRoute_;
  out.atEnd = !at;
  out.block = block_;
  out.index = entry_;
  if (!at) {
    BYTE* buf = group_ < 0 ? node(block_, true) : nullptr;
    out.index = buf ? view(block_, buf).count() + 1 : 0;
    return damaged_ ? -1 : 0;
  }
  // Of the key's entries, its live one when it has one: a deleted twin, or
  // one whose chain holds no live value, must not come back to life before
  // it. Another writer may have put the key below its leaf's bound, past
  // deleted entries of keys after it, where a look-up finds it too: a twin
  // before it would hide it. Where none is met, the key goes where the
  // look-up landed.
  while (at && !damaged_) {
    BYTE* buf = node(block_, true);
    if (!buf) break;
    const BTreeNode n = view(block_, buf);
    // Another key's entry is passed over only where it is deleted: the
    // insert of a new key lands on other keys' entries, and reads no chain
    // of theirs.
    if (n.key(entry_) != key) {
      if (!(n.flags(entry_) & IndexEntry::kDeleted)) break;
      at = advance();
      continue;
    }
    // Reading a chain may take the leaf's slot in the pool: `n` is not
    // read after it.
    const bool gone = !holdsLiveValue(n, entry_);
    if (!out.found || !gone) {
      out.block = block_;
      out.index = entry_;
    }
    out.found = true;
    if (!gone) break;
    at = advance();
  }
  return damaged_ ? -1 : out.found ? 1 : 0;
}

bool BTree::holdsLiveValue(const BTreeNode& n, int at) {
  const BYTE f = n.flags(at);
  if (f & IndexEntry::kDeleted) return false;
  if (!(f & IndexEntry::kChained)) return true;
  // A chain whose values are all deleted is passed over as look-ups pass
  // it; one that cannot be walked is left to the change to tell.
  IndexEntry newest;
  return chain_.newest(n.value(at), newest) == 0 || chain_.broken();
}

int BTree::insert(std::string_view key, IndexEntry entry, bool replace) {
  damaged_ = false;
  innerWritten_.clear();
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
      // A tree this writer makes from empty keeps its bounds, and says so.
      forgetShape();
      pool_->header().boundsKept = true;
      r = putNode(block, buf, true);
    }
    return pool_->endChange() == 0 ? r : -1;
  }

  // Where a split was needed in a leaf the key's own descent does not
  // reach, the key is looked for again in the tree the split left, and
  // the split and the insert are one change.
  bool changing = false;
  int r = -1;
  for (int splits = 0; splits <= kMaxSplitsPerInsert; ++splits) {
    Landing land;
    const int found = locate(key, land);
    if (found < 0) break;
    // A deleted entry of the key where the key's own descent does not lead
    // (another writer's, below its leaf's bound, or a split's since) does
    // not come back to life: the key goes where its descent leads, where
    // every reader finds it, within bounds that tell a long key whole.
    if (found && deletedAway(key, land)) {
      r = insertAt(0, key, key, fixed, 0, &changing);
      if (r != 1) break;
      continue;
    }
    if (found) {
      r = change(key, land, entry, replace);
      break;
    }
    // The key goes where the look-up found its place along the links: into
    // the leaf its descent reaches, unless the links hold keys before it
    // past that leaf (another writer put them below their leaf's bound).
    // Then it goes before the first key not before it, or after the last
    // key before it where that one ends its leaf, whichever keeps the
    // leaf's bounds.
    // In a region the key goes where the region's order puts it, beside
    // the first key not before it, where that leaf has room and the links
    // stay in order there: a reader that forms the region otherwise, or
    // none, then still meets it in order along the links. Else, where the
    // links lead past the leaf its descent reaches to keys before it, it
    // goes among those (last in that leaf, it would leave them behind it
    // along the links); else where the format's insert puts it.
    if (land.inRegion && !land.atEnd && land.block) {
      int direct = insertInto(land.block, land.index, key, fixed);
      if (direct == 1) direct = insertAlongLinks(key, fixed, &changing);
      if (direct <= 0) {
        r = direct;
        break;
      }
    }
    std::string_view route = key;
    WORD expect = 0;
    if (land.moved && !land.inRegion) {
      const bool afterBefore = !land.atEnd && land.index == 1 && land.before;
      route = afterBefore ? std::string_view(land.beforeRoute) : std::string_view(land.route);
      expect = afterBefore ? land.before : land.block;
    }
    r = insertAt(0, route, key, fixed, expect, &changing);
    if (r != 1) break;
  }
  if (r == 1) r = -1;
  if (changing && pool_->endChange() != 0) r = -1;
  return r;
}

bool BTree::deletedAway(std::string_view key, const Landing& land) {
  BYTE* buf = node(land.block, true);
  if (!buf) return false;
  const BTreeNode n = view(land.block, buf);
  if (land.index < 1 || land.index > n.count() || !(n.flags(land.index) & IndexEntry::kDeleted)) return false;
  const WORD reached = descend(key, 0, nullptr, Descent::kInsert);
  return !damaged_ && reached && reached != land.block;
}

int BTree::change(std::string_view key, const Landing& land, const IndexEntry& entry, bool replace) {
  const WORD leaf = land.block;
  const int at = land.index;
  BYTE* buf = node(leaf, true);
  if (!buf) return -1;
  BTreeNode n = view(leaf, buf);
  BYTE f = n.flags(at);
  BYTE high = n.highFlags(at);
  DWORD value = n.value(at);

  if (f & IndexEntry::kDeleted) {
    // The entry comes back to life rather than gaining a twin.
    pool_->aboutToChange(leaf);
    n.setLeafEntry(at, entry.flags, entry.highFlags, entry.value);
    if (LeafDirectory* d = directoryOf(leaf)) d->revived(key, leaf, at);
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

int BTree::markLongKeysUnder(WORD block) {
  std::vector<WORD> children;
  {
    BYTE* buf = node(block, false);
    if (!buf) return -1;
    const BTreeNode n = view(block, buf);
    for (int i = 1; i <= n.count(); ++i) children.push_back(n.child(i));
  }
  for (const WORD child : children)
    if (markIfReadLong(child, true) != 0) return -1;
  return 0;
}

int BTree::markLongKeysDownFrom(WORD block, int height) {
  // Nothing read with longer keys (this program's own trees): no walk down.
  if (std::none_of(wide_.begin(), wide_.end(), [](const auto& held) { return !held.second.empty(); })) return 0;
  for (; height >= 0; --height) {
    if (markIfReadLong(block, height == 0) != 0) return -1;
    if (height == 0) break;
    BYTE* buf = node(block, false);
    if (!buf) return -1;
    block = view(block, buf).child(1);
  }
  return 0;
}

int BTree::markIfReadLong(WORD block, bool leaf) {
  // Only a node this tree already read: one read now would be read without
  // the bounds a descent gives it.
  const auto it = wide_.find(block);
  if (it == wide_.end() || it->second.empty()) return 0;
  BYTE* buf = node(block, leaf);
  if (!buf) return -1;
  if (BTreeNode::markedExtra(buf, blockSize_) > 0) return 0;
  pool_->aboutToChange(block);
  edit(block, buf).markWide();
  return putNode(block, buf, leaf);
}

WORD BTree::parentOf(WORD child, int height) {
  WayDown way;
  return wayTo(child, height - 1, way) && way.path.size() >= 2 ? way.path[way.path.size() - 2] : 0;
}

bool BTree::wayTo(WORD target, int height, WayDown& out) {
  const IndexHeader& h = pool_->header();
  const int depth = h.treeRoot() ? h.depth : 0;
  if (height < 0 || height >= depth) return false;
  struct Way {
    WayDown down;
    int level;
  };
  std::vector<Way> todo{Way{WayDown{{h.treeRoot()}, {}, {}, false}, depth}};
  // A way down that comes back to a node it passed is no tree.
  size_t visits = 0;
  while (!todo.empty()) {
    Way at = std::move(todo.back());
    todo.pop_back();
    if (++visits > pool_->lastBlock()) {
      damaged_ = true;
      return false;
    }
    const WORD block = at.down.path.back();
    BYTE* buf = node(block, false);
    if (!buf) return false;
    BTreeNode n = view(block, buf);
    low_ = at.down.low;
    high_ = at.down.high;
    bounded_ = at.down.bounded;
    readInBounds(block, buf, n);
    for (int i = n.count(); i >= 1; --i) {
      Way down{at.down, at.level - 1};
      down.down.path.push_back(n.child(i));
      if (i > 1) down.down.low.assign(n.key(i));
      if (i < n.count()) {
        down.down.high.assign(n.key(i + 1));
        down.down.bounded = true;
      }
      if (down.level == height) {
        if (n.child(i) != target) continue;
        out = std::move(down.down);
        return true;
      }
      todo.push_back(std::move(down));
    }
  }
  return false;
}

int BTree::markReadTogether(WORD a, WORD b, int height) {
  const int depth = pool_->header().treeRoot() ? pool_->header().depth : 0;
  for (int above = height + 1; above <= depth && a != b; ++above) {
    a = parentOf(a, above);
    b = parentOf(b, above);
    if (damaged_) return -1;
    // Not found (a node another writer left unreachable): nothing to mark.
    if (!a || !b) return 0;
  }
  if (a != b) return 0;
  BYTE* buf = node(a, false);
  if (!buf) return -1;
  if (BTreeNode::markedRegion(buf, blockSize_)) return 0;
  pool_->aboutToChange(a);
  edit(a, buf).markRegion();
  return putNode(a, buf, false);
}

WORD BTree::leafLinkingTo(WORD leaf) const {
  const int r = regionOf(leaf);
  if (r < 0) return 0;
  const Region& reg = regions_[static_cast<size_t>(r)];
  // Its place along the links, as the directory keeps it.
  const std::uint32_t rank = reg.entries.rankOf(leaf);
  if (rank == 0 || rank >= reg.leaves.size() || reg.leaves[rank] != leaf) return 0;
  return reg.leaves[rank - 1];
}

int BTree::insertInto(WORD leaf, int at, std::string_view key, const BYTE* fixed, WORD linkedFrom) {
  BYTE* buf = node(leaf, true);
  if (!buf) return -1;
  BTreeNode n = edit(leaf, buf);
  if (at < 1 || at > n.count() + 1 || !n.fits(static_cast<int>(key.size()))) return 1;
  // Only where the leaf stays in order.
  if ((at > 1 && BTreeNode::compare(n.key(at - 1), key) > 0) ||
      (at <= n.count() && BTreeNode::compare(key, n.key(at)) > 0))
    return 1;
  // And the links too: first in its leaf, not before the last key of the
  // leaf linking to it (unknown for the region's first); last, not after
  // the first key of the leaf it links to.
  if (at == 1 || at > n.count()) {
    const WORD other = at == 1 ? (linkedFrom ? linkedFrom : leafLinkingTo(leaf)) : n.next();
    if (at == 1 && !other) return 1;
    if (other) {
      BYTE* ob = node(other, true);
      if (!ob) return damaged_ ? -1 : 1;
      const BTreeNode o = view(other, ob);
      if (o.count() > 0 &&
          (at == 1 ? BTreeNode::compare(o.key(o.count()), key) > 0 : BTreeNode::compare(key, o.key(1)) > 0))
        return 1;
      buf = node(leaf, true);
      if (!buf) return -1;
      n = edit(leaf, buf);
    }
  }
  pool_->aboutToChange(leaf);
  n.insertEntry(at, fixed, key);
  if (LeafDirectory* d = directoryOf(leaf)) d->inserted(key, leaf, at);
  lastLeaf_ = 0;
  const int r = putNode(leaf, buf, true);
  if (r == 0) afterLeafInsert(leaf, at, key, std::string_view());
  return r;
}

int BTree::insertAlongLinks(std::string_view key, const BYTE* fixed, bool* changing) {
  const WORD reached = descend(key, 0, nullptr, Descent::kInsert);
  if (!reached) return damaged_ ? -1 : 1;
  BYTE* buf = node(reached, true);
  if (!buf) return -1;
  BTreeNode n = view(reached, buf);
  if (n.count() > 0 && BTreeNode::compare(n.key(n.count()), key) >= 0) return 1;
  // The first live key along the links, past leaves of deleted entries
  // only; a loop of links ends it as damage.
  WORD leaf = n.next();
  for (WORD steps = pool_->lastBlock(); leaf && steps > 0; --steps) {
    if (!(buf = node(leaf, true))) return -1;
    n = view(leaf, buf);
    for (int i = 1; i <= n.count(); ++i) {
      if (n.flags(i) & IndexEntry::kDeleted) continue;
      if (BTreeNode::compare(n.key(i), key) >= 0) return 1;
      int r = insertBeside(leaf, key, fixed);
      if (r != 1) return r;
      // No room: the leaf is split by the way down to it, where the tree
      // leads to it at all, and the key goes into the half its place is in.
      WayDown way;
      if (!wayTo(leaf, 0, way)) return damaged_ ? -1 : 1;
      if (!*changing) {
        pool_->beginChange();
        *changing = true;
      }
      if (split(way.path, 0, key, way.low, way.high, way.bounded) != 0) return -1;
      return insertBeside(leaf, key, fixed);
    }
    leaf = n.next();
  }
  if (leaf) damaged_ = true;
  return leaf ? -1 : 1;
}

int BTree::insertBeside(WORD leaf, std::string_view key, const BYTE* fixed) {
  BYTE* buf = node(leaf, true);
  if (!buf) return -1;
  const BTreeNode n = view(leaf, buf);
  const int at = n.lowerBound(key);
  const bool last = at > n.count();
  const WORD next = n.next();
  const int r = insertInto(leaf, at, key, fixed);
  // Past its last key and not there: at the start of the leaf it links
  // to, where the key is not after that leaf's first.
  if (r != 1 || !last || !next) return r;
  if (!(buf = node(next, true))) return -1;
  const BTreeNode o = view(next, buf);
  return insertInto(next, o.lowerBound(key), key, fixed, leaf);
}

void BTree::afterLeafInsert(WORD leaf, int at, std::string_view key, std::string_view low) {
  // A key last in its leaf and after the first live key the links lead to,
  // or first and below its leaf's bound, leaves the links out of order
  // there: what was judged of the parts around it, and the regions
  // read, may no longer hold (a region whose keys now reach past where its
  // links lead out is too small). Those made from the leaf go, and are made
  // again as look-ups reach them: each read the leaf (or, kept across a
  // split, the leaf it split from) where it weighed the order across it.
  BYTE* buf = node(leaf, true);
  if (!buf) return;
  const BTreeNode n = view(leaf, buf);
  bool outOfOrder = at == 1 && !low.empty() && BTreeNode::compare(key, low) < 0;
  // Past leaves of deleted entries only: the order that counts is the live
  // keys'.
  if (!outOfOrder && at == n.count() && n.next()) {
    outOfOrder = !keysGoOnAfter(leaf, key);
    if (damaged_) return;
  }
  if (outOfOrder) forgetPartsOver({leaf});
}

int BTree::insertAt(int height, std::string_view route, std::string_view key, const BYTE* fixed, WORD expect,
                    bool* outerChange) {
  std::vector<WORD> path;
  bool ownChange = false;
  bool& changing = outerChange ? *outerChange : ownChange;
  int r = -1;
  for (int splits = 0; splits <= kMaxSplitsPerInsert; ++splits) {
    WORD block = descend(route, height, &path, Descent::kInsert);
    // A way down that no longer reaches the leaf the look-up meant: the
    // key's own.
    if (expect && block != expect) {
      expect = 0;
      route = key;
      block = descend(route, height, &path, Descent::kInsert);
    }
    expect = 0;
    if (!block) break;
    BYTE* buf = node(block, height == 0);
    if (!buf) break;
    BTreeNode n = edit(block, buf);
    if (n.fits(static_cast<int>(key.size()))) {
      pool_->aboutToChange(block);
      const int at = height == 0 ? n.lowerBound(key) : n.lowerBound(key, 2);
      n.insertEntry(at, fixed, key);
      if (height == 0)
        if (LeafDirectory* d = directoryOf(block)) d->inserted(key, block, at);
      r = putNode(block, buf, height == 0);
      if (r == 0 && height == 0 && !pool_->header().boundsKept) afterLeafInsert(block, at, key, low_);
      break;
    }
    // The node is split until the half that takes the entry has room.
    if (!changing) {
      pool_->beginChange();
      changing = true;
    }
    const std::string low = low_, high = high_;
    if (split(path, height, key, low, high, bounded_) != 0) break;
    // A leaf reached by another key than the entry's: the caller looks for
    // the key's place again.
    if (route != key) {
      r = 1;
      break;
    }
  }
  if (ownChange && pool_->endChange() != 0) r = -1;
  return r;
}

int BTree::insertSeparator(std::vector<WORD> above, int height, std::string_view separator, const BYTE* fixed,
                           WORD child) {
  // Where the node above has no place for it that keeps its keys in order,
  // it goes where a descent by it leads, as in a tree that keeps its bounds.
  const auto byDescent = [&] { return insertAt(height, separator, separator, fixed, 0, nullptr); };
  for (int splits = 0; splits <= kMaxSplitsPerInsert; ++splits) {
    if (!wayAfterSplits(above, child)) return damaged_ ? -1 : byDescent();
    BYTE* buf = node(above.back(), false);
    if (!buf) return -1;
    BTreeNode n = edit(above.back(), buf);
    const int at = entryLeadingTo(n, child) + 1;
    if (BTreeNode::compare(n.key(at - 1), separator) > 0 ||
        (at <= n.count() && BTreeNode::compare(separator, n.key(at)) > 0))
      return byDescent();
    if (n.fits(static_cast<int>(separator.size()))) {
      pool_->aboutToChange(above.back());
      n.insertEntry(at, fixed, separator);
      return putNode(above.back(), buf, false);
    }
    if (!boundsAlong(above)) return damaged_ ? -1 : byDescent();
    const std::string low = low_, high = high_;
    if (split(above, height, separator, low, high, bounded_) != 0) return -1;
  }
  return -1;
}

int BTree::entryLeadingTo(const BTreeNode& n, WORD child) {
  for (int i = 1; i <= n.count(); ++i)
    if (n.child(i) == child) return i;
  return 0;
}

bool BTree::wayAfterSplits(std::vector<WORD>& way, WORD child) {
  // From the bottom: each node of the way, or the half its split made
  // (the node it links to), whichever leads to the one below.
  WORD below = child;
  for (size_t k = way.size(); k-- > 0;) {
    WORD holder = 0;
    for (WORD b = way[k], half = 0; b && !holder && half < 2; ++half) {
      BYTE* buf = node(b, false);
      if (!buf) return false;
      const BTreeNode n = view(b, buf);
      if (entryLeadingTo(n, below) > 0)
        holder = b;
      else
        b = n.next();
    }
    if (!holder) return false;
    way[k] = below = holder;
  }
  // A split of the root put a new one over it.
  const WORD root = pool_->header().treeRoot();
  if (root != way.front()) {
    BYTE* buf = node(root, false);
    if (!buf || entryLeadingTo(view(root, buf), way.front()) == 0) return false;
    way.insert(way.begin(), root);
  }
  return true;
}

bool BTree::boundsAlong(const std::vector<WORD>& path) {
  low_.clear();
  high_.clear();
  bounded_ = false;
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    BYTE* buf = node(path[k], false);
    if (!buf) return false;
    const BTreeNode n = view(path[k], buf);
    const int i = entryLeadingTo(n, path[k + 1]);
    if (i == 0) return false;
    if (i > 1) low_.assign(n.key(i));
    if (i < n.count()) {
      high_.assign(n.key(i + 1));
      bounded_ = true;
    }
  }
  return true;
}

bool BTree::keyRange(WORD block, int level, KeyRange& out) {
  std::vector<std::pair<WORD, int>> todo{{block, level}};
  // A way down that comes back to a node it passed is no tree.
  size_t visits = 0;
  while (!todo.empty()) {
    const auto [b, l] = todo.back();
    todo.pop_back();
    if (++visits > pool_->lastBlock()) {
      damaged_ = true;
      return false;
    }
    BYTE* buf = node(b, l == 0);
    if (!buf) return false;
    const BTreeNode n = view(b, buf);
    for (int i = 1; i <= n.count(); ++i) {
      if (l > 0) {
        todo.emplace_back(n.child(i), l - 1);
        continue;
      }
      if (n.flags(i) & IndexEntry::kDeleted) continue;
      const std::string_view k = n.key(i);
      if (!out.any || BTreeNode::compare(k, out.lowest) < 0) out.lowest.assign(k);
      if (!out.any || BTreeNode::compare(k, out.highest) > 0) out.highest.assign(k);
      out.any = true;
    }
  }
  return true;
}

std::vector<size_t> BTree::chainPlaces(const std::vector<WORD>& leaves) {
  std::unordered_map<WORD, size_t> index;
  for (size_t i = 0; i < leaves.size(); ++i)
    if (!index.emplace(leaves[i], i).second) return {};
  std::vector<size_t> next(leaves.size(), leaves.size());
  std::vector<bool> linkedTo(leaves.size(), false);
  for (size_t i = 0; i < leaves.size(); ++i) {
    BYTE* buf = node(leaves[i], true);
    if (!buf) return {};
    const auto it = index.find(view(leaves[i], buf).next());
    if (it == index.end()) continue;
    next[i] = it->second;
    linkedTo[it->second] = true;
  }
  const auto head = std::find(linkedTo.begin(), linkedTo.end(), false);
  if (head == linkedTo.end() || std::find(head + 1, linkedTo.end(), false) != linkedTo.end()) return {};
  std::vector<size_t> places(leaves.size(), leaves.size());
  size_t place = 0;
  for (size_t at = static_cast<size_t>(head - linkedTo.begin()); at < leaves.size(); at = next[at]) {
    if (places[at] != leaves.size()) return {};
    places[at] = place++;
  }
  if (place != leaves.size()) return {};
  return places;
}

bool BTree::keyedSplitPoint(const BTreeNode& n, int height, const std::string& low, const std::string& high,
                            bool bounded, int& m, std::string& separator) {
  const int count = n.count();
  std::vector<WORD> children;
  std::vector<std::string> keys;
  for (int i = 1; i <= count; ++i) {
    children.push_back(n.child(i));
    keys.emplace_back(n.key(i));
  }
  // The node's buffer may be taken for the children's: read from copies.
  std::vector<KeyRange> ranges(static_cast<size_t>(count) + 1);
  for (int i = 1; i <= count; ++i)
    if (!keyRange(children[static_cast<size_t>(i) - 1], height - 1, ranges[static_cast<size_t>(i)])) return false;
  // The highest key of children 1..i, the lowest of i..count.
  std::vector<const std::string*> highestBefore(static_cast<size_t>(count) + 2, nullptr);
  std::vector<const std::string*> lowestFrom(static_cast<size_t>(count) + 2, nullptr);
  for (int i = 1; i <= count; ++i) {
    const KeyRange& r = ranges[static_cast<size_t>(i)];
    const std::string* before = highestBefore[static_cast<size_t>(i) - 1];
    highestBefore[static_cast<size_t>(i)] =
        r.any && (!before || BTreeNode::compare(r.highest, *before) > 0) ? &r.highest : before;
  }
  for (int i = count; i >= 1; --i) {
    const KeyRange& r = ranges[static_cast<size_t>(i)];
    const std::string* after = lowestFrom[static_cast<size_t>(i) + 1];
    lowestFrom[static_cast<size_t>(i)] =
        r.any && (!after || BTreeNode::compare(r.lowest, *after) < 0) ? &r.lowest : after;
  }
  // Over leaves that make one chain of links, each half should hold one
  // stretch of it, the first half first: a part its own reading can read
  // again (one cut elsewhere is read with the whole part over both).
  const std::vector<size_t> places = height == 1 ? chainPlaces(children) : std::vector<size_t>();
  std::vector<size_t> lastPlaceBefore(static_cast<size_t>(count) + 1, 0);
  std::vector<size_t> firstPlaceFrom(static_cast<size_t>(count) + 2, places.size());
  for (size_t i = 0; i < places.size(); ++i) lastPlaceBefore[i + 1] = std::max(lastPlaceBefore[i], places[i]);
  for (size_t i = places.size(); i-- > 0;) firstPlaceFrom[i + 1] = std::min(firstPlaceFrom[i + 2], places[i]);
  const int middle = count / 2 + 1;
  int best = 0, bestDistance = 0;
  std::string bestSeparator;
  for (int i = 2; i <= count; ++i) {
    const std::string* left = highestBefore[static_cast<size_t>(i) - 1];
    const std::string* right = lowestFrom[static_cast<size_t>(i)];
    if (left && right && BTreeNode::compare(*left, *right) > 0) continue;
    const bool cutsLinks =
        !places.empty() && lastPlaceBefore[static_cast<size_t>(i) - 1] > firstPlaceFrom[static_cast<size_t>(i)];
    // The separator the node holds there where it lies between the two
    // halves' keys, else the right half's lowest key.
    const std::string& held = keys[static_cast<size_t>(i) - 1];
    // Strictly within the node's own bounds where it can be; else where the
    // node already holds keys beyond them, at one of them (a twin of the
    // parent's separator, as the old split left).
    const auto between = [&](const std::string& s) {
      return (!left || BTreeNode::compare(*left, s) <= 0) && (!right || BTreeNode::compare(s, *right) <= 0);
    };
    const auto within = [&](const std::string& s) {
      return BTreeNode::compare(s, low) >= 0 && (!bounded || BTreeNode::compare(s, high) <= 0);
    };
    // The right half's lowest key, shortened where the band table could
    // not tell it.
    std::string shortened;
    if (right) shortened.assign(left ? separatorBetween(*left, *right) : std::string_view(*right));
    const std::string* chosen = nullptr;
    bool strict = false;
    // Never one the format's band table cannot tell: the node above would
    // be unreadable to the format's own program.
    for (const std::string* s : {&held, right ? static_cast<const std::string*>(&shortened) : nullptr}) {
      if (!s || s->size() >= kLongKey || !between(*s) || !within(*s)) continue;
      const bool sStrict = strictlyWithin(*s, low, high, bounded);
      if (!chosen || (sStrict && !strict)) {
        chosen = s;
        strict = sStrict;
      }
    }
    if (!chosen) continue;
    const int distance = std::abs(i - middle) + (strict ? 0 : 2 * count) + (cutsLinks ? count : 0);
    if (best && distance >= bestDistance) continue;
    best = i;
    bestDistance = distance;
    bestSeparator = *chosen;
  }
  if (!best) return false;
  m = best;
  separator = std::move(bestSeparator);
  return true;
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

int BTree::split(const std::vector<WORD>& path, int height, std::string_view key, const std::string& low,
                 const std::string& high, bool bounded) {
  bool leaf = height == 0;
  WORD type = leaf ? BTreeNode::kLeaf : BTreeNode::kInner;
  int weight = leaf ? kLeafWeight : kInnerWeight;
  WORD p = path.back();
  // Where the node splits: entry n / 2 + 1 goes up, or the entry nearest
  // it whose key lies strictly within the node's bounds, so that the new
  // separator stands between its neighbours and bounds the keys on both
  // sides (another program's keys below their leaf's bound among them).
  int m = 0;
  bool keepsBounds = true;
  bool readTogether = false;
  bool markedWhole = false;  // the node is read whole: so is its new half
  std::string keyedSeparator, chosenSeparator;
  {
    BYTE* pb = node(p, leaf);
    if (!pb) return -1;
    const BTreeNode pn = view(p, pb);
    const int n = pn.count();
    m = n / 2 + 1;
    markedWhole = !leaf && BTreeNode::markedRegion(pb, blockSize_);
    // A leaf of one key too long to share it with the new one: the new key
    // gets a leaf of its own, before or after it; after it where it is its
    // twin, since the way down to a key equal to the separator leads to the
    // leaf after it.
    if (leaf && n == 1) m = pn.lowerBound(key) == 1 && pn.key(1) != key ? 1 : 2;
    auto keyAt = [&](int i) { return i <= n ? pn.key(i) : key; };
    // A leaf's separator may be a start of the key after the split (coming
    // after the key before it and after the node's low bound); an inner
    // node's goes up whole.
    auto separatorAt = [&](int i) {
      if (!leaf) return keyAt(i);
      const std::string_view before = i > 1 ? keyAt(i - 1) : key;
      return separatorBetween(BTreeNode::compare(before, low) > 0 ? before : std::string_view(low), keyAt(i));
    };
    auto bounds = [&](int i) { return strictlyWithin(separatorAt(i), low, high, bounded); };
    // Nor, where it can, between twins: a look-up of a key equal to the
    // separator then finds all its entries after the separator, and the
    // leaf before it need not be read (nor be readable).
    auto straddles = [&](int i) { return leaf && i <= n && pn.key(i - 1) == pn.key(i); };
    auto tooLong = [&](int i) { return separatorAt(i).size() >= kLongKey; };
    if (n > 1 && (!bounds(m) || straddles(m) || tooLong(m))) {
      // Within bounds first, then short enough for the band table, then not
      // between twins, then nearest the middle.
      auto rank = [&](int i) { return (bounds(i) ? 0 : 4) + (tooLong(i) ? 2 : 0) + (straddles(i) ? 1 : 0); };
      const int middle = m;
      for (int i = 2; i <= n; ++i)
        if (rank(i) < rank(m) || (rank(i) == rank(m) && std::abs(i - middle) < std::abs(m - middle))) m = i;
    }
    keepsBounds = bounds(m);
    chosenSeparator.assign(separatorAt(m));
    // Twins on both sides of the separator: a look-up of it must read the
    // leaf before too, which a tree said to keep its bounds is not read for.
    if (leaf && straddles(m)) pool_->header().boundsKept = false;
    // An inner node not known to bound its keys (another program's, or
    // judged unsound) may hold under one child keys that belong among
    // another's: a look-up finds them only while it passes this node, as it
    // reads the whole part. Its halves must then keep such keys together,
    // or a look-up that goes through the other half would never see them.
    if (!leaf && !pool_->header().boundsKept) {
      const auto judged = judged_.find(p);
      if (judged == judged_.end() || !judged->second.sound) {
        // Where no place keeps them apart (one child already holds keys
        // from far beyond its own), the node is split as any other, and the
        // node over both halves is marked to be read whole.
        if (keyedSplitPoint(pn, height, low, high, bounded, m, keyedSeparator))
          keepsBounds = strictlyWithin(keyedSeparator, low, high, bounded);
        else
          readTogether = true;
        if (damaged_) return -1;
      }
    }
  }
  // The leaf a look-up last reached may lose keys to the new one. A split
  // that keeps its bounds keeps its parent's judgement (the new node stands
  // beside the old one in the parent and along the links); one that does
  // not has the nodes on its way judged again. A region it splits in is
  // read again when next entered.
  lastLeaf_ = 0;
  if (!keepsBounds) {
    for (WORD b : path) judged_.erase(b);
    // Twins of one key fill a leaf of a tree this writer made: it cannot
    // split so that its bounds are kept, and the stamp goes.
    pool_->header().boundsKept = false;
  }
  // A split of the root gives the tree a new one: its parts are found
  // again as look-ups reach them.
  if (path.size() == 1) forgetShape();
  // A split above the leaves moves the bounds of the parts under it. A
  // judgement holds only within the bounds it was made in, and those that
  // read the nodes the split writes go when it ends: the rest stand (judging
  // all again cost the inserts after each such split a node's leaves each).
  // Regions are kept: those the split's nodes gave bounds to go when it
  // ends, those that hold them are read again where they changed.
  size_t writtenBefore = innerWritten_.size();
  for (WORD b : path) {
    const int r = leaf && b == p ? regionOf(b) : regionAt(b);
    if (r >= 0) splitsIn(regions_[static_cast<size_t>(r)], path);
  }
  // The leaves under an inner node that splits get new bounds from where
  // its separators go, which a reader reads again: a leaf this program read
  // with keys longer than its band table tells, by the bounds it had, keeps
  // them by a mark of its own.
  if (height == 1 && markLongKeysUnder(p) != 0) return -1;
  // Higher up, the part under the new separator is bounded from below by
  // it instead of by the entry that goes up, which it may cut shorter: the
  // nodes down that part's first children keep their readings by marks.
  if (height >= 2) {
    BYTE* pb = node(p, false);
    if (!pb || markLongKeysDownFrom(view(p, pb).child(m), height - 1) != 0) return -1;
  }
  pool_->lock(p);
  WORD q = 0;
  BYTE* qb = nullptr;
  int r = pool_->newNode(type, q, weight);
  if (r == 0 && !(qb = pool_->get(q, weight))) r = -1;
  if (r == 0) {
    pool_->lock(q);
    fresh(q);
    edit(q, qb).init(type);
    if (markedWhole) edit(q, qb).markRegion();
    if (path.size() == 1) r = makeRoot(p);
  }
  std::string separator;
  if (r == 0) {
    separator = keyedSeparator.empty() ? chosenSeparator : keyedSeparator;
    // A separator of 256 bytes or more reads shorter to a reader of the
    // format's band table, whose writer may then put keys where this
    // program's reading of it does not bound them, leaving the header (and
    // so the stamp) as it was: a tree with one is not stamped.
    if (separator.size() >= 256) pool_->header().boundsKept = false;
    BYTE fixed[BTreeNode::kInnerFixed];
    innerFixed(fixed, q);
    // A separator outside the node's bounds would break those of the node
    // above it: it goes where a descent by it leads.
    std::vector<WORD> above(path.begin(), path.end() - 1);
    if (above.empty()) above.push_back(pool_->header().root);
    r = keepsBounds ? insertSeparator(std::move(above), height + 1, separator, fixed, p)
                    : insertAt(height + 1, separator, separator, fixed, 0, nullptr);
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
  // A judgement kept across the split that read the node weighed the keys
  // the new one holds now: it goes when either changes.
  if (r == 0)
    for (auto& [block, judged] : judged_) {
      std::vector<WORD>& reads = judged.reads;
      if (std::binary_search(reads.begin(), reads.end(), p) && !std::binary_search(reads.begin(), reads.end(), q))
        reads.insert(std::lower_bound(reads.begin(), reads.end(), q), q);
    }
  if (r == 0 && readTogether) r = markReadTogether(p, q, height);
  // The inner nodes this split wrote (its halves, and the nodes above that
  // took its separator) are the ones whose bounds it moved.
  writtenBefore = std::min(writtenBefore, innerWritten_.size());
  if (!leaf) {
    std::vector<WORD> moved(innerWritten_.begin() + static_cast<std::ptrdiff_t>(writtenBefore), innerWritten_.end());
    moved.push_back(p);
    if (q) moved.push_back(q);
    forgetPartsOver(moved);
  }
  innerWritten_.resize(writtenBefore);
  return r;
}
