#include "storage/localdb/record_key_map.h"

#include <algorithm>
#include <cstdio>

#include "storage/index/index_file.h"
#include "storage/localdb/data_item.h"

namespace {

constexpr std::string_view kRecordPrefix = "%O0X";
constexpr size_t kDigits = 8;
constexpr std::uint32_t kLastId = 0xFFFFFFFFu;

// The object id of a key that begins as a record key (its eight digits),
// and whether the key is that record key alone; false when it does not
// begin so.
bool leadingId(std::string_view key, std::uint32_t& id, bool& exact) {
  if (key.size() < kRecordPrefix.size() + kDigits || key.substr(0, kRecordPrefix.size()) != kRecordPrefix) return false;
  std::uint32_t value = 0;
  for (const char c : key.substr(kRecordPrefix.size(), kDigits)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  id = value;
  exact = key.size() == kRecordPrefix.size() + kDigits;
  return true;
}

bool idOfRecordKey(std::string_view key, std::uint32_t& id) {
  bool exact = false;
  return leadingId(key, id, exact) && exact;
}

std::string recordKey(std::uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "%%O0X%08X", static_cast<unsigned>(id));
  return key;
}

// The least id whose record key sorts after `key` (none past the last id);
// a key that does not begin as a record key gives 0, which is never less.
bool idAfter(const std::string& key, std::uint32_t& id) {
  bool exact = false;
  std::uint32_t at = 0;
  if (key.empty() || !leadingId(key, at, exact)) {
    id = 0;
    return true;
  }
  if (at == kLastId) return false;
  id = at + 1;
  return true;
}

// The greatest id whose record key sorts before `key` (none before the
// first); one that does not begin as a record key gives the last id.
bool idBefore(const std::string& key, std::uint32_t& id) {
  bool exact = false;
  std::uint32_t at = 0;
  if (!leadingId(key, at, exact)) {
    id = kLastId;
    return true;
  }
  if (!exact) {
    id = at;
    return true;
  }
  if (at == 0) return false;
  id = at - 1;
  return true;
}

// The blocks read, each once, ascending.
void settleBlocks(std::vector<WORD>& blocks) {
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
}

// Records the blocks the pool hands out for as long as it lives.
class ReadsRecorded {
 public:
  ReadsRecorded(IndexFile& index, std::vector<WORD>& into) : index_(index) { index.pool().recordReads(&into); }
  ReadsRecorded(const ReadsRecorded&) = delete;
  ReadsRecorded& operator=(const ReadsRecorded&) = delete;
  ~ReadsRecorded() { index_.pool().recordReads(nullptr); }

 private:
  IndexFile& index_;
};

// Holds the index's state for as long as it lives (when nothing holds it
// already): a refresh reads one state, and the next one moves on.
class StateHeld {
 public:
  explicit StateHeld(IndexFile& index) : index_(index), already_(index.holdsState()) { index.holdState(true); }
  StateHeld(const StateHeld&) = delete;
  StateHeld& operator=(const StateHeld&) = delete;
  ~StateHeld() {
    if (!already_) index_.holdState(false);
  }

 private:
  IndexFile& index_;
  bool already_;
};

bool failedOtherwise(const IndexFile& index) {
  return index.failure() != IndexFile::Failure::kNone && index.failure() != IndexFile::Failure::kDamaged;
}

}  // namespace

bool RecordKeyMap::idOf(std::string_view key, std::uint32_t& id) { return idOfRecordKey(key, id); }

void RecordKeyMap::reset() {
  keys_.clear();
  endBlocks_.clear();
  endStale_ = true;
  endGap_ = false;
}

void RecordKeyMap::markStale(const std::vector<WORD>& changed) {
  if (changed.empty()) return;
  std::vector<bool> hit(static_cast<size_t>(changed.back()) + 1, false);
  for (WORD b : changed) hit[b] = true;
  auto touched = [&](const std::vector<WORD>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [&](WORD b) { return b < hit.size() && hit[b]; });
  };
  for (Key& k : keys_)
    if (!k.stale && touched(k.blocks)) k.stale = true;
  if (touched(endBlocks_)) endStale_ = true;
}

bool RecordKeyMap::readAlone(IndexFile& index, Key& key) {
  // The newest value tells whether the object is deleted; the others where
  // its records lie. Either read meets damage in the key's chain.
  key.known = false;
  key.anyRecord = false;
  if (index.findNewest(key.key) != 0) return !failedOtherwise(index);
  key.deleted = index.entry().highFlags == DataItem::kDeleted;
  std::vector<DWORD> records;
  if (index.keyValues(DataItem::kDeleted, records) != 0) return !failedOtherwise(index);
  key.known = true;
  for (DWORD r : records) {
    key.furthest = key.anyRecord ? std::max(key.furthest, static_cast<std::uint32_t>(r)) : r;
    key.anyRecord = true;
  }
  return true;
}

RecordKeyMap::Resume RecordKeyMap::resumeAfter(IndexFile& index, const std::string& last) {
  Resume r;
  // 1 when a look-up at or after `key` reads (or finds no key), 0 when it
  // meets damage, -1 when it fails otherwise.
  auto reads = [&index, &r](std::string_view key) {
    if (index.find(key, BTree::kAtOrAfter) == 0 || index.failure() == IndexFile::Failure::kNone) return 1;
    if (index.failure() == IndexFile::Failure::kDamaged) return 0;
    r.kind = index.failure() == IndexFile::Failure::kChanged ? Resume::kChanged : Resume::kFailed;
    return -1;
  };
  std::uint32_t low = 0;
  if (!idAfter(last, low)) {
    r.kind = Resume::kEnd;
    return r;
  }
  // Past the last id nothing reads: every record key after `last` is
  // unknown.
  const int atLast = reads(recordKey(kLastId));
  if (atLast < 0) return r;
  if (atLast == 0) {
    r.kind = Resume::kEnd;
    r.gap = true;
    return r;
  }
  // The least id from which the keys read again, looked up by halves.
  const std::uint32_t first = low;
  std::uint32_t high = kLastId;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const int at = reads(recordKey(mid));
    if (at < 0) return r;
    if (at == 1)
      high = mid;
    else
      low = mid + 1;
  }
  r.kind = Resume::kAt;
  r.key = recordKey(low);
  r.gap = low > first;
  return r;
}

RecordKeyMap::Walked RecordKeyMap::walk(IndexFile& index, const std::string* after, const std::string* through,
                                        std::vector<Key>& out) {
  std::vector<WORD> reads;
  Key current;
  bool any = false;
  bool ended = false;  // past the last record key (or `through`)
  bool gap = false;    // record keys before the next one read could not be read
  // The last key read whole: damage after it is looked past from there.
  std::string last = after ? *after : std::string();
  std::string from = after ? *after : std::string(kRecordPrefix);
  bool skipping = after != nullptr;
  const std::uint64_t state = index.stateStamp();
  auto finish = [&] {
    settleBlocks(current.blocks);
    ++keysRead_;
    last = current.key;
    out.push_back(std::move(current));
    current = Key{};
    any = false;
    if (keyRead_) keyRead_(keysRead_);
  };
  ReadsRecorded recorded(index, reads);
  for (;;) {
    bool sawAfter = false;
    bool lost = false;
    const int walked = index.walk(from, [&](const std::string& key, const IndexEntry& entry) {
      // The walk begins on `after` itself, whose values are read again
      // but kept as they were.
      if (skipping) {
        if (key == *after) {
          sawAfter = true;
          reads.clear();
          return true;
        }
        // It is where it was, or the keys are not.
        if (!sawAfter) {
          lost = true;
          return false;
        }
        skipping = false;
      }
      const bool record = key.compare(0, kRecordPrefix.size(), kRecordPrefix) == 0;
      if (!any || key != current.key) {
        if (any) finish();
        if (!record || (through && key > *through)) {
          ended = true;
          return false;
        }
        current.key = key;
        current.gapBefore = gap;
        gap = false;
        any = true;
      }
      current.blocks.insert(current.blocks.end(), reads.begin(), reads.end());
      reads.clear();
      current.deleted = entry.highFlags == DataItem::kDeleted;
      if (entry.highFlags == DataItem::kText) {
        current.furthest = current.anyRecord ? std::max<std::uint32_t>(current.furthest, entry.value) : entry.value;
        current.anyRecord = true;
      }
      return true;
    });
    // Read from a state other than the one the other keys are of: of no
    // use now, and the changes that made it are known by the next refresh.
    if (index.stateStamp() != state) {
      out.clear();
      return Walked::kCut;
    }
    if (lost || (skipping && walked != 0)) return Walked::kLost;
    if (walked == 0) break;
    if (index.failure() == IndexFile::Failure::kChanged) return Walked::kCut;
    if (index.failure() != IndexFile::Failure::kDamaged) return Walked::kLost;
    // Damage: in the values of the key being read, or past it.
    if (any) {
      if (!readAlone(index, current)) return failedOtherwise(index) ? Walked::kLost : Walked::kCut;
      current.blocks.insert(current.blocks.end(), reads.begin(), reads.end());
      reads.clear();
      finish();
    }
    const Resume resume = resumeAfter(index, last);
    if (index.stateStamp() != state || resume.kind == Resume::kChanged) {
      out.clear();
      return Walked::kCut;
    }
    if (resume.kind == Resume::kFailed) return Walked::kLost;
    if (resume.kind == Resume::kEnd) {
      endGap_ = resume.gap && !through;
      // A partial walk whose last key lies in the damage cannot end there.
      if (through) return Walked::kLost;
      break;
    }
    // Where the walk goes on is past `through`: it lies in the damage.
    if (through && resume.key > *through) return Walked::kLost;
    from = resume.key;
    gap = resume.gap;
  }
  if (!ended && any) finish();
  // Where the walk went past its last key is the end of the record keys,
  // unless it stopped after `through`.
  if (!through) {
    settleBlocks(reads);
    endBlocks_ = std::move(reads);
    // The walk went on past damage to no record key: they end in it.
    if (gap) endGap_ = true;
  } else if (out.empty() || out.back().key != *through) {
    return Walked::kLost;
  }
  return Walked::kWhole;
}

bool RecordKeyMap::refresh(IndexFile& index) {
  keysRead_ = 0;
  const StateHeld held(index);
  // The index brought to its newest state first, so that the changes up to
  // it are known before anything is read from it.
  if (index.find(kRecordPrefix, BTree::kAtOrAfter) != 0 && failedOtherwise(index)) return false;
  const std::vector<WORD>* changed = index.pool().changesSinceMark();
  if (changed)
    markStale(*changed);
  else
    reset();
  index.pool().markChanges();
  const std::uint64_t state = index.stateStamp();
  if (!endStale_ && std::none_of(keys_.begin(), keys_.end(), [](const Key& k) { return k.stale; })) return true;

  // Keys that are not where they were are read again from the first.
  for (int pass = 1;; ++pass) {
    std::vector<Key> next;
    next.reserve(keys_.size() + 16);
    bool cut = false;
    bool lost = false;
    size_t i = 0;
    while (!lost && (i < keys_.size() || (endStale_ && !cut))) {
      if (i < keys_.size() && (cut || !keys_[i].stale)) {
        // Past a cut, the keys left stay as they are (stale ones too).
        next.push_back(std::move(keys_[i++]));
        continue;
      }
      size_t j = i;
      while (j < keys_.size() && keys_[j].stale) ++j;
      const bool toEnd = j == keys_.size();
      const std::string* after = next.empty() ? nullptr : &next.back().key;
      const std::string* through = toEnd ? nullptr : &keys_[j].key;
      if (toEnd) endGap_ = false;
      std::vector<Key> walked;
      switch (walk(index, after, through, walked)) {
        case Walked::kWhole:
          i = toEnd ? j : j + 1;
          if (toEnd) endStale_ = false;
          break;
        case Walked::kCut: {
          // The stale keys up to the last one read whole are replaced.
          cut = true;
          const std::string* lastRead = walked.empty() ? nullptr : &walked.back().key;
          while (i < j && lastRead && keys_[i].key <= *lastRead) ++i;
          break;
        }
        case Walked::kLost: lost = true; break;
      }
      for (Key& k : walked) next.push_back(std::move(k));
    }
    if (lost) {
      reset();
      if (pass == 2 || failedOtherwise(index) || index.stateStamp() != state) return false;
      continue;
    }
    keys_ = std::move(next);
    return !cut && index.stateStamp() == state;
  }
}

std::vector<std::uint32_t> RecordKeyMap::deleted() const {
  std::vector<std::uint32_t> out;
  for (const Key& k : keys_) {
    std::uint32_t id = 0;
    if (k.known && k.deleted && idOfRecordKey(k.key, id)) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::uint32_t> RecordKeyMap::objects() const {
  std::vector<std::uint32_t> out;
  for (const Key& k : keys_) {
    std::uint32_t id = 0;
    if (idOfRecordKey(k.key, id)) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<RecordKeyMap::IdRange> RecordKeyMap::unknown() const {
  std::vector<IdRange> out;
  auto add = [&out](std::uint32_t first, std::uint32_t lastId) {
    if (first > lastId) return;
    if (!out.empty() && out.back().second != kLastId && out.back().second + 1 >= first) {
      out.back().second = std::max(out.back().second, lastId);
      return;
    }
    out.emplace_back(first, lastId);
  };
  const std::string none;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Key& k = keys_[i];
    std::uint32_t first = 0, lastId = 0;
    if (k.gapBefore && idAfter(i > 0 ? keys_[i - 1].key : none, first) && idBefore(k.key, lastId)) add(first, lastId);
    std::uint32_t id = 0;
    if (!k.known && idOfRecordKey(k.key, id)) add(id, id);
  }
  std::uint32_t first = 0;
  if (endGap_ && idAfter(keys_.empty() ? none : keys_.back().key, first)) add(first, kLastId);
  return out;
}

bool RecordKeyMap::damaged() const {
  return endGap_ || std::any_of(keys_.begin(), keys_.end(), [](const Key& k) { return !k.known || k.gapBefore; });
}

bool RecordKeyMap::furthestRecord(std::uint32_t& out) const {
  bool any = false;
  for (const Key& k : keys_) {
    if (!k.known || !k.anyRecord) continue;
    out = any ? std::max(out, k.furthest) : k.furthest;
    any = true;
  }
  return any;
}
