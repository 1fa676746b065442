#include "storage/localdb/record_key_map.h"

#include <algorithm>

#include "storage/index/index_file.h"
#include "storage/localdb/data_item.h"

namespace {

constexpr std::string_view kRecordPrefix = "%O0X";

// The object id of a record key; false for another key.
bool idOfRecordKey(std::string_view key, std::uint32_t& id) {
  constexpr size_t kDigits = 8;
  if (key.size() != kRecordPrefix.size() + kDigits || key.substr(0, kRecordPrefix.size()) != kRecordPrefix)
    return false;
  std::uint32_t value = 0;
  for (const char c : key.substr(kRecordPrefix.size())) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  id = value;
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

}  // namespace

bool RecordKeyMap::idOf(std::string_view key, std::uint32_t& id) { return idOfRecordKey(key, id); }

void RecordKeyMap::reset() {
  keys_.clear();
  endBlocks_.clear();
  endStale_ = true;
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

RecordKeyMap::Walked RecordKeyMap::walk(IndexFile& index, const std::string* after, const std::string* through,
                                        std::vector<Key>& out) {
  std::vector<WORD> reads;
  Key current;
  bool any = false;
  bool skipping = after != nullptr;
  bool sawAfter = false;
  bool lost = false;
  bool ended = false;  // past the last record key (or `through`)
  const std::uint64_t state = index.stateStamp();
  int walked = 0;
  {
    ReadsRecorded recorded(index, reads);
    walked = index.walk(after ? std::string_view(*after) : kRecordPrefix,
                        [&](const std::string& key, const IndexEntry& entry) {
                          // The walk begins on `after` itself, whose values are
                          // read again but kept as they were.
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
                            if (any) {
                              settleBlocks(current.blocks);
                              ++keysRead_;
                              out.push_back(std::move(current));
                              current = Key{};
                              if (keyRead_) keyRead_(keysRead_);
                            }
                            if (!record || (through && key > *through)) {
                              ended = true;
                              return false;
                            }
                            current.key = key;
                            any = true;
                          }
                          current.blocks.insert(current.blocks.end(), reads.begin(), reads.end());
                          reads.clear();
                          current.deleted = entry.highFlags == DataItem::kDeleted;
                          return true;
                        });
  }
  // Read from a state other than the one the other keys are of: of no use
  // now, and the changes that made it are known by the next refresh.
  if (index.stateStamp() != state) {
    out.clear();
    return Walked::kCut;
  }
  if (lost) return Walked::kLost;
  if (walked != 0) {
    // A step cut short: the key it was reading is not whole.
    return index.failure() == IndexFile::Failure::kChanged ? Walked::kCut : Walked::kLost;
  }
  if (!ended && any) {
    settleBlocks(current.blocks);
    ++keysRead_;
    out.push_back(std::move(current));
  }
  // Where the walk went past its last key is the end of the record keys,
  // unless it stopped after `through`.
  if (!through) {
    settleBlocks(reads);
    endBlocks_ = std::move(reads);
  } else if (out.empty() || out.back().key != *through) {
    return Walked::kLost;
  }
  return Walked::kWhole;
}

bool RecordKeyMap::refresh(IndexFile& index) {
  keysRead_ = 0;
  // The index brought to its newest state first, so that the changes up to
  // it are known before anything is read from it.
  if (index.find(kRecordPrefix, BTree::kAtOrAfter) != 0 && index.failure() != IndexFile::Failure::kNone) return false;
  const std::vector<WORD>* changed = index.pool().changesSinceMark();
  if (changed)
    markStale(*changed);
  else
    reset();
  index.pool().markChanges();
  const std::uint64_t state = index.stateStamp();
  if (!endStale_ && std::none_of(keys_.begin(), keys_.end(), [](const Key& k) { return k.stale; })) return true;

  std::vector<Key> next;
  next.reserve(keys_.size() + 16);
  bool cut = false;
  size_t i = 0;
  while (i < keys_.size() || (endStale_ && !cut)) {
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
    std::vector<Key> walked;
    switch (walk(index, after, through, walked)) {
      case Walked::kWhole:
        i = toEnd ? j : j + 1;
        if (toEnd) endStale_ = false;
        break;
      case Walked::kCut: {
        // The stale keys up to the last one read whole are replaced.
        cut = true;
        const std::string* last = walked.empty() ? nullptr : &walked.back().key;
        while (i < j && last && keys_[i].key <= *last) ++i;
        break;
      }
      case Walked::kLost: reset(); return false;
    }
    for (Key& k : walked) next.push_back(std::move(k));
  }
  keys_ = std::move(next);
  return !cut && index.stateStamp() == state;
}

std::vector<std::uint32_t> RecordKeyMap::deleted() const {
  std::vector<std::uint32_t> out;
  for (const Key& k : keys_) {
    std::uint32_t id = 0;
    if (k.deleted && idOfRecordKey(k.key, id)) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
