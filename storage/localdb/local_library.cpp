// Library objects: a collection whose "PCLibraryType=" names a dictionary
// by its code lists the dictionary's first level; the dictionary's entries
// are objects of the dictionary's data set, numbered by their entry
// numbers: inner entries collections, leaves text documents whose bodies
// are their texts. Parents lead back up the tree to the library object.
#include "core/objects/kx_object.h"
#include "storage/index/record_file.h"
#include "storage/localdb/local_database.h"

using namespace localdb;

namespace {

constexpr const char* kLibraryKey = "PCLibraryType=";

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool LocalDatabase::hasLibraryType(const Ref<KXObject>& object) {
  return object && !object->getAttribute(kLibraryKey).IsEmpty();
}

int LocalDatabase::libraryDataSet(const std::string& code) {
  if (!keyed_ || code.empty()) return -1;
  const int open = keyed_->dataSetNumber(code);
  if (open >= 0) return open;
  if (nextLocationNumber_ > KeyedStore::kMaxDataSetNumber) return -1;
  // A dictionary lies beside the data set the address opened.
  const DictionaryRecord* home = keyed_->dictionary().dictionary(defaultDataSet_);
  const std::string directory = home ? directoryOf(home->configPath) : std::string();
  const int number = keyed_->openDataSet(upperCase(code) + ".CFG", nextLocationNumber_, directory);
  if (number == nextLocationNumber_) ++nextLocationNumber_;
  return number;
}

bool LocalDatabase::libraryRelations(const Ref<KXObject>& object, int kind, ResultSet& results) {
  if (!hasLibraryType(object)) return false;
  const std::string reference = referenceOf(object);
  std::uint32_t id = 0;
  if (!parseId(reference, id)) return false;
  const int ownSet = dataSetOf(reference);
  const bool entry = ownSet >= 0 && keyed_->isDictionary(ownSet);
  if (!entry && kind == kRequestParents) return false;  // a stored object: its own parents
  DataItem item;
  if (entry) {
    item.dataSet = static_cast<std::uint8_t>(ownSet);
    item.position = id;
  } else {
    const int dataSet = libraryDataSet(object->getAttribute(kLibraryKey).str());
    if (dataSet < 0) return true;  // said by the dictionary; no members
    libraryOwners_[dataSet] = reference;
    item.dataSet = static_cast<std::uint8_t>(dataSet);
    item.position = static_cast<std::uint32_t>(RecordFile::kFirstInnerNumber);
  }
  if (kind == kRequestMembers) {
    std::unique_ptr<ResultSet> children;
    if (keyed_->entryChildren(item, children))
      for (int i = 1; i <= children->total(); ++i) results.Add(children->entryAt(i)->pair);
    return true;
  }
  // Up the tree; the first level and the root lead to the library object
  // that opened the dictionary, when there was one.
  KeyedStore::EntryInfo info;
  if (!keyed_->entryInfo(item.dataSet, static_cast<std::int32_t>(id), info)) return true;
  const auto owner = libraryOwners_.find(item.dataSet);
  std::uint32_t ownerId = 0;
  const int ownerSet = owner == libraryOwners_.end() ? -1 : dataSetOf(owner->second);
  if (info.hasParent && info.depth >= 2) {
    results.Add(ResultSet::Pair{ResultSet::makeKey(item.dataSet, 0), static_cast<std::uint32_t>(info.parent)});
  } else if (ownerSet >= 0 && parseId(owner->second, ownerId)) {
    results.Add(ResultSet::Pair{ResultSet::makeKey(ownerSet, DataItem::kText), ownerId});
  } else if (info.hasParent) {
    results.Add(ResultSet::Pair{ResultSet::makeKey(item.dataSet, 0), static_cast<std::uint32_t>(info.parent)});
  } else {
    for (const SpecialRoot& r : specialRoots_)
      results.Add(ResultSet::Pair{ResultSet::makeKey(0, DataItem::kText), static_cast<std::uint32_t>(r.id)});
  }
  return true;
}

bool LocalDatabase::entryRecord(int dataSet, std::uint32_t number, std::string& out, bool dropParents) {
  KeyedStore::EntryInfo info;
  if (!keyed_->entryInfo(dataSet, static_cast<std::int32_t>(number), info)) return false;
  const std::string code = keyed_->dataSetName(dataSet);
  std::string r = "ObjectID=" + formatId(number) + "\nType=Document\n";
  r += info.inner ? "DocumentType=collection\n" : "DocumentType=text\n";
  r += "Title=??:" + (info.title.empty() ? formatId(number) : info.title) + "\n";
  r += std::string(kLibraryKey) + code + "\n";
  // A body without a size: the entry's text, up to its end mark.
  if (!info.inner) r += "Path=LD" + formatId(number) + "\n";
  if (info.hasParent) r += "Parent=" + formatId(static_cast<std::uint32_t>(info.parent)) + "\n";
  out = addSuffixes(r, code, dropParents);
  return true;
}

std::int32_t LocalDatabase::booksCount(const Ref<KXObject>& object) {
  if (!keyed_ || !object || object->getPCBIBType().str() != "BOOKS") return 0;
  return KeyedStore::count(relations(object, kRequestMembers).get());
}
