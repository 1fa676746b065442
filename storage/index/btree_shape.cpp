// The shape of a tree another program may have written: which parts of it
// descent and the links serve, judged as look-ups first reach them, and
// which are regions, read through a directory of their leaves' entries.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "storage/index/block_bytes.h"
#include "storage/index/block_pool.h"
#include "storage/index/btree.h"

namespace {

// A run of unused bytes this long in the bytes after a key says they are
// no part of it.
constexpr int kUnusedRun = 4;

bool looksLikeText(std::string_view bytes) {
  int run = 0;
  for (char c : bytes) {
    if (c == '\0') return false;
    if ((run = static_cast<BYTE>(c) == BlockPool::kFill ? run + 1 : 0) >= kUnusedRun) return false;
  }
  return true;
}

// Every block the pool hands out meanwhile is appended to `into`, and to
// the list an outer caller records into too.
class ReadsNoted {
 public:
  ReadsNoted(BlockPool* pool, std::vector<WORD>& into)
      : pool_(pool), into_(into), from_(into.size()), outer_(pool->readsRecorded()) {
    pool->recordReads(&into);
  }
  ~ReadsNoted() {
    pool_->recordReads(outer_);
    if (outer_) outer_->insert(outer_->end(), into_.begin() + static_cast<std::ptrdiff_t>(from_), into_.end());
  }
  ReadsNoted(const ReadsNoted&) = delete;
  ReadsNoted& operator=(const ReadsNoted&) = delete;

 private:
  BlockPool* pool_;
  std::vector<WORD>& into_;
  size_t from_;
  std::vector<WORD>* outer_;
};

void sortOnce(std::vector<WORD>& blocks) {
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
}

}  // namespace

void BTree::forgetShape() {
  wholeRefused_ = false;
  judged_.clear();
  regions_.clear();
  regionAt_.clear();
  regionOfLeaf_.clear();
  region_ = -1;
  group_ = -1;
  lastLeaf_ = 0;
  const IndexHeader& h = pool_->header();
  shapeRoot_ = h.treeRoot();
  shapeFirstLeaf_ = h.firstLeaf;
  shapeDepth_ = h.depth;
  shapeBoundsKept_ = h.boundsKept;
}

void BTree::forgetChanged(const std::vector<WORD>& changed) {
  // Another writer may have mended what refused the whole tree's reading.
  wholeRefused_ = false;
  const IndexHeader& h = pool_->header();
  // A node read by a layout other than its band table's was read so within
  // the bounds of its first reading, which the change may have moved.
  const bool otherLayouts =
      std::any_of(wide_.begin(), wide_.end(), [](const auto& held) { return !held.second.empty(); });
  if (otherLayouts || h.treeRoot() != shapeRoot_ || h.firstLeaf != shapeFirstLeaf_ || h.depth != shapeDepth_ ||
      h.boundsKept != shapeBoundsKept_) {
    wide_.clear();
    settled_.clear();
    forgetShape();
    return;
  }
  for (WORD b : changed) {
    wide_.erase(b);
    settled_.erase(b);
  }
  forgetPartsOver(changed);
}

void BTree::forgetPartsOver(const std::vector<WORD>& changed) {
  lastLeaf_ = 0;
  region_ = -1;
  group_ = -1;
  if (changed.empty()) return;
  std::vector<bool> hit(static_cast<size_t>(BlockPrints::kMostBlocks), false);
  for (WORD b : changed) hit[b] = true;
  // A region whose bounds the nodes above it give, or that met damage, is
  // judged and read anew; one whose blocks changed is brought up to date
  // when next entered. Judgements that looked at a region that moved go
  // too.
  std::vector<WORD> moved;
  std::vector<Region> kept;
  kept.reserve(regions_.size());
  for (Region& reg : regions_) {
    const bool bounds = hit[reg.at.block] && !reg.read;
    const bool above = std::any_of(reg.above.begin(), reg.above.end(), [&](const Step& s) { return hit[s.block]; });
    if (reg.damaged || above || bounds) {
      moved.push_back(reg.at.block);
      judged_.erase(reg.at.block);
      continue;
    }
    std::vector<WORD> touched;
    for (WORD b : reg.reads)
      if (hit[b]) touched.push_back(b);
    if (!touched.empty()) {
      moved.push_back(reg.at.block);
      std::vector<WORD> joined;
      std::set_union(reg.pending.begin(), reg.pending.end(), touched.begin(), touched.end(),
                     std::back_inserter(joined));
      reg.pending = std::move(joined);
    }
    kept.push_back(std::move(reg));
  }
  const bool dropped = kept.size() != regions_.size();
  regions_ = std::move(kept);
  for (WORD root : moved) hit[root] = true;
  // A region whose edges looked at one that moved looks at them again.
  for (Region& reg : regions_) {
    std::vector<WORD> touched;
    for (WORD root : moved)
      if (root != reg.at.block && std::binary_search(reg.reads.begin(), reg.reads.end(), root)) touched.push_back(root);
    if (touched.empty()) continue;
    std::sort(touched.begin(), touched.end());
    std::vector<WORD> joined;
    std::set_union(reg.pending.begin(), reg.pending.end(), touched.begin(), touched.end(), std::back_inserter(joined));
    reg.pending = std::move(joined);
  }
  if (dropped) indexRegions();
  for (auto it = judged_.begin(); it != judged_.end();) {
    const std::vector<WORD>& reads = it->second.reads;
    if (std::any_of(reads.begin(), reads.end(), [&](WORD b) { return hit[b]; }))
      it = judged_.erase(it);
    else
      ++it;
  }
}

int BTree::regionAt(WORD block) const {
  if (regionAt_.empty()) return -1;
  const auto it = regionAt_.find(block);
  return it == regionAt_.end() ? -1 : it->second;
}

int BTree::regionOf(WORD leaf) const {
  if (regionOfLeaf_.empty()) return -1;
  const auto it = regionOfLeaf_.find(leaf);
  return it == regionOfLeaf_.end() ? -1 : it->second;
}

bool BTree::judged(const Step& at) const {
  const auto it = judged_.find(at.block);
  // A judgement holds within the bounds it was made in.
  return it != judged_.end() && it->second.low == at.low && it->second.high == at.high &&
         it->second.bounded == at.bounded;
}

bool BTree::judge(const Step& at) {
  if (judged(at)) return judged_.at(at.block).sound;
  std::vector<WORD> reads;
  bool sound = false;
  {
    const ReadsNoted noted(pool_, reads);
    sound = boundsKeys(at.block, at) && (at.level != 1 || leavesInOrder(at.block, at)) &&
            (at.level < 2 || childrenWithinBounds(at.block, at));
  }
  if (damaged_) return false;
  reads.push_back(at.block);
  sortOnce(reads);
  judged_[at.block] = Judgement{sound, at.low, at.high, at.bounded, std::move(reads)};
  return sound;
}

bool BTree::boundsKeys(WORD block, const Step& at) {
  readLastSeparatorWhole(block, at.level);
  BYTE* buf = damaged_ ? nullptr : node(block, false);
  if (!buf) return false;
  low_ = at.low;
  high_ = at.high;
  bounded_ = at.bounded;
  BTreeNode n = view(block, buf);
  if (!readInBounds(block, buf, n)) return false;
  // This program split a part under it whose halves hold keys among each
  // other's: it is read whole, whatever its separators say.
  if (BTreeNode::markedRegion(buf, blockSize_)) return false;
  const int count = n.count();
  // Separators rising strictly: the first after the node's low bound (so
  // that its first child is not bounded to that one key), the last before
  // its high one.
  for (int i = 2; i <= count; ++i)
    if (BTreeNode::compare(n.key(i), i == 2 ? std::string_view(at.low) : n.key(i - 1)) <= 0) return false;
  return count < 2 || !at.bounded || BTreeNode::compare(n.key(count), at.high) < 0;
}

bool BTree::childrenWithinBounds(WORD block, const Step& at) {
  // Reading the children may take the node's slot: copied first.
  std::vector<WORD> children;
  std::vector<std::string> separators;
  {
    BYTE* buf = node(block, false);
    if (!buf) return false;
    const BTreeNode n = view(block, buf);
    for (int i = 1; i <= n.count(); ++i) {
      children.push_back(n.child(i));
      separators.emplace_back(i > 1 ? n.key(i) : std::string_view());
    }
  }
  // A child whose separators reach past the bounds this node gives it
  // leads to keys a descent through this node never looks for there.
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string& low = i > 0 ? separators[i] : at.low;
    const bool bounded = i + 1 < children.size() || at.bounded;
    const std::string& high = i + 1 < children.size() ? separators[i + 1] : at.high;
    BYTE* cb = node(children[i], false);
    if (!cb) {
      // Met by the look-ups that reach it.
      damaged_ = false;
      continue;
    }
    const BTreeNode child = view(children[i], cb);
    const int count = child.count();
    if (count < 2) continue;
    if (BTreeNode::compare(child.key(2), low) < 0) return false;
    if (bounded && BTreeNode::compare(child.key(count), high) > 0) return false;
  }
  return true;
}

bool BTree::leavesInOrder(WORD block, const Step& at) {
  BYTE* buf = node(block, false);
  if (!buf) return false;
  // Reading the leaves may take the node's slot: its children and
  // separators are copied first.
  std::vector<WORD> children;
  std::vector<std::string> separators;
  {
    const BTreeNode n = view(block, buf);
    for (int i = 1; i <= n.count(); ++i) {
      children.push_back(n.child(i));
      separators.emplace_back(i > 1 ? n.key(i) : std::string_view());
    }
  }
  std::string last, lowest;
  bool any = false;
  for (size_t i = 0; i < children.size(); ++i) {
    const WORD leaf = children[i];
    // The first leaf of the tree's first part is where the links begin.
    if (i == 0 && at.low.empty() && leaf != pool_->header().firstLeaf) return false;
    const bool bounded = i + 1 < children.size() || at.bounded;
    const std::string& high = i + 1 < children.size() ? separators[i + 1] : at.high;
    BYTE* lb = node(leaf, true);
    if (!lb) {
      // A leaf that cannot be read is met by the look-ups that reach it;
      // the order of the others is judged without it.
      damaged_ = false;
      continue;
    }
    low_ = i > 0 ? separators[i] : at.low;
    high_ = high;
    bounded_ = bounded;
    BTreeNode n = view(leaf, lb);
    (void)readInBounds(leaf, lb, n);
    if (i + 1 < children.size() && n.next() != children[i + 1]) return false;
    int first = 1;
    while (first <= n.count() && (n.flags(first) & IndexEntry::kDeleted)) ++first;
    if (first > n.count()) continue;
    int lastLive = n.count();
    while (n.flags(lastLive) & IndexEntry::kDeleted) --lastLive;
    // Along the links the keys do not go back; and none lies beyond the
    // bound after its leaf, where a descent would not look for it. (A key
    // below its leaf's bound is found by the links from the leaf before.)
    if (any && BTreeNode::compare(n.key(first), last) < 0) return false;
    if (bounded && BTreeNode::compare(n.key(lastLive), high) > 0) return false;
    if (!any) lowest.assign(n.key(first));
    last.assign(n.key(lastLive));
    any = true;
  }
  // Nor do they go back into the part the links lead to next, or come
  // from the one before.
  return !any || (keysGoOnAfter(children.back(), last) && keysComeBefore(at.low, children.front(), lowest));
}

bool BTree::keysComeBefore(std::string_view low, WORD first, std::string_view lowest) {
  // The first part of the tree has none before it.
  if (low.empty()) return true;
  // The leaf the inner nodes put last before `low`.
  WORD block = pool_->header().treeRoot();
  for (int level = pool_->header().root ? pool_->header().depth : 0; level > 0; --level) {
    BYTE* buf = node(block, false);
    if (!buf) {
      damaged_ = false;
      return true;
    }
    const BTreeNode n = view(block, buf);
    block = n.child(n.childIndexBefore(low));
  }
  const int r = regionOf(block);
  if (r >= 0) {
    const Region& reg = regions_[static_cast<size_t>(r)];
    noteRegionLooked(reg);
    // Links that lead elsewhere are met by the walk that follows them; a
    // region that changed since it was read is judged when it is read.
    if (!reg.read || reg.damaged || !reg.pending.empty() || reg.exit != first || reg.entries.empty()) return true;
    return BTreeNode::compare(reg.entries.key(reg.entries.size() - 1), lowest) <= 0;
  }
  BYTE* buf = node(block, true);
  if (!buf) {
    damaged_ = false;
    return true;
  }
  const BTreeNode n = view(block, buf);
  if (n.next() != first) {
    // Leaves the links pass between that leaf and this part, which no inner
    // node leads to (a split another program left): a descent meets their
    // keys only from the part before, along the links, so none may lie
    // past this part's low bound. A few are looked at; links that lead
    // further elsewhere are met by the walk that follows them.
    constexpr int kMostBetween = 8;
    WORD next = n.next();
    for (int steps = 0; next && next != first && steps < kMostBetween; ++steps) {
      BYTE* lb = node(next, true);
      if (!lb) {
        damaged_ = false;
        return true;
      }
      const BTreeNode between = view(next, lb);
      for (int e = between.count(); e >= 1; --e) {
        if (between.flags(e) & IndexEntry::kDeleted) continue;
        if (BTreeNode::compare(between.key(e), low) > 0) return false;
        break;
      }
      next = between.next();
    }
    return true;
  }
  for (int e = n.count(); e >= 1; --e)
    if (!(n.flags(e) & IndexEntry::kDeleted)) return BTreeNode::compare(n.key(e), lowest) <= 0;
  return true;
}

bool BTree::keysGoOnAfter(WORD leaf, std::string_view last) {
  BYTE* buf = node(leaf, true);
  if (!buf) return false;
  WORD next = BTreeNode(buf, blockSize_).next();
  // Past empty leaves, and leaves of deleted entries only, to the first
  // live key; in a region read, its lowest.
  for (long steps = pool_->lastBlock(); next && steps >= 0; --steps) {
    const int r = regionOf(next);
    if (r >= 0 && regions_[static_cast<size_t>(r)].read && !regions_[static_cast<size_t>(r)].damaged &&
        regions_[static_cast<size_t>(r)].pending.empty()) {
      const Region& reg = regions_[static_cast<size_t>(r)];
      noteRegionLooked(reg);
      if (!reg.entries.empty()) return BTreeNode::compare(reg.entries.key(0), last) >= 0;
      next = reg.exit;
      continue;
    }
    BYTE* nb = node(next, true);
    if (!nb) {
      damaged_ = false;
      return true;
    }
    const BTreeNode n = view(next, nb);
    for (int e = 1; e <= n.count(); ++e)
      if (!(n.flags(e) & IndexEntry::kDeleted)) return BTreeNode::compare(n.key(e), last) >= 0;
    next = n.next();
  }
  return true;
}

void BTree::readLastSeparatorWhole(WORD block, int level) {
  BYTE* buf = node(block, false);
  if (!buf) return;
  BTreeNode n = view(block, buf);
  const int count = n.count();
  // A node this program wrote with long keys says where they end.
  if (count < 2 || BTreeNode::markedExtra(buf, blockSize_) > 0) return;
  const size_t read = n.key(count).size();
  const int start = n.entryOffset(count) + BTreeNode::kInnerFixed;
  const size_t room = static_cast<size_t>(std::max(0, blockSize_ - count - start));
  size_t whole = 0;
  const WORD child = n.child(count);
  std::string under;
  bool underRead = false;
  for (size_t extra = 256; read + extra <= std::min<size_t>(room, BTreeNode::kMaxKeyBytes); extra += 256) {
    if (!looksLikeText(std::string_view(reinterpret_cast<const char*>(buf + start + read), extra))) break;
    if (!underRead) {
      underRead = true;
      under = firstKeyBytesUnder(child, level - 1, std::min<size_t>(room, BTreeNode::kMaxKeyBytes));
      // Reading the nodes under it may have taken the node's slot.
      if (damaged_ || !(buf = node(block, false))) return;
    }
    const std::string_view longer(reinterpret_cast<const char*>(buf + start), read + extra);
    if (under.compare(0, longer.size(), longer.data(), longer.size()) == 0) whole = read + extra;
  }
  if (!whole) return;
  BTreeNode::KeyEnds ends;
  for (int i = 0; i <= count; ++i) ends.push_back(static_cast<WORD>(view(block, buf).keyEnd(i)));
  ends.back() = static_cast<WORD>(ends.back() + (whole - read));
  wide_[block] = std::move(ends);
  // The keys under it settle its layout: bounds another program's splits
  // broke would read it short again, and the nodes under it would then be
  // read within other bounds than another way to them gives.
  settled_.insert(block);
}

std::string BTree::firstKeyBytesUnder(WORD block, int level, size_t length) {
  for (; level > 0; --level) {
    BYTE* buf = node(block, false);
    if (!buf) return {};
    block = view(block, buf).child(1);
  }
  // The first leaf may have been left empty by a split.
  for (long steps = pool_->lastBlock(); block && steps >= 0; --steps) {
    BYTE* buf = node(block, true);
    if (!buf) return {};
    const BTreeNode n = view(block, buf);
    if (n.count() > 0) {
      const int at = n.entryOffset(1) + BTreeNode::kLeafFixed;
      return std::string(reinterpret_cast<const char*>(buf + at),
                         std::min(length, static_cast<size_t>(std::max(0, blockSize_ - n.count() - at))));
    }
    block = n.next();
  }
  return {};
}

bool BTree::stepsOf(const Trail& trail, std::vector<Step>& out) {
  out.clear();
  std::string low, high;
  bool bounded = false;
  int level = pool_->header().depth;
  for (const auto& [block, taken] : trail) {
    out.push_back(Step{block, level, low, high, bounded});
    BYTE* buf = node(block, false);
    if (!buf) return false;
    const BTreeNode n = view(block, buf);
    if (taken < 1 || taken > n.count()) return false;
    if (taken > 1) low.assign(n.key(taken));
    if (taken < n.count()) {
      high.assign(n.key(taken + 1));
      bounded = true;
    }
    --level;
  }
  return true;
}

int BTree::addRegion(const Step& at, std::vector<Step> above) {
  const int known = regionAt(at.block);
  if (known >= 0) return known;
  Region r;
  r.at = at;
  r.above = std::move(above);
  regions_.push_back(std::move(r));
  // Its leaves are indexed when it is read.
  regionAt_[at.block] = static_cast<int>(regions_.size()) - 1;
  lastLeaf_ = 0;
  return static_cast<int>(regions_.size()) - 1;
}

bool BTree::readRegion(int r) {
  for (;;) {
    Region& reg = regions_[static_cast<size_t>(r)];
    if (reg.read && (reg.damaged || reg.pending.empty())) {
      if (reg.damaged) damaged_ = true;
      return !reg.damaged;
    }
    std::vector<bool> seen(static_cast<size_t>(pool_->lastBlock()) + 1, false);
    int got = 0;
    bool fresh = false;
    if (reg.read) {
      // Brought up to date with the blocks another writer changed; read
      // whole again where that cannot be done.
      got = refreshRegion(reg, seen);
      // Its leaves changed in place: its blocks are those it had.
      if (got == 2) return true;
      if (got != 1) {
        damaged_ = false;
        reg.read = false;
        reg.entries.clear();
        reg.leaves.clear();
        reg.reads.clear();
        reg.inner.clear();
        reg.children.clear();
        reg.parents.clear();
        reg.pending.clear();
        indexRegions();
        continue;
      }
    } else {
      fresh = true;
      reg.pending.clear();
      reg.inner.clear();
      reg.children.clear();
      {
        const ReadsNoted noted(pool_, reg.reads);
        got = readRegionLeaves(reg.at, reg.above.empty(), seen, reg);
      }
      sortOnce(reg.reads);
    }
    if (got != 0) {
      reg.read = true;
      if (got < 0) {
        reg.damaged = true;
        reg.entries.clear();
        reg.leaves.clear();
        damaged_ = true;
      }
      // The regions under it are part of it now.
      auto takenIn = [&](size_t j) {
        return j != static_cast<size_t>(r) && regions_[j].at.block < seen.size() && seen[regions_[j].at.block];
      };
      bool anyTakenIn = false;
      for (size_t j = 0; j < regions_.size() && !anyTakenIn; ++j) anyTakenIn = takenIn(j);
      // Read for the first time and taking in no other, its leaves alone
      // join the index: a tree of many regions reads each without going
      // over all the others'.
      if (fresh && !anyTakenIn) {
        for (WORD leaf : regions_[static_cast<size_t>(r)].leaves) regionOfLeaf_[leaf] = r;
        lastLeaf_ = 0;
        return got > 0;
      }
      std::vector<Region> kept;
      for (size_t j = 0; j < regions_.size(); ++j)
        if (!takenIn(j)) kept.push_back(std::move(regions_[j]));
      regions_ = std::move(kept);
      indexRegions();
      return got > 0;
    }
    // Its keys or links do not stay within it: its parent's part is read as
    // one region, with any other region there.
    reg.entries.clear();
    reg.leaves.clear();
    reg.reads.clear();
    reg.inner.clear();
    reg.children.clear();
    reg.parents.clear();
    reg.at = std::move(reg.above.back());
    reg.above.pop_back();
    widened_ = true;
    const int other = regionAt(reg.at.block);
    if (other >= 0 && other != r) {
      regions_.erase(regions_.begin() + r);
      indexRegions();
      r = regionAt(reg.at.block);
      continue;
    }
    indexRegions();
  }
}

int BTree::refreshRegion(Region& reg, std::vector<bool>& seen) {
  const bool structure =
      std::any_of(reg.pending.begin(), reg.pending.end(), [&](WORD b) { return reg.inner.count(b) > 0; });
  if (structure ? refreshSplits(reg) : refreshLeaves(reg)) {
    reg.pending.clear();
    return 2;
  }
  // Else (its links, or its nodes above the leaves, changed otherwise)
  // they are walked again, and only the leaves that changed, or are new,
  // are read.
  std::vector<bool> changed(static_cast<size_t>(BlockPrints::kMostBlocks), false);
  for (WORD b : reg.pending) changed[b] = true;
  reg.pending.clear();
  int got = 0;
  {
    const ReadsNoted noted(pool_, reg.reads);
    got = readRegionLeaves(reg.at, reg.above.empty(), seen, reg, true, &changed);
  }
  sortOnce(reg.reads);
  return got;
}

bool BTree::leafBounds(const Region& reg, WORD leaf, const std::pair<WORD, int>& parent, Step& out) {
  const auto it = reg.inner.find(parent.first);
  if (it == reg.inner.end()) return false;
  const Step& p = it->second;
  BYTE* buf = node(p.block, false);
  if (!buf) return false;
  const BTreeNode n = viewWithin(p.block, buf, p);
  const int e = parent.second;
  if (e < 1 || e > n.count() || n.child(e) != leaf) return false;
  out = childStep(p, n, e);
  return true;
}

bool BTree::refreshLeaves(Region& reg) {
  const bool whole = reg.above.empty();
  for (WORD b : reg.pending) {
    const std::uint32_t rank = reg.entries.rankOf(b);
    // A block beyond it, looked at to judge its edges.
    if (rank >= reg.leaves.size() || reg.leaves[rank] != b) continue;
    Step bounds;
    if (rank >= reg.parents.size() || !leafBounds(reg, b, reg.parents[rank], bounds)) return false;
    BYTE* buf = node(b, true);
    if (!buf) return false;
    const BTreeNode n = viewWithin(b, buf, bounds);
    // Its keys must still stay within the region, and its link where it
    // was: else the region is walked again.
    if (pastRegion(reg.at, whole, n)) return false;
    const WORD next = rank + 1 < reg.leaves.size() ? reg.leaves[rank + 1] : reg.exit;
    if (n.next() != next) return false;
    reg.entries.dropLeaf(b);
    for (int e = 1; e <= n.count(); ++e)
      if (!(n.flags(e) & IndexEntry::kDeleted)) reg.entries.add(n.key(e), b, e);
    reg.entries.finish({{b, rank}});
  }
  return edgesHold(reg);
}

bool BTree::refreshSplits(Region& reg) {
  const auto sameStep = [](const Step& x, const Step& y) {
    return x.block == y.block && x.level == y.level && x.bounded == y.bounded && x.low == y.low && x.high == y.high;
  };
  const auto sameSteps = [&](const std::vector<Step>& a, const std::vector<Step>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameStep);
  };
  const auto known = [&](WORD leaf) {
    const std::uint32_t rank = reg.entries.rankOf(leaf);
    return rank < reg.leaves.size() && reg.leaves[rank] == leaf;
  };
  // The inner nodes read again, the highest first, each with the bounds its
  // parent gives it now: those that changed, and those under them that came
  // in (the halves of splits, this program's or another writer's) or whose
  // bounds moved. Each child they had must be under one of them still, and
  // each that came in is a node no part of the tree held: then the leaves
  // are those the region had and new ones, and only the nodes above them
  // moved.
  std::vector<Step> changedInner;
  for (WORD b : reg.pending)
    if (const auto it = reg.inner.find(b); it != reg.inner.end()) changedInner.push_back(it->second);
  std::sort(changedInner.begin(), changedInner.end(), [](const Step& a, const Step& b) { return a.level < b.level; });
  std::unordered_map<WORD, std::vector<Step>> grown;
  std::unordered_map<WORD, Step> innerNow;
  std::unordered_set<WORD> reread;
  std::unordered_map<WORD, int> unaccounted;
  std::unordered_map<WORD, Step> fresh;
  std::unordered_map<WORD, Step> leafNow;
  std::vector<Step> work;
  while (!work.empty() || !changedInner.empty()) {
    Step v;
    if (!work.empty()) {
      v = std::move(work.back());
      work.pop_back();
    } else {
      v = std::move(changedInner.back());
      changedInner.pop_back();
      if (reread.count(v.block)) continue;
    }
    if (!reread.insert(v.block).second) return false;
    std::vector<Step> now;
    if (!childSteps(v, now)) {
      damaged_ = false;
      return false;
    }
    const auto was = reg.inner.find(v.block);
    const auto held = reg.children.find(v.block);
    if (was != reg.inner.end()) {
      if (held == reg.children.end()) return false;
      if (sameStep(was->second, v) && sameSteps(held->second, now)) continue;
      for (const Step& c : held->second) ++unaccounted[c.block];
    }
    for (const Step& c : now) {
      if (c.block == 0 || c.block > pool_->lastBlock()) return false;
      const auto k = reg.inner.find(c.block);
      if (c.level > 0 && k != reg.inner.end()) {
        --unaccounted[c.block];
        if (!sameStep(k->second, c)) work.push_back(c);
      } else if (c.level == 0 && known(c.block)) {
        --unaccounted[c.block];
        leafNow[c.block] = c;
      } else if (k != reg.inner.end() || known(c.block) || regionAt(c.block) >= 0 || regionOf(c.block) >= 0) {
        return false;
      } else if (c.level > 0) {
        work.push_back(c);
      } else if (!fresh.emplace(c.block, c).second) {
        return false;
      }
    }
    innerNow[v.block] = v;
    grown.emplace(v.block, std::move(now));
  }
  for (const auto& [block, count] : unaccounted)
    if (count != 0) return false;
  if (grown.empty()) return refreshLeaves(reg);

  // Every leaf that changed or came in, read within the bounds it has now.
  struct LeafRead {
    WORD next = 0;
    std::vector<std::pair<std::string, int>> live;
  };
  std::unordered_map<WORD, LeafRead> read;
  const bool whole = reg.above.empty();
  // Where one cannot be read, the walk that follows meets it.
  auto readLeaf = [&](WORD leaf, const Step& bounds) {
    BYTE* buf = node(leaf, true);
    if (!buf) {
      damaged_ = false;
      return false;
    }
    const BTreeNode n = viewWithin(leaf, buf, bounds);
    if (pastRegion(reg.at, whole, n)) return false;
    LeafRead& r = read[leaf];
    r.next = n.next();
    for (int e = 1; e <= n.count(); ++e)
      if (!(n.flags(e) & IndexEntry::kDeleted)) r.live.emplace_back(n.key(e), e);
    return true;
  };
  for (const auto& [leaf, bounds] : fresh)
    if (!readLeaf(leaf, bounds)) return false;
  // The leaves that changed, and those whose bounds moved with the nodes
  // above them.
  std::vector<WORD> changedLeaves;
  for (WORD b : reg.pending)
    if (!reg.inner.count(b) && known(b)) changedLeaves.push_back(b);
  for (const auto& [leaf, bounds] : leafNow) {
    if (std::binary_search(reg.pending.begin(), reg.pending.end(), leaf)) continue;
    const auto& [parent, e] = reg.parents[reg.entries.rankOf(leaf)];
    const auto held = reg.children.find(parent);
    if (held == reg.children.end() || e < 1 || static_cast<size_t>(e) > held->second.size() ||
        !sameStep(held->second[static_cast<size_t>(e) - 1], bounds))
      changedLeaves.push_back(leaf);
  }
  for (WORD b : changedLeaves) {
    const std::uint32_t rank = reg.entries.rankOf(b);
    if (rank >= reg.parents.size()) return false;
    Step bounds;
    if (const auto now = leafNow.find(b); now != leafNow.end())
      bounds = now->second;
    else if (!leafBounds(reg, b, reg.parents[rank], bounds))
      return false;
    if (!readLeaf(b, bounds)) return false;
  }
  // The new leaves lie along the links between a leaf that changed and
  // the one it led to before; each once.
  std::vector<std::pair<std::uint32_t, std::vector<WORD>>> cameIn;
  size_t placed = 0;
  for (WORD b : changedLeaves) {
    const std::uint32_t rank = reg.entries.rankOf(b);
    const WORD before = rank + 1 < reg.leaves.size() ? reg.leaves[rank + 1] : reg.exit;
    std::vector<WORD> run;
    for (WORD at = read[b].next; at != before; at = read[at].next) {
      if (!fresh.count(at) || run.size() == fresh.size()) return false;
      run.push_back(at);
    }
    placed += run.size();
    if (!run.empty()) cameIn.emplace_back(rank, std::move(run));
  }
  if (placed != fresh.size()) return false;
  std::sort(cameIn.begin(), cameIn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // The leaves in their new places along the links.
  std::vector<WORD> order;
  std::vector<std::pair<WORD, int>> parents;
  std::vector<std::uint32_t> after;
  order.reserve(reg.leaves.size() + fresh.size());
  parents.reserve(order.capacity());
  size_t next = 0;
  for (std::uint32_t rank = 0; rank < reg.leaves.size(); ++rank) {
    order.push_back(reg.leaves[rank]);
    parents.push_back(reg.parents[rank]);
    if (next < cameIn.size() && cameIn[next].first == rank) {
      for (WORD leaf : cameIn[next].second) {
        order.push_back(leaf);
        parents.emplace_back(0, 0);
        after.push_back(rank);
      }
      ++next;
    }
  }
  // The leaves it had move up past those that came in before them; a new
  // one follows the leaf it came in after.
  reg.entries.placesMade(after);
  std::unordered_map<WORD, std::uint32_t> ranks;
  for (const auto& [rank, run] : cameIn)
    for (size_t i = 0; i < run.size(); ++i)
      ranks.emplace(run[i], reg.entries.rankOf(reg.leaves[rank]) + 1 + static_cast<std::uint32_t>(i));
  const auto rankNow = [&](WORD leaf) {
    const auto it = ranks.find(leaf);
    return it != ranks.end() ? it->second : reg.entries.rankOf(leaf);
  };
  for (auto& [parent, children] : grown) {
    const Step& v = innerNow[parent];
    if (v.level == 1)
      for (const Step& c : children) parents[rankNow(c.block)] = {parent, c.childIndex};
    reg.children[parent] = std::move(children);
    if (reg.inner.insert_or_assign(parent, v).second) reg.reads.push_back(parent);
  }
  for (auto& [leaf, r] : read) {
    if (!fresh.count(leaf)) reg.entries.dropLeaf(leaf);
    for (const auto& [key, e] : r.live) reg.entries.add(key, leaf, e);
    ranks.emplace(leaf, rankNow(leaf));
  }
  reg.entries.finish(ranks);
  reg.leaves = std::move(order);
  reg.parents = std::move(parents);
  const int index = static_cast<int>(&reg - regions_.data());
  for (const auto& [leaf, bounds] : fresh) {
    reg.reads.push_back(leaf);
    regionOfLeaf_[leaf] = index;
  }
  sortOnce(reg.reads);
  lastLeaf_ = 0;
  return edgesHold(reg);
}

bool BTree::edgesHold(Region& reg) {
  if (reg.above.empty() || reg.entries.empty()) return true;
  bool hold = false;
  {
    const ReadsNoted noted(pool_, reg.reads);
    const std::string highest(reg.entries.key(reg.entries.size() - 1));
    const std::string lowest(reg.entries.key(0));
    hold = keysGoOnAfter(reg.leaves.back(), highest) && keysComeBefore(reg.at.low, reg.head, lowest);
  }
  sortOnce(reg.reads);
  return hold;
}

void BTree::splitsIn(Region& reg, const std::vector<WORD>& path) {
  if (reg.damaged) return;
  if (!reg.read) {
    reg.entries.clear();
    reg.leaves.clear();
    indexRegions();
    return;
  }
  std::vector<WORD> split(path);
  sortOnce(split);
  std::vector<WORD> joined;
  std::set_union(reg.pending.begin(), reg.pending.end(), split.begin(), split.end(), std::back_inserter(joined));
  reg.pending = std::move(joined);
}

void BTree::noteRegionLooked(const Region& reg) {
  if (std::vector<WORD>* into = pool_->readsRecorded()) into->push_back(reg.at.block);
}

int BTree::readRegionLeaves(const Step& at, bool whole, std::vector<bool>& seen, Region& out, bool known,
                            const std::vector<bool>* changed) {
  const IndexHeader& h = pool_->header();
  const WORD lastBlock = pool_->lastBlock();
  // A leaf of the region as it was read, unchanged since: its entries are
  // in the directory, and it links where it did.
  auto kept = [&](WORD leaf, WORD& next) {
    if (!known || (*changed)[leaf]) return false;
    const std::uint32_t rank = out.entries.rankOf(leaf);
    if (rank >= out.leaves.size() || out.leaves[rank] != leaf) return false;
    next = rank + 1 < out.leaves.size() ? out.leaves[rank + 1] : out.exit;
    return true;
  };
  // Every node under the root, in the order of the children, each with the
  // bounds the nodes above it give: where a node's bytes allow more than
  // one layout, the one within them is read.
  std::vector<Step> stack{at};
  std::unordered_map<WORD, WORD> nextOf;
  std::unordered_map<WORD, std::pair<WORD, int>> parentOf;
  std::unordered_map<WORD, Step> inner;
  std::unordered_map<WORD, std::vector<Step>> children;
  std::vector<WORD> leaves;
  std::vector<WORD> readAgain;  // leaves known before whose entries are read again
  // The inner nodes first; the leaves to read are gathered, and read in
  // the order of their blocks, many in one read.
  std::vector<Step> toRead;
  while (!stack.empty()) {
    Step v = std::move(stack.back());
    stack.pop_back();
    if (v.block == 0 || v.block > lastBlock || seen[v.block]) return -1;
    seen[v.block] = true;
    if (v.level == 0) {
      parentOf.emplace(v.block, std::make_pair(v.parent, v.childIndex));
      WORD next = 0;
      if (kept(v.block, next)) {
        nextOf.emplace(v.block, next);
        leaves.push_back(v.block);
      } else {
        toRead.push_back(std::move(v));
      }
      continue;
    }
    std::vector<Step>& under = children[v.block];
    if (const std::vector<Step>* before = known && !(*changed)[v.block] ? keptChildren(out, v) : nullptr)
      under = *before;
    else if (!childSteps(v, under))
      return -1;
    inner.emplace(v.block, v);
    stack.insert(stack.end(), under.rbegin(), under.rend());
  }
  std::sort(toRead.begin(), toRead.end(), [](const Step& a, const Step& b) { return a.block < b.block; });
  // No leaf holds more than its block.
  out.entries.expect(toRead.size() * static_cast<size_t>(blockSize_) / 8,
                     toRead.size() * static_cast<size_t>(blockSize_));
  const size_t batch = std::max<size_t>(1, BlockPool::kAheadBytes / static_cast<size_t>(blockSize_));
  for (size_t from = 0; from < toRead.size(); from += batch) {
    const size_t to = std::min(toRead.size(), from + batch);
    std::vector<WORD> blocks;
    blocks.reserve(to - from);
    for (size_t i = from; i < to; ++i) blocks.push_back(toRead[i].block);
    pool_->readAhead(blocks);
    for (size_t i = from; i < to; ++i) {
      const Step& v = toRead[i];
      BYTE* buf = damaged_ ? nullptr : node(v.block, true);
      if (!buf) return -1;
      const BTreeNode n = viewWithin(v.block, buf, v);
      if (pastRegion(at, whole, n)) return 0;
      nextOf.emplace(v.block, n.next());
      leaves.push_back(v.block);
      if (known) readAgain.push_back(v.block);
      for (int e = 1; e <= n.count(); ++e)
        if (!(n.flags(e) & IndexEntry::kDeleted)) out.entries.add(n.key(e), v.block, e);
    }
  }
  // The links: from the one leaf no other of the region links to, through
  // each of them once, and out. Links that go round are damage; links that
  // leave the region and come back say it is too small.
  std::unordered_set<WORD> linkedTo;
  for (const auto& [leaf, next] : nextOf) linkedTo.insert(next);
  WORD head = 0;
  size_t heads = 0;
  for (WORD leaf : leaves)
    if (!linkedTo.count(leaf)) {
      head = leaf;
      ++heads;
    }
  // The tree's first part begins where the links do.
  const bool first = at.low.empty() && heads == 1 && head != h.firstLeaf;
  if (whole && (first || heads != 1)) return -1;
  if (heads != 1 || first) return heads == 0 ? -1 : 0;
  std::vector<WORD> order;
  order.reserve(leaves.size());
  std::unordered_map<WORD, std::uint32_t> rank;
  WORD exit = head;
  for (auto it = nextOf.find(exit); it != nextOf.end(); it = nextOf.find(exit)) {
    if (!rank.emplace(exit, static_cast<std::uint32_t>(order.size())).second) return -1;
    order.push_back(exit);
    exit = it->second;
  }
  if (order.size() != leaves.size()) return whole ? -1 : 0;
  if (whole && exit != 0) return -1;
  if (known) {
    // The leaves kept must keep their order along the links, which orders
    // the twins among their entries; those read again, and those no longer
    // under it, give up the entries they had.
    std::uint32_t last = 0;
    bool any = false;
    std::vector<bool> again(static_cast<size_t>(lastBlock) + 1, false);
    for (WORD leaf : readAgain) again[leaf] = true;
    for (WORD leaf : order) {
      if (again[leaf]) continue;
      const std::uint32_t before = out.entries.rankOf(leaf);
      if (any && before <= last) return 0;
      last = before;
      any = true;
    }
    for (WORD leaf : out.leaves)
      if (leaf > lastBlock || !rank.count(leaf)) out.entries.dropLeaf(leaf);
    // This program's own inserts may have put entries of a new leaf in.
    for (WORD leaf : readAgain) out.entries.dropLeaf(leaf);
    out.entries.rerank(rank);
  }
  // The live entries, twins in the order of the links.
  out.entries.finish(rank);
  out.head = head;
  out.exit = exit;
  out.parents.clear();
  out.parents.reserve(order.size());
  for (WORD leaf : order) out.parents.push_back(parentOf[leaf]);
  out.leaves = std::move(order);
  out.inner = std::move(inner);
  out.children = std::move(children);
  // The keys after it along the links do not go back into it, nor do
  // those before it come after its lowest.
  if (!whole && !out.entries.empty() &&
      (!keysGoOnAfter(out.leaves.back(), std::string(out.entries.key(out.entries.size() - 1))) ||
       !keysComeBefore(at.low, head, std::string(out.entries.key(0)))))
    return 0;
  return 1;
}

BTreeNode BTree::viewWithin(WORD block, BYTE* buf, const Step& v) {
  low_ = v.low;
  high_ = v.high;
  bounded_ = v.bounded;
  BTreeNode n = view(block, buf);
  (void)readInBounds(block, buf, n);
  return n;
}

bool BTree::pastRegion(const Step& at, bool whole, const BTreeNode& leaf) {
  return !whole && at.bounded && leaf.count() > 0 && BTreeNode::compare(leaf.key(leaf.count()), at.high) > 0;
}

bool BTree::childSteps(const Step& v, std::vector<Step>& out) {
  BYTE* buf = innerWithin(v);
  if (!buf) return false;
  const BTreeNode n = view(v.block, buf);
  out.clear();
  for (int e = 1; e <= n.count(); ++e) out.push_back(childStep(v, n, e));
  return true;
}

BYTE* BTree::innerWithin(const Step& v) {
  readLastSeparatorWhole(v.block, v.level);
  BYTE* buf = damaged_ ? nullptr : node(v.block, false);
  if (buf) (void)viewWithin(v.block, buf, v);
  return buf;
}

BTree::Step BTree::childStep(const Step& v, const BTreeNode& n, int e) {
  return Step{n.child(e),
              v.level - 1,
              e == 1 ? v.low : std::string(n.key(e)),
              e < n.count() ? std::string(n.key(e + 1)) : v.high,
              e < n.count() || v.bounded,
              v.block,
              e};
}

const std::vector<BTree::Step>* BTree::keptChildren(const Region& reg, const Step& at) {
  const auto was = reg.inner.find(at.block);
  const auto under = reg.children.find(at.block);
  if (was == reg.inner.end() || under == reg.children.end()) return nullptr;
  const Step& w = was->second;
  if (w.level != at.level || w.bounded != at.bounded || w.low != at.low || w.high != at.high) return nullptr;
  return &under->second;
}

void BTree::indexRegions() {
  regionAt_.clear();
  regionOfLeaf_.clear();
  for (size_t i = 0; i < regions_.size(); ++i) {
    const Region& r = regions_[i];
    regionAt_[r.at.block] = static_cast<int>(i);
    for (WORD leaf : r.leaves) regionOfLeaf_[leaf] = static_cast<int>(i);
  }
  lastLeaf_ = 0;
}
