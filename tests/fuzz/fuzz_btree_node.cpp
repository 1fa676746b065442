// fuzz-libs: zemra_store
//
// Input: one byte choosing the block size (256, 512, 1024 or 4096), then a
// node block (cut or padded with 0xA1 to the block size). A block that
// passes the node check must be read, in the layout its check found,
// without leaving the block, and must still pass it after entries (some
// longer than its band table can tell) are inserted while they fit and
// after the node is cut to its first half. What the block holds after the
// last entry never changes how a leaf is read (unless this program's mark
// says how long its keys are, or the reading is a last resort). The seals
// in any block are read within it; a leaf this program seals reads as it
// did, and its seal says it is whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "storage/index/btree_node.h"
#include "storage/index/node_seal.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kSizes[] = {256, 512, 1024, 4096};
  int blockSize = kSizes[data[0] % 4];
  std::vector<BYTE> block(static_cast<size_t>(blockSize), 0xA1);
  std::memcpy(block.data(), data + 1, std::min(size - 1, block.size()));
  (void)NodeSeal::of(block.data(), blockSize, 0xFFFF);
  BTreeNode::KeyEnds ends;
  if (!BTreeNode::decode(block.data(), blockSize, ends)) return 0;

  BTreeNode node(block.data(), blockSize, &ends);
  int n = node.count();
  for (int i = 1; i <= n; ++i) {
    std::string_view key = node.key(i);
    check(key.data() >= reinterpret_cast<const char*>(block.data()));
    check(key.data() + key.size() <= reinterpret_cast<const char*>(block.data() + blockSize));
    if (node.isLeaf()) node.value(i);
  }
  // (Unless a key reads as empty, or an entry's fixed part as six text
  // bytes: that reading is the last resort, and gives way to one the bytes
  // after it make well formed, with keys of 256 or 512 bytes the band table
  // cannot tell.)
  bool lastResort = false;
  for (int i = node.isLeaf() ? 1 : 2; i <= n; ++i) {
    lastResort = lastResort || node.key(i).empty();
    const BYTE* fixed = block.data() + node.entryOffset(i);
    lastResort = lastResort || (node.isLeaf() && std::all_of(fixed, fixed + 6, [](BYTE b) { return b >= 0x20; }));
  }
  if (BTreeNode::markedExtra(block.data(), blockSize) == 0 && node.isLeaf() && !lastResort) {
    const size_t end = static_cast<size_t>(node.entryOffset(n + 1));
    for (const BYTE fill : {BYTE{0x00}, BYTE{'q'}, BYTE{0xA1}}) {
      std::vector<BYTE> other = block;
      for (size_t at = end; at + static_cast<size_t>(n) < other.size(); ++at) other[at] = fill;
      BTreeNode::KeyEnds otherEnds;
      check(BTreeNode::decode(other.data(), blockSize, otherEnds) && otherEnds == ends);
    }
  }
  // New keys between the old ones, as long as they fit.
  int maxKey = BTreeNode::maxKeyLength(blockSize);
  for (int round = 0; round < 300; ++round) {
    std::string key(static_cast<size_t>((round * 37) % (maxKey + 1)), static_cast<char>('A' + round % 26));
    if (!node.fits(static_cast<int>(key.size()))) break;
    int at = node.isLeaf() ? node.lowerBound(key) : node.lowerBound(key, 2);
    BYTE fixed[6] = {0x10, 0, 1, 2, 3, 4};
    // The first inner entry keeps the empty key; a node holds a key once.
    if ((!node.isLeaf() && at == 1) || (at <= node.count() && node.key(at) == key)) continue;
    node.insertEntry(at, fixed, key);
    check(BTreeNode::check(block.data(), blockSize));
  }
  if (node.isLeaf() && node.count() > 0) {
    BTreeNode::KeyEnds before;
    check(BTreeNode::decode(block.data(), blockSize, before));
    NodeSeal::put(block.data(), blockSize, &ends);
    BTreeNode::KeyEnds after;
    check(BTreeNode::decode(block.data(), blockSize, after) && after == before);
    if (NodeSeal::standsAt(block.data(), blockSize, node.entryOffset(node.count() + 1)))
      check(NodeSeal::of(block.data(), blockSize, 0xFFFF) == NodeSeal::Says::kWhole);
  }
  if (node.count() > 1) {
    node.keepFirst(node.count() / 2);
    check(BTreeNode::check(block.data(), blockSize));
  }
  return 0;
}
