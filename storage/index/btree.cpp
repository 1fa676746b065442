#include "storage/index/btree.h"

#include <algorithm>
#include <cstdlib>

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

bool sameValue(const IndexEntry& a, const IndexEntry& b) {
  return a.value == b.value && a.highFlags == b.highFlags && (a.flags & 0xF0) == (b.flags & 0xF0);
}

// Whether `key` lies strictly between the bounds: after `low` (every key
// is after the empty one but the empty key) and, when bounded, before
// `high`.
bool strictlyWithin(std::string_view key, std::string_view low, std::string_view high, bool bounded) {
  return BTreeNode::compare(key, low) > 0 && (!bounded || BTreeNode::compare(key, high) < 0);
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
  entry_ = 0;
  group_ = -1;
  stayOnNext_ = false;
  wide_.clear();
  wideEpoch_ = pool->epoch();
  forgetShape();
}

void BTree::checkEpoch() {
  if (pool_->epoch() == wideEpoch_) return;
  // Blocks read again are decoded again; a block handed out anew (after a
  // change was taken back) holds none of what was known of it, and the
  // shape of the tree is read again.
  wide_.clear();
  wideEpoch_ = pool_->epoch();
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
  region_ = -1;
  if (!pool_->header().treeRoot()) return 0;
  checkEpoch();
  if (how != Descent::kInsert && !knowShape()) return 0;
  outOfBounds_ = false;
  const WORD reached = descendOnce(key, height, path, how);
  if (reached || !outOfBounds_) return reached;
  // Keys outside the bounds their parents give, in a tree read by descent:
  // every leaf is read, and the tree is read through its directory.
  if (!readWholeTree()) return 0;
  return descendOnce(key, height, path, how);
}

WORD BTree::descendOnce(std::string_view key, int height, std::vector<WORD>* path, Descent how) {
  const IndexHeader& h = pool_->header();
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
          BTreeNode::compare(key, n.key(n.count())) <= 0) {
        high_ = leafHigh_;
        bounded_ = leafBounded_;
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
  low_.clear();
  high_.clear();
  bounded_ = false;
  const bool byShape = how != Descent::kInsert;
  WORD block = h.treeRoot();
  for (;;) {
    if (byShape && level > 0 && !regionAt_.empty()) {
      const auto it = regionAt_.find(block);
      if (it != regionAt_.end()) {
        const Region& r = regions_[static_cast<size_t>(it->second)];
        if (r.damaged) {
          damaged_ = true;
          return 0;
        }
        region_ = it->second;
        low_ = r.low;
        high_ = r.high;
        bounded_ = r.bounded;
        if (path) path->push_back(block);
        return block;
      }
    }
    BYTE* buf = node(block, level == 0);
    if (!buf) return 0;
    BTreeNode n = view(block, buf);
    // An insert reads a node within its bounds where they bound its keys;
    // in a region it reads it as the region's reading did.
    const bool inBounds = byShape || regionAt_.empty() ? readInBounds(block, buf, n) : true;
    if (!inBounds && byShape) {
      // Where the stamp says the bounds are kept, a node outside them was
      // put there by no writer that keeps the format's rules.
      if (pool_->header().boundsKept) {
        damaged_ = true;
        return 0;
      }
      outOfBounds_ = true;
      return 0;
    }
    if (path) path->push_back(block);
    if (level == 0) {
      // An insert goes through regions as through any other part: a leaf
      // of one is not where a look-up may start.
      if (byShape) {
        lastLeaf_ = block;
        leafHigh_ = high_;
        leafBounded_ = bounded_;
        leafEpoch_ = pool_->epoch();
      }
      return block;
    }
    if (level == height) return block;
    const int i = how == Descent::kLookUp ? n.childIndexBefore(key) : n.childIndex(key);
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
  if (withinBounds(n)) return true;
  if (!readWithin(block, buf)) return false;
  n = view(block, buf);
  return withinBounds(n);
}

bool BTree::readWithin(WORD block, const BYTE* buf) {
  BTreeNode::KeyEnds ends;
  const BTreeNode::Bounds bounds{low_, high_, bounded_};
  if (!BTreeNode::decode(buf, blockSize_, ends, pool_->lastBlock(), &bounds)) return false;
  if (ends.empty())
    wide_.erase(block);
  else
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
    // The last leaf or region of the tree ends the walk, and its links end
    // there too.
    if (!cursorBounded_) {
      if (groupExit_ != 0) damaged_ = true;
      return false;
    }
    const WORD exit = groupExit_;
    const size_t regionsBefore = regions_.size();
    const Shape shapeBefore = shape_;
    const WORD reached = descend(cursorHigh_, 0, nullptr, Descent::kNextLeaf);
    if (!reached) return false;
    // The part the inner nodes lead to next is the one the links lead to: a
    // link that leads elsewhere would leave keys out of a walk along the
    // links, or walk in a circle. (Where the walk found the tree had to be
    // read whole, it goes on in its directory from the bound it reached.)
    const bool reshaped = shape_ != shapeBefore || regions_.size() != regionsBefore;
    const WORD head = region_ >= 0 ? regions_[static_cast<size_t>(region_)].head : reached;
    if (head != exit && !reshaped) {
      damaged_ = true;
      return false;
    }
    const std::string from = cursorHigh_;
    if (!enterGroup(reached)) return false;
    if (group_ >= 0) {
      const LeafDirectory& d = regions_[static_cast<size_t>(group_)].entries;
      const size_t at = reshaped ? d.lowerBound(from) : 0;
      if (at < d.size()) {
        atRegionEntry(at);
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

bool BTree::enterGroup(WORD reached) {
  cursorHigh_ = high_;
  cursorBounded_ = bounded_;
  group_ = region_;
  groupAt_ = 0;
  stayOnNext_ = false;
  entry_ = 0;
  if (group_ >= 0) {
    block_ = 0;
    groupExit_ = regions_[static_cast<size_t>(group_)].exit;
    return true;
  }
  BYTE* buf = node(reached, true);
  if (!buf) return false;
  block_ = reached;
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

bool BTree::meetsReadShort(std::string_view key) {
  // In a leaf read by descent, its place compares so already.
  if (group_ < 0 && block_) {
    BYTE* buf = node(block_, true);
    if (!buf) return false;
    const BTreeNode n = view(block_, buf);
    if (entry_ >= 1 && entry_ <= n.count() && n.compareAt(entry_, key) == 0 && present()) return true;
  }
  // In a region, the shorter reading sorts before the key, maybe in
  // another region than the one the key's place is in.
  for (size_t r = 0; r < regions_.size() && !damaged_; ++r) {
    const LeafDirectory& d = regions_[r].entries;
    for (size_t shortBy = 256; shortBy <= key.size(); shortBy += 256) {
      const std::string_view read = key.substr(0, key.size() - shortBy);
      for (size_t at = d.lowerBound(read); at < d.size() && d.key(at) == read; ++at) {
        BYTE* buf = node(d.leaf(at), true);
        if (!buf) return false;
        if (view(d.leaf(at), buf).compareAt(d.entry(at), key) != 0) continue;
        group_ = static_cast<int>(r);
        cursorHigh_ = regions_[r].high;
        cursorBounded_ = regions_[r].bounded;
        groupExit_ = regions_[r].exit;
        atRegionEntry(at);
        if (present()) return true;
      }
    }
  }
  return false;
}

int BTree::search(std::string_view key, int mode) {
  valid_ = chained_ = damaged_ = false;
  if (!pool_ || mode < kExact || mode > kAtOrAfterInLeaf) return -1;
  // No stored key is longer than a node holds: a key that begins such a
  // key is another key.
  if (mode == kExact && key.size() > static_cast<size_t>(maxKey_)) return -1;
  const WORD reached = descend(key, 0, nullptr, Descent::kLookUp);
  if (!reached || !enterGroup(reached)) return -1;
  bool found = seek(key);
  if (mode == kAtOrAfterInLeaf && found && (group_ >= 0 ? groupAt_ == 0 : entry_ == 1)) {
    BYTE* buf = node(block_, true);
    if (!buf) return -1;
    if (BTreeNode::compare(key, view(block_, buf).key(entry_)) < 0) return -1;
  }
  // Every key of this leaf is before the one asked for: the first entry not
  // before it in the leaves that follow.
  while (!found && !damaged_ && nextGroup()) found = seek(key);
  found = found && stepToLive();
  // A long key its leaf reads short is found by its whole bytes.
  if (mode == kExact && (!found || key_ != key) && !damaged_) {
    found = key.size() > 256 && meetsReadShort(key);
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
  // Each leaf's keys lie within the bounds its parents give, and each
  // region's come sorted: a walk that goes back is damage.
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
  if (LeafDirectory* d = directoryOf(block_)) {
    d->died(block_, entry_);
    // The entry after it now stands where it stood.
    if (group_ >= 0) stayOnNext_ = true;
  }
  return putNode(block_, buf, true);
}

int BTree::putNode(WORD block, BYTE* buf, bool leaf) {
  // A node whose keys the length bytes tell needs no key ends kept.
  const auto it = wide_.find(block);
  if (it != wide_.end() && it->second.empty()) wide_.erase(it);
  return pool_->put(block, buf, blockSize_, leaf ? kLeafWeight : kInnerWeight, false);
}

void BTree::stampBounds() {
  IndexHeader& h = pool_->header();
  if (shape_ == Shape::kBoundsKept && !h.boundsKept) h.boundsKept = true;
}

int BTree::locate(std::string_view key, WORD& block, int& index) {
  const WORD reached = descend(key, 0, nullptr, Descent::kLookUp);
  if (!reached || !enterGroup(reached)) return -1;
  // The first entry not before the key, in this leaf (or region) or a later
  // one.
  bool at = seek(key);
  while (!at && !damaged_ && nextGroup()) at = seek(key);
  // Of the key's entries, its live one when it has one: a deleted twin
  // before it must not come back to life beside it.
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
      // A tree of one leaf: its bounds are kept, and this writer keeps them.
      forgetShape();
      shape_ = Shape::kBoundsKept;
      stampBounds();
      r = putNode(block, buf, true);
    }
    return pool_->endChange() == 0 ? r : -1;
  }

  WORD leaf;
  int at;
  int found = locate(key, leaf, at);
  if (found < 0) return -1;
  stampBounds();
  if (!found) return insertAt(0, key, fixed);

  BYTE* buf = node(leaf, true);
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

int BTree::insertAt(int height, std::string_view key, const BYTE* fixed) {
  std::vector<WORD> path;
  bool changing = false;
  int r = -1;
  for (int splits = 0; splits <= kMaxSplitsPerInsert; ++splits) {
    const WORD block = descend(key, height, &path, Descent::kInsert);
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
      break;
    }
    // The node is split until the half that takes the entry has room.
    if (!changing) {
      pool_->beginChange();
      changing = true;
    }
    const std::string low = low_, high = high_;
    if (split(path, height, key, low, high, bounded_) != 0) break;
  }
  if (changing && pool_->endChange() != 0) r = -1;
  return r;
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
  // Where the node splits: entry n / 2 + 1 goes up, or, in a tree whose
  // bounds are kept, the entry nearest it whose key lies strictly within
  // the node's bounds, so that the new separator stands between its
  // neighbours and bounds the keys on both sides.
  int m = 0;
  bool keepsBounds = true;
  {
    BYTE* pb = node(p, leaf);
    if (!pb) return -1;
    const BTreeNode pn = view(p, pb);
    const int n = pn.count();
    m = n / 2 + 1;
    // A leaf of one key too long to share it with the new one: the new key
    // gets a leaf of its own, before or after it.
    if (leaf && n == 1) m = pn.lowerBound(key) == 1 ? 1 : 2;
    auto separatorAt = [&](int i) { return i <= n ? pn.key(i) : key; };
    auto bounds = [&](int i) { return strictlyWithin(separatorAt(i), low, high, bounded); };
    if (shape_ == Shape::kBoundsKept && leaf && n > 1 && !bounds(m)) {
      int best = 0;
      for (int i = 2; i <= n; ++i)
        if (bounds(i) && (best == 0 || std::abs(i - m) < std::abs(best - m))) best = i;
      if (best) m = best;
    }
    keepsBounds = bounds(m);
  }
  // The bounds kept of a leaf no longer hold once it or its parents split;
  // nor do the directories of the regions, whose leaves move.
  lastLeaf_ = 0;
  if (shape_ == Shape::kRegions) forgetShape();
  if (!keepsBounds && shape_ == Shape::kBoundsKept) {
    // Twins of one key fill the leaf: it cannot split so that its bounds
    // are kept, and the tree is read as any other from now on.
    forgetShape();
    pool_->header().boundsKept = false;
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
