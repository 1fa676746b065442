// Roots, reading stored records back and handing them out with their
// data-set suffixes.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/records/attr_record.h"
#include "core/types/type_registry.h"
#include "storage/localdb/local_database.h"

using namespace localdb;

namespace {

constexpr const char* kHomeDataSet = "localdb";
constexpr size_t kReadPiece = 200;

std::string keyOf(const std::string& line) {
  size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

bool isReferenceKey(const std::string& key) {
  return key == "ObjectID" || key == "Parent" || key == "Dest" || key == "Src" || key == "Name";
}

// Calls `f` with each line of the text (without its "\n").
template <typename F>
void eachLine(const std::string& text, F f) {
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    f(text.substr(at, nl - at));
    at = nl + 1;
  }
}

}  // namespace

bool LocalDatabase::isSpecialRootId(std::int32_t id) const {
  for (const SpecialRoot& r : specialRoots_)
    if (r.id == id) return true;
  return false;
}

bool LocalDatabase::isSpecialRootName(const std::string& name) const {
  const std::string u = upperCase(name);
  for (const SpecialRoot& r : specialRoots_)
    if (r.name == u) return true;
  return false;
}

const LocalDatabase::SpecialRoot& LocalDatabase::specialRootById(std::int32_t id) const {
  for (const SpecialRoot& r : specialRoots_)
    if (r.id == id) return r;
  return specialRoots_.front();
}

const LocalDatabase::SpecialRoot& LocalDatabase::specialRootByName(const std::string& name) const {
  const std::string u = upperCase(name);
  for (const SpecialRoot& r : specialRoots_)
    if (r.name == u) return r;
  return specialRoots_.front();
}

std::string LocalDatabase::homeLine(bool storeRoot) {
  if (!homeReference_.empty()) return {};
  std::string title = keyed_ && defaultDataSet_ > 0 ? keyed_->dataSetTitle(defaultDataSet_) : std::string();
  const std::string& rootName = specialRoots_.front().name;
  if (title.empty()) {
    homeReference_ = rootName + kNameSeparator + " " + kHomeDataSet;
    return {};
  }
  if (listLoaded_)
    homeReference_ = storeRoot ? rootName + kNameSeparator : rootName + kNameSeparator + " " + kHomeDataSet;
  else
    homeReference_ = title;
  return "Home=" + homeReference_ + "\n";
}

std::string LocalDatabase::storeRootRecord() {
  std::string r = "ObjectID=" + formatId(kRootId) + "@" + kHomeDataSet + "\n";
  r += "Type=Document\nDocumentType=collection\nTitle=en:Korvex Root\n";
  r += std::string("Name=korvexroot") + kNameSeparator + " " + kHomeDataSet + "\n";
  return r + homeLine(true);
}

std::string LocalDatabase::specialRootRecord(const SpecialRoot& root) {
  std::string r = "ObjectID=" + formatId(static_cast<std::uint32_t>(root.id)) + "@" + kHomeDataSet + "\n";
  r += "Type=Document\nDocumentType=collection\nTitle=ge:" + root.title + "\n";
  r += "Name=" + root.name + kNameSeparator + " " + kHomeDataSet + "\n";
  const size_t sets = keyed_ ? keyed_->dataSets().size() : 0;
  r += "Subdocs=" + std::to_string(sets > 0 ? sets - 1 : 0) + "\n";
  r += "Sequence=" + std::to_string(root.sequence) + "\n";
  return r + homeLine(false);
}

namespace {

// Bytes no record holds: control characters other than the tab, the line
// ends and the escape that some encodings of text use. Noise written over
// a record holds some of them (64 random bytes all but always).
bool foreignToRecords(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != 0x1B; }

// Whether a record's first line, up to its newline, names the object `id`:
// "ObjectID=" and the id, as every writer of records begins one.
bool namesObject(std::string_view firstLine, std::uint32_t id) {
  constexpr std::string_view kKey = "ObjectID=";
  if (firstLine.substr(0, kKey.size()) != kKey) return false;
  std::string value = stripStoreSuffix(firstLine.substr(kKey.size()));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  value.erase(0, value.find_first_not_of(' '));
  std::uint32_t named = 0;
  if (!parseId(value, named) || named != id) return false;
  // The id alone: a line that goes on after it is not one a writer made.
  const size_t digits =
      value.find_first_not_of(isIdText(value) ? "0123456789abcdefABCDEF" : "0123456789", isIdText(value) ? 2 : 0);
  return digits == std::string::npos;
}

}  // namespace

bool LocalDatabase::recordsForm(const std::string& record) {
  return std::none_of(record.begin(), record.end(),
                      [](char c) { return foreignToRecords(static_cast<unsigned char>(c)); });
}

bool LocalDatabase::currentVersion(DataItem& item, bool fromKey) {
  if (item.kind == DataItem::kTextItem) return true;
  if (!keyed_) return false;
  if (keyed_->isDictionary(item.dataSet)) return true;  // entries have one version only
  const std::uint32_t id = item.position;
  DataItem found;
  if (keyed_->lookupKey(item.dataSet, idKey(KeyKind::kRecord, id), found)) {
    if (found.kind == DataItem::kDeleted) return false;
    item.kind = DataItem::kText;
    item.position = found.position;
    return true;
  }
  // No record key: a writer that files one only when a record changes
  // leaves the object's one record at its id's place. This program files
  // one for every object, so an id a key's value names that has neither is
  // a value gone wrong.
  std::string record;
  const StoredRecord there = readStoredRecord(item.dataSet, id, id, record);
  if (there == StoredRecord::kWhole) {
    item.kind = DataItem::kText;
    return true;
  }
  if (there == StoredRecord::kDamaged)
    keyed_->noteRecordDamage(item.dataSet, id);
  else if (fromKey)
    keyed_->noteIndexDamage(item.dataSet);
  return false;
}

bool LocalDatabase::currentRecord(DataItem& item, std::string& out, bool fromKey) {
  out.clear();
  const std::uint32_t id = item.position;
  if (!currentVersion(item, fromKey)) return false;
  switch (readStoredRecord(item.dataSet, id, item.position, out)) {
    case StoredRecord::kWhole: return true;
    // The record key leads to no record of its object, or to one that was
    // damaged: no answer is given as if the object were not there.
    case StoredRecord::kNotThere:
    case StoredRecord::kDamaged: keyed_->noteRecordDamage(item.dataSet, item.position); break;
  }
  out.clear();
  return false;
}

LocalDatabase::StoredRecord LocalDatabase::readStoredRecord(int dataSet, std::uint32_t id, std::uint32_t position,
                                                            std::string& out) {
  out.clear();
  char piece[kReadPiece];
  bool ended = false;  // by its end mark, or by the cap
  while (out.size() < kMaxRecordBytes) {
    const std::uint32_t at = position + static_cast<std::uint32_t>(out.size());
    if (at < position) break;  // past the end of the data space
    const long got = keyed_->read(dataSet, at, piece, static_cast<long>(kReadPiece));
    if (got <= 0) break;
    const size_t before = out.size();
    out.append(piece, static_cast<size_t>(got));
    for (size_t i = before; i < out.size(); ++i)
      if (out[i] == '\r') out[i] = '\n';
    const size_t end = out.find("\n\n", before > 0 ? before - 1 : 0);
    if (end != std::string::npos) {
      out.resize(end + 1);
      ended = true;
      break;
    }
    // Its first line names the object, or this is no record of it.
    const size_t firstEnd = out.find('\n');
    if (firstEnd != std::string::npos && !namesObject(std::string_view(out).substr(0, firstEnd), id)) break;
  }
  // A record longer than the cap is read up to it, as a record.
  if (!ended && out.size() >= kMaxRecordBytes) {
    out.resize(kMaxRecordBytes);
    ended = true;
  }
  const size_t firstEnd = out.find('\n');
  if (firstEnd == std::string::npos || !namesObject(std::string_view(out).substr(0, firstEnd), id)) {
    out.clear();
    return StoredRecord::kNotThere;
  }
  // The object's record, but cut where its data ends, or with bytes in it
  // that no writer puts into a record.
  if (!ended || !recordsForm(out)) {
    out.clear();
    return StoredRecord::kDamaged;
  }
  return StoredRecord::kWhole;
}

bool LocalDatabase::readRecord(DataItem item, std::string& out, bool dropParents, bool fromKey) {
  out.clear();
  const std::int32_t id = static_cast<std::int32_t>(item.position);
  if (id == kRootId) {
    out = storeRootRecord();
    return true;
  }
  if (isSpecialRootId(id)) {
    out = specialRootRecord(specialRootById(id));
    return true;
  }
  if (!keyed_ || !keyed_->hasDataSet(item.dataSet)) return false;
  if (keyed_->isDictionary(item.dataSet)) return entryRecord(item.dataSet, item.position, out, dropParents);
  const std::string name = keyed_->dataSetName(item.dataSet);
  std::string text;
  if (!currentRecord(item, text, fromKey)) return false;
  out = addSuffixes(text, name, dropParents);
  return true;
}

std::string LocalDatabase::addSuffixes(const std::string& record, const std::string& dataSetName, bool dropParents) {
  std::string out;
  const bool onlyId = dataSetName.empty() || dataSetName == kStoreName;
  eachLine(record, [&](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) return;
    const std::string key = keyOf(line);
    if (key == "Dummy" || (dropParents && key == "Parent")) return;
    if (line.find(' ') == std::string::npos && (key == "ObjectID" || (!onlyId && isReferenceKey(key)))) {
      const std::string value = line.substr(key.size() + 1);
      if (isIdText(value)) {
        if (value.find('@') == std::string::npos) line += "@" + dataSetName;
      } else if (!value.empty() && value.find(kNameSeparator) == std::string::npos) {
        line += kNameSeparator + dataSetName;
      }
    }
    out += line + "\n";
  });
  return out;
}

std::string LocalDatabase::stripSuffixes(const std::string& record, const char* skipKey) {
  std::string out;
  eachLine(record, [&](std::string line) {
    if (line.empty()) return;
    const std::string key = keyOf(line);
    if (skipKey && key == skipKey) return;
    if (isReferenceKey(key)) line = key + "=" + stripStoreSuffix(line.substr(key.size() + 1));
    out += line + "\n";
  });
  return out;
}

bool LocalDatabase::findByName(const std::string& reference, DataItem& out) {
  if (!keyed_) return false;
  const std::string setName = dataSetNameOf(reference);
  std::vector<int> sets;
  if (!setName.empty()) {
    const int n = keyed_->dataSetNumber(setName);
    if (n < 0) return false;
    sets.push_back(n);
  } else {
    sets = keyed_->dataSets();
  }
  SortedStringArray terms;
  TypeRegistry::Dispatch("Name", CString(stripStoreSuffix(reference)), terms);
  if (terms.count() == 0) return false;
  const std::string key = "NAME=" + terms.at(0).str();
  for (int set : sets) {
    std::vector<KeyedStore::Hit> hits;
    keyed_->collect(set, key, false, hits);
    for (const KeyedStore::Hit& h : hits) {
      DataItem item;
      item.kind = DataItem::kText;
      item.dataSet = static_cast<std::uint8_t>(set);
      item.position = h.value;
      DataItem probe = item;
      // The name may have changed since this key was made.
      std::string record;
      if (!currentRecord(probe, record, true)) continue;
      SortedStringArray now;
      CString nameValue = AttrRecord(CString(record)).getAttribute("Name=");
      TypeRegistry::Dispatch("Name", nameValue, now);
      if (now.count() == 0 || upperCase(now.at(0).str()) != upperCase(terms.at(0).str())) continue;
      out = item;
      return true;
    }
  }
  return false;
}
