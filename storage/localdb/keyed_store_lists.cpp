// The lists of ids a search fills, kept from one search for the next.
#include <algorithm>

#include "storage/localdb/keyed_store.h"

namespace {

// As many as an OR at the top of a search keeps beside its result, each of
// no more room than a few times the hits a search serves.
constexpr size_t kSpareLists = 4;
constexpr size_t kMostRoomKept = 4 * static_cast<size_t>(KeyedStore::kMaxHits);

}  // namespace

std::vector<std::uint32_t> KeyedStore::takeIdList() {
  if (spareIdLists_.empty()) return {};
  std::vector<std::uint32_t> ids = std::move(spareIdLists_.back());
  spareIdLists_.pop_back();
  ids.clear();
  return ids;
}

void KeyedStore::giveBackIdList(std::vector<std::uint32_t>&& ids) {
  if (ids.capacity() == 0 || ids.capacity() > kMostRoomKept) return;
  spareIdLists_.push_back(std::move(ids));
  auto byRoom = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    return a.capacity() < b.capacity();
  };
  std::sort(spareIdLists_.begin(), spareIdLists_.end(), byRoom);
  // The smallest go first.
  if (spareIdLists_.size() > kSpareLists) spareIdLists_.erase(spareIdLists_.begin());
}
