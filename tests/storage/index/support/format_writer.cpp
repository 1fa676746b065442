#include "format_writer.h"

#include <algorithm>
#include <stdexcept>

namespace index_testing {

namespace {

constexpr size_t kMaxKey = 512;
constexpr WORD kInner = 11;
constexpr WORD kLeaf = 12;

void put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

}  // namespace

FormatWriter::FormatWriter(int blockSize) : blockSize_(blockSize), bands_(blockSize / 256 + 1), nodes_(1) {}

int FormatWriter::freeBytes(const Node& n) const {
  const int f = n.type == kLeaf ? 6 : 2;
  int keys = 0;
  for (const Entry& e : n.entries) keys += static_cast<int>(e.key.size());
  return blockSize_ - 8 - bands_ - keys - static_cast<int>(n.entries.size()) * (f + 1);
}

bool FormatWriter::fits(const Node& n, size_t keyLength) const {
  const int f = n.type == kLeaf ? 6 : 2;
  return static_cast<int>(keyLength) + 1 + f < freeBytes(n);
}

std::vector<WORD> FormatWriter::descend(const std::string& key) const {
  std::vector<WORD> path;
  WORD block = root_ ? root_ : firstLeaf_;
  while (block) {
    path.push_back(block);
    const Node& n = nodes_.at(block);
    if (n.type == kLeaf) break;
    size_t chosen = 0;
    for (size_t i = 1; i < n.entries.size(); ++i)
      if (n.entries[i].key <= key) chosen = i;
    block = static_cast<WORD>(n.entries[chosen].value);
  }
  return path;
}

bool FormatWriter::search(const std::string& key, WORD& block, size_t& index) const {
  const std::vector<WORD> path = descend(key);
  if (path.empty()) return false;
  block = path.back();
  const Node* n = &nodes_.at(block);
  index = 0;
  while (index < n->entries.size() && n->entries[index].key < key) ++index;
  if (index == n->entries.size()) {
    // The first live entry of the leaves that follow.
    for (;;) {
      block = n->next;
      if (!block) return false;
      n = &nodes_.at(block);
      index = 0;
      while (index < n->entries.size() && (n->entries[index].flags & 1)) ++index;
      if (index < n->entries.size()) break;
    }
  }
  const Entry& e = n->entries[index];
  return !(e.flags & 1) && e.key == key;
}

WORD FormatWriter::newNode(WORD type) {
  const WORD block = ++last_;
  Node n;
  n.type = type;
  n.image.assign(static_cast<size_t>(blockSize_), 0xA1);
  put16(n.image, 0, type);
  nodes_.push_back(std::move(n));  // at `block`: blocks are numbered in the order they are made
  return block;
}

bool FormatWriter::insert(const std::string& fullKey, BYTE flags, DWORD value) {
  const std::string key = fullKey.substr(0, kMaxKey);
  Entry entry{key, static_cast<BYTE>(flags & 0xFC), 0, value};
  if (!root_ && !firstLeaf_) {
    Node empty;
    empty.type = kLeaf;
    if (!fits(empty, key.size())) throw std::logic_error("a key no leaf has room for");
    firstLeaf_ = newNode(kLeaf);
    nodes_[firstLeaf_].entries.push_back(entry);
    write(firstLeaf_);
    return true;
  }
  WORD block = 0;
  size_t index = 0;
  if (search(key, block, index)) return nodes_[block].entries[index].value == value;
  insertAt(descend(key), entry, key, 0);
  return true;
}

void FormatWriter::insertAt(std::vector<WORD> path, const Entry& entry, const std::string& key, int height) {
  for (int splits = 0; splits < 64; ++splits) {
    const WORD block = path.back();
    Node& n = nodes_[block];
    if (fits(n, entry.key.size())) {
      size_t at = n.type == kLeaf ? 0 : 1;
      while (at < n.entries.size() && n.entries[at].key < entry.key) ++at;
      n.entries.insert(n.entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
      write(block);
      return;
    }
    split(path);
    // The target node found again.
    path = descend(key);
    path.resize(path.size() - static_cast<size_t>(height));
  }
  throw std::logic_error("a split that never makes room");
}

void FormatWriter::split(const std::vector<WORD>& path) {
  const WORD p = path.back();
  const WORD type = nodes_[p].type;
  // A node emptied by an earlier split that still cannot take the entry
  // has no entry n / 2 + 1 to split at.
  if (nodes_[p].entries.empty()) throw std::logic_error("a split of an empty node");
  // How far above the leaves the node stands: the root at the depth.
  const int height = depth_ - static_cast<int>(path.size() - 1);
  const WORD q = newNode(type);
  std::vector<WORD> up(path.begin(), path.end() - 1);
  if (up.empty()) {
    const WORD r = newNode(kInner);
    nodes_[r].entries.push_back(Entry{std::string(), 0, 0, p});
    write(r);
    root_ = r;
    ++depth_;
    up.push_back(r);
  }
  const size_t m = nodes_[p].entries.size() / 2;  // entry n / 2 + 1, from 0
  const std::string separator = nodes_[p].entries[m].key;
  insertAt(up, Entry{separator, 0, 0, q}, separator, height + 1);
  Node& pn = nodes_[p];
  Node& qn = nodes_[q];
  qn.entries.assign(pn.entries.begin() + static_cast<std::ptrdiff_t>(m), pn.entries.end());
  if (type == kInner) qn.entries.front().key.clear();
  pn.entries.resize(m);
  qn.next = pn.next;
  pn.next = q;
  write(q);
  write(p);
}

bool FormatWriter::remove(const std::string& fullKey) {
  WORD block = 0;
  size_t index = 0;
  if (!search(fullKey.substr(0, kMaxKey), block, index)) return false;
  Entry& e = nodes_[block].entries[index];
  e.flags = static_cast<BYTE>((e.flags & 0xF1) | 1);
  write(block);
  return true;
}

void writeFormatNode(std::vector<BYTE>& b, WORD type, WORD next, const std::vector<FormatEntry>& entries) {
  const size_t size = b.size();
  const size_t bands = size / 256 + 1;
  const size_t f = type == kLeaf ? 6 : 2;
  put16(b, 0, type);
  put16(b, 2, next);
  put16(b, 4, 0);
  put16(b, 6, static_cast<unsigned>(entries.size()));
  // Length bytes: L(i) mod 256; the band table lists each i - 1 where the
  // length byte falls from entry i - 1 to entry i.
  std::vector<BYTE> lengths;
  size_t total = 0;
  for (const FormatEntry& e : entries) {
    total += e.key.size();
    lengths.push_back(static_cast<BYTE>(total));
  }
  std::vector<BYTE> table;
  for (size_t i = 1; i < lengths.size(); ++i)
    if (lengths[i - 1] > lengths[i]) table.push_back(static_cast<BYTE>(i));
  for (size_t i = 0; i < table.size() && i < bands; ++i) b[8 + i] = table[i];
  if (table.size() < bands) b[8 + table.size()] = 255;
  size_t at = 8 + bands;
  for (size_t i = 0; i < entries.size(); ++i) {
    const FormatEntry& e = entries[i];
    if (type == kLeaf) {
      b[at] = e.flags;
      b[at + 1] = e.high;
      for (int k = 0; k < 4; ++k) b[at + 2 + static_cast<size_t>(k)] = static_cast<BYTE>(e.value >> (8 * k));
    } else {
      put16(b, at, e.value);
    }
    std::copy(e.key.begin(), e.key.end(), b.begin() + static_cast<std::ptrdiff_t>(at + f));
    at += f + e.key.size();
    b[size - (i + 1)] = lengths[i];
  }
}

void FormatWriter::write(WORD block) {
  Node& n = nodes_[block];
  writeFormatNode(n.image, n.type, n.next, n.entries);
}

std::string FormatWriter::bytes() const {
  std::vector<BYTE> head(static_cast<size_t>(blockSize_), 0);
  put16(head, 0, 1);
  put16(head, 2, static_cast<unsigned>(blockSize_));
  put16(head, 4, root_);
  put16(head, 6, firstLeaf_);
  put16(head, 16, 1);
  put16(head, 18, last_);
  put16(head, 30, 100);
  put16(head, 32, static_cast<unsigned>(depth_));
  std::string out(head.begin(), head.end());
  for (WORD block = 1; block <= last_; ++block) {
    const std::vector<BYTE>& image = nodes_.at(block).image;
    out.append(image.begin(), image.end());
  }
  return out;
}

std::vector<std::pair<std::string, DWORD>> FormatWriter::liveEntries() const {
  std::vector<std::pair<std::string, DWORD>> out;
  for (const auto& [block, entries] : leaves())
    for (const Entry& e : entries)
      if (!(e.flags & 1)) out.emplace_back(e.key, e.value);
  return out;
}

FormatLeaves FormatWriter::leaves() const {
  FormatLeaves out;
  for (WORD block = firstLeaf_; block; block = nodes_.at(block).next) out.emplace_back(block, nodes_.at(block).entries);
  return out;
}

bool FormatWriter::hasEqualSeparators() const {
  for (const Node& n : nodes_)
    for (size_t i = 2; n.type == kInner && i < n.entries.size(); ++i)
      if (n.entries[i - 1].key == n.entries[i].key) return true;
  return false;
}

}  // namespace index_testing
