// An index too large to be read whole when it opens: what its record keys
// hold is kept beside it, used only while the index is as it was, and
// damage deeper in it is told when a search meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "win/user.h"

namespace {

using localdb_testing::LocalDb;

// Every index counts as large: none is read whole at open.
class LargeIndex : public ::testing::Test {
 public:
  void SetUp() override { KeyedStore::setWholeCheckBytes(0); }
  void TearDown() override { KeyedStore::setWholeCheckBytes(KeyedStore::kWholeCheckBytes); }

  std::string indexPath() const { return local().dir().path().string() + "/DOVIREV.IDX"; }
  std::string recordsPath() const { return local().dir().path().string() + "/DOVIREV.SDO"; }
  // Three documents filed under "Keyword=star", in a new collection.
  std::vector<Ref<KXObject>> fill() {
    Ref<KXObject> shelf = local().collection("shelf" + std::to_string(++shelves_), nullptr);
    std::vector<Ref<KXObject>> docs;
    for (const std::string name : {"alpha", "beta", "gamma"})
      docs.push_back(local().insert(
          "Type=Document\nDocumentType=text\nName=" + name + std::to_string(shelves_) + "\nKeyword=star\n", shelf));
    return docs;
  }
  int stars(LocalDatabase& db) {
    std::unique_ptr<ResultSet> hits = db.query("Keyword=star", false);
    return hits ? hits->total() : -1;
  }
  Ref<LocalDatabase> open() {
    ClearObjectCache();
    return Ref<LocalDatabase>(new LocalDatabase(CString("kxlocal:" + local().config())));
  }

  // The chain block where the values of `key` begin made noise, as damage
  // on the disk leaves it: the time of the file's last write as it was, so
  // that what is kept beside the index is still taken.
  void noiseInChainOf(const std::string& key) {
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(indexPath());
    std::string bytes = testing_support::TempDir::read(indexPath());
    const int size = static_cast<std::uint8_t>(bytes[2]) | static_cast<std::uint8_t>(bytes[3]) << 8;
    WORD chain = 0;
    for (size_t at = static_cast<size_t>(size); at + static_cast<size_t>(size) <= bytes.size();
         at += static_cast<size_t>(size)) {
      BTreeNode node(reinterpret_cast<BYTE*>(bytes.data()) + at, size);
      if (!node.isLeaf()) continue;
      for (int i = 1; i <= node.count(); ++i)
        if (node.key(i) == key && (node.flags(i) & IndexEntry::kChained))
          chain = static_cast<WORD>(node.value(i) & 0xFFFF);
    }
    ASSERT_NE(chain, 0);
    for (int i = 0; i < size; ++i)
      bytes[static_cast<size_t>(chain) * static_cast<size_t>(size) + static_cast<size_t>(i)] =
          static_cast<char>(0x5A ^ (i * 7));
    local().dir().write("DOVIREV.IDX", bytes);
    std::filesystem::last_write_time(indexPath(), written);
  }

  LocalDb& local() { return *local_; }
  const LocalDb& local() const { return *local_; }
  // A new database in place of the one before.
  void fresh() {
    local_.reset();
    local_ = std::make_unique<LocalDb>();
  }

 private:
  std::unique_ptr<LocalDb> local_ = std::make_unique<LocalDb>();
  int shelves_ = 0;
};

// Each way the index can change after its summary was kept, then opened
// again: the deletion is seen, so the summary was not trusted.
TEST_F(LargeIndex, ADeletionIsSeenHoweverTheIndexChanged) {
  struct Case {
    const char* what;
    // Deletes the second document somehow and closes `local`, letting go
    // of every document first.
    std::function<void(LargeIndex&, std::vector<Ref<KXObject>>& docs)> remove;
  };
  const Case cases[] = {
      {"deleted through the database, which keeps the summary",
       [](LargeIndex& t, std::vector<Ref<KXObject>>& docs) {
         ASSERT_TRUE(t.local().db().deleteObject(docs[1]));
         docs.clear();
         t.local().close();
         ASSERT_TRUE(std::filesystem::exists(IndexSummary::pathFor(t.indexPath())));
       }},
      {"marked by another writer of the index after the summary was kept",
       [](LargeIndex& t, std::vector<Ref<KXObject>>& docs) {
         std::uint32_t id = 0;
         ASSERT_TRUE(localdb::parseId(docs[1]->getObjectIdText().str(), id));
         docs.clear();
         t.local().close();
         ASSERT_TRUE(std::filesystem::exists(IndexSummary::pathFor(t.indexPath())));
         IndexFile writer;
         ASSERT_EQ(writer.open(t.indexPath().c_str(), IndexFile::kReadWrite), 0);
         const IndexEntry mark{0, DataItem::kDeleted, id};
         ASSERT_EQ(writer.insert(localdb::idKey(localdb::KeyKind::kRecord, id), mark, false), 0);
         ASSERT_EQ(writer.close(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    std::vector<Ref<KXObject>> docs = fill();
    const int before = stars(local().db());
    ASSERT_GE(before, 3);
    c.remove(*this, docs);
    Ref<LocalDatabase> db = open();
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    EXPECT_EQ(stars(*db), before - 1);
  }
}

// A program that follows the index's format but knows nothing of the
// summary nor of the count of changes marks one of 299 objects deleted in
// place, after this program closed the data set: no block allocated, the
// first block and the length of the index as they were. The deleted object
// is no hit of the next open.
TEST_F(LargeIndex, AnObjectMarkedDeletedInPlaceByAnotherProgramIsNoHit) {
  Ref<KXObject> shelf = local().collection("shelf", nullptr);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 299; ++i) {
    Ref<KXObject> doc =
        local().insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\nKeyword=star\n", shelf);
    ids.emplace_back();
    ASSERT_TRUE(localdb::parseId(doc->getObjectIdText().str(), ids.back()));
  }
  shelf = nullptr;
  local().close();
  ASSERT_TRUE(IndexSummary::read(indexPath())) << "the summary is kept for the index as closed";
  const std::string before = testing_support::TempDir::read(indexPath());
  const size_t blockSize =
      static_cast<std::uint8_t>(before[2]) | static_cast<size_t>(static_cast<std::uint8_t>(before[3])) << 8;
  {
    IndexFile other;
    ASSERT_EQ(other.open(indexPath().c_str(), IndexFile::kReadWrite), 0);
    const IndexEntry mark{0, DataItem::kDeleted, ids[150]};
    ASSERT_EQ(other.insert(localdb::idKey(localdb::KeyKind::kRecord, ids[150]), mark, true), 0);
    ASSERT_EQ(other.close(), 0);
  }
  // The first block as it was: that program counts no changes.
  std::string after = testing_support::TempDir::read(indexPath());
  ASSERT_EQ(after.size(), before.size()) << "no block was allocated";
  ASSERT_NE(after, before);
  after.replace(0, blockSize, before, 0, blockSize);
  local().dir().write("DOVIREV.IDX", after);

  Ref<LocalDatabase> db = open();
  ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
  EXPECT_EQ(stars(*db), 298);
}

// What is kept beside the index does not stand in for the files: a record
// file cut short is refused by name, and a summary that is damaged, from
// another index, or cut is not used.
TEST_F(LargeIndex, TheSummaryNeverHidesAFaultOrServesAnotherIndex) {
  std::vector<Ref<KXObject>> docs = fill();
  docs.clear();
  local().close();
  const std::string summary = IndexSummary::pathFor(indexPath());
  ASSERT_TRUE(std::filesystem::exists(summary));
  const std::string kept = testing_support::TempDir::read(summary);
  const std::string records = testing_support::TempDir::read(recordsPath());
  struct Case {
    const char* what;
    std::function<void()> apply;
    bool refused;
  };
  auto writeSummary = [&](const std::string& bytes) { local().dir().write("DOVIREV.IDX.summary", bytes); };
  const Case cases[] = {
      {"the record file cut to its first bytes", [&] { std::filesystem::resize_file(recordsPath(), 16); }, true},
      {"a summary with a byte changed",
       [&] {
         std::string b = kept;
         b[b.size() - 6] ^= 0x40;
         writeSummary(b);
       },
       false},
      {"a summary cut short", [&] { writeSummary(kept.substr(0, kept.size() - 1)); }, false},
      {"a summary of another state", [&] { writeSummary(std::string(kept.size(), '\0')); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSummary(kept);
    local().dir().write("DOVIREV.SDO", records);
    c.apply();
    Ref<LocalDatabase> db = open();
    if (c.refused) {
      const std::string text = db->getErrorText().str();
      EXPECT_NE(db->getError(), 0);
      // Named as a user of this machine would open it.
      EXPECT_NE(text.find(local().dir().path().string() + "/DOVIREV.SDO"), std::string::npos) << text;
      EXPECT_NE(text.find("damaged"), std::string::npos) << text;
      continue;
    }
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    EXPECT_EQ(stars(*db), 3);
  }
}

// Damage deep in an index that was not read whole at open: the search that
// meets it gives no answer and names the file, rather than fewer hits.
TEST_F(LargeIndex, DamageMetByASearchIsToldNotServedAsFewerHits) {
  std::vector<Ref<KXObject>> docs = fill();
  docs.clear();
  local().close();
  noiseInChainOf("KEYWORD=STAR");
  Ref<LocalDatabase> db = open();
  // The open reads neither that block nor the chain: only the search meets it.
  ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
  std::string error;
  EXPECT_EQ(db->query("Keyword=star", false, &error), nullptr);
  EXPECT_NE(error.find(indexPath()), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

// Asked twice of a damaged index: each search is refused with one box
// naming the index and one logbook line, told by the refusal.
TEST_F(LargeIndex, EachRefusedSearchIsToldOnceInABoxAndTheLogbook) {
  std::vector<Ref<KXObject>> docs = fill();
  docs.clear();
  local().close();
  noiseInChainOf("KEYWORD=STAR");
  const std::string log = local().dir().file("tolm.log");
  TheLogbook().SetFileName(log.c_str());
  Ref<LocalDatabase> db = open();
  ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
  win::ClearMessageBoxLog();
  for (size_t asked = 1; asked <= 2; ++asked) {
    SCOPED_TRACE("search " + std::to_string(asked));
    EXPECT_EQ(db->query("Keyword=star", false), nullptr);
    const std::vector<win::MessageBoxRecord>& boxes = win::MessageBoxLog();
    ASSERT_EQ(boxes.size(), asked);
    EXPECT_NE(boxes.back().text.find(indexPath()), std::string::npos) << boxes.back().text;
    TheLogbook().Close();
    const std::vector<std::string> lines = testing_support::FileLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), boxes.back().text), static_cast<std::ptrdiff_t>(asked));
  }
  TheLogbook().SetFileName("");
}

// A session that changes nothing writes nothing, beside a sound index or a
// damaged one; and once damage was met in a data set, a change of it is
// refused with the reason, leaving every file as it was.
TEST_F(LargeIndex, ADamagedDataSetTakesNoChangeAndAnOpenThatChangesNothingWritesOnlyTheSummary) {
  std::vector<Ref<KXObject>> docs = fill();
  // Later documents fill other chain blocks: a new one's keys go there,
  // past the damage below.
  local().collection("late", nullptr);
  for (int i = 0; i < 60; ++i)
    docs.push_back(local().insert("Type=Document\nDocumentType=text\nName=later" + std::to_string(i) +
                                      "\nKeyword=later\nTitle=en:later words " + std::to_string(i) + "\n",
                                  docs.front()));
  docs.clear();
  local().close();
  const std::string summary = IndexSummary::pathFor(indexPath());
  const std::string kept = testing_support::TempDir::read(summary);
  std::filesystem::remove(summary);
  auto files = [&] {
    return testing_support::TempDir::read(indexPath()) + "|" + testing_support::TempDir::read(recordsPath()) + "|" +
           (std::filesystem::exists(summary) ? testing_support::TempDir::read(summary) : "<no summary>");
  };
  auto indexAndRecords = [&] {
    return testing_support::TempDir::read(indexPath()) + "|" + testing_support::TempDir::read(recordsPath());
  };
  const std::string unchanged = indexAndRecords();
  {
    Ref<LocalDatabase> db = open();
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    EXPECT_EQ(stars(*db), 3);
  }
  ClearObjectCache();
  EXPECT_TRUE(indexAndRecords() == unchanged) << "a session that changed nothing wrote into the data set";
  // The summary it lacked is kept again for the index as it stands, so
  // later opens need not read every record key.
  EXPECT_TRUE(IndexSummary::read(indexPath()).has_value());
  std::filesystem::remove(summary);
  std::string before = files();

  // Damage the open does not read (what the record keys hold is kept
  // beside the index): a search meets it.
  local().dir().write("DOVIREV.IDX.summary", kept);
  noiseInChainOf("KEYWORD=STAR");
  before = files();
  {
    Ref<LocalDatabase> db = open();
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    std::string error;
    EXPECT_EQ(db->query("Keyword=star", false, &error), nullptr);
    win::ClearMessageBoxLog();
    Ref<KXObject> shelf = objectForRecord(db->getRecord("late"), Ref<Store>(db.get()));
    ASSERT_TRUE(shelf);
    for (int tries = 1; tries <= 2; ++tries) {
      SCOPED_TRACE("insert " + std::to_string(tries));
      Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=latecomer\nKeyword=other\n"));
      doc->setStore(Ref<Store>(db.get()));
      EXPECT_FALSE(db->insertObject(doc, shelf, 0));
      const std::vector<win::MessageBoxRecord>& boxes = win::MessageBoxLog();
      ASSERT_EQ(boxes.size(), static_cast<size_t>(tries)) << "each refused change is told once";
      EXPECT_NE(boxes.back().text.find("damaged"), std::string::npos) << boxes.back().text;
      EXPECT_NE(boxes.back().text.find(indexPath()), std::string::npos) << boxes.back().text;
    }
    EXPECT_FALSE(db->deleteObject(shelf));
  }
  ClearObjectCache();
  EXPECT_TRUE(files() == before) << "a change reached the files of a damaged data set";
}

// ---- One block of noise in an index of some 2-3 MB ----

// A data set whose index is over the size read whole at open, as a few
// hundred documents with bodies make it: each document named, filed under
// "Keyword=star" in one collection, with a body of words drawn so that a
// few are common and most rare. Built once; each trial damages a copy.
class NoiseInLargeIndex : public ::testing::Test {
 public:
  static constexpr int kDocuments = 1500;

  static std::string word(int rank) {
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "tu", "ra", "vo", "se",
                                            "di", "pa", "gu", "ze", "fo", "ri", "ba", "ho"};
    std::string w;
    for (int x = rank + 16; x > 0; x /= 16) w += syllables[x % 16];
    return w;
  }

  static void SetUpTestSuite() {
    built_ = new Built;
    Built& b = *built_;
    Ref<KXObject> shelf = b.local.collection("shelf", nullptr);
    std::mt19937 random(7);
    for (int i = 0; i < kDocuments; ++i) {
      Ref<KXObject> doc = b.local.insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) +
                                             "\nKeyword=star\nTitle=en:word" + std::to_string(i) + " common\n",
                                         shelf);
      std::string body;
      for (int w = 0; w < 60; ++w) {
        // Rank r about 1/r as often as the first: pow(4000, u) - 1.
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        body += word(static_cast<int>(std::pow(4000.0, u)) - 1) + (w % 12 == 11 ? "\n" : " ");
      }
      ASSERT_TRUE(b.local.storeBody(doc, body));
    }
    b.shelf = shelf->getObjectIdText().str();
    shelf = nullptr;
    b.local.close();
    b.index = b.local.dir().file("DOVIREV.IDX");
    b.pristine = testing_support::TempDir::read(b.index);
    b.written = std::filesystem::last_write_time(b.index);
    b.summary = testing_support::TempDir::read(IndexSummary::pathFor(b.index));
  }
  static void TearDownTestSuite() {
    delete built_;
    built_ = nullptr;
  }

 protected:
  struct Built {
    LocalDb local;
    std::string shelf;  // the collection's id text
    std::string index, pristine, summary;
    std::filesystem::file_time_type written;  // the index's last write
  };
  static inline Built* built_ = nullptr;
};

// The requests of a user: the collection's members, attribute queries
// through a long chain, a walk of many leaves and single look-ups, and
// full-text words common and rare, alone and combined. Each answer is the
// sorted id texts of the objects delivered, or "<refused>".
struct Request {
  int kind;
  std::string text;
};

std::vector<Request> userRequests() {
  using T = NoiseInLargeIndex;
  std::vector<Request> r = {{kRequestMembers, ""},
                            {kRequestKeyQuery, "Keyword=star"},
                            {kRequestKeyQuery, "Name=doc1*"},
                            {kRequestKeyQuery, "Title=en:common"}};
  for (int i : {0, 377, 740, 1111, 1499}) r.push_back({kRequestKeyQuery, "Name=doc" + std::to_string(i)});
  for (int rank : {0, 5, 40, 300, 2000}) r.push_back({kRequestFullText, "en:" + T::word(rank)});
  r.push_back({kRequestFullText, "en:" + T::word(1) + " & en:" + T::word(2)});
  r.push_back({kRequestFullText, "en:" + T::word(3) + " | en:" + T::word(60)});
  return r;
}

std::vector<std::string> answer(LocalDatabase& db, const Ref<KXObject>& shelf, const Request& r) {
  StoreEntry* entry = db.openRequest(shelf, r.kind, nullptr, CString(r.text));
  if (!entry) return {"<refused>"};
  List* list = db.getResults(entry, -1, nullptr);
  std::vector<std::string> ids;
  for (ListElement* e = list ? list->first() : nullptr; e; e = e->next())
    if (KXObject* o = ObjectOf(e)) ids.push_back(o->getObjectIdText().str());
  DeleteObjectList(list);
  db.closeRequest(entry);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// One block of noise at each place of a table spread over the index, the
// summary beside it kept (noise as the disk leaves it changes neither the
// first block, the length nor the time of the last write, so the open
// trusts it): the open refuses the data set by name,
// or every request answers what the undamaged index answers, or the box
// naming the damaged index (and its logbook line) came before the answer
// that differs.
TEST_F(NoiseInLargeIndex, EveryAnswerIsWholeOrTheDamageWasToldBeforeIt) {
  Built& b = *built_;
  const size_t blockSize = 1024;
  ASSERT_GE(b.pristine.size(), 2u << 20);
  ASSERT_LE(b.pristine.size(), 3u << 20);
  const std::vector<Request> requests = userRequests();
  const std::string log = b.local.dir().file("tolm.log");
  TheLogbook().SetFileName(log.c_str());
  auto openDb = [&b] {
    ClearObjectCache();
    win::ClearMessageBoxLog();
    return Ref<LocalDatabase>(new LocalDatabase(CString("kxlocal:" + b.local.config())));
  };
  auto told = [&b] {
    const std::vector<win::MessageBoxRecord>& boxes = win::MessageBoxLog();
    return std::any_of(boxes.begin(), boxes.end(), [&b](const win::MessageBoxRecord& box) {
      return box.text.find(b.index) != std::string::npos && box.text.find("damaged") != std::string::npos;
    });
  };
  std::vector<std::vector<std::string>> whole;
  {
    Ref<LocalDatabase> db = openDb();
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(b.shelf)), Ref<Store>(db.get()));
    ASSERT_TRUE(shelf);
    for (const Request& r : requests) whole.push_back(answer(*db, shelf, r));
    ASSERT_EQ(whole[0].size(), static_cast<size_t>(kDocuments));
  }
  // Where the noise goes, as a part of the index's blocks after the first.
  const double places[] = {0.02, 0.08, 0.14, 0.2,  0.26, 0.32, 0.38, 0.44, 0.5,
                           0.56, 0.62, 0.68, 0.74, 0.8,  0.86, 0.93, 0.99};
  const size_t blocks = b.pristine.size() / blockSize;
  int toldTrials = 0;
  for (double place : places) {
    const size_t block = 1 + static_cast<size_t>(place * static_cast<double>(blocks - 2));
    SCOPED_TRACE("noise in block " + std::to_string(block) + " of " + std::to_string(blocks));
    std::string bytes = b.pristine;
    std::mt19937 noise(static_cast<unsigned>(block));
    for (size_t i = 0; i < blockSize; ++i) bytes[block * blockSize + i] = static_cast<char>(noise());
    b.local.dir().write("DOVIREV.IDX", bytes);
    std::filesystem::last_write_time(b.index, b.written);
    b.local.dir().write("DOVIREV.IDX.summary", b.summary);
    TheLogbook().Close();
    std::filesystem::remove(log);
    Ref<LocalDatabase> db = openDb();
    if (db->getError() != 0) {
      const std::string text = db->getErrorText().str();
      EXPECT_NE(text.find(b.index), std::string::npos) << text;
      continue;
    }
    Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(b.shelf)), Ref<Store>(db.get()));
    if (!shelf) {
      EXPECT_TRUE(told()) << "the collection is gone without a word";
      continue;
    }
    for (size_t i = 0; i < requests.size(); ++i) {
      const std::vector<std::string> got = answer(*db, shelf, requests[i]);
      if (got != whole[i])
        EXPECT_TRUE(told()) << "request " << requests[i].kind << " '" << requests[i].text << "' answered " << got.size()
                            << " objects of " << whole[i].size() << " with no word of the damage";
    }
    if (told()) {
      ++toldTrials;
      EXPECT_NE(testing_support::TempDir::read(log).find("damaged"), std::string::npos) << "no logbook line";
    }
  }
  TheLogbook().SetFileName("");
  // The table reaches blocks that requests read.
  EXPECT_GT(toldTrials, 0);
}

}  // namespace
