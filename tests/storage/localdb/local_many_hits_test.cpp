// A search whose terms each find more objects than a result may hold
// combines them whole and cuts only the result: an AND, OR, AND-NOT or
// prefix query gives exactly the hits a plain scan of the texts gives (the
// first kMaxHits of them, in id order), in a data set and in a dictionary,
// and the request tells that many.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "storage/dictionary/dictionary_writer.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/local_db.h"

namespace many_hits {

using localdb_testing::LocalDb;
using Ids = std::vector<std::uint32_t>;

constexpr int kDocuments = 40000;

// The words of document i: "common" in nine of ten (36,000, beyond the
// cap), "filler" in all of those but the last ones, "rare" in one of 97,
// "commerce" in one of 7; "east" in every other and "west" in four of five,
// each below the cap and together (36,000) beyond it.
std::string textOf(int i) {
  std::string text = "entry";
  if (i % 10 != 0) text += " common";
  if (i % 10 != 0 && i < kDocuments - 170) text += " filler";
  if (i % 97 == 0) text += " rare";
  if (i % 7 == 0) text += " commerce";
  if (i % 2 == 0) text += " east";
  if (i % 5 != 0) text += " west";
  return text;
}

// The words of each text, split once for all the queries a scan answers.
using Words = std::vector<std::vector<std::string>>;
Words wordsOf(const std::vector<std::string>& texts) {
  Words out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    std::istringstream split(text);
    out.emplace_back(std::istream_iterator<std::string>(split), std::istream_iterator<std::string>());
  }
  return out;
}

bool hasWord(const std::vector<std::string>& words, const std::string& word, bool prefix) {
  for (const std::string& w : words)
    if (prefix ? w.compare(0, word.size(), word) == 0 : w == word) return true;
  return false;
}

struct Query {
  const char* text;  // as the client sends it
  // What the plain scan keeps: the words each document must have (a
  // trailing "*" begins words), may have one of, and must not have.
  std::vector<std::string> all;
  std::vector<std::string> any;
  std::vector<std::string> none;
  // Or else has every one of these words (an AND or'ed with the above).
  std::vector<std::string> orAll;
};

bool matchesWord(const std::vector<std::string>& text, const std::string& word) {
  const bool prefix = !word.empty() && word.back() == '*';
  return hasWord(text, prefix ? word.substr(0, word.size() - 1) : word, prefix);
}

// The positions of the documents a plain scan of the texts selects.
Ids scan(const Words& texts, const Ids& positions, const Query& q) {
  Ids out;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::vector<std::string>& t = texts[i];
    bool keep = std::all_of(q.all.begin(), q.all.end(), [&](const std::string& w) { return matchesWord(t, w); });
    if (!q.any.empty())
      keep = keep && std::any_of(q.any.begin(), q.any.end(), [&](const std::string& w) { return matchesWord(t, w); });
    keep = keep && std::none_of(q.none.begin(), q.none.end(), [&](const std::string& w) { return matchesWord(t, w); });
    if (!q.orAll.empty())
      keep =
          keep || std::all_of(q.orAll.begin(), q.orAll.end(), [&](const std::string& w) { return matchesWord(t, w); });
    if (keep) out.push_back(positions[i]);
  }
  std::sort(out.begin(), out.end());
  if (out.size() > KeyedStore::kMaxHits) out.resize(KeyedStore::kMaxHits);
  return out;
}

// The hits in the order the search gives them.
Ids hitsOf(LocalDatabase& db, const std::string& text) {
  Ids out;
  std::unique_ptr<ResultSet> results = db.query(text, true);
  EXPECT_TRUE(results) << text;
  if (!results) return out;
  for (int i = 1; i <= results->total(); ++i) out.push_back(results->entryAt(i)->pair.value);
  return out;
}

// The number of hits a full-text request tells its caller.
int announcedOf(LocalDatabase& db, const std::string& text) {
  StoreEntry* entry = db.openRequest(nullptr, kRequestFullText, nullptr, CString(text));
  EXPECT_TRUE(entry) << text;
  if (!entry) return -1;
  const int announced = entry->announcedSize;
  db.closeRequest(entry);
  return announced;
}

const std::vector<Query>& queries() {
  static const std::vector<Query> q = {
      {"en:common&rare", {"common", "rare"}, {}, {}, {}},
      {"en:rare&common", {"common", "rare"}, {}, {}, {}},
      {"en:common|rare", {}, {"common", "rare"}, {}, {}},
      {"en:common&!filler", {"common"}, {}, {"filler"}, {}},
      {"en:comm*&rare", {"comm*", "rare"}, {}, {}, {}},
      {"en:rare&!common", {"rare"}, {}, {"common"}, {}},
      {"en:east|west", {}, {"east", "west"}, {}, {}},
      // Past the cap: a prefix in an OR, an OR within an OR, and an AND and
      // an AND-NOT in an OR, whose sides count whole although the OR keeps
      // only its lowest ids.
      {"en:comm*|east", {}, {"comm*", "east"}, {}, {}},
      {"en:rare|east|west", {}, {"rare", "east", "west"}, {}, {}},
      {"en:common&rare|east", {"common", "rare"}, {}, {}, {"east"}},
      {"en:common&!filler|rare", {"common"}, {}, {"filler"}, {"rare"}},
  };
  return q;
}

void expectScanned(LocalDatabase& db, const std::vector<std::string>& texts, const Ids& positions) {
  const Words words = wordsOf(texts);
  for (const Query& q : queries()) {
    const Ids expected = scan(words, positions, q);
    const Ids got = hitsOf(db, q.text);
    // Figures for the record: what the scan finds against what the search finds.
    std::printf("%-22s scan %5zu  search %5zu\n", q.text, expected.size(), got.size());
    EXPECT_EQ(got.size(), expected.size()) << q.text;
    EXPECT_TRUE(got == expected) << q.text << ": the scan's hits, in id order";
    EXPECT_EQ(announcedOf(db, q.text), static_cast<int>(expected.size())) << q.text;
  }
}

TEST(LocalManyHits, DataSetTermsCombineBeforeTheCut) {
  LocalDb local;
  KeyedStore& store = *local.db().keyedStore();
  const int dataSet = local.db().defaultDataSet();
  std::vector<std::string> texts;
  Ids positions;
  {
    // Straight into the index, as storing the bodies would file their
    // words, in one change.
    KeyedStore::Operation operation(store);
    for (int i = 0; i < kDocuments; ++i) {
      const std::uint32_t id = 0x1000 + static_cast<std::uint32_t>(i) * 16;
      texts.push_back(textOf(i));
      positions.push_back(id);
      std::istringstream words(texts.back());
      for (std::string w; words >> w;)
        ASSERT_TRUE(store.insertKey(dataSet, KeyedStore::foldWord("en" + w), DataItem::kWord, id));
    }
    ASSERT_TRUE(operation.end());
  }
  ASSERT_GT(scan(wordsOf(texts), positions, {"", {"common"}, {}, {}, {}}).size(), 0u);
  expectScanned(local.db(), texts, positions);
}

// Words filed for objects in no order of their ids (bodies stored again,
// objects filed later), some of them twice for one object: each term's
// hits still come distinct and in order, so that they combine right.
TEST(LocalManyHits, TermsFiledOutOfIdOrderGiveTheSameHits) {
  LocalDb local;
  KeyedStore& store = *local.db().keyedStore();
  const int dataSet = local.db().defaultDataSet();
  constexpr int kShuffled = 3000;
  std::vector<std::string> texts;
  Ids positions;
  for (int i = 0; i < kShuffled; ++i) {
    texts.push_back(textOf(i));
    positions.push_back(0x1000 + static_cast<std::uint32_t>(i) * 16);
  }
  std::vector<int> order(kShuffled);
  for (int i = 0; i < kShuffled; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(45));
  {
    KeyedStore::Operation operation(store);
    for (int i : order) {
      std::istringstream words(texts[static_cast<size_t>(i)]);
      for (std::string w; words >> w;)
        for (int twice = 0; twice < (i % 5 == 0 ? 2 : 1); ++twice)
          ASSERT_TRUE(store.insertKey(dataSet, KeyedStore::foldWord("en" + w), DataItem::kWord,
                                      positions[static_cast<size_t>(i)]));
    }
    ASSERT_TRUE(operation.end());
  }
  expectScanned(local.db(), texts, positions);
}

// A search past the cap keeps the lowest ids of its terms whoever filed
// them last: objects with low ids filed after all the others (stored
// again), and objects deleted among the lowest, whose places the next ids
// take, also when they were deleted through another opening that had
// asked before and learns of the deletions only as it reads its terms.
TEST(LocalManyHits, TheFirstHitsPastTheCapHoldObjectsFiledLastAndNoDeletedOnes) {
  struct Case {
    const char* name;
    int filedLast;   // the lowest ids, filed after every other
    int deleted;     // every other one of the lowest ids, deleted
    bool elsewhere;  // deleted through another opening than the one asked
  };
  for (const Case c : {Case{"low ids filed last", 400, 0, false}, Case{"low ids deleted", 0, 700, false},
                       Case{"low ids deleted through another opening", 0, 700, true}}) {
    SCOPED_TRACE(c.name);
    LocalDb local;
    KeyedStore& store = *local.db().keyedStore();
    const int dataSet = local.db().defaultDataSet();
    std::vector<std::string> texts;
    Ids positions;
    for (int i = 0; i < kDocuments; ++i) {
      texts.push_back(textOf(i));
      positions.push_back(0x1000 + static_cast<std::uint32_t>(i) * 16);
    }
    {
      KeyedStore::Operation operation(store);
      for (int n = 0; n < kDocuments; ++n) {
        const int i = (n + c.filedLast) % kDocuments;
        std::istringstream words(texts[static_cast<size_t>(i)]);
        for (std::string w; words >> w;)
          ASSERT_TRUE(store.insertKey(dataSet, KeyedStore::foldWord("en" + w), DataItem::kWord,
                                      positions[static_cast<size_t>(i)]));
      }
      ASSERT_TRUE(operation.end());
    }
    Ref<LocalDatabase> other(c.elsewhere ? new LocalDatabase(CString("kxlocal:" + local.config())) : nullptr);
    LocalDatabase* asked = other ? other.get() : &local.db();
    if (other) {
      ASSERT_EQ(other->getError(), 0);
      // It has seen no deletion: it keeps only the lowest ids.
      EXPECT_EQ(hitsOf(*other, "en:east|west").size(), static_cast<size_t>(KeyedStore::kMaxHits));
    }
    if (c.deleted > 0) {
      KeyedStore::Operation operation(store);
      for (int i = 0; i < c.deleted; i += 2) {
        const std::uint32_t id = positions[static_cast<size_t>(i)];
        ASSERT_TRUE(store.insertKey(dataSet, localdb::idKey(localdb::KeyKind::kRecord, id), DataItem::kDeleted, id));
        texts[static_cast<size_t>(i)].clear();
      }
      ASSERT_TRUE(operation.end());
    }
    // The first question after the deletions, of a term past the cap: the
    // other opening learns of them only as it reads the terms.
    const Query first{"en:common|rare", {}, {"common", "rare"}, {}, {}};
    EXPECT_TRUE(hitsOf(*asked, first.text) == scan(wordsOf(texts), positions, first));
    expectScanned(*asked, texts, positions);
    // A scope of one object finds that one, however high its id.
    DataItem only;
    only.dataSet = static_cast<std::uint8_t>(dataSet);
    only.position = positions.back();
    ASSERT_TRUE(store.setScope(3, {}, &only));
    EXPECT_EQ(hitsOf(local.db(), "en:common|rare"), Ids{positions.back()});
    ASSERT_TRUE(store.setScope(1));
  }
}

TEST(LocalManyHits, DictionaryTermsCombineBeforeTheCut) {
  LocalDb local;
  DictionarySourceEntry root;
  // Entries grouped 200 to a heading, as a large dictionary nests them.
  for (int group = 0; group < kDocuments / 200; ++group) {
    DictionarySourceEntry heading;
    for (int i = group * 200; i < (group + 1) * 200; ++i) {
      DictionarySourceEntry leaf;
      leaf.text = "<H1>e" + std::to_string(i) + "</H1>\n<P>" + textOf(i) + "\n";
      heading.children.push_back(std::move(leaf));
    }
    root.children.push_back(std::move(heading));
  }
  DictionaryLayout layout;
  layout.code = "many";
  layout.title = "Many";
  DictionaryWritten w = WriteDictionary(local.dir().path().string(), layout, root);
  ASSERT_TRUE(w.ok) << w.error;
  ASSERT_EQ(w.leaves.size(), static_cast<size_t>(kDocuments));
  const int dataSet = local.db().libraryDataSet("many");
  ASSERT_GE(dataSet, 0);
  ASSERT_TRUE(local.db().keyedStore()->setScope(2, "many"));
  std::vector<std::string> texts;
  for (int i = 0; i < kDocuments; ++i) texts.push_back("e" + std::to_string(i) + " " + textOf(i));
  expectScanned(local.db(), texts, w.leaves);
}

}  // namespace many_hits
