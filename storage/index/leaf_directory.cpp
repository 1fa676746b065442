#include "storage/index/leaf_directory.h"

#include <algorithm>
#include <tuple>

#include "storage/index/btree_node.h"

void LeafDirectory::Chunk::insert(size_t at, std::string_view k, WORD leaf, BYTE entry) {
  const std::uint32_t start = at ? ends[at - 1] : 0;
  keys.insert(start, k);
  const auto length = static_cast<std::uint32_t>(k.size());
  for (size_t i = at; i < ends.size(); ++i) ends[i] += length;
  ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at), start + length);
  leaves.insert(leaves.begin() + static_cast<std::ptrdiff_t>(at), leaf);
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

void LeafDirectory::Chunk::erase(size_t at) {
  const std::uint32_t start = at ? ends[at - 1] : 0;
  const std::uint32_t length = ends[at] - start;
  keys.erase(start, length);
  for (size_t i = at + 1; i < ends.size(); ++i) ends[i] -= length;
  ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(at));
  leaves.erase(leaves.begin() + static_cast<std::ptrdiff_t>(at));
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
}

size_t LeafDirectory::Chunk::bytes() const {
  return sizeof(Chunk) + keys.capacity() + ends.capacity() * sizeof(std::uint32_t) + leaves.capacity() * sizeof(WORD) +
         entries.capacity();
}

void LeafDirectory::add(std::string_view key, WORD leaf, int entry) {
  gathered_.push_back(Gathered{static_cast<std::uint32_t>(gatheredKeys_.size()), static_cast<std::uint32_t>(key.size()),
                               leaf, static_cast<BYTE>(entry)});
  gatheredKeys_.append(key);
}

std::string_view LeafDirectory::keyOf(const Gathered& g) const {
  return std::string_view(gatheredKeys_).substr(g.keyAt, g.keyLength);
}

bool LeafDirectory::keyBefore(const Gathered& a, const Gathered& b) const {
  return BTreeNode::compare(keyOf(a), keyOf(b)) < 0;
}

template <class Visit>
void LeafDirectory::eachLeafRun(const std::vector<Gathered>& entries, Visit visit) {
  for (size_t from = 0; from < entries.size();) {
    size_t to = from + 1;
    while (to < entries.size() && entries[to].leaf == entries[from].leaf) ++to;
    visit(entries[from].leaf, from, to);
    from = to;
  }
}

void LeafDirectory::noteGatheredLeaves() {
  eachLeafRun(gathered_, [&](WORD leaf, size_t from, size_t to) {
    size_t lowest = from;
    for (size_t i = from + 1; i < to; ++i)
      if (keyBefore(gathered_[i], gathered_[lowest])) lowest = i;
    LeafRecord& r = *record(leaf);
    const std::string_view k = keyOf(gathered_[lowest]);
    if (r.live == 0 || BTreeNode::compare(k, lowestOf(r)) < 0) setLowest(r, k);
    r.live = static_cast<WORD>(r.live + (to - from));
  });
}

void LeafDirectory::finish(const std::unordered_map<WORD, std::uint32_t>& rank) {
  // A leaf of deleted entries only has its place along the links too: a
  // region read again asks it of every leaf it knew.
  const size_t known = records_.size();
  auto byLeaf = [](const LeafRecord& a, const LeafRecord& b) { return a.leaf < b.leaf; };
  for (const auto& [leaf, place] : rank) {
    LeafRecord sought;
    sought.leaf = leaf;
    const auto end = records_.begin() + static_cast<std::ptrdiff_t>(known);
    const auto it = std::lower_bound(records_.begin(), end, sought, byLeaf);
    if (it != end && it->leaf == leaf) {
      it->rank = place;
    } else {
      LeafRecord made;
      made.leaf = leaf;
      made.rank = place;
      records_.push_back(made);
    }
  }
  if (records_.size() != known) {
    std::sort(records_.begin() + static_cast<std::ptrdiff_t>(known), records_.end(), byLeaf);
    std::inplace_merge(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(known), records_.end(), byLeaf);
  }
  eachLeafRun(gathered_, [&](WORD leaf, size_t, size_t) {
    const auto it = rank.find(leaf);
    recordMade(leaf).rank = it == rank.end() ? 0u : it->second;
  });
  noteGatheredLeaves();
  if (empty())
    sortAlongLinks();
  else
    std::sort(gathered_.begin(), gathered_.end(), [&](const Gathered& a, const Gathered& b) {
      const int c = BTreeNode::compare(keyOf(a), keyOf(b));
      if (c != 0) return c < 0;
      if (a.leaf != b.leaf) return rankOf(a.leaf) < rankOf(b.leaf);
      return a.entry < b.entry;
    });
  if (empty()) {
    // Half-full chunks: room for changes before one is halved. Each
    // holds a quarter more than it is given, so that the first entries put
    // into it move within it: a run of inserts into a region just read
    // otherwise moved every chunk it met into new memory once, and the
    // faults of those fresh pages took up to half an insert's time in the
    // first thousand on a busy machine.
    constexpr size_t kFill = kChunkEntries / 2;
    chunks_.reserve((gathered_.size() + kFill - 1) / kFill);
    for (size_t from = 0; from < gathered_.size(); from += kFill) {
      const size_t to = std::min(gathered_.size(), from + kFill);
      Chunk c;
      size_t length = 0;
      for (size_t i = from; i < to; ++i) length += gathered_[i].keyLength;
      c.keys.reserve(length + length / 4);
      c.ends.reserve((to - from) * 5 / 4);
      c.leaves.reserve((to - from) * 5 / 4);
      c.entries.reserve((to - from) * 5 / 4);
      for (size_t i = from; i < to; ++i) {
        c.keys.append(keyOf(gathered_[i]));
        c.ends.push_back(static_cast<std::uint32_t>(c.keys.size()));
        c.leaves.push_back(gathered_[i].leaf);
        c.entries.push_back(gathered_[i].entry);
      }
      chunks_.push_back(std::move(c));
    }
    size_ = gathered_.size();
    recount(0);
  } else {
    for (const Gathered& g : gathered_) {
      const std::string_view k = keyOf(g);
      const auto place = std::make_tuple(rankOf(g.leaf), g.entry);
      size_t at = lowerBound(k);
      while (at < size_ && key(at) == k && std::make_tuple(rankOf(leaf(at)), static_cast<BYTE>(entry(at))) < place)
        ++at;
      insertAt(at, k, g.leaf, g.entry);
    }
  }
  std::vector<Gathered>().swap(gathered_);
  std::string().swap(gatheredKeys_);
  compactLowest();
}

void LeafDirectory::expect(size_t entries, size_t keyBytes) {
  gathered_.reserve(gathered_.size() + entries);
  gatheredKeys_.reserve(gatheredKeys_.size() + keyBytes);
}

void LeafDirectory::sortAlongLinks() {
  // In the order of the links first (by leaf, then place): the keys then
  // mostly rise already, and runs that rise are merged, twins keeping the
  // order of the links. Each leaf's entries were gathered together.
  struct Span {
    std::uint32_t rank;
    size_t from, to;
  };
  std::vector<Span> spans;
  eachLeafRun(gathered_, [&](WORD leaf, size_t from, size_t to) { spans.push_back(Span{rankOf(leaf), from, to}); });
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.rank < b.rank; });
  std::vector<Gathered> linked;
  linked.reserve(gathered_.size());
  for (const Span& span : spans)
    linked.insert(linked.end(), gathered_.begin() + static_cast<std::ptrdiff_t>(span.from),
                  gathered_.begin() + static_cast<std::ptrdiff_t>(span.to));
  // Within a leaf, by place.
  const auto byPlace = [](const Gathered& a, const Gathered& b) { return a.entry < b.entry; };
  eachLeafRun(linked, [&](WORD, size_t from, size_t to) {
    const auto first = linked.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = linked.begin() + static_cast<std::ptrdiff_t>(to);
    if (!std::is_sorted(first, last, byPlace)) std::sort(first, last, byPlace);
  });
  // The merge writes into the memory the entries were gathered in.
  gathered_.clear();
  auto before = [this](const Gathered& a, const Gathered& b) { return keyBefore(a, b); };
  // The rising runs, merged at once: the run whose next entry comes first
  // gives entries until the first of another run comes before its next.
  // The runs are long, so that most entries cost one comparison; twins
  // keep the order of their runs, which is that of the links.
  struct Run {
    size_t at, end;
  };
  std::vector<Run> runs;
  for (size_t from = 0, i = 1; i <= linked.size(); ++i)
    if (i == linked.size() || before(linked[i], linked[i - 1])) {
      runs.push_back(Run{from, i});
      from = i;
    }
  if (runs.size() <= 1) {
    gathered_ = std::move(linked);
    return;
  }
  // A heap of the runs by their next entries, the first on top.
  auto later = [&](size_t a, size_t b) {
    const Gathered& x = linked[runs[a].at];
    const Gathered& y = linked[runs[b].at];
    if (before(x, y)) return false;
    if (before(y, x)) return true;
    return a > b;
  };
  std::vector<size_t> heap(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) heap[r] = r;
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const size_t r = heap.back();
    heap.pop_back();
    Run& run = runs[r];
    if (heap.empty()) {
      gathered_.insert(gathered_.end(), linked.begin() + static_cast<std::ptrdiff_t>(run.at),
                       linked.begin() + static_cast<std::ptrdiff_t>(run.end));
      break;
    }
    const size_t other = heap.front();
    do {
      gathered_.push_back(linked[run.at++]);
    } while (run.at < run.end && !later(r, other));
    if (run.at < run.end) {
      heap.push_back(r);
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
}

void LeafDirectory::clear() {
  std::vector<Chunk>().swap(chunks_);
  std::vector<size_t>().swap(starts_);
  size_ = 0;
  std::vector<LeafRecord>().swap(records_);
  std::string().swap(lowestKeys_);
  lowestLive_ = 0;
  std::vector<Gathered>().swap(gathered_);
  std::string().swap(gatheredKeys_);
}

size_t LeafDirectory::chunkOf(size_t i) const {
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
}

std::string_view LeafDirectory::key(size_t i) const {
  const size_t c = chunkOf(i);
  return chunks_[c].key(i - starts_[c]);
}

WORD LeafDirectory::leaf(size_t i) const {
  const size_t c = chunkOf(i);
  return chunks_[c].leaves[i - starts_[c]];
}

int LeafDirectory::entry(size_t i) const {
  const size_t c = chunkOf(i);
  return chunks_[c].entries[i - starts_[c]];
}

void LeafDirectory::recount(size_t from) {
  starts_.resize(chunks_.size());
  size_t at = from ? starts_[from - 1] + chunks_[from - 1].size() : 0;
  for (size_t c = from; c < chunks_.size(); ++c) {
    starts_[c] = at;
    at += chunks_[c].size();
  }
}

size_t LeafDirectory::lowerBound(std::string_view k) const {
  // The first chunk whose last key is not before `k`.
  const auto it = std::partition_point(chunks_.begin(), chunks_.end(),
                                       [&](const Chunk& c) { return BTreeNode::compare(c.key(c.size() - 1), k) < 0; });
  if (it == chunks_.end()) return size_;
  const Chunk& c = *it;
  size_t lo = 0, hi = c.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (BTreeNode::compare(c.key(mid), k) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return starts_[static_cast<size_t>(it - chunks_.begin())] + lo;
}

size_t LeafDirectory::upperBound(std::string_view k) const {
  const auto it = std::partition_point(chunks_.begin(), chunks_.end(),
                                       [&](const Chunk& c) { return BTreeNode::compare(c.key(c.size() - 1), k) <= 0; });
  if (it == chunks_.end()) return size_;
  const Chunk& c = *it;
  size_t lo = 0, hi = c.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (BTreeNode::compare(c.key(mid), k) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return starts_[static_cast<size_t>(it - chunks_.begin())] + lo;
}

void LeafDirectory::insertAt(size_t at, std::string_view k, WORD leaf, int entry) {
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.assign(1, 0);
  }
  // At the end of the chunk before rather than the start of the next.
  size_t c = at < size_ ? chunkOf(at) : chunks_.size() - 1;
  if (at > 0 && at == starts_[c]) --c;
  chunks_[c].insert(at - starts_[c], k, leaf, static_cast<BYTE>(entry));
  ++size_;
  if (chunks_[c].size() > kChunkEntries) {
    Chunk& full = chunks_[c];
    const size_t half = full.size() / 2;
    Chunk upper;
    const std::uint32_t cut = full.ends[half - 1];
    upper.keys.assign(full.keys, cut, std::string::npos);
    for (size_t i = half; i < full.size(); ++i) upper.ends.push_back(full.ends[i] - cut);
    upper.leaves.assign(full.leaves.begin() + static_cast<std::ptrdiff_t>(half), full.leaves.end());
    upper.entries.assign(full.entries.begin() + static_cast<std::ptrdiff_t>(half), full.entries.end());
    full.keys.resize(cut);
    full.ends.resize(half);
    full.leaves.resize(half);
    full.entries.resize(half);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
  }
  recount(c);
}

void LeafDirectory::eraseAt(size_t at) {
  const size_t c = chunkOf(at);
  chunks_[c].erase(at - starts_[c]);
  --size_;
  if (chunks_[c].size() == 0) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
  recount(c);
}

const LeafDirectory::LeafRecord* LeafDirectory::record(WORD leaf) const {
  const auto it =
      std::lower_bound(records_.begin(), records_.end(), leaf, [](const LeafRecord& r, WORD l) { return r.leaf < l; });
  return it != records_.end() && it->leaf == leaf ? &*it : nullptr;
}

LeafDirectory::LeafRecord* LeafDirectory::record(WORD leaf) {
  return const_cast<LeafRecord*>(static_cast<const LeafDirectory*>(this)->record(leaf));
}

LeafDirectory::LeafRecord& LeafDirectory::recordMade(WORD leaf) {
  const auto it =
      std::lower_bound(records_.begin(), records_.end(), leaf, [](const LeafRecord& r, WORD l) { return r.leaf < l; });
  if (it != records_.end() && it->leaf == leaf) return *it;
  LeafRecord r;
  r.leaf = leaf;
  return *records_.insert(it, r);
}

std::uint32_t LeafDirectory::rankOf(WORD leaf) const {
  const LeafRecord* r = record(leaf);
  return r ? r->rank : 0u;
}

std::string_view LeafDirectory::lowestOf(const LeafRecord& r) const {
  return std::string_view(lowestKeys_).substr(r.lowestAt, r.lowestLength);
}

void LeafDirectory::setLowest(LeafRecord& r, std::string_view k) {
  lowestLive_ += k.size();
  lowestLive_ -= std::min<size_t>(lowestLive_, r.lowestLength);
  r.lowestAt = static_cast<std::uint32_t>(lowestKeys_.size());
  r.lowestLength = static_cast<std::uint32_t>(k.size());
  lowestKeys_.append(k);
}

void LeafDirectory::compactLowest() {
  if (lowestKeys_.size() <= 2 * lowestLive_ + 4096) return;
  std::string kept;
  kept.reserve(lowestLive_);
  for (LeafRecord& r : records_) {
    const std::string_view k = r.live ? lowestOf(r) : std::string_view();
    r.lowestAt = static_cast<std::uint32_t>(kept.size());
    r.lowestLength = static_cast<std::uint32_t>(k.size());
    kept.append(k);
  }
  lowestKeys_ = std::move(kept);
  lowestLive_ = lowestKeys_.size();
}

template <class Visit>
void LeafDirectory::eachOfLeaf(WORD l, Visit visit) const {
  const LeafRecord* r = record(l);
  if (!r || r->live == 0) return;
  size_t met = 0;
  for (size_t i = lowerBound(lowestOf(*r)); i < size_ && met < r->live; ++i) {
    if (leaf(i) != l) continue;
    ++met;
    if (!visit(i)) return;
  }
}

size_t LeafDirectory::find(WORD l, int e) const {
  size_t found = size_;
  eachOfLeaf(l, [&](size_t i) {
    if (entry(i) != e) return true;
    found = i;
    return false;
  });
  return found;
}

void LeafDirectory::inserted(std::string_view k, WORD l, int e) {
  std::vector<size_t> moved;
  eachOfLeaf(l, [&](size_t i) {
    if (entry(i) >= e) moved.push_back(i);
    return true;
  });
  for (size_t i : moved) {
    const size_t c = chunkOf(i);
    ++chunks_[c].entries[i - starts_[c]];
  }
  revived(k, l, e);
}

void LeafDirectory::revived(std::string_view k, WORD l, int e) {
  // No other entry of the key is live: it goes where the key does.
  insertAt(lowerBound(k), k, l, e);
  LeafRecord& r = recordMade(l);
  ++r.live;
  if (r.live == 1 || BTreeNode::compare(k, lowestOf(r)) < 0) setLowest(r, k);
  compactLowest();
}

void LeafDirectory::died(WORD l, int e) {
  std::vector<size_t> of;
  eachOfLeaf(l, [&](size_t i) {
    of.push_back(i);
    return true;
  });
  const auto it = std::find_if(of.begin(), of.end(), [&](size_t i) { return entry(i) == e; });
  if (it == of.end()) return;
  LeafRecord& r = *record(l);
  // The lowest key goes with its entry: the next of the leaf's is lowest.
  if (it == of.begin() && of.size() > 1) setLowest(r, std::string(key(of[1])));
  eraseAt(*it);
  if (--r.live == 0) setLowest(r, {});
  compactLowest();
}

void LeafDirectory::dropLeaf(WORD l) {
  std::vector<size_t> of;
  eachOfLeaf(l, [&](size_t i) {
    of.push_back(i);
    return true;
  });
  for (auto it = of.rbegin(); it != of.rend(); ++it) eraseAt(*it);
  if (LeafRecord* r = record(l)) {
    r->live = 0;
    setLowest(*r, {});
  }
  compactLowest();
}

void LeafDirectory::rerank(const std::unordered_map<WORD, std::uint32_t>& rank) {
  // Leaves that left with their entries are forgotten.
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [&](const LeafRecord& r) { return r.live == 0 && !rank.count(r.leaf); }),
                 records_.end());
  for (LeafRecord& r : records_) {
    const auto it = rank.find(r.leaf);
    r.rank = it == rank.end() ? 0u : it->second;
  }
}

void LeafDirectory::placesMade(const std::vector<std::uint32_t>& after) {
  if (after.empty()) return;
  for (LeafRecord& r : records_)
    r.rank += static_cast<std::uint32_t>(std::lower_bound(after.begin(), after.end(), r.rank) - after.begin());
}

size_t LeafDirectory::bytes() const {
  size_t total = chunks_.capacity() * sizeof(Chunk) + starts_.capacity() * sizeof(size_t) +
                 records_.capacity() * sizeof(LeafRecord) + lowestKeys_.capacity() +
                 gathered_.capacity() * sizeof(Gathered) + gatheredKeys_.capacity();
  for (const Chunk& c : chunks_) total += c.bytes() - sizeof(Chunk);
  return total;
}
