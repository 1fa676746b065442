// A search leaves out deleted objects without looking up each hit: what it
// knows of them (read with the record keys at open, kept beside a large
// index, kept up to date by its own deletions, read again after another
// writer's change) gives the answer a look-up of each hit gives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/index_file.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/local_db.h"

namespace {

using localdb_testing::LocalDb;
using ObjectNumbers = std::vector<std::uint32_t>;

// More than a search looks up one by one when it does not know which
// objects are deleted.
constexpr int kMany = 300;
// Of them, the first so many are "few" too.
constexpr int kFew = 12;

ObjectNumbers hitsOf(LocalDatabase& db, const std::string& query) {
  ObjectNumbers out;
  const std::unique_ptr<ResultSet> hits = db.query(query, false);
  if (!hits) return {0xFFFFFFFFu};
  for (int i = 1; i <= hits->total(); ++i) out.push_back(hits->entryAt(i)->pair.value);
  std::sort(out.begin(), out.end());
  return out;
}

// The answer of a look-up of each object: those whose record is read.
ObjectNumbers liveOf(LocalDatabase& db, const ObjectNumbers& ids) {
  ObjectNumbers out;
  for (std::uint32_t id : ids)
    if (!db.getRecord(CString(localdb::formatId(id) + "@dovirev")).IsEmpty()) out.push_back(id);
  return out;
}

std::uint32_t idOf(const Ref<KXObject>& object) {
  std::uint32_t id = 0;
  EXPECT_TRUE(localdb::parseId(object->getObjectIdText().str(), id));
  return id;
}

// kMany documents filed under "Keyword=star", the first kFew of them under
// "Keyword=few" too; their ids, ascending.
ObjectNumbers fill(LocalDb& local) {
  ObjectNumbers ids;
  const Ref<KXObject> shelf = local.collection("shelf", nullptr);
  for (int i = 0; i < kMany; ++i)
    ids.push_back(idOf(local.insert("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) +
                                        "\nKeyword=star\n" + (i < kFew ? "Keyword=few\n" : ""),
                                    shelf)));
  std::sort(ids.begin(), ids.end());
  return ids;
}

void expectAnswersOfLookUps(LocalDatabase& db, const ObjectNumbers& ids) {
  const ObjectNumbers few(ids.begin(), ids.begin() + kFew);
  EXPECT_EQ(hitsOf(db, "Keyword=star"), liveOf(db, ids));
  EXPECT_EQ(hitsOf(db, "Keyword=few"), liveOf(db, few));
}

bool deleteId(LocalDatabase& db, std::uint32_t id) {
  const CString record = db.getRecord(CString(localdb::formatId(id) + "@dovirev"));
  const Ref<KXObject> object = record.IsEmpty() ? Ref<KXObject>() : objectForRecord(record, Ref<Store>(&db));
  return object && db.deleteObject(object);
}

TEST(DeletedObjects, SearchesGiveTheAnswerOfALookUpOfEachHitHoweverTheDeletedAreKnown) {
  struct Case {
    const char* what;
    bool large;         // the index is not read whole at open: what its keys hold is kept beside it
    bool olderSummary;  // kept by a program that kept only whether any object is deleted
  };
  const Case cases[] = {
      {"an index read whole at open", false, false},
      {"a large index, its deleted objects kept beside it", true, false},
      {"a large index beside an older summary", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyedStore::setWholeCheckBytes(c.large ? 0 : KeyedStore::kWholeCheckBytes);
    LocalDb local;
    const ObjectNumbers ids = fill(local);
    // Deleted before the open: objects low, high and in between.
    for (size_t i : {size_t{0}, size_t{5}, ids.size() / 2, ids.size() - 1}) ASSERT_TRUE(deleteId(local.db(), ids[i]));
    expectAnswersOfLookUps(local.db(), ids);
    local.close();
    if (c.olderSummary) {
      // As an older program kept it: its magic, the state and the summary
      // without the ids.
      ASSERT_TRUE(IndexSummary::read(local.dir().path().string() + "/DOVIREV.IDX"));
      const std::string kept = testing_support::TempDir::read(local.dir().file("DOVIREV.IDX.summary"));
      ASSERT_GE(kept.size(), 25u);
      local.dir().write("DOVIREV.IDX.summary", "ZXS1" + kept.substr(4, 21));
    }
    local.reopen();
    expectAnswersOfLookUps(local.db(), ids);
    // Deleted during the open, one of the few among them.
    ASSERT_TRUE(deleteId(local.db(), ids[3]));
    ASSERT_TRUE(deleteId(local.db(), ids[200]));
    expectAnswersOfLookUps(local.db(), ids);
    // Kept at close: the next open knows them too.
    local.reopen();
    expectAnswersOfLookUps(local.db(), ids);
  }
  KeyedStore::setWholeCheckBytes(KeyedStore::kWholeCheckBytes);
}

// A reader that knows the deleted objects of an index another writer
// changes: the writer in this program (which counts its changes), then one
// in another process (which the reader learns of from the file) marks
// objects deleted, round after round, and the reader's next searches leave
// them out.
TEST(DeletedObjects, AnotherWritersDeletionIsSeenByAReaderThatKnewTheDeletedOnes) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large index" : "index read whole");
    KeyedStore::setWholeCheckBytes(large ? 0 : KeyedStore::kWholeCheckBytes);
    LocalDb local;
    const ObjectNumbers ids = fill(local);
    ASSERT_TRUE(deleteId(local.db(), ids[1]));
    local.close();
    const std::string index = local.dir().path().string() + "/DOVIREV.IDX";
    auto mark = [&](IndexFile& writer, std::uint32_t id) {
      return writer.insert(localdb::idKey(localdb::KeyKind::kRecord, id), IndexEntry{0, DataItem::kDeleted, id},
                           false) == 0;
    };
    auto writer = std::make_unique<IndexFile>();
    ASSERT_EQ(writer->open(index.c_str(), IndexFile::kReadWrite), 0);
    // Opened beside the writer, the database only reads.
    ClearObjectCache();
    Ref<LocalDatabase> reader(new LocalDatabase(CString("kxlocal:" + local.config())));
    ASSERT_EQ(reader->getError(), 0);
    const ObjectNumbers few(ids.begin(), ids.begin() + kFew);
    ObjectNumbers gone = {ids[1]};
    auto expected = [&](const ObjectNumbers& of) {
      ObjectNumbers out;
      std::set_difference(of.begin(), of.end(), gone.begin(), gone.end(), std::back_inserter(out));
      return out;
    };
    ASSERT_EQ(hitsOf(*reader, "Keyword=star"), expected(ids));
    ASSERT_EQ(hitsOf(*reader, "Keyword=few"), expected(few));

    ASSERT_TRUE(mark(*writer, ids[2]));
    gone.push_back(ids[2]);
    EXPECT_EQ(hitsOf(*reader, "Keyword=star"), expected(ids));
    EXPECT_EQ(hitsOf(*reader, "Keyword=few"), expected(few));
    ASSERT_EQ(writer->close(), 0);
    writer.reset();

    // Then rounds of changes by another process, each waited for: the
    // reader reads again only what each change wrote, and sees each one.
    const std::vector<std::vector<size_t>> rounds = {{4, 250}, {0}, {299, 3, 150}, {7}, {100, 101, 102}};
    for (const std::vector<size_t>& round : rounds) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        IndexFile other;
        bool ok = other.open(index.c_str(), IndexFile::kReadWrite) == 0;
        for (size_t i : round) ok = ok && mark(other, ids[i]);
        _exit(ok && other.close() == 0 ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      for (size_t i : round) gone.push_back(ids[i]);
      std::sort(gone.begin(), gone.end());
      EXPECT_EQ(hitsOf(*reader, "Keyword=few"), expected(few));
      EXPECT_EQ(hitsOf(*reader, "Keyword=star"), expected(ids));
    }
    reader = nullptr;
    ClearObjectCache();
  }
  KeyedStore::setWholeCheckBytes(KeyedStore::kWholeCheckBytes);
}

}  // namespace
