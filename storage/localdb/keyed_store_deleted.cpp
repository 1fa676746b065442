// Which objects of a data set are deleted: known from the open on and kept
// up to date, so that a search leaves them out of its hits without a
// look-up of each hit's record key.
#include <algorithm>

#include "storage/localdb/keyed_store.h"

bool KeyedStore::recordKeyId(std::string_view key, std::uint32_t& id) { return RecordKeyMap::idOf(key, id); }

const std::vector<std::uint32_t>* KeyedStore::deletedObjects(int dataSet) {
  IndexFile* idx = index(dataSet);
  if (!idx) return nullptr;
  Files& f = files_[dataSet];
  // Another program's change, met by any read since, makes it out of date.
  if (!f.deleted || f.deletedAt != idx->pool().resyncs()) return nullptr;
  return &*f.deleted;
}

bool KeyedStore::readDeletedObjects(int dataSet) {
  IndexFile* idx = index(dataSet);
  if (!idx) return false;
  Files& f = files_[dataSet];
  // Read again where another program's change can have touched them: the
  // record keys whose blocks it wrote, or all of them the first time.
  if (!f.recordKeys) f.recordKeys = std::make_unique<RecordKeyMap>();
  const bool whole = f.recordKeys->refresh(*idx);
  if (!noteRead(*idx) || !whole) return false;
  // The walk read one state of the index, the one the pool holds now.
  f.deleted = f.recordKeys->deleted();
  f.deletedAt = idx->pool().resyncs();
  if (f.summary) f.summaryStored = false;
  return true;
}

void KeyedStore::noteDeleted(int dataSet, std::string_view key, std::uint8_t kind, bool removed) {
  std::uint32_t id = 0;
  if (!recordKeyId(key, id)) return;
  Files& f = files_[dataSet];
  IndexFile* idx = index(dataSet);
  if (!f.deleted || !idx || f.deletedAt != idx->pool().resyncs()) {
    f.deleted.reset();
    return;
  }
  // A value added is the newest; one removed leaves an older one newest.
  bool deleted = kind == DataItem::kDeleted;
  if (removed) {
    DataItem newest;
    deleted = lookupKey(dataSet, key, newest) && newest.kind == DataItem::kDeleted;
    if (idx->damaged() || idx->refusal() != IndexFile::kNotRefused) {
      f.deleted.reset();
      return;
    }
  }
  std::vector<std::uint32_t>& ids = *f.deleted;
  const auto at = std::lower_bound(ids.begin(), ids.end(), id);
  const bool listed = at != ids.end() && *at == id;
  if (deleted && !listed) ids.insert(at, id);
  if (!deleted && listed) ids.erase(at);
}
