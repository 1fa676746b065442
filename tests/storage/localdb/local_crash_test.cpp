// A writer process killed at random moments: afterwards the database opens,
// and every object whose operation had finished reads back as it was left;
// also when the opening that takes a change back is killed in turn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/block_io.h"
#include "storage/index/index_file.h"
#include "storage/index/index_journal.h"
#include "storage/localdb/local_database.h"
#include "support/temp_dir.h"
#include "win/user.h"

namespace {

// Runs random inserts, changes and deletions for ever, reporting each one
// that finished as a line "I id name", "K id keyword" or "D id", and each
// change and deletion as it begins by the same line behind "P ".
[[noreturn]] void writer(const std::string& config, unsigned seed, int out) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  std::mt19937 rng(seed);
  Ref<KXObject> box = objectForRecord(db->getRecord("box"), Ref<Store>(db.get()));
  std::vector<std::string> mine;
  auto report = [&](const std::string& line) {
    const std::string text = line + "\n";
    if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(3);
  };
  for (int i = 0;; ++i) {
    const unsigned what = mine.empty() ? 0 : rng() % 4;
    if (what <= 1) {
      const std::string name = "w" + std::to_string(seed) + "_" + std::to_string(i);
      Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=" + name + "\nKeyword=k0\n")));
      doc->setStore(Ref<Store>(db.get()));
      if (!db->insertObject(doc, box, 0)) _exit(4);
      mine.push_back(doc->getObjectIdText().str());
      report("I " + mine.back() + " " + name);
    } else {
      const size_t at = rng() % mine.size();
      Ref<KXObject> doc = objectForRecord(db->getRecord(CString(mine[at])), Ref<Store>(db.get()));
      if (!doc) _exit(5);
      if (what == 2) {
        const std::string keyword = "k" + std::to_string(rng() % 100);
        report("P K " + mine[at] + " " + keyword);
        if (!db->modifyAttributes(doc, "Keyword", CString("Keyword=" + keyword))) _exit(6);
        report("K " + mine[at] + " " + keyword);
      } else {
        report("P D " + mine[at]);
        if (!db->deleteObject(doc)) _exit(7);
        report("D " + mine[at]);
        mine.erase(mine.begin() + static_cast<long>(at));
      }
    }
  }
}

struct Expected {
  std::string name;
  std::string keyword = "k0";
};

TEST(LocalDatabaseCrash, KilledWritersLeaveEveryFinishedObjectIntact) {
  testing_support::TempDir dir;
  const std::string config = KeyedStore::createDataSet(dir.path().string(), "crash", "box");
  InstallObjectFactory();
  {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    Ref<KXObject> box(createObject("Type=Document\nDocumentType=collection\nName=box\n"));
    box->setStore(Ref<Store>(db.get()));
    ASSERT_TRUE(db->insertObject(box, nullptr, 0));
    ClearObjectCache();
  }
  std::map<std::string, Expected> live;
  std::set<std::string> deleted;
  std::mt19937 rng(20261211);
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writer(config, 1000u + static_cast<unsigned>(round), fds[1]);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    const int wanted = 1 + static_cast<int>(rng() % 40);
    char line[256];
    // The change or deletion begun last and not reported finished.
    std::string pending;
    auto take = [&](const char* text) {
      if (text[0] == 'P') {
        pending = text + 2;
        return;
      }
      pending.clear();
      char kind = 0;
      char id[64] = {0};
      char value[64] = {0};
      if (std::sscanf(text, "%c %63s %63s", &kind, id, value) < 2) return;
      if (kind == 'I') live[id] = Expected{value};
      if (kind == 'K') live[id].keyword = value;
      if (kind == 'D') {
        live.erase(id);
        deleted.insert(id);
      }
    };
    for (int n = 0; n < wanted && std::fgets(line, sizeof line, in); ++n) take(line);
    // Somewhere inside the next operation.
    usleep(static_cast<useconds_t>(rng() % 3000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    // Operations reported before the kill finished too.
    while (std::fgets(line, sizeof line, in)) take(line);
    fclose(in);

    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    ASSERT_EQ(db->getError(), 0);
    // The operation cut short may have taken effect or not.
    char pendingKind = 0;
    char pendingId[64] = {0};
    char pendingValue[64] = {0};
    std::sscanf(pending.c_str(), "%c %63s %63s", &pendingKind, pendingId, pendingValue);
    for (auto it = live.begin(); it != live.end();) {
      const std::string& id = it->first;
      const Expected& want = it->second;
      const std::string record = db->getRecord(CString(id)).str();
      if (id == pendingId && pendingKind == 'D' && record.empty()) {
        deleted.insert(id);
        it = live.erase(it);
        continue;
      }
      EXPECT_NE(record.find("\nName=" + want.name + " @crash\n"), std::string::npos) << id << "\n" << record;
      const std::string keyword = AttrRecord(CString(record)).getAttribute("Keyword=").str();
      if (id == pendingId && pendingKind == 'K' && keyword == pendingValue) it->second.keyword = keyword;
      EXPECT_EQ(keyword, it->second.keyword) << id;
      ++it;
    }
    for (const std::string& id : deleted) EXPECT_EQ(db->getRecord(CString(id)).str(), "") << id;
    EXPECT_FALSE(db->keyedStore()->damaged());
    ClearObjectCache();
    if (HasFailure()) return;
  }
}

// Where an opening of the database is stopped while it takes back a change
// left in its index: the index file, its block 0 and length from before the
// change, and whether the kill comes before the index is cut back to that
// length or after.
struct TakingBackStop {
  std::string index;
  std::string blockZero;
  std::uintmax_t oldLength = 0;
  bool beforeTheCut = true;
};
TakingBackStop gStop;

void killWhereTheTakingBackStops() {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(gStop.index, error);
  if (error || testing_support::TempDir::read(gStop.index).compare(0, gStop.blockZero.size(), gStop.blockZero) != 0)
    return;
  if ((length > gStop.oldLength) == gStop.beforeTheCut) kill(getpid(), SIGKILL);
}

// A change to the index that made it longer, cut short by a kill: the
// opening that takes it back is killed in turn, once its last block went
// back, or once the index was cut to its old length. The next opening
// finishes the taking back and shows every object, without a word.
TEST(LocalDatabaseCrash, AnOpeningKilledWhileItTakesAChangeBackIsFinishedByTheNext) {
  testing_support::TempDir dir;
  const std::string config = KeyedStore::createDataSet(dir.path().string(), "undo", "box");
  InstallObjectFactory();
  std::map<std::string, std::string> names;  // by id
  {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    Ref<KXObject> box(createObject("Type=Document\nDocumentType=collection\nName=box\n"));
    box->setStore(Ref<Store>(db.get()));
    ASSERT_TRUE(db->insertObject(box, nullptr, 0));
    for (int i = 0; i < 20; ++i) {
      const std::string name = "doc" + std::to_string(i);
      Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=" + name + "\n")));
      doc->setStore(Ref<Store>(db.get()));
      ASSERT_TRUE(db->insertObject(doc, box, 0));
      names[doc->getObjectIdText().str()] = name;
    }
    ClearObjectCache();
  }
  const std::string index = dir.file("UNDO.IDX");
  const std::string before = testing_support::TempDir::read(index);
  {
    // Keys of no object: all of them go again.
    IndexFile writer;
    ASSERT_EQ(writer.open(index.c_str(), IndexFile::kReadWrite), 0);
    writer.pool().beginChange();
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(writer.insert(std::string(100, 'Q') + std::to_string(i), IndexEntry{0, 0x10, 7}, false), 0);
    ASSERT_EQ(writer.pool().flush(), 0);
    writer.pool().abandonChange();
  }
  const std::string changed = testing_support::TempDir::read(index);
  const std::string journal = testing_support::TempDir::read(IndexJournal::pathFor(index));
  ASSERT_TRUE(IndexJournal::holdsChange(index));
  ASSERT_GT(changed.size(), before.size());
  const size_t blockSize = static_cast<BYTE>(before[2]) | static_cast<size_t>(static_cast<BYTE>(before[3])) << 8;
  gStop = {index, before.substr(0, blockSize), before.size(), true};
  for (const bool beforeTheCut : {true, false}) {
    SCOPED_TRACE(beforeTheCut ? "killed before the cut" : "killed after the cut");
    dir.write("UNDO.IDX", changed);
    dir.write("UNDO.IDX.journal", journal);
    gStop.beforeTheCut = beforeTheCut;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      block_io::setWriteObserver(&killWhereTheTakingBackStops);
      ClearObjectCache();
      Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the opening was not stopped where it should be";

    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    ASSERT_EQ(db->getError(), 0) << db->getErrorText().str();
    EXPECT_FALSE(IndexJournal::holdsChange(index));
    for (const auto& [id, name] : names)
      EXPECT_NE(db->getRecord(CString(id)).str().find("\nName=" + name + " @undo\n"), std::string::npos) << id;
    EXPECT_FALSE(db->keyedStore()->damaged());
    EXPECT_TRUE(win::MessageBoxLog().empty());
    db = nullptr;
    ClearObjectCache();
  }
}

}  // namespace
