// The check of a whole tree: what no reading of it makes sense of. Keys
// outside the bounds their parents give, and leaves out of key order along
// the links, are no damage: the format's own split leaves them.
#include <string>
#include <vector>

#include "storage/index/block_pool.h"
#include "storage/index/btree.h"

bool BTree::verify() {
  damaged_ = false;
  if (!pool_) return false;
  checkEpoch();
  const IndexHeader& h = pool_->header();
  const WORD top = h.treeRoot();
  if (!top) return true;
  auto fail = [this] {
    damaged_ = true;
    return false;
  };
  if ((h.root != 0) != (h.depth != 0)) return fail();
  const WORD lastBlock = pool_->lastBlock();
  // The nodes of one level, left to right, each with the bounds the nodes
  // above give its keys: where a node's bytes allow more than one layout,
  // the one within them is read, as a descent reads it.
  struct Span {
    WORD block;
    std::string low;
    std::string high;
    bool bounded;
  };
  std::vector<bool> seen(static_cast<size_t>(lastBlock) + 1, false);
  auto reach = [&](WORD block) {
    if (block == 0 || block > lastBlock || seen[block]) return false;
    seen[block] = true;
    return true;
  };
  std::vector<Span> level{Span{top, std::string(), std::string(), false}};
  for (int height = h.root ? h.depth : 0; height > 0; --height) {
    std::vector<Span> below;
    for (const Span& s : level) {
      if (!reach(s.block)) return fail();
      BYTE* buf = node(s.block, false);
      if (!buf) return fail();
      low_ = s.low;
      high_ = s.high;
      bounded_ = s.bounded;
      BTreeNode n = view(s.block, buf);
      (void)readInBounds(s.block, buf, n);
      for (int i = 1; i <= n.count(); ++i)
        below.push_back(Span{n.child(i), i == 1 ? s.low : std::string(n.key(i)),
                             i < n.count() ? std::string(n.key(i + 1)) : s.high, i < n.count() || s.bounded});
    }
    level = std::move(below);
  }
  // The leaves, and where each one links to.
  std::vector<WORD> nextOf(seen.size(), 0);
  std::vector<bool> isLeaf(seen.size(), false);
  for (const Span& s : level) {
    if (!reach(s.block)) return fail();
    BYTE* buf = node(s.block, true);
    if (!buf) return fail();
    isLeaf[s.block] = true;
    nextOf[s.block] = BTreeNode(buf, blockSize_).next();
  }
  // The links reach each leaf once, from the first one, and end.
  std::vector<bool> linked(seen.size(), false);
  size_t walked = 0;
  WORD at = h.firstLeaf;
  for (; at != 0; at = nextOf[at]) {
    if (at > lastBlock || !isLeaf[at] || linked[at]) return fail();
    linked[at] = true;
    ++walked;
  }
  return walked == level.size() ? true : fail();
}
