#include "storage/index/changes_seen.h"

#include <algorithm>
#include <iterator>

void ChangesSeen::hold(std::uint64_t state) {
  held_ = seen_ = state;
  known_ = true;
  blocks_.clear();
}

void ChangesSeen::see(std::uint64_t now, const std::optional<ChangeLog>& log) {
  if (now == seen_) return;
  // The log names every block written since the state looked at last only
  // when it goes back that far and ends at the state the file is in.
  see(now, log && log->covers(seen_, now) ? &log->blocks : nullptr);
}

void ChangesSeen::see(std::uint64_t now, const std::vector<WORD>* changed) {
  if (now == seen_) return;
  if (known_ && changed) {
    std::vector<WORD> joined;
    joined.reserve(blocks_.size() + changed->size());
    std::set_union(blocks_.begin(), blocks_.end(), changed->begin(), changed->end(), std::back_inserter(joined));
    blocks_ = std::move(joined);
    if (blocks_.size() > kMostBlocks) known_ = false;
  } else {
    known_ = false;
  }
  if (!known_) blocks_.clear();
  seen_ = now;
}

bool ChangesSeen::untouched(const std::vector<WORD>& read) const {
  if (!known_) return false;
  return std::none_of(read.begin(), read.end(),
                      [this](WORD b) { return std::binary_search(blocks_.begin(), blocks_.end(), b); });
}
