#include "format_reading.h"

#include <set>

namespace index_testing {

namespace {

const BYTE* bytesOf(const std::string& s, size_t at) { return reinterpret_cast<const BYTE*>(s.data()) + at; }

}  // namespace

FormatNode readFormatNode(const BYTE* b, int blockSize) {
  FormatNode out;
  out.type = static_cast<WORD>(readU16(b));
  out.next = static_cast<WORD>(readU16(b + 2));
  if (out.type != 11 && out.type != 12) return out;
  const int n = static_cast<int>(readU16(b + 6));
  const int bands = blockSize / 256 + 1;
  const int f = out.fixedSize();
  const int base = 8 + bands;
  // No more entries than their fixed parts and length bytes leave room for.
  if (n > 255 || base + n * (f + 1) > blockSize) return out;
  // L(i): 256 for each band byte from the start below i, and the length
  // byte of entry i.
  auto keyEnd = [&](int i) {
    if (i == 0) return 0;
    int passed = 0;
    while (passed < bands && b[8 + passed] < i) ++passed;
    return 256 * passed + b[blockSize - i];
  };
  bool ordered = true;
  for (int i = 1; i <= n; ++i) {
    const int start = keyEnd(i - 1), end = keyEnd(i);
    const int at = base + start + f * (i - 1);
    // Every entry before the length bytes, key ends that do not go back.
    if (end < start || at + f + (end - start) > blockSize - n) return out;
    FormatEntry e;
    e.key.assign(reinterpret_cast<const char*>(b + at + f), static_cast<size_t>(end - start));
    if (out.leaf()) {
      e.flags = b[at];
      e.high = b[at + 1];
      e.value = readU32(b + at + 2);
    } else {
      e.value = readU16(b + at);
    }
    const size_t first = out.leaf() ? 0 : 1;
    if (out.entries.size() > first && e.key < out.entries.back().key) ordered = false;
    out.entries.push_back(std::move(e));
    out.at.push_back(static_cast<size_t>(at));
  }
  out.wellFormed = ordered && (out.leaf() || (n >= 1 && out.entries.front().key.empty()));
  return out;
}

FormatTree::FormatTree(const std::string& bytes) : bytes_(bytes) {
  if (bytes_.size() < 34) return;
  blockSize_ = static_cast<int>(readU16(bytesOf(bytes_, 2)));
  root_ = static_cast<WORD>(readU16(bytesOf(bytes_, 4)));
  firstLeaf_ = static_cast<WORD>(readU16(bytesOf(bytes_, 6)));
  depth_ = static_cast<int>(readU16(bytesOf(bytes_, 32)));
  if (blockSize_ > 0) lastBlock_ = static_cast<WORD>(bytes_.size() / static_cast<size_t>(blockSize_) - 1);
}

const FormatNode& FormatTree::node(WORD block) const {
  auto it = nodes_.find(block);
  if (it != nodes_.end()) return it->second;
  FormatNode n;
  if (block != 0 && block <= lastBlock_) n = readFormatNode(bytesOf(bytes_, offsetOf(block, 0)), blockSize_);
  return nodes_.emplace(block, std::move(n)).first->second;
}

std::vector<WORD> FormatTree::leavesByLinks() const {
  std::vector<WORD> out;
  std::set<WORD> met;
  for (WORD block = firstLeaf_; block != 0 && block <= lastBlock_ && met.insert(block).second; block = node(block).next)
    out.push_back(block);
  return out;
}

FormatLeaves FormatTree::leaves() const {
  FormatLeaves out;
  for (WORD leaf : leavesByLinks()) out.emplace_back(leaf, node(leaf).entries);
  return out;
}

std::vector<WORD> FormatTree::level(int height) const {
  std::vector<WORD> nodes{root()};
  for (int h = depth_; h > height; --h) {
    std::vector<WORD> below;
    for (WORD block : nodes)
      for (const FormatEntry& e : node(block).entries) below.push_back(static_cast<WORD>(e.value));
    nodes = std::move(below);
  }
  return nodes;
}

std::vector<WORD> FormatTree::chainBlocks() const {
  std::vector<WORD> out;
  for (WORD block = 1; block != 0 && block <= lastBlock_; ++block)
    if (readU16(bytesOf(bytes_, offsetOf(block, 0))) == 13) out.push_back(block);
  return out;
}

void FormatTree::visitBounds(WORD block, int height, const std::string& low, const std::string* high,
                             FormatShape& out) const {
  const FormatNode& n = node(block);
  if (!n.wellFormed || n.leaf() != (height == 0)) return;
  const size_t first = n.leaf() ? 0 : 1;
  for (size_t i = first; i < n.entries.size(); ++i) {
    const std::string& key = n.entries[i].key;
    if (key < low || (high && key > *high)) (n.leaf() ? out.keyOutsideBounds : out.separatorOutsideBounds) = true;
  }
  if (n.leaf()) return;
  for (size_t i = 0; i < n.entries.size(); ++i) {
    const std::string& from = i == 0 ? low : n.entries[i].key;
    const std::string* to = i + 1 < n.entries.size() ? &n.entries[i + 1].key : high;
    visitBounds(static_cast<WORD>(n.entries[i].value), height - 1, from, to, out);
  }
}

FormatShape FormatTree::shape() const {
  FormatShape out;
  visitBounds(root(), depth_, std::string(), nullptr, out);
  // Each leaf's keys against the greatest key of the leaves before it
  // along the links (empty leaves, which splits leave, in between).
  bool any = false;
  std::string greatest;
  for (WORD leaf : leavesByLinks()) {
    for (const FormatEntry& e : node(leaf).entries)
      if (any && e.key < greatest) out.leavesOutOfOrder = true;
    for (const FormatEntry& e : node(leaf).entries)
      if (!any || e.key > greatest) greatest = e.key, any = true;
  }
  return out;
}

}  // namespace index_testing
