#include "format_writer.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "format_reading.h"

namespace index_testing {

namespace {

constexpr size_t kMaxKey = 512;
constexpr WORD kInner = 11;
constexpr WORD kLeaf = 12;

void put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}

// The entries of a node by the layout whose keys are all `stored` (a
// separator: the start of one) and whose children lie in the file (up to
// `lastBlock`): each key as long as its length bytes say, or 256 or 512
// bytes longer, the band table's reading tried first. Short separators are
// the start of some stored key almost whatever bytes they are read from,
// so the children decide between layouts of an inner node. False where no
// layout is, or where finding one would take out of all proportion.
bool readByStoredKeys(const BYTE* b, int blockSize, const std::set<std::string>& stored, WORD lastBlock,
                      std::vector<FormatEntry>& out, bool shortReadings) {
  const WORD type = static_cast<WORD>(readU16(b));
  if (type != kInner && type != kLeaf) return false;
  const int n = static_cast<int>(readU16(b + 6));
  const int f = type == kLeaf ? 6 : 2;
  const int base = 8 + blockSize / 256 + 1;
  if (n > 255 || base + n * (f + 1) > blockSize) return false;
  const bool inner = type == kInner;
  // A separator may be the start of a stored key, as short as tells the
  // keys on either side of it apart.
  const auto known = [&](size_t i, const std::string& key, bool asShort = false) {
    if (!inner && !asShort) return stored.count(key) > 0;
    // A stored long key as every reader of the file reads it, 256 or 512
    // bytes short, where nothing after it in the node tells it whole any
    // more: only where no stored key reads there.
    if (!inner) {
      for (auto it = stored.lower_bound(key); it != stored.end() && it->compare(0, key.size(), key) == 0; ++it)
        if (it->size() == key.size() + 256 || it->size() == key.size() + 512) return true;
      return false;
    }
    if (i == 0) return key.empty();
    const auto it = stored.lower_bound(key);
    return it != stored.end() && it->compare(0, key.size(), key) == 0;
  };
  const auto inFile = [&](DWORD child) { return !inner || (child != 0 && child <= lastBlock); };
  const FormatNode byBands = readFormatNode(b, blockSize);
  if (byBands.wellFormed && byBands.entries.size() == static_cast<size_t>(n)) {
    bool all = true;
    for (size_t i = 0; i < byBands.entries.size() && all; ++i)
      all = known(i, byBands.entries[i].key) && inFile(byBands.entries[i].value);
    if (all) {
      out = byBands.entries;
      return true;
    }
  }
  out.assign(static_cast<size_t>(n), FormatEntry{});
  std::vector<int> ends(static_cast<size_t>(n) + 1, 0);
  long steps = 0;
  const std::function<bool(int)> from = [&](int i) -> bool {
    if (i > n) return true;
    if (++steps > 100000) return false;
    const int delta = (b[blockSize - i] - (i > 1 ? b[blockSize - i + 1] : 0)) & 255;
    for (int tried = 0; tried < (shortReadings && !inner ? 6 : 3); ++tried) {
      const int more = 256 * (tried % 3);
      const bool asShort = tried >= 3;
      const int length = delta + more;
      if (length > 512) continue;
      const int at = base + ends[static_cast<size_t>(i) - 1] + f * (i - 1);
      if (at + f + length > blockSize - n) continue;
      FormatEntry e;
      e.key.assign(reinterpret_cast<const char*>(b + at + f), static_cast<size_t>(length));
      const size_t index = static_cast<size_t>(i) - 1;
      if (!known(index, e.key, asShort)) continue;
      if (index > (inner ? 1u : 0u) && e.key < out[index - 1].key) continue;
      if (inner) {
        e.value = readU16(b + at);
        if (!inFile(e.value)) continue;
      } else {
        e.flags = b[at];
        e.high = b[at + 1];
        e.value = readU32(b + at + 2);
      }
      out[index] = std::move(e);
      ends[static_cast<size_t>(i)] = ends[index] + length;
      if (from(i + 1)) return true;
    }
    return false;
  };
  return from(1);
}

}  // namespace

FormatWriter::FormatWriter(int blockSize, InsertReading reading)
    : blockSize_(blockSize), bands_(blockSize / 256 + 1), reading_(reading), nodes_(1) {}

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

std::vector<WORD> FormatWriter::pathTo(WORD target) const {
  std::vector<WORD> path;
  const std::function<bool(WORD)> visit = [&](WORD block) {
    path.push_back(block);
    if (block == target) return true;
    const Node& n = nodes_.at(block);
    if (n.type == kInner)
      for (const Entry& e : n.entries)
        if (visit(static_cast<WORD>(e.value))) return true;
    path.pop_back();
    return false;
  };
  const WORD top = root_ ? root_ : firstLeaf_;
  if (top && visit(top)) return path;
  return {};
}

std::vector<WORD> FormatWriter::leafPathFor(const std::string& key) const {
  std::vector<WORD> path = descend(key);
  if (reading_ == InsertReading::kDescentLeaf || path.empty()) return path;
  const Node& reached = nodes_.at(path.back());
  for (const Entry& e : reached.entries)
    if (!(e.key < key)) return path;
  // Every key of the leaf is before the key: the search's cursor moves on to
  // the first live entry of the leaves that follow.
  size_t steps = 0;
  for (WORD block = reached.next; block && steps < nodes_.size(); block = nodes_.at(block).next, ++steps) {
    const std::vector<Entry>& entries = nodes_.at(block).entries;
    if (std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !(e.flags & 1); })) {
      std::vector<WORD> there = pathTo(block);
      return there.empty() ? path : there;
    }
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
  // Blocks are allocated after the one the header says was allocated last,
  // whoever allocated it.
  const WORD block = ++last_;
  Node n;
  n.type = type;
  n.image.assign(static_cast<size_t>(blockSize_), 0xA1);
  put16(n.image, 0, type);
  if (nodes_.size() <= block) nodes_.resize(static_cast<size_t>(block) + 1);
  nodes_[block] = std::move(n);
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
  // A live entry holding a chain (another program's) holds a chain id,
  // not a value: the same number as a value is not that value.
  if (search(key, block, index))
    return !(nodes_[block].entries[index].flags & 2) && nodes_[block].entries[index].value == value;
  insertAt(leafPathFor(key), entry, key, 0, 0);
  return true;
}

void FormatWriter::insertAt(std::vector<WORD> path, const Entry& entry, const std::string& key, int height,
                            WORD child) {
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
    if (reading_ == InsertReading::kDescentLeaf) {
      path = descend(key);
      path.resize(path.size() - static_cast<size_t>(height));
    } else if (height == 0) {
      path = leafPathFor(key);
    } else {
      // The parent of the node whose split brings the separator, where
      // its own split left it: the leaf the key went into may lie outside
      // the descent of the separator.
      path = pathTo(child);
      if (path.size() < 2) throw std::logic_error("a split node the tree no longer reaches");
      path.pop_back();
    }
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
  insertAt(up, Entry{separator, 0, 0, q}, separator, height + 1, p);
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

bool FormatWriter::remove(const std::string& fullKey, DWORD* deleted) {
  WORD block = 0;
  size_t index = 0;
  if (!search(fullKey.substr(0, kMaxKey), block, index)) return false;
  Entry& e = nodes_[block].entries[index];
  if (deleted) *deleted = e.value;
  e.flags = static_cast<BYTE>((e.flags & 0xF1) | 1);
  write(block);
  return true;
}

void writeFormatNode(std::vector<BYTE>& b, WORD type, WORD next, const std::vector<FormatEntry>& entries,
                     bool zeroSpare) {
  const size_t size = b.size();
  const size_t bands = size / 256 + 1;
  const size_t f = type == kLeaf ? 6 : 2;
  put16(b, 0, type);
  put16(b, 2, next);
  if (zeroSpare) put16(b, 4, 0);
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
  writeFormatNode(n.image, n.type, n.next, n.entries, !(n.takenUp && spare_ == SpareField::kKept));
}

std::string FormatWriter::bytes() const {
  std::vector<BYTE> head = head_;
  if (head.empty()) {
    head.assign(static_cast<size_t>(blockSize_), 0);
    put16(head, 0, 1);
    put16(head, 2, static_cast<unsigned>(blockSize_));
    put16(head, 16, 1);
    put16(head, 30, 100);
  }
  put16(head, 4, root_);
  put16(head, 6, firstLeaf_);
  put16(head, 18, last_);
  put16(head, 32, static_cast<unsigned>(depth_));
  std::string out(head.begin(), head.end());
  for (size_t block = 1; block < nodes_.size(); ++block) {
    const std::vector<BYTE>& image = nodes_[block].image;
    out.append(image.begin(), image.end());
  }
  return out;
}

bool FormatWriter::takeUp(const std::string& bytes, const std::set<std::string>& stored, std::string* why) {
  const auto refuse = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const BYTE* file = reinterpret_cast<const BYTE*>(bytes.data());
  if (bytes.size() < 34) return refuse("no header");
  const int blockSize = static_cast<int>(readU16(file + 2));
  if (blockSize < 256 || bytes.size() < static_cast<size_t>(blockSize)) return refuse("no header block");
  std::vector<Node> before;
  if (blockSize == blockSize_) before = std::move(nodes_);
  blockSize_ = blockSize;
  bands_ = blockSize / 256 + 1;
  head_.assign(file, file + blockSize);
  root_ = static_cast<WORD>(readU16(file + 4));
  firstLeaf_ = static_cast<WORD>(readU16(file + 6));
  last_ = static_cast<WORD>(readU16(file + 18));
  depth_ = static_cast<int>(readU16(file + 32));
  const size_t size = static_cast<size_t>(blockSize);
  const size_t blocks = std::max(bytes.size() / size, static_cast<size_t>(last_) + 1);
  nodes_.assign(blocks, Node{});
  const WORD lastBlock = static_cast<WORD>(std::min<size_t>(blocks, 0x10000) - 1);
  for (size_t block = 1; block < blocks; ++block) {
    Node& n = nodes_[block];
    n.understood = false;
    n.takenUp = true;
    n.image.assign(size, 0xA1);
    if ((block + 1) * size <= bytes.size()) std::copy_n(file + block * size, size, n.image.begin());
    n.type = static_cast<WORD>(readU16(n.image.data()));
    n.next = static_cast<WORD>(readU16(n.image.data() + 2));
  }
  // A node read as its entries: as this writer held it where its bytes are
  // as it left them, else by the layout of the keys stored.
  const auto read = [&](WORD block, WORD type) {
    if (block == 0 || block >= blocks) return false;
    Node& n = nodes_[block];
    if (n.understood) return n.type == type;
    if (n.type != type) return false;
    if (block < before.size() && before[block].understood && before[block].image == n.image) {
      n.entries = before[block].entries;
    } else if (!readByStoredKeys(n.image.data(), blockSize_, stored, lastBlock, n.entries, false) &&
               !readByStoredKeys(n.image.data(), blockSize_, stored, lastBlock, n.entries, true)) {
      return false;
    }
    n.understood = true;
    return true;
  };
  if (!root_ && !firstLeaf_) return true;
  // The tree from its root, each node once, of the kind its level needs.
  std::vector<bool> met(blocks, false);
  std::vector<std::pair<WORD, int>> todo{{root_ ? root_ : firstLeaf_, root_ ? depth_ : 0}};
  if (!root_ && depth_ != 0) return refuse("a depth without a root");
  while (!todo.empty()) {
    const auto [block, height] = todo.back();
    todo.pop_back();
    if (height < 0 || block >= blocks || met[block])
      return refuse("block " + std::to_string(block) + " met twice or out of the file");
    met[block] = true;
    if (nodes_[block].type != (height == 0 ? kLeaf : kInner))
      return refuse("block " + std::to_string(block) + ": of type " + std::to_string(nodes_[block].type));
    if (!read(block, height == 0 ? kLeaf : kInner))
      return refuse("block " + std::to_string(block) + ": no layout of stored keys");
    if (height > 0)
      for (const Entry& e : nodes_[block].entries) todo.emplace_back(static_cast<WORD>(e.value), height - 1);
  }
  // The leaves along the links, each once.
  std::vector<bool> linked(blocks, false);
  for (WORD block = firstLeaf_; block; block = nodes_[block].next) {
    if (block >= blocks || linked[block]) return refuse("the links loop or leave the file");
    linked[block] = true;
    if (!read(block, kLeaf)) return refuse("leaf " + std::to_string(block) + ": no layout of stored keys");
  }
  return true;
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
