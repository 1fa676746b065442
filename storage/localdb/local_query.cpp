// Reading the index: relations of an object (members, parents, anchors),
// attribute queries and full-text searches, and the check that maps every
// hit to its object's newest record and drops deleted objects.
#include <algorithm>
#include <iterator>
#include <map>

#include "core/records/attr_record.h"
#include "core/services/message_boxes.h"
#include "storage/fulltext/language_file.h"
#include "storage/index/record_file.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/query_expr.h"

using namespace localdb;

namespace {

using Ids = std::vector<std::uint32_t>;

// A hit's list of ids counts in 16 bits.
constexpr size_t kMaxPlacesPerHit = 0xFFFF;

// Up to so many hits are looked up one by one when the deleted objects of
// a data set are not known; more, and they are read (all the record keys)
// for this search and the ones after it.
constexpr size_t kHitsLookedUp = 256;

// Each answer is given its room at once: a list of some 40,000 ids grown a
// step at a time would be copied and its pages touched twice.
Ids unite(const Ids& a, const Ids& b) {
  Ids out;
  out.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}
Ids intersect(const Ids& a, const Ids& b) {
  Ids out;
  out.reserve(std::min(a.size(), b.size()));
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}
Ids subtract(const Ids& a, const Ids& b) {
  Ids out;
  out.reserve(a.size());
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

int languageOfTerm(const std::string& term) {
  const std::string code = term.substr(0, 2);
  return code == "GE" || code == "DE" ? kGerman : kEnglish;
}

// The first `lowest` of ascending ids.
Ids lowestOf(Ids ids, size_t lowest) {
  if (ids.size() > lowest) ids.resize(lowest);
  return ids;
}

// The objects of one data set that a query tree selects, ascending, and
// where the words of its terms matched in the dictionary entries a scan
// found. Terms whose hits are taken away give no places: their words are
// not in the entries that remain. With `lowest`, only the lowest ids that
// many are wanted: the terms and ORs of it keep no more (an AND or a NOT
// needs all of its sides).
Ids evaluate(KeyedStore& store, int dataSet, const QueryNode* node, bool fullText, KeyedStore::EntryMatches* matches,
             size_t lowest = KeyedStore::kEveryHit) {
  if (!node) return {};
  switch (node->op) {
    case QueryNode::kTerm: {
      if (store.isDictionary(dataSet)) {
        KeyedStore::DictionaryTerm term;
        term.text = node->term;
        term.prefix = node->prefix;
        term.attributes = !fullText;
        term.lowest = lowest;
        return store.dictionaryTermHits(dataSet, term, matches);
      }
      KeyedStore::SearchOptions options;
      options.fullText = fullText;
      options.language = fullText ? languageOfTerm(node->term) : 0;
      options.lowest = lowest;
      Ids hits = store.termHits(dataSet, node->term, node->prefix, options);
      if (node->anyLanguageTerm.empty()) return hits;
      return lowestOf(unite(hits, store.termHits(dataSet, node->anyLanguageTerm, node->prefix, options)), lowest);
    }
    case QueryNode::kAnd:
      return intersect(evaluate(store, dataSet, node->left.get(), fullText, matches),
                       evaluate(store, dataSet, node->right.get(), fullText, matches));
    case QueryNode::kOr:
      return lowestOf(unite(evaluate(store, dataSet, node->left.get(), fullText, matches, lowest),
                            evaluate(store, dataSet, node->right.get(), fullText, matches, lowest)),
                      lowest);
    case QueryNode::kAndNot:
      return subtract(evaluate(store, dataSet, node->left.get(), fullText, matches),
                      evaluate(store, dataSet, node->right.get(), fullText, nullptr));
    case QueryNode::kNot:
      return subtract(store.allObjects(dataSet), evaluate(store, dataSet, node->left.get(), fullText, nullptr));
  }
  return {};
}

// What a query tree selects in one data set: one list, or for an OR at the
// top the two lists it unites. Those are united as they are walked, so that
// an OR of words in most documents, of which a result keeps the first
// kMaxHits, is neither united whole nor stored a third time.
struct Selected {
  Ids ids;
  Ids others;  // united with `ids` as they are walked
  size_t most() const { return ids.size() + others.size(); }
};

Selected select(KeyedStore& store, int dataSet, const QueryNode* root, bool fullText, KeyedStore::EntryMatches* matches,
                size_t lowest) {
  Selected selected;
  if (root && root->op == QueryNode::kOr) {
    selected.ids = evaluate(store, dataSet, root->left.get(), fullText, matches, lowest);
    selected.others = evaluate(store, dataSet, root->right.get(), fullText, matches, lowest);
  } else {
    selected.ids = evaluate(store, dataSet, root, fullText, matches, lowest);
  }
  return selected;
}

// Hands `take` each selected id once, in ascending order, until it returns
// false.
template <class Take>
void walk(const Selected& selected, Take take) {
  auto a = selected.ids.begin(), b = selected.others.begin();
  const auto aEnd = selected.ids.end(), bEnd = selected.others.end();
  while (a != aEnd || b != bEnd) {
    std::uint32_t id = 0;
    if (b == bEnd || (a != aEnd && *a < *b)) {
      id = *a++;
    } else if (a == aEnd || *b < *a) {
      id = *b++;
    } else {
      id = *a++;
      ++b;
    }
    if (!take(id)) return;
  }
}

}  // namespace

LocalDatabase::HitState LocalDatabase::knownHitState(int dataSet, std::uint32_t id) {
  // The deleted objects, where they are known for the state the question
  // reads, spare the look-up; what damage hides is looked up, and refused.
  const KeyedStore::DeletedObjects* deleted = keyed_->isDictionary(dataSet) ? nullptr : keyed_->deletedObjects(dataSet);
  if (!deleted || deleted->unknownFor(id)) return hitState(dataSet, id);
  return deleted->holds(id) ? HitState::kDeleted : HitState::kObject;
}

LocalDatabase::HitState LocalDatabase::hitState(int dataSet, std::uint32_t id) {
  // A dictionary's entry has no record key: it stays as it is. Any other
  // hit goes when its key carries the deletion mark, or when it names no
  // object (which is damage, and refuses the question).
  if (keyed_->isDictionary(dataSet)) return HitState::kAsItIs;
  DataItem item;
  item.kind = DataItem::kText;
  item.dataSet = static_cast<std::uint8_t>(dataSet);
  item.position = id;
  return currentVersion(item, true) ? HitState::kObject : HitState::kDeleted;
}

void LocalDatabase::checkResults(ResultSet& results) {
  ResultSet checked;
  // The hits of each data set, to know which data sets have so many that
  // reading its deleted objects costs less than a look-up of each.
  std::map<int, size_t> hitsOf;
  for (int i = 1; i <= results.total(); ++i) {
    const std::optional<ResultSet::Entry> e = results.entryAt(i);
    if (ResultSet::typeOf(e->pair.key) != DataItem::kTextItem) ++hitsOf[ResultSet::dataSetOf(e->pair.key)];
  }
  for (const auto& [dataSet, hits] : hitsOf)
    if (hits > kHitsLookedUp && !keyed_->isDictionary(dataSet) && !keyed_->deletedObjects(dataSet))
      (void)keyed_->readDeletedObjects(dataSet);
  for (int i = 1; i <= results.total(); ++i) {
    const std::optional<ResultSet::Entry> e = results.entryAt(i);
    if (ResultSet::typeOf(e->pair.key) == DataItem::kTextItem) {
      checked.Add(e->pair, false, std::string(e->text).c_str());
      continue;
    }
    if (checked.total() >= KeyedStore::kMaxHits) break;
    const int dataSet = ResultSet::dataSetOf(e->pair.key);
    switch (knownHitState(dataSet, e->pair.value)) {
      case HitState::kAsItIs: KeyedStore::addCopy(checked, *e); break;
      case HitState::kObject:
        checked.Add(ResultSet::Pair{ResultSet::makeKey(dataSet, DataItem::kText), e->pair.value});
        break;
      case HitState::kDeleted: break;
    }
  }
  results.Reset();
  for (int i = 1; i <= checked.total(); ++i) KeyedStore::addCopy(results, *checked.entryAt(i));
}

std::unique_ptr<ResultSet> LocalDatabase::query(const std::string& text, bool fullText, std::string* error) {
  std::unique_ptr<ResultSet> results;
  // A question that met damage, or a database that stayed busy, gives no
  // part of an answer as if it were whole.
  if (!askWhole([&] { results = queryOnce(text, fullText, error); }, error)) return nullptr;
  return results;
}

std::unique_ptr<ResultSet> LocalDatabase::queryOnce(const std::string& text, bool fullText, std::string* error) {
  auto results = std::make_unique<ResultSet>();
  if (!keyed_ || text.empty()) return results;
  ParsedQuery parsed = parseQuery(prepareQuery(text), fullText ? QueryMode::kFullText : QueryMode::kAttributes);
  if (!parsed.error.empty()) {
    if (error)
      *error = parsed.error;
    else
      ShowErrorText(parsed.error.c_str());
    return nullptr;
  }
  // Each hit is checked as it is added (as checkResults would), so that
  // the hits are not copied from one set to another.
  for (int dataSet : keyed_->dataSets()) {
    if (!keyed_->inScope(dataSet)) continue;
    // What met trouble is asked again, or refused, as a whole.
    if (keyed_->readTrouble() != KeyedStore::ReadTrouble::kNone) break;
    KeyedStore::EntryMatches matches;
    // Room for the hits this data set may add, up to the cap.
    const size_t room = static_cast<size_t>(std::max(0, KeyedStore::kMaxHits - results->total()));
    // The deleted objects, left out of the hits, when they are known: a
    // dictionary's entries are never deleted.
    static const KeyedStore::DeletedObjects kNone;
    auto deleted = [&] { return keyed_->isDictionary(dataSet) ? &kNone : keyed_->deletedObjects(dataSet); };
    // Where every id selected becomes a hit, in id order, until the room is
    // full, only the lowest ids of each term are wanted (as many more as
    // may be deleted): the others are read but not kept. Where it is not
    // known which are left out (deleted objects not known, a scope of one
    // object), all of them are. An id whose deletion damage hides is looked
    // up, which refuses the question.
    const KeyedStore::DeletedObjects* known = deleted();
    const size_t lowest = !known || keyed_->scopeIsOneObject() ? KeyedStore::kEveryHit : room + known->ids.size();
    Selected selected = select(*keyed_, dataSet, parsed.root.get(), fullText, &matches, lowest);
    // Another program changed the index while the terms were read: what was
    // known of the deleted objects is read again, unless a few look-ups of
    // the hits cost less; terms read for fewer deleted objects than there
    // are now are read again whole.
    const KeyedStore::DeletedObjects* gone = deleted();
    if (!gone && selected.most() > kHitsLookedUp && keyed_->readDeletedObjects(dataSet)) gone = deleted();
    if (lowest != KeyedStore::kEveryHit && (!gone || room + gone->ids.size() > lowest))
      selected = select(*keyed_, dataSet, parsed.root.get(), fullText, &matches, KeyedStore::kEveryHit);
    auto isDeleted = [&](std::uint32_t id) {
      return gone && !gone->unknownFor(id) ? gone->holds(id) : hitState(dataSet, id) == HitState::kDeleted;
    };
    // The room, in one piece.
    results->reserve(static_cast<int>(std::min(selected.most(), room)));
    walk(selected, [&](std::uint32_t id) {
      if (results->total() >= KeyedStore::kMaxHits) return false;
      if (!keyed_->inScope(dataSet, id) || isDeleted(id)) return true;
      // A scanned entry's hit carries where its words matched, so that
      // whoever shows the entry can mark them.
      const auto places = matches.find(id);
      const std::vector<std::uint32_t>* at = places == matches.end() ? nullptr : &places->second;
      const int count = at ? static_cast<int>(std::min<size_t>(at->size(), kMaxPlacesPerHit)) : 0;
      results->Add(ResultSet::Pair{ResultSet::makeKey(dataSet, DataItem::kText), id}, false, nullptr,
                   count > 0 ? at->data() : nullptr, count);
      return true;
    });
    keyed_->giveBackIdList(std::move(selected.ids));
    keyed_->giveBackIdList(std::move(selected.others));
  }
  return results;
}

std::unique_ptr<ResultSet> LocalDatabase::relations(const Ref<KXObject>& object, int kind) {
  std::unique_ptr<ResultSet> results;
  if (!askWhole([&] { results = relationsOnce(object, kind); })) return nullptr;
  return results;
}

std::unique_ptr<ResultSet> LocalDatabase::relationsOnce(const Ref<KXObject>& object, int kind) {
  auto results = std::make_unique<ResultSet>();
  if (!keyed_ || !object) return results;
  if ((kind == kRequestMembers || kind == kRequestParents) && libraryRelations(object, kind, *results)) {
    checkResults(*results);
    return results;
  }
  const std::string reference = referenceOf(object);
  std::uint32_t id = 0;
  const bool hasId = parseId(reference, id);
  const std::int32_t signedId = static_cast<std::int32_t>(id);
  if (kind == kRequestMembers && hasId && signedId == kRootId && isIdText(reference)) {
    for (const SpecialRoot& r : specialRoots_)
      results->Add(ResultSet::Pair{ResultSet::makeKey(0, DataItem::kText), static_cast<std::uint32_t>(r.id)});
    return results;
  }
  if (kind == kRequestMembers && hasId && isSpecialRootId(signedId)) {
    // The home collection of each open data set: the one named by its title.
    for (int dataSet : keyed_->dataSets()) {
      // A dictionary's home is the root of its entry tree.
      if (keyed_->isDictionary(dataSet)) {
        results->Add(
            ResultSet::Pair{ResultSet::makeKey(dataSet, 0), static_cast<std::uint32_t>(RecordFile::kFirstInnerNumber)});
        continue;
      }
      DataItem home;
      if (findByName(keyed_->dataSetTitle(dataSet) + kNameSeparator + keyed_->dataSetName(dataSet), home))
        results->Add(ResultSet::Pair{ResultSet::makeKey(dataSet, DataItem::kText), home.position});
    }
    return results;
  }
  if (kind == kRequestParents && hasId && (isSpecialRootId(signedId) || signedId == kRootId)) return results;
  KeyKind keyKind = KeyKind::kChild;
  switch (kind) {
    case kRequestMembers: keyKind = KeyKind::kChild; break;
    case kRequestParents: keyKind = KeyKind::kParent; break;
    case kRequestAnchors: keyKind = KeyKind::kAnchorFrom; break;
    case kRequestReferrers: keyKind = KeyKind::kAnchorTo; break;
    default: return results;
  }
  const int dataSet = dataSetOf(reference);
  const bool local = isIdText(reference) && dataSet >= 0;
  std::vector<KeyedStore::Hit> hits;
  if (local) {
    // Every value: the deleted among them are left out before the result
    // is cut to the hits it keeps.
    keyed_->collect(dataSet, idKey(keyKind, id), false, hits, KeyedStore::kEveryHit);
    for (const KeyedStore::Hit& h : hits)
      results->Add(ResultSet::Pair{ResultSet::makeKey(dataSet, DataItem::kText), h.value});
  }
  // Members and parents in other data sets, through relation records; one
  // in a data set that is not open is left out, one of another store is
  // handed out by its reference.
  if (kind == kRequestMembers || kind == kRequestParents) {
    for (const CrossRelation& r : crossRelations(reference, keyKind)) {
      std::uint32_t otherId = 0;
      const int otherSet = dataSetOf(r.other);
      if (!handlesUrl(CString(r.other)))
        results->Add(ResultSet::Pair{ResultSet::makeKey(0, DataItem::kTextItem), 0}, false, r.other.c_str());
      else if (otherSet >= 0 && parseId(r.other, otherId))
        results->Add(ResultSet::Pair{ResultSet::makeKey(otherSet, DataItem::kText), otherId});
    }
  }
  // Anchors whose other end lies in another data set or store are filed
  // under the folded reference, in the data set of the anchor.
  if (kind == kRequestAnchors || kind == kRequestReferrers) {
    for (int set : keyed_->dataSets()) {
      hits.clear();
      keyed_->collect(set, nameKey(keyKind, reference), false, hits);
      for (const KeyedStore::Hit& h : hits)
        results->Add(ResultSet::Pair{ResultSet::makeKey(set, DataItem::kText), h.value});
    }
  }
  checkResults(*results);
  if (kind == kRequestParents && results->total() == 0 && local) {
    // Every local object without a parent hangs under the local root.
    for (const SpecialRoot& r : specialRoots_)
      results->Add(ResultSet::Pair{ResultSet::makeKey(0, DataItem::kText), static_cast<std::uint32_t>(r.id)});
  }
  return results;
}

std::vector<LocalDatabase::CrossRelation> LocalDatabase::crossRelations(const std::string& reference, KeyKind kind) {
  std::vector<CrossRelation> out;
  const char* otherKey = kind == KeyKind::kParent ? "Parent=" : "Child=";
  for (int set : keyed_->dataSets()) {
    std::vector<KeyedStore::Hit> hits;
    keyed_->collect(set, nameKey(kind, reference), false, hits);
    for (const KeyedStore::Hit& h : hits) {
      DataItem item;
      item.dataSet = static_cast<std::uint8_t>(set);
      item.position = h.value;
      std::string record;
      if (!currentRecord(item, record, true)) continue;
      const std::string other = AttrRecord(CString(record)).getAttribute(otherKey).str();
      if (!other.empty()) out.push_back(CrossRelation{set, h.value, other});
    }
  }
  return out;
}

int LocalDatabase::parentCount(const Ref<KXObject>& object) {
  const std::string reference = referenceOf(object);
  std::uint32_t id = 0;
  const int dataSet = dataSetOf(reference);
  if (dataSet < 0 || !parseId(reference, id)) return 0;
  std::vector<KeyedStore::Hit> hits;
  keyed_->collect(dataSet, idKey(KeyKind::kParent, id), false, hits);
  int count = 0;
  for (const KeyedStore::Hit& h : hits) {
    DataItem parent;
    parent.dataSet = static_cast<std::uint8_t>(dataSet);
    parent.position = h.value;
    if (currentVersion(parent, true)) ++count;
  }
  return count + static_cast<int>(crossRelations(reference, KeyKind::kParent).size());
}

std::int32_t LocalDatabase::collectionCount(const Ref<KXObject>& collection) { return booksCount(collection); }
