// Which objects of a data set are deleted: known from the open on and kept
// up to date, so that a search leaves them out of its hits without a
// look-up of each hit's record key.
#include <algorithm>

#include "storage/localdb/keyed_store.h"

bool KeyedStore::recordKeyId(std::string_view key, std::uint32_t& id) { return RecordKeyMap::idOf(key, id); }

bool KeyedStore::DeletedObjects::unknownFor(std::uint32_t id) const {
  const auto after = std::upper_bound(unknown.begin(), unknown.end(), id,
                                      [](std::uint32_t v, const auto& range) { return v < range.first; });
  return after != unknown.begin() && id <= std::prev(after)->second;
}

const KeyedStore::DeletedObjects* KeyedStore::deletedObjects(int dataSet) {
  IndexFile* idx = index(dataSet);
  if (!idx) return nullptr;
  Files& f = files_[dataSet];
  // Another program's change, met by any read since, makes it out of date.
  if (!f.deleted || f.deletedAt != idx->pool().resyncs()) return nullptr;
  return &*f.deleted;
}

const std::vector<std::uint32_t>* KeyedStore::knownObjects(int dataSet) {
  IndexFile* idx = index(dataSet);
  if (!idx) return nullptr;
  Files& f = files_[dataSet];
  if (!f.objects || !f.deleted || f.deletedAt != idx->pool().resyncs()) return nullptr;
  return &*f.objects;
}

bool KeyedStore::readDeletedObjects(int dataSet) {
  IndexFile* idx = index(dataSet);
  if (!idx) return false;
  Files& f = files_[dataSet];
  // Read again where another program's change can have touched them: the
  // record keys whose blocks it wrote, or all of them the first time.
  if (!f.recordKeys) f.recordKeys = std::make_unique<RecordKeyMap>();
  if (!f.recordKeys->refresh(*idx)) {
    noteRead(*idx);
    return false;
  }
  // Damage met on the way was walked past: it fails no question that does
  // not need what it hides.
  noteState(*idx);
  if (f.recordKeys->damaged()) noteDamage(dataSet);
  // The walk read one state of the index, the one the pool holds now.
  f.deleted = DeletedObjects{f.recordKeys->deleted(), f.recordKeys->unknown()};
  if (f.deleted->unknown.empty())
    f.objects = f.recordKeys->objects();
  else
    f.objects.reset();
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
    f.objects.reset();
    return;
  }
  // An object stored is one more with a record key; a value removed (a
  // change taken back) may leave none.
  if (f.objects && removed) f.objects.reset();
  if (f.objects) {
    std::vector<std::uint32_t>& all = *f.objects;
    const auto place = std::lower_bound(all.begin(), all.end(), id);
    if (place == all.end() || *place != id) all.insert(place, id);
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
  std::vector<std::uint32_t>& ids = f.deleted->ids;
  const auto at = std::lower_bound(ids.begin(), ids.end(), id);
  const bool listed = at != ids.end() && *at == id;
  if (deleted && !listed) ids.insert(at, id);
  if (!deleted && listed) ids.erase(at);
}
