// Searching dictionary data sets (through their indexes, by sound, by
// stems, or by scanning their texts), the search scope, and the cursor over
// results.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "storage/fulltext/language_file.h"
#include "storage/fulltext/word_scanner.h"
#include "storage/localdb/keyed_store.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

constexpr size_t kMaxVariantChars = 10;
// A dictionary's search flags (its "S" line) that compare words by sound.
constexpr int kPhoneticFlags = 0x2 | 0x8;

bool beginsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

// Joins the places of one entry's matches, ascending and each once: the
// stems and sounds a term is tried by again may meet the same word.
void addMatches(std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& more) {
  const size_t had = to.size();
  to.insert(to.end(), more.begin(), more.end());
  std::sort(to.begin() + static_cast<std::ptrdiff_t>(had), to.end());
  std::inplace_merge(to.begin(), to.begin() + static_cast<std::ptrdiff_t>(had), to.end());
  to.erase(std::unique(to.begin(), to.end()), to.end());
}

// One is the beginning of the other.
bool compatible(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

}  // namespace

std::vector<IndexFile*> KeyedStore::dictionaryIndexes(int dataSet) {
  auto it = dictionaryIndexes_.find(dataSet);
  if (it == dictionaryIndexes_.end()) {
    std::vector<std::unique_ptr<IndexFile>>& opened = dictionaryIndexes_[dataSet];
    const DictionaryRecord* r = record(dataSet);
    for (const DictionaryIndexFile& f : r ? r->indexFiles : std::vector<DictionaryIndexFile>{}) {
      auto index = std::make_unique<IndexFile>();
      index->holdState(readsDepth_ > 0);
      if (openIndex(*index, openName(f), IndexFile::kReadOnly) == 0) {
        opened.push_back(std::move(index));
        continue;
      }
      // The dictionary names an index that is not there: said once, and the
      // others are searched.
      reportMissing(r->configPath);
    }
    it = dictionaryIndexes_.find(dataSet);
  }
  std::vector<IndexFile*> out;
  for (const std::unique_ptr<IndexFile>& i : it->second) out.push_back(i.get());
  return out;
}

int KeyedStore::keySearch(IndexFile& index, const std::string& key, int matchMode, std::vector<Hit>& out,
                          size_t limit) {
  if (key.empty()) return 0;
  std::string k = normalKey(key);
  k = k.substr(0, std::min<size_t>(k.size(), static_cast<size_t>(std::max(index.maxKeyLength(), 1))));
  const bool exact = matchMode == 1;
  int added = 0;
  for (int rc = index.find(k, exact ? BTree::kExact : BTree::kAtOrAfter); rc == 0 && out.size() < limit;
       rc = index.next(true)) {
    const std::string& found = index.key();
    if (exact ? found != k : !beginsWith(found, k)) break;
    out.push_back(Hit{found, index.entry().highFlags, index.entry().value});
    ++added;
  }
  noteRead(index);
  return added;
}

int KeyedStore::phoneticSearch(IndexFile& index, const std::string& key, int matchMode, int language,
                               std::vector<Hit>& out, size_t limit) {
  PhoneticTables& sounds = dict_.phonetic();
  if (key.empty() || !sounds.load(language)) return 0;
  const PhoneticTables::Table* table = sounds.table(language);
  std::string wanted = key;
  sounds.form(wanted, kCurrentLanguage);
  if (wanted.empty()) return 0;
  // Characters that begin a spelling of more than one letter may stand for
  // any sound: they always pass the table of allowed characters.
  bool beginsLongPattern[256] = {};
  for (const PhoneticTables::Section& s : table->sections)
    for (const PhoneticTables::Rule& r : s.rules)
      if (r.pattern.size() > 1) beginsLongPattern[static_cast<unsigned char>(r.pattern[0])] = true;
  std::set<std::string> compared;
  int added = 0;
  for (const auto& [code, spelling] : sounds.variants(key)) {
    const std::string variant = spelling.substr(0, kMaxVariantChars);
    if (variant.empty()) break;
    // The characters allowed right after the variant: those whose sound
    // keeps the word's form on the way to the key's.
    bool allowed[256];
    std::fill(std::begin(allowed), std::end(allowed), true);
    if (key.size() >= 2) {
      for (int c = 0; c < 256; ++c) {
        if (!std::isalnum(c) || beginsLongPattern[c]) continue;
        std::string probe = variant + static_cast<char>(c);
        sounds.form(probe, kCurrentLanguage);
        allowed[c] = compatible(probe, wanted);
      }
    }
    int candidates = 0;
    for (int rc = index.find(variant, BTree::kAtOrAfter); rc == 0 && out.size() < limit; rc = index.next(true)) {
      const std::string word = index.key();
      if (!beginsWith(word, variant) || ++candidates > kMaxSoundsLikeCandidates) break;
      if (word.size() > variant.size() && !allowed[static_cast<unsigned char>(word[variant.size()])]) continue;
      if (!compared.insert(word).second && out.size() > 0 && out.back().key != word) continue;
      std::string form = word;
      sounds.form(form, kCurrentLanguage);
      if (matchMode == 1 ? form != wanted : !beginsWith(form, wanted)) continue;
      out.push_back(Hit{word, index.entry().highFlags, index.entry().value});
      ++added;
    }
    // Each spelling's walk may fail on its own.
    noteRead(index);
  }
  return added;
}

bool KeyedStore::scanDataFiles(int dataSet, const std::string& words, std::vector<ScanHit>& out, bool phonetic,
                               int language, size_t limit) {
  const DictionaryRecord* r = record(dataSet);
  if (!r) return false;
  WordScanner scanner;
  if (phonetic && !dict_.phonetic().load(language)) phonetic = false;
  if (scanner.prepare(words, phonetic ? &dict_.phonetic() : nullptr, language) == 0) return false;
  std::map<std::uint32_t, std::vector<std::uint32_t>> entries;
  std::vector<char> buffer(static_cast<size_t>(kScanPiece));
  // The first data file of a dictionary is its entry tree, not text.
  for (size_t f = isDictionary(dataSet) ? 1 : 0; f < r->dataFiles.size(); ++f) {
    const DictionaryDataFile& file = r->dataFiles[f];
    HFILE h = dataFile(dataSet, f);
    if (h == HFILE_ERROR || seekDataFile(h, 0) != 0) continue;
    scanner.restart();
    std::vector<WordScanner::Hit> hits;
    std::string carry;
    std::uint32_t pieceStart = static_cast<std::uint32_t>(file.first);
    for (;;) {
      const long want = kScanPiece - static_cast<long>(carry.size());
      const long got = readDataFile(h, buffer.data(), want);
      if (got < 0) break;
      std::string text = carry;
      text.append(buffer.data(), static_cast<size_t>(got));
      const bool last = got < want;
      // A full piece ends at its last line end (one not inside a two-byte
      // character), so that no word is cut; the rest begins the next.
      size_t cut = text.size();
      if (!last) {
        for (size_t i = text.size() - 1; i > 0 && text.size() - i <= static_cast<size_t>(kScanLookBack); --i) {
          if (text[i] == '\n' && static_cast<unsigned char>(text[i - 1]) < 0xA0) {
            cut = i + 1;
            break;
          }
        }
      }
      carry = text.substr(cut);
      // Built in place: GCC 12 sees an overlap in the sum of the three (-Wrestrict) where there is none.
      std::string piece = " ";
      piece.append(text, 0, cut).append(5, '\0');
      WordScanner::Options options;
      options.collectAtEnd = last;
      scanner.scan(piece, options, static_cast<long>(pieceStart) - 1, hits);
      pieceStart += static_cast<std::uint32_t>(cut);
      if (last || cut == 0) break;
    }
    // A hit counts in the entry whose mark "@1" came before it; its text
    // begins after the mark.
    for (const WordScanner::Hit& hit : hits) {
      if (hit.entry < file.first) continue;
      const std::uint32_t entry = static_cast<std::uint32_t>(hit.entry) + 2;
      if (hit.position < static_cast<long>(entry)) continue;
      entries[entry].push_back(static_cast<std::uint32_t>(hit.position) - entry);
    }
  }
  for (auto& [entry, matches] : entries) {
    if (out.size() >= limit) break;
    if (inScope(dataSet, entry)) out.push_back(ScanHit{entry, std::move(matches)});
  }
  return true;
}

std::vector<std::uint32_t> KeyedStore::dictionaryTermHits(int dataSet, const DictionaryTerm& term,
                                                          EntryMatches* matches) {
  const DictionaryRecord* r = record(dataSet);
  if (!r || !isDictionary(dataSet)) return {};
  std::string text = term.text;
  int language = kEnglish;
  if (term.attributes) {
    // A dictionary answers attribute terms only in its German form.
    const size_t eq = text.find('=');
    if (eq == std::string::npos || text.compare(eq + 1, 2, "GE") != 0) return {};
    text = text.substr(eq + 3);
    language = kGerman;
  } else if (text.size() > 2) {
    // A full-text term begins with its language code.
    language = text.compare(0, 2, "GE") == 0 || text.compare(0, 2, "DE") == 0 ? kGerman : kEnglish;
    text = text.substr(2);
  }
  const std::string word = foldWord(text);
  if (word.empty()) return {};
  const bool phonetic = term.phonetic || (r->smallNumber & kPhoneticFlags) != 0;
  const int matchMode = term.prefix ? 2 : 1;
  std::set<std::uint32_t> found;
  if (r->indexFiles.empty()) {
    std::vector<ScanHit> scanned;
    scanDataFiles(dataSet, word + (term.prefix ? "*" : ""), scanned, phonetic, language, SIZE_MAX);
    if (scanned.empty() && !term.prefix) {
      std::string stem = word;
      std::vector<std::string> stems;
      dict_.suffixes().strip(stem, -1, -1, language, &stems);
      for (const std::string& s : stems) scanDataFiles(dataSet, s + "*", scanned, false, language, SIZE_MAX);
      if (scanned.empty() && !phonetic) scanDataFiles(dataSet, word, scanned, true, language, SIZE_MAX);
    }
    for (const ScanHit& h : scanned) {
      found.insert(h.entry);
      if (matches) addMatches((*matches)[h.entry], h.matches);
    }
    return {found.begin(), found.end()};
  }
  // Every hit of the term counts: the query combines its terms before the
  // result is cut to kMaxHits (unless it asks for the lowest alone, and
  // no entry is left out of the scope after the cut).
  constexpr size_t kEvery = SIZE_MAX;
  const size_t lowest = scopeItem_ ? kEveryHit : term.lowest;
  std::vector<Hit> hits;
  std::vector<std::uint32_t> ids;
  // Each list keyIds adds comes distinct and ascending: it is merged with
  // those before it rather than all of them sorted again.
  auto addKeyIds = [&](IndexFile& index, const std::string& key, bool prefix) {
    const auto had = static_cast<std::ptrdiff_t>(ids.size());
    keyIds(index, key, prefix, ids, lowest);
    std::inplace_merge(ids.begin(), ids.begin() + had, ids.end());
  };
  const std::vector<IndexFile*> indexes = dictionaryIndexes(dataSet);
  for (IndexFile* index : indexes) {
    if (phonetic)
      phoneticSearch(*index, word, matchMode, language, hits, kEvery);
    else
      addKeyIds(*index, word, term.prefix);
  }
  if (hits.empty() && ids.empty() && !term.prefix) {
    // Other forms of the word: its stems begin indexed words; then words
    // that sound like it.
    std::string stem = word;
    std::vector<std::string> stems;
    dict_.suffixes().strip(stem, -1, -1, language, &stems);
    for (IndexFile* index : indexes) {
      for (const std::string& s : stems) addKeyIds(*index, s, true);
      if (!phonetic && hits.empty() && ids.empty()) phoneticSearch(*index, word, 1, language, hits, kEvery);
    }
  }
  if (!hits.empty()) {
    const auto had = static_cast<std::ptrdiff_t>(ids.size());
    for (const Hit& h : hits)
      if (h.kind != DataItem::kDeleted) ids.push_back(h.value);
    std::sort(ids.begin() + had, ids.end());
    std::inplace_merge(ids.begin(), ids.begin() + had, ids.end());
  }
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (scopeSet_ >= 0) std::erase_if(ids, [&](std::uint32_t id) { return !inScope(dataSet, id); });
  if (ids.size() > lowest) ids.resize(lowest);
  return ids;
}

bool KeyedStore::setScope(int mode, const std::string& name, const DataItem* item) {
  scopeSet_ = -1;
  scopeItem_ = false;
  switch (mode) {
    case 1: return true;
    case 2: scopeSet_ = dataSetNumber(name); return scopeSet_ >= 0;
    case 3:
      if (!item) return false;
      scopeItem_ = true;
      scopeFilter_ = *item;
      scopeSet_ = item->dataSet;
      return true;
    default: return false;
  }
}

bool KeyedStore::inScope(int dataSet, std::uint32_t position) const {
  if (scopeSet_ >= 0 && dataSet != scopeSet_) return false;
  return !scopeItem_ || position == scopeFilter_.position;
}

bool KeyedStore::moveCursor(ResultSet* results, std::unique_ptr<DataItem>& out, int how, int n) {
  out.reset();
  if (!results) return false;
  long index = results->cursor();
  switch (how) {
    case 0: index = 1; break;
    case 1: index += 1; break;
    case 2: index -= 1; break;
    case 3: index = n; break;
    case 4: index += n; break;
    default: return false;
  }
  const int hits = count(results);
  bool ok = true;
  if (index > kMaxHits) {
    index = kMaxHits;
    ok = false;
  }
  if (index < 1) {
    index = 1;
    ok = false;
  }
  if (index > hits) {
    index = std::max(hits, 1);
    ok = false;
  }
  cursor_ = static_cast<int>(index);
  ResultSet::Pair pair;
  if (results->Move(pair, ResultSet::kTo, static_cast<int>(index)) != 0 || !ok) return false;
  auto item = std::make_unique<DataItem>();
  item->kind = static_cast<std::uint8_t>(ResultSet::typeOf(pair.key));
  item->dataSet = static_cast<std::uint8_t>(ResultSet::dataSetOf(pair.key));
  item->position = pair.value;
  const std::optional<ResultSet::Entry> e = results->entryAt(static_cast<int>(index));
  if (e && e->hasText) item->reference = e->text;
  out = std::move(item);
  return true;
}

int KeyedStore::count(const ResultSet* results, bool withHits, bool withEntries) {
  if (!results) return 0;
  long n = 0;
  if (withHits) n += results->total();
  if (withEntries) n += results->hitCount(1);
  return static_cast<int>(std::min<long>(n, kMaxHits));
}

std::unique_ptr<ResultSet> KeyedStore::sortedCopy(const ResultSet& results, int limit) {
  std::vector<int> order;
  for (int i = 1; i <= results.total(); ++i) order.push_back(i);
  // By word, the earlier hit first among equal words.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return results.entryAt(a)->text < results.entryAt(b)->text; });
  if (limit > 0 && static_cast<size_t>(limit) < order.size()) order.resize(static_cast<size_t>(limit));
  auto copy = std::make_unique<ResultSet>();
  for (int i : order) addCopy(*copy, *results.entryAt(i));
  return copy;
}

void KeyedStore::addCopy(ResultSet& to, const ResultSet::Entry& hit) {
  const std::string text(hit.text);
  to.Add(hit.pair, false, hit.hasText ? text.c_str() : nullptr, hit.ids.empty() ? nullptr : hit.ids.data(),
         static_cast<int>(hit.ids.size()));
}
