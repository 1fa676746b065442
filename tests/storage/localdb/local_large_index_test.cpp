// An index too large to be read whole when it opens: what its record keys
// hold is kept beside it, used only while the index is as it was, and
// damage deeper in it is told when a search meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/local_db.h"
#include "support/temp_dir.h"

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
  // The chain block where the values of "Keyword=star" begin made noise.
  std::string bytes = testing_support::TempDir::read(indexPath());
  const int size = static_cast<std::uint8_t>(bytes[2]) | static_cast<std::uint8_t>(bytes[3]) << 8;
  WORD chain = 0;
  for (size_t at = static_cast<size_t>(size); at + static_cast<size_t>(size) <= bytes.size();
       at += static_cast<size_t>(size)) {
    BTreeNode node(reinterpret_cast<BYTE*>(bytes.data()) + at, size);
    if (!node.isLeaf()) continue;
    for (int i = 1; i <= node.count(); ++i)
      if (node.key(i) == "KEYWORD=STAR" && (node.flags(i) & IndexEntry::kChained))
        chain = static_cast<WORD>(node.value(i) & 0xFFFF);
  }
  ASSERT_NE(chain, 0);
  for (int i = 0; i < size; ++i)
    bytes[static_cast<size_t>(chain) * static_cast<size_t>(size) + static_cast<size_t>(i)] =
        static_cast<char>(0x5A ^ (i * 7));
  local().dir().write("DOVIREV.IDX", bytes);
  Ref<LocalDatabase> db = open();
  // The open reads neither that block nor the chain: only the search meets it.
  ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
  std::string error;
  EXPECT_EQ(db->query("Keyword=star", false, &error), nullptr);
  EXPECT_NE(error.find(indexPath()), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
