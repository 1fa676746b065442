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

}  // namespace

void BTree::forgetShape() {
  judged_.clear();
  regions_.clear();
  regionAt_.clear();
  regionOfLeaf_.clear();
  region_ = -1;
  group_ = -1;
  lastLeaf_ = 0;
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

bool BTree::judge(const Step& at) {
  const auto it = judged_.find(at.block);
  if (it != judged_.end()) return it->second;
  const bool sound = boundsKeys(at.block, at) && (at.level != 1 || leavesInOrder(at.block, at)) &&
                     (at.level < 2 || childrenWithinBounds(at.block, at));
  if (damaged_) return false;
  judged_[at.block] = sound;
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
    // Links that lead elsewhere are met by the walk that follows them.
    if (!reg.read || reg.damaged || reg.exit != first || reg.entries.empty()) return true;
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
    if (r >= 0 && regions_[static_cast<size_t>(r)].read && !regions_[static_cast<size_t>(r)].damaged) {
      const Region& reg = regions_[static_cast<size_t>(r)];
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
  for (size_t extra = 256; read + extra <= std::min<size_t>(room, BTreeNode::kMaxKeyBytes); extra += 256) {
    const std::string_view longer(reinterpret_cast<const char*>(buf + start), read + extra);
    if (!looksLikeText(longer.substr(read))) break;
    if (under.empty()) {
      under = firstKeyBytesUnder(child, level - 1, std::min<size_t>(room, BTreeNode::kMaxKeyBytes));
      if (damaged_ || !(buf = node(block, false))) return;
    }
    if (under.compare(0, longer.size(), longer.data(), longer.size()) == 0) whole = read + extra;
  }
  if (!whole) return;
  BTreeNode::KeyEnds ends;
  for (int i = 0; i <= count; ++i) ends.push_back(static_cast<WORD>(view(block, buf).keyEnd(i)));
  ends.back() = static_cast<WORD>(ends.back() + (whole - read));
  wide_[block] = std::move(ends);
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
  indexRegions();
  return static_cast<int>(regions_.size()) - 1;
}

bool BTree::readRegion(int r) {
  for (;;) {
    Region& reg = regions_[static_cast<size_t>(r)];
    if (reg.read) {
      if (reg.damaged) damaged_ = true;
      return !reg.damaged;
    }
    std::vector<bool> seen(static_cast<size_t>(pool_->lastBlock()) + 1, false);
    const int got = readRegionLeaves(reg.at, reg.above.empty(), seen, reg);
    if (got != 0) {
      reg.read = true;
      if (got < 0) {
        reg.damaged = true;
        reg.entries.clear();
        reg.leaves.clear();
        damaged_ = true;
      }
      // The regions under it are part of it now.
      std::vector<Region> kept;
      for (size_t j = 0; j < regions_.size(); ++j)
        if (j == static_cast<size_t>(r) || !seen[regions_[j].at.block]) kept.push_back(std::move(regions_[j]));
      regions_ = std::move(kept);
      indexRegions();
      return got > 0;
    }
    // Its keys or links do not stay within it: its parent's part is read as
    // one region, with any other region there.
    reg.entries.clear();
    reg.leaves.clear();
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

int BTree::readRegionLeaves(const Step& at, bool whole, std::vector<bool>& seen, Region& out) {
  const IndexHeader& h = pool_->header();
  const WORD lastBlock = pool_->lastBlock();
  // Every node under the root, in the order of the children, each with the
  // bounds the nodes above it give: where a node's bytes allow more than
  // one layout, the one within them is read.
  std::vector<Step> stack{at};
  std::unordered_map<WORD, WORD> nextOf;
  std::vector<WORD> leaves;
  std::string highest, lowest;  // its highest and lowest live keys
  bool haveHighest = false;
  auto readIn = [&](WORD block, BYTE* buf, BTreeNode& n, const Step& v) {
    low_ = v.low;
    high_ = v.high;
    bounded_ = v.bounded;
    return readInBounds(block, buf, n);
  };
  while (!stack.empty()) {
    const Step v = std::move(stack.back());
    stack.pop_back();
    if (v.block == 0 || v.block > lastBlock || seen[v.block]) return -1;
    seen[v.block] = true;
    if (v.level > 0) readLastSeparatorWhole(v.block, v.level);
    BYTE* buf = damaged_ ? nullptr : node(v.block, v.level == 0);
    if (!buf) return -1;
    BTreeNode n = view(v.block, buf);
    (void)readIn(v.block, buf, n, v);
    if (v.level == 0) {
      // A key beyond the region's upper bound is one a descent would not
      // look for here: the region is too small. (One below its lower bound
      // is found by the links from the part before.)
      if (!whole && at.bounded && n.count() > 0 && BTreeNode::compare(n.key(n.count()), at.high) > 0) return 0;
      nextOf.emplace(v.block, n.next());
      leaves.push_back(v.block);
      for (int e = 1; e <= n.count(); ++e) {
        if (n.flags(e) & IndexEntry::kDeleted) continue;
        out.entries.add(n.key(e), v.block, e);
        if (!haveHighest || BTreeNode::compare(n.key(e), highest) > 0) highest.assign(n.key(e));
        if (!haveHighest || BTreeNode::compare(n.key(e), lowest) < 0) lowest.assign(n.key(e));
        haveHighest = true;
      }
      continue;
    }
    for (int e = n.count(); e >= 1; --e)
      stack.push_back(Step{n.child(e), v.level - 1, e == 1 ? v.low : std::string(n.key(e)),
                           e < n.count() ? std::string(n.key(e + 1)) : v.high, e < n.count() || v.bounded});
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
  // The keys after it along the links do not go back into it, nor do
  // those before it come after its lowest.
  if (!whole && haveHighest && (!keysGoOnAfter(order.back(), highest) || !keysComeBefore(at.low, head, lowest)))
    return 0;
  // The live entries, twins in the order of the links.
  out.entries.finish(rank);
  out.head = head;
  out.exit = exit;
  out.leaves = std::move(order);
  return 1;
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
