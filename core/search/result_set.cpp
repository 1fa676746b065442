#include "core/search/result_set.h"

#include <algorithm>

namespace {
int gNextSerial = 1;
}

ResultSet::ResultSet() : serial_(gNextSerial++) {}

int ResultSet::Reset(std::int32_t a, std::int32_t b) {
  callerValues_[0] = a;
  callerValues_[1] = b;
  blocks_.clear();
  extras_.clear();
  total_ = 0;
  cursor_ = 0;
  hits_[0] = hits_[1] = 0;
  selector_ = 0;
  hasLast_ = false;
  return 0;
}

void ResultSet::reserve(int n) {
  if (n <= 0) return;
  const size_t entries = static_cast<size_t>(total_) + static_cast<size_t>(n);
  blocks_.reserve((entries + kBlockEntries - 1) / kBlockEntries);
}

int ResultSet::Add(Pair pair, bool repeatCheck, const char* text, const std::uint32_t* ids, int idCount) {
  if (repeatCheck && hasLast_ && typeOf(pair.key) == typeOf(last_.key) && pair.value == last_.value) return -1;
  last_ = pair;
  hasLast_ = true;
  if (blocks_.empty() || blocks_.back().count == kBlockEntries) blocks_.emplace_back();
  Block& block = blocks_.back();
  block.pairs[block.count++] = pair;
  ++total_;
  ++hits_[selector_];
  if (text || (ids && idCount > 0)) {
    Extra& extra = extras_.emplace_back();
    extra.index = total_;
    extra.hasText = text != nullptr;
    if (text) extra.text = text;
    if (ids && idCount > 0) extra.ids.assign(ids, ids + idCount);
  }
  return 0;
}

ResultSet::Pair* ResultSet::slot(int index) {
  if (index < 1 || index > total_) return nullptr;
  const int i = index - 1;
  return &blocks_[static_cast<size_t>(i / kBlockEntries)].pairs[i % kBlockEntries];
}

const ResultSet::Extra* ResultSet::extraOf(int index) const {
  // Most sets have none; entries are added in order, so the table is
  // ordered by index.
  if (extras_.empty() || extras_.back().index < index) return nullptr;
  const auto at = std::lower_bound(extras_.begin(), extras_.end(), index,
                                   [](const Extra& e, int wanted) { return e.index < wanted; });
  return at != extras_.end() && at->index == index ? &*at : nullptr;
}

std::optional<ResultSet::Entry> ResultSet::entryAt(int index) const {
  const Pair* pair = const_cast<ResultSet*>(this)->slot(index);
  if (!pair) return std::nullopt;
  Entry e;
  e.pair = *pair;
  if (const Extra* extra = extraOf(index)) {
    e.hasText = extra->hasText;
    e.text = extra->text;
    e.ids = extra->ids;
  }
  return e;
}

int ResultSet::GetAt(int index, Pair& out) const {
  const Pair* pair = const_cast<ResultSet*>(this)->slot(index);
  if (!pair) return -1;
  out = *pair;
  return 0;
}

bool ResultSet::Update(Pair match, Pair replacement) {
  for (int i = 1; i <= total_; ++i) {
    cursor_ = i;
    Pair* pair = slot(i);
    if (*pair == match) {
      *pair = replacement;
      return true;
    }
  }
  return false;
}

int ResultSet::Move(Pair& out, int mode, int n) {
  long target = cursor_;
  switch (mode) {
    case kFirst: target = 1; break;
    case kNext: target = static_cast<long>(cursor_) + 1; break;
    case kTo: target = n; break;
    case kBy: target = static_cast<long>(cursor_) + n; break;
    default: break;
  }
  if (target < 1 || target > total()) return -1;
  cursor_ = static_cast<int>(target);
  out = *slot(cursor_);
  return 0;
}

std::string ResultSet::GetCurrentData() const {
  const Extra* extra = cursor_ >= 1 && cursor_ <= total_ ? extraOf(cursor_) : nullptr;
  return extra ? extra->text : std::string();
}

void ResultSet::truncate(int n) {
  if (n >= 0 && n < total_) {
    blocks_.resize(static_cast<size_t>((n + kBlockEntries - 1) / kBlockEntries));
    if (!blocks_.empty()) blocks_.back().count = n - (static_cast<int>(blocks_.size()) - 1) * kBlockEntries;
    // An entry added later in a place cut off starts without a text.
    while (!extras_.empty() && extras_.back().index > n) extras_.pop_back();
    total_ = n;
  }
  if (cursor_ > total_) cursor_ = total_;
}

void ResultSet::siftDown(int node, int n) {
  std::vector<MergeRecord>& m = merge_;
  for (;;) {
    int child = 2 * node;
    if (child > n) return;
    // The smaller child; the right one on a tie.
    if (child + 1 <= n && m[static_cast<size_t>(child + 1)].key <= m[static_cast<size_t>(child)].key) ++child;
    if (m[static_cast<size_t>(child)].key >= m[static_cast<size_t>(node)].key) return;
    std::swap(m[static_cast<size_t>(child)], m[static_cast<size_t>(node)]);
    node = child;
  }
}

void ResultSet::BuildHeap() {
  const int n = static_cast<int>(merge_.size()) - 1;
  for (int node = n; node >= 1; --node) siftDown(node, n);
}

void ResultSet::SortMerge() {
  if (merge_.empty()) return;
  const int n = static_cast<int>(merge_.size()) - 1;
  merge_.resize(static_cast<size_t>(n + 4));
  int write = n + 3;
  merge_[static_cast<size_t>(write)] = MergeRecord{-1, 0, 0};
  for (int heap = n; heap >= 1; --heap) {
    const MergeRecord top = merge_[1];
    MergeRecord& at = merge_[static_cast<size_t>(write)];
    if (write <= n + 2 && at.key == top.key && (at.flags & kTypeBits) == (top.flags & kTypeBits)) {
      at.flags = (at.flags | kMerged) & ~static_cast<std::uint32_t>(kTaken);
    } else {
      --write;
      merge_[static_cast<size_t>(write)] = top;
      merge_[static_cast<size_t>(write)].flags &= ~static_cast<std::uint32_t>(kMerged);
    }
    merge_[1] = merge_[static_cast<size_t>(heap)];
    siftDown(1, heap - 1);
  }
  mergeFirst_ = write;
  mergeLast_ = n + 2;
}

int ResultSet::FreeMergeBuffer() {
  merge_.clear();
  merge_.shrink_to_fit();
  mergeFirst_ = mergeLast_ = 0;
  return 0;
}
