#include "storage/index/leaf_directory.h"

#include <algorithm>

#include "storage/index/btree_node.h"

void LeafDirectory::add(std::string_view key, WORD leaf, int entry) {
  gathered_.push_back(Gathered{static_cast<std::uint32_t>(gatheredKeys_.size()), static_cast<std::uint32_t>(key.size()),
                               leaf, static_cast<BYTE>(entry)});
  gatheredKeys_.append(key);
}

void LeafDirectory::finish(const std::unordered_map<WORD, std::uint32_t>& rank) {
  auto keyOf = [this](const Gathered& g) { return std::string_view(gatheredKeys_).substr(g.keyAt, g.keyLength); };
  auto rankOf = [&rank](WORD leaf) {
    const auto it = rank.find(leaf);
    return it == rank.end() ? 0u : it->second;
  };
  std::sort(gathered_.begin(), gathered_.end(), [&](const Gathered& a, const Gathered& b) {
    const int c = BTreeNode::compare(keyOf(a), keyOf(b));
    if (c != 0) return c < 0;
    if (a.leaf != b.leaf) return rankOf(a.leaf) < rankOf(b.leaf);
    return a.entry < b.entry;
  });
  const size_t had = size();
  keys_.reserve(keys_.size() + gatheredKeys_.size());
  ends_.reserve(had + gathered_.size());
  leaves_.reserve(had + gathered_.size());
  entries_.reserve(had + gathered_.size());
  for (const Gathered& g : gathered_) {
    keys_.append(keyOf(g));
    ends_.push_back(static_cast<std::uint32_t>(keys_.size()));
    leaves_.push_back(g.leaf);
    entries_.push_back(g.entry);
  }
  std::vector<Gathered>().swap(gathered_);
  std::string().swap(gatheredKeys_);
  keys_.shrink_to_fit();
  ends_.shrink_to_fit();
  leaves_.shrink_to_fit();
  entries_.shrink_to_fit();
}

void LeafDirectory::clear() {
  std::string().swap(keys_);
  std::vector<std::uint32_t>().swap(ends_);
  std::vector<WORD>().swap(leaves_);
  std::vector<BYTE>().swap(entries_);
  std::vector<Gathered>().swap(gathered_);
  std::string().swap(gatheredKeys_);
}

size_t LeafDirectory::lowerBound(std::string_view k) const {
  size_t lo = 0, hi = size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (BTreeNode::compare(key(mid), k) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

size_t LeafDirectory::upperBound(std::string_view k) const {
  size_t lo = 0, hi = size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (BTreeNode::compare(key(mid), k) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

size_t LeafDirectory::find(WORD leaf, int entry) const {
  for (size_t i = 0; i < size(); ++i)
    if (leaves_[i] == leaf && entries_[i] == entry) return i;
  return size();
}

void LeafDirectory::insertAt(size_t at, std::string_view k, WORD leaf, int entry) {
  const std::uint32_t start = at ? ends_[at - 1] : 0;
  keys_.insert(start, k);
  const auto length = static_cast<std::uint32_t>(k.size());
  for (size_t i = at; i < ends_.size(); ++i) ends_[i] += length;
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), start + length);
  leaves_.insert(leaves_.begin() + static_cast<std::ptrdiff_t>(at), leaf);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<BYTE>(entry));
}

void LeafDirectory::inserted(std::string_view k, WORD leaf, int entry) {
  for (size_t i = 0; i < size(); ++i)
    if (leaves_[i] == leaf && entries_[i] >= entry) ++entries_[i];
  revived(k, leaf, entry);
}

void LeafDirectory::revived(std::string_view k, WORD leaf, int entry) {
  // No other entry of the key is live: it goes where the key does.
  insertAt(lowerBound(k), k, leaf, entry);
}

void LeafDirectory::died(WORD leaf, int entry) {
  const size_t at = find(leaf, entry);
  if (at == size()) return;
  const std::uint32_t start = at ? ends_[at - 1] : 0;
  const std::uint32_t length = ends_[at] - start;
  keys_.erase(start, length);
  for (size_t i = at + 1; i < ends_.size(); ++i) ends_[i] -= length;
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(at));
  leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(at));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

size_t LeafDirectory::bytes() const {
  return keys_.capacity() + ends_.capacity() * sizeof(std::uint32_t) + leaves_.capacity() * sizeof(WORD) +
         entries_.capacity() + gathered_.capacity() * sizeof(Gathered) + gatheredKeys_.capacity();
}
