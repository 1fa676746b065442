// One local database and two programs: the second program to open it is
// refused with a message that says the database is in use, and leaves the
// first one's files alone; once the first is gone, everything it finished
// is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/index_journal.h"
#include "storage/localdb/local_database.h"
#include "support/temp_dir.h"
#include "win/user.h"

namespace {

// Inserts `count` documents named from `first` into the collection "box",
// writing each one's id text as a line once it is stored.
bool insertDocuments(LocalDatabase& db, int first, int count, FILE* out) {
  Ref<KXObject> box = objectForRecord(db.getRecord("box"), Ref<Store>(&db));
  if (!box) return false;
  for (int i = first; i < first + count; ++i) {
    Ref<KXObject> doc(
        createObject(CString("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\nKeyword=k\n")));
    doc->setStore(Ref<Store>(&db));
    if (!db.insertObject(doc, box, 0)) return false;
    std::fprintf(out, "%s doc%d\n", doc->getObjectIdText().c_str(), i);
  }
  return std::fflush(out) == 0;
}

std::string bytesOf(const std::string& path) {
  return std::filesystem::exists(path) ? testing_support::TempDir::read(path) : std::string("<none>");
}

TEST(LocalDatabaseSharing, ASecondProgramIsRefusedAsInUseAndTheFirstLosesNothing) {
  testing_support::TempDir dir;
  const std::string config = KeyedStore::createDataSet(dir.path().string(), "shared", "box");
  const std::string index = dir.file("SHARED.IDX");
  InstallObjectFactory();
  {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    Ref<KXObject> box(createObject("Type=Document\nDocumentType=collection\nName=box\n"));
    box->setStore(Ref<Store>(db.get()));
    ASSERT_TRUE(db->insertObject(box, nullptr, 0));
    ClearObjectCache();
  }
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(up[0]);
    close(down[1]);
    FILE* out = fdopen(up[1], "w");
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    if (db->getError() != 0 || !insertDocuments(*db, 0, 30, out)) _exit(2);
    std::fprintf(out, "waiting\n");
    std::fflush(out);
    char go;
    if (read(down[0], &go, 1) != 1) _exit(3);
    if (!insertDocuments(*db, 30, 30, out)) _exit(4);
    db = nullptr;
    ClearObjectCache();
    std::fclose(out);
    _exit(0);
  }
  close(up[1]);
  close(down[0]);
  FILE* in = fdopen(up[0], "r");
  std::vector<std::pair<std::string, std::string>> stored;
  char id[64], name[64];
  char line[160];
  while (std::fgets(line, sizeof line, in) && std::string(line) != "waiting\n")
    if (std::sscanf(line, "%63s %63s", id, name) == 2) stored.emplace_back(id, name);
  ASSERT_EQ(stored.size(), 30u) << "the first program did not get going";

  const std::string indexBefore = bytesOf(index);
  const std::string journalBefore = bytesOf(IndexJournal::pathFor(index));
  {
    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> second(new LocalDatabase(CString("kxlocal:" + config)));
    EXPECT_NE(second->getError(), 0);
    EXPECT_FALSE(second->isIdentified());
    const std::string text = second->getErrorText().str();
    EXPECT_NE(text.find("SHARED.IDX: the database is in use by another program."), std::string::npos) << text;
    EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
    // Nothing it can be asked to do writes.
    Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=intruder\n"));
    doc->setStore(Ref<Store>(second.get()));
    EXPECT_FALSE(second->insertObject(doc, nullptr, 0));
    ClearObjectCache();
  }
  EXPECT_TRUE(bytesOf(index) == indexBefore) << "the refused program changed the index";
  EXPECT_TRUE(bytesOf(IndexJournal::pathFor(index)) == journalBefore) << "the refused program changed the journal";

  ASSERT_EQ(write(down[1], "g", 1), 1);
  while (std::fgets(line, sizeof line, in))
    if (std::sscanf(line, "%63s %63s", id, name) == 2) stored.emplace_back(id, name);
  std::fclose(in);
  close(down[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first program failed: " << status;
  ASSERT_EQ(stored.size(), 60u);

  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
  for (const auto& [objectId, objectName] : stored) {
    const std::string record = db->getRecord(CString(objectId)).str();
    EXPECT_EQ(AttrRecord(CString(record)).getAttribute("Name=").str(), objectName + " @shared") << objectId;
  }
  ClearObjectCache();
}

}  // namespace
