#include "storage/index/node_seal.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/index/block_bytes.h"
#include "storage/index/block_prints.h"

namespace {

//  0  NUL             1  tag               2  count     3  last length byte
//  4  u16 spare       6  length bytes' sum 7  u32 hash  11 u16 next link
//  13 parity of 1-12
constexpr BYTE kTag = 0xE5;
// Each seal read costs a reading of the node: a block of many (none of
// this program's writer's) has no more read.
constexpr size_t kMostSeals = 8;
constexpr int kCountAt = 2, kLastAt = 3, kSpareAt = 4, kSumAt = 6, kHashAt = 7, kNextAt = 11, kParityAt = 13;

BYTE parityOf(const BYTE* seal) {
  unsigned sum = 0x3D;
  for (int i = 1; i < kParityAt; ++i) sum = sum * 7 + seal[i];
  return static_cast<BYTE>(sum ^ sum >> 8);
}

BYTE lengthSum(const BYTE* block, int blockSize, int count) {
  unsigned sum = 0;
  for (int i = 1; i <= count; ++i) sum += block[blockSize - i];
  return static_cast<BYTE>(sum);
}

// The node's type, count and spare field, each key's end, and every byte
// of its entries as the node reads them: a writer that changes an entry in
// place (a delete, a new chain, a value replaced) may zero the spare field
// as it writes the node, and the seal then no longer fits it.
std::uint32_t hashOf(const BTreeNode& node, const BYTE* block) {
  // Printed as blocks are: every leaf this program writes is hashed.
  const int n = node.count();
  BYTE layout[6 + 2 * BTreeNode::kMaxEntries];
  setWordAt(layout, 0, wordAt(block, BTreeNode::kTypeAt));
  setWordAt(layout, 2, wordAt(block, BTreeNode::kSpareAt));
  setWordAt(layout, 4, static_cast<WORD>(n));
  for (int i = 1; i <= n; ++i) setWordAt(layout, 4 + 2 * i, static_cast<WORD>(node.keyEnd(i)));
  const int start = node.entryOffset(1);
  const std::uint64_t h =
      BlockPrints::of(layout, static_cast<size_t>(6 + 2 * n)) ^
      BlockPrints::of(block + start, static_cast<size_t>(node.entryOffset(n + 1) - start)) * 0x9E3779B97F4A7C15u;
  return static_cast<std::uint32_t>(h ^ h >> 32);
}

// Where a node with these key ends has its entries end, and whether a seal
// of `hash` may stand there before the length bytes.
bool sealedAt(BYTE* block, int blockSize, BTreeNode::KeyEnds& ends, int at, std::uint32_t hash) {
  const BTreeNode node(block, blockSize, &ends);
  return node.entryOffset(node.count() + 1) == at && hashOf(node, block) == hash;
}

}  // namespace

void NodeSeal::put(BYTE* block, int blockSize, const BTreeNode::KeyEnds* ends) {
  BTreeNode::KeyEnds none;
  // Only read here.
  const BTreeNode node(block, blockSize, ends ? const_cast<BTreeNode::KeyEnds*>(ends) : &none);
  const int n = node.count();
  if (!node.isLeaf() || n == 0) return;
  const int at = node.entryOffset(n + 1);
  if (at + kBytes > blockSize - n) return;
  BYTE* seal = block + at;
  seal[0] = 0;
  seal[1] = kTag;
  seal[kCountAt] = static_cast<BYTE>(n);
  seal[kLastAt] = block[blockSize - n];
  setWordAt(seal, kSpareAt, wordAt(block, BTreeNode::kSpareAt));
  seal[kSumAt] = lengthSum(block, blockSize, n);
  setWordAt(seal, kNextAt, wordAt(block, BTreeNode::kNextAt));
  const std::uint32_t hash = hashOf(node, block);
  for (int b = 0; b < 4; ++b) seal[kHashAt + b] = static_cast<BYTE>(hash >> (8 * b));
  seal[kParityAt] = parityOf(seal);
}

bool NodeSeal::standsAt(const BYTE* block, int blockSize, int at) {
  if (at < BTreeNode::kBandsAt || at + kBytes > blockSize) return false;
  const BYTE* seal = block + at;
  return seal[0] == 0 && seal[1] == kTag && seal[kParityAt] == parityOf(seal) &&
         at + kBytes <= blockSize - seal[kCountAt];
}

NodeSeal::Says NodeSeal::of(const BYTE* block, int blockSize, WORD lastBlock) {
  if (wordAt(block, BTreeNode::kTypeAt) != BTreeNode::kLeaf) return Says::kNothing;
  const int count = wordAt(block, BTreeNode::kCountAt);
  const WORD spare = wordAt(block, BTreeNode::kSpareAt);
  // The seals in the block: one whose fields are the node's own is the one
  // this program's writer left last, and the others older ones a split of
  // its own left behind the entries it kept.
  std::vector<int> seals;
  for (int at = BTreeNode::kBandsAt + blockSize / 256 + 1; at + kBytes <= blockSize; ++at) {
    const void* tag = std::memchr(block + at + 1, kTag, static_cast<size_t>(blockSize - kBytes - at));
    if (!tag) break;
    at = static_cast<int>(static_cast<const BYTE*>(tag) - block) - 1;
    // A change of one byte lowers the count, if any. A split since links
    // the leaf to a new node: what the seal says is then past.
    if (!standsAt(block, blockSize, at) || block[at + kCountAt] == 0 || block[at + kCountAt] < count ||
        wordAt(block + at, kNextAt) != wordAt(block, BTreeNode::kNextAt))
      continue;
    const BYTE* seal = block + at;
    if (seal[kCountAt] == count && seal[kLastAt] == block[blockSize - count] &&
        seal[kSumAt] == lengthSum(block, blockSize, count) && wordAt(seal, kSpareAt) == spare)
      return Says::kWhole;
    if (seals.size() < kMostSeals) seals.push_back(at);
  }
  std::vector<BYTE> copy;
  BTreeNode::KeyEnds ends;
  bool triedLengths = false;
  for (const int at : seals) {
    const BYTE* seal = block + at;
    const int sealedCount = seal[kCountAt];
    const WORD sealedSpare = wordAt(seal, kSpareAt);
    // The node as the seal says it was written: its count, spare field and
    // last length byte, and where the length bytes' sum says one other of
    // them changed, each in turn changed back.
    copy.assign(block, block + blockSize);
    setWordAt(copy.data(), BTreeNode::kCountAt, static_cast<WORD>(sealedCount));
    setWordAt(copy.data(), BTreeNode::kSpareAt, sealedSpare);
    copy[static_cast<size_t>(blockSize - sealedCount)] = seal[kLastAt];
    std::uint32_t hash = 0;
    for (int b = 0; b < 4; ++b) hash |= static_cast<std::uint32_t>(seal[kHashAt + b]) << (8 * b);
    const BYTE off = static_cast<BYTE>(seal[kSumAt] - lengthSum(copy.data(), blockSize, sealedCount));
    const auto fits = [&] {
      return BTreeNode::decode(copy.data(), blockSize, ends, lastBlock) &&
             sealedAt(copy.data(), blockSize, ends, at, hash);
    };
    bool sealed = off == 0 && fits();
    // Only where the count, the last length byte and the spare field are
    // as sealed, and once a leaf: each try reads the node again.
    const bool onlyLengths =
        sealedCount == count && seal[kLastAt] == block[blockSize - count] && sealedSpare == spare && !triedLengths;
    triedLengths = triedLengths || onlyLengths;
    for (int i = 1; off != 0 && onlyLengths && i < sealedCount && !sealed; ++i) {
      BYTE& length = copy[static_cast<size_t>(blockSize - i)];
      length = static_cast<BYTE>(length + off);
      sealed = fits();
      length = static_cast<BYTE>(length - off);
    }
    if (sealed) return Says::kChanged;
  }
  return Says::kNothing;
}
