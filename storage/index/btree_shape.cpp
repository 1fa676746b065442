// The shape of a tree another program may have written: which parts of it
// bound their keys by their separators (and are read by descent), and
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
  shape_ = Shape::kUnknown;
  regions_.clear();
  regionAt_.clear();
  regionOfLeaf_.clear();
  region_ = -1;
  group_ = -1;
  lastLeaf_ = 0;
}

bool BTree::knowShape() {
  if (shape_ != Shape::kUnknown) return true;
  const IndexHeader& h = pool_->header();
  // The stamp says the bounds are kept; so are they in a tree of one leaf.
  if (h.boundsKept || !h.root) {
    shape_ = Shape::kBoundsKept;
    return true;
  }
  return readShape();
}

bool BTree::boundsKeys(WORD block, const Inner& at) {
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

void BTree::readLastSeparatorWhole(WORD block, int level) {
  BYTE* buf = node(block, false);
  if (!buf) return;
  BTreeNode n = view(block, buf);
  const int count = n.count();
  // A node this program wrote with long keys says where they end.
  if (count < 2 || wordAt(buf, BTreeNode::kSpareAt) >> 8 == BTreeNode::kWideMark) return;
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

bool BTree::readShape() {
  forgetShape();
  const IndexHeader& h = pool_->header();
  const WORD lastBlock = pool_->lastBlock();
  if (h.root == 0 || h.depth == 0 || h.root > lastBlock) {
    damaged_ = true;
    return false;
  }
  // The inner nodes from the root down, each with the bounds its parents
  // give it, as far as they bound their keys. One that does not (or that
  // is damaged) is where a region begins.
  std::vector<Inner> inner{Inner{h.root, h.depth, std::string(), std::string(), false, -1}};
  std::vector<int> starts;
  std::vector<bool> damagedAt;
  std::vector<bool> reached(static_cast<size_t>(lastBlock) + 1, false);
  for (size_t i = 0; i < inner.size(); ++i) {
    const Inner at = inner[i];
    // A child outside the file, or one reached twice, is damage there.
    const bool unsound = at.block == 0 || at.block > lastBlock || reached[at.block];
    if (!unsound) reached[at.block] = true;
    damaged_ = false;
    const bool keeps = !unsound && boundsKeys(at.block, at);
    damagedAt.push_back(unsound || damaged_);
    if (!keeps) {
      starts.push_back(static_cast<int>(i));
      continue;
    }
    if (at.level == 1) continue;
    BYTE* buf = node(at.block, false);
    if (!buf) {
      damagedAt.back() = true;
      starts.push_back(static_cast<int>(i));
      continue;
    }
    const BTreeNode n = view(at.block, buf);
    for (int e = 1; e <= n.count(); ++e) {
      inner.push_back(Inner{n.child(e), at.level - 1, e == 1 ? at.low : std::string(n.key(e)),
                            e < n.count() ? std::string(n.key(e + 1)) : at.high, e < n.count() || at.bounded,
                            static_cast<int>(i)});
    }
  }
  damaged_ = false;
  if (starts.empty()) {
    shape_ = Shape::kBoundsKept;
    return true;
  }
  auto under = [&inner](int node, int root) {
    for (; node >= 0; node = inner[static_cast<size_t>(node)].parent)
      if (node == root) return true;
    return false;
  };
  // Each region, or the nearest of its parents whose keys and links stay
  // within it. A region that takes in another's part takes its place.
  std::vector<int> roots = starts;
  for (;;) {
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::vector<int> kept;
    for (int r : roots)
      if (std::none_of(roots.begin(), roots.end(), [&](int other) { return other != r && under(r, other); }))
        kept.push_back(r);
    roots = std::move(kept);
    // The nodes read by descent, each once; the regions' nodes besides.
    std::vector<bool> seen(reached.size(), false);
    for (size_t i = 0; i < inner.size(); ++i) {
      const bool inRegion =
          std::any_of(roots.begin(), roots.end(), [&](int r) { return under(static_cast<int>(i), r); });
      if (!inRegion && !damagedAt[i]) seen[inner[i].block] = true;
    }
    regions_.clear();
    bool widened = false;
    for (int& r : roots) {
      const Inner& at = inner[static_cast<size_t>(r)];
      Region region;
      region.root = at.block;
      region.low = at.low;
      region.high = at.high;
      region.bounded = at.bounded;
      const bool whole = at.parent < 0;
      const int read = damagedAt[static_cast<size_t>(r)] ? -1 : readRegion(at, whole, seen, region);
      if (read == 0) {
        r = at.parent;
        widened = true;
        break;
      }
      if (read < 0) {
        region.damaged = true;
        region.entries.clear();
        region.leaves.clear();
      }
      regions_.push_back(std::move(region));
    }
    if (!widened) break;
  }
  damaged_ = false;
  indexRegions();
  shape_ = Shape::kRegions;
  return true;
}

int BTree::readRegion(const Inner& at, bool whole, std::vector<bool>& seen, Region& out) {
  const IndexHeader& h = pool_->header();
  const WORD lastBlock = pool_->lastBlock();
  // Every node under the root, in key order, each with the bounds the nodes
  // above it give: where a node's bytes allow more than one layout, the one
  // within them is read, else the one within the region's.
  struct Visit {
    WORD block;
    int level;
    std::string low;
    std::string high;
    bool bounded;
  };
  std::vector<Visit> stack{Visit{at.block, at.level, at.low, at.high, at.bounded}};
  std::vector<WORD> leaves;
  std::unordered_map<WORD, WORD> nextOf;
  auto readIn = [&](WORD block, BYTE* buf, BTreeNode& n, const Visit& v) {
    low_ = v.low;
    high_ = v.high;
    bounded_ = v.bounded;
    if (readInBounds(block, buf, n)) return true;
    low_ = at.low;
    high_ = at.high;
    bounded_ = at.bounded;
    return readInBounds(block, buf, n);
  };
  while (!stack.empty()) {
    const Visit v = std::move(stack.back());
    stack.pop_back();
    if (v.block == 0 || v.block > lastBlock || seen[v.block]) return -1;
    seen[v.block] = true;
    if (v.level > 0) readLastSeparatorWhole(v.block, v.level);
    BYTE* buf = damaged_ ? nullptr : node(v.block, v.level == 0);
    if (!buf) return -1;
    BTreeNode n = view(v.block, buf);
    const bool within = readIn(v.block, buf, n, v);
    if (v.level == 0) {
      // A leaf's keys lie within the region's bounds; where they lie
      // beyond, the region is too small.
      if (!within && !whole) return 0;
      leaves.push_back(v.block);
      nextOf.emplace(v.block, n.next());
      continue;
    }
    for (int e = n.count(); e >= 1; --e)
      stack.push_back(Visit{n.child(e), v.level - 1, e == 1 ? v.low : std::string(n.key(e)),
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
  if (whole && (head != h.firstLeaf || heads != 1)) return -1;
  if (heads != 1) return heads == 0 ? -1 : 0;
  std::vector<WORD> order;
  order.reserve(leaves.size());
  std::unordered_set<WORD> walked;
  WORD exit = head;
  for (auto it = nextOf.find(exit); it != nextOf.end(); it = nextOf.find(exit)) {
    if (!walked.insert(exit).second) return -1;
    order.push_back(exit);
    exit = it->second;
  }
  if (order.size() != leaves.size()) return whole ? -1 : 0;
  if (whole && exit != 0) return -1;
  // The live entries, twins in the order of the links.
  for (size_t rank = 0; rank < order.size(); ++rank) {
    const WORD leaf = order[rank];
    BYTE* buf = node(leaf, true);
    if (!buf) return -1;
    const BTreeNode n = view(leaf, buf);
    for (int e = 1; e <= n.count(); ++e)
      if (!(n.flags(e) & IndexEntry::kDeleted)) out.entries.add(n.key(e), leaf, e, static_cast<std::uint32_t>(rank));
  }
  out.entries.finish();
  out.head = head;
  out.exit = exit;
  out.leaves = std::move(order);
  return 1;
}

bool BTree::readWholeTree() {
  forgetShape();
  const IndexHeader& h = pool_->header();
  Region region;
  region.root = h.root;
  std::vector<bool> seen(static_cast<size_t>(pool_->lastBlock()) + 1, false);
  const Inner top{h.root, h.depth, std::string(), std::string(), false, -1};
  if (!h.root || readRegion(top, true, seen, region) != 1) {
    damaged_ = true;
    forgetShape();
    return false;
  }
  regions_.push_back(std::move(region));
  indexRegions();
  shape_ = Shape::kRegions;
  return true;
}

void BTree::indexRegions() {
  regionAt_.clear();
  regionOfLeaf_.clear();
  for (size_t i = 0; i < regions_.size(); ++i) {
    const Region& r = regions_[i];
    regionAt_[r.root] = static_cast<int>(i);
    for (WORD leaf : r.leaves) regionOfLeaf_[leaf] = static_cast<int>(i);
  }
  lastLeaf_ = 0;
}
