// A second program opening a database another program changes, or left
// with a change half done: it is told the database is busy or in use, or
// opens it whole; never that a file it could read whole is damaged. The
// second program may not write the files (it opens the index read-only),
// as a user who only reads them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/block_io.h"
#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "storage/index/index_journal.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"

namespace {

using localdb_testing::LocalDb;

std::string docRecord(int i) {
  return "Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\nKeyword=star\nTitle=en:w" +
         std::to_string(i % 7) + " common\n";
}

// How an open went: whole, told busy or in use, told damaged, or anything
// else.
enum Outcome { kWhole, kBusyOrInUse, kDamaged, kOther, kOutcomes };
const char* const kOutcomeNames[kOutcomes] = {"whole", "busy or in use", "damaged", "other"};

Outcome openOnce(const std::string& config) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  const std::string text = db->getErrorText().str();
  Outcome out = kOther;
  if (db->getError() == 0)
    out = db->keyedStore()->damaged() ? kDamaged : kWhole;
  else if (text.find("damaged") != std::string::npos)
    out = kDamaged;
  else if (text.find("another program is changing the database") != std::string::npos ||
           text.find("in use by another program") != std::string::npos)
    out = kBusyOrInUse;
  db = nullptr;
  ClearObjectCache();
  return out;
}

// A walk of every key and value of the index, read-only, begun again when
// the writer's change ended it (for as long as a reader waits): whole, busy,
// or damaged.
Outcome walkOnce(const std::string& indexPath) {
  IndexFile index;
  if (index.open(indexPath.c_str(), IndexFile::kReadOnly) != 0)
    return index.refusal() == IndexFile::kNotRefused ? kDamaged : kBusyOrInUse;
  const DWORD start = IndexFile::readerTicks();
  for (;;) {
    for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true)) {
    }
    switch (index.failure()) {
      case IndexFile::Failure::kNone: return index.damaged() ? kDamaged : kWhole;
      case IndexFile::Failure::kChanged:
        if (IndexFile::readerTicks() - start < IndexFile::readerPatience()) continue;
        return kBusyOrInUse;
      case IndexFile::Failure::kBusy: return kBusyOrInUse;
      case IndexFile::Failure::kDamaged: return kDamaged;
    }
    return kOther;
  }
}

// Gives up the right to write (as the user "nobody"): the index opens
// read-only.
void becomeReader() {
  if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
}

// Opens the database `opens` times as a reader, writing one outcome digit
// for each; with `walks` it walks the index after each open, writing that
// outcome as a letter.
[[noreturn]] void readerProcess(const std::string& config, int opens, int out, const std::string& walks = {}) {
  std::signal(SIGPIPE, SIG_IGN);
  becomeReader();
  // Every open checks the whole index, however large the writer makes it;
  // a reader waits less long than a user would.
  KeyedStore::setWholeCheckBytes(64L << 20);
  IndexFile::setReaderPatience(1000);
  for (int i = 0; i < opens; ++i) {
    const char digit = static_cast<char>('0' + openOnce(config));
    if (write(out, &digit, 1) != 1) _exit(3);
    if (walks.empty() || i % 5 != 0) continue;
    const char letter = static_cast<char>('a' + walkOnce(walks));
    if (write(out, &letter, 1) != 1) _exit(3);
  }
  _exit(0);
}

// Counts of each outcome from a reader's digits (or letters).
std::vector<int> outcomesFrom(int in, char first = '0') {
  std::vector<int> counts(kOutcomes, 0);
  char digit;
  while (read(in, &digit, 1) == 1)
    if (digit >= first && digit < first + kOutcomes) ++counts[static_cast<size_t>(digit - first)];
  return counts;
}

std::string describe(const std::vector<int>& counts) {
  std::string text;
  for (int o = 0; o < kOutcomes; ++o)
    text +=
        std::string(text.empty() ? "" : ", ") + kOutcomeNames[o] + " " + std::to_string(counts[static_cast<size_t>(o)]);
  return text;
}

// A database of `documents` documents whose files a reader may read but not
// write once the index is made read-only.
void build(LocalDb& local, int documents) {
  Ref<KXObject> shelf = local.collection("shelf", nullptr);
  for (int i = 0; i < documents; ++i) local.insert(docRecord(i), shelf);
  shelf = nullptr;
  local.close();
  std::filesystem::permissions(local.dir().path(), std::filesystem::perms::all ^ std::filesystem::perms::group_write ^
                                                       std::filesystem::perms::others_write);
}

void readOnlyIndex(const LocalDb& local) {
  std::filesystem::permissions(local.dir().file("DOVIREV.IDX"), std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read |
                                                                    std::filesystem::perms::others_read);
}

// The writer: inserts, deletes and stores bodies until the parent closes
// `stop`, a change every few milliseconds (so that a reading of the whole
// index fits between two now and then, and meets one as often); "r" on
// `ready` once it holds the database.
[[noreturn]] void writerProcess(const std::string& config, int ready, int stop) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(3);
  Ref<KXObject> shelf = objectForRecord(db->getRecord("shelf"), Ref<Store>(db.get()));
  if (!shelf) _exit(4);
  if (write(ready, "r", 1) != 1) _exit(5);
  std::mt19937 rng(7);
  std::vector<Ref<KXObject>> mine;
  for (int i = 100000;; ++i) {
    pollfd p{stop, POLLIN, 0};
    if (poll(&p, 1, 10) != 0) break;
    const unsigned what = mine.empty() ? 0 : rng() % 3;
    if (what == 0) {
      Ref<KXObject> doc(createObject(CString(docRecord(i))));
      doc->setStore(Ref<Store>(db.get()));
      if (!db->insertObject(doc, shelf, 0)) _exit(6);
      mine.push_back(doc);
    } else if (what == 1) {
      const size_t at = rng() % mine.size();
      if (!db->deleteObject(mine[at])) _exit(7);
      mine.erase(mine.begin() + static_cast<long>(at));
    } else {
      StoreEntry* entry = db->openRequest(mine.back(), kRequestWrite, nullptr, CString("0"));
      const std::string text = "body words " + std::to_string(i) + "\n";
      if (!entry || db->writeRequest(entry, text.data(), static_cast<std::int32_t>(text.size())) !=
                        static_cast<std::int32_t>(text.size()))
        _exit(8);
      db->closeRequest(entry);
    }
  }
  mine.clear();
  shelf = nullptr;
  db = nullptr;
  ClearObjectCache();
  _exit(0);
}

// Opens by a reader while a writer changes the database, every fifth followed by a read-only walk of every key and
// value of the index: each is whole or told busy (a walk ended by the writer's change begins again); none is told
// damaged. 40 here; ZEMRA_OPEN_TRIAL_OPENS=100 for the full trial.
TEST(LocalDatabaseOpenBesideWriter, AReaderOpeningOrWalkingBesideAWriterIsNeverToldDamaged) {
  InstallObjectFactory();
  const int opens = testing_support::TrialSize("ZEMRA_OPEN_TRIAL_OPENS", 40);
  LocalDb local;
  build(local, 300);
  int ready[2], stop[2], outcomes[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(outcomes), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(ready[0]);
    close(stop[1]);
    close(outcomes[0]);
    close(outcomes[1]);
    writerProcess(local.config(), ready[1], stop[0]);
  }
  close(ready[1]);
  close(stop[0]);
  char r = 0;
  ASSERT_EQ(read(ready[0], &r, 1), 1) << "the writer did not open the database";
  readOnlyIndex(local);
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(outcomes[0]);
    readerProcess(local.config(), opens, outcomes[1], local.dir().file("DOVIREV.IDX"));
  }
  close(outcomes[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(outcomes[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(outcomes[0]);
  std::vector<int> counts(kOutcomes, 0), walks(kOutcomes, 0);
  for (char c : said) {
    if (c >= '0' && c < '0' + kOutcomes) ++counts[static_cast<size_t>(c - '0')];
    if (c >= 'a' && c < 'a' + kOutcomes) ++walks[static_cast<size_t>(c - 'a')];
  }
  close(stop[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader failed: " << status;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  std::printf("opens beside a writer: %s\n", describe(counts).c_str());
  std::printf("read-only walks beside a writer: %s\n", describe(walks).c_str());
  EXPECT_EQ(counts[kWhole] + counts[kBusyOrInUse], opens) << describe(counts);
  EXPECT_EQ(counts[kDamaged], 0) << describe(counts);
  EXPECT_EQ(walks[kWhole] + walks[kBusyOrInUse], opens / 5) << describe(walks);
}

int gWritesLeft = 0;
void killAtLastWrite() {
  if (--gWritesLeft == 0) kill(getpid(), SIGKILL);
}

// A writer killed at one of its writes, some inside a change (its journal
// left): a reader is told the database is being changed, never damaged,
// and a program that may write takes the change back and opens it whole.
TEST(LocalDatabaseOpenBesideWriter, AfterAKilledWriterAReaderIsToldBusyAndAWriterRecoversIt) {
  InstallObjectFactory();
  LocalDb built;
  build(built, 120);
  const int kills = testing_support::TrialSize("ZEMRA_OPEN_TRIAL_KILLS", 12);
  std::mt19937 rng(11);
  std::vector<int> counts(kOutcomes, 0);
  int leftChanges = 0;
  for (int k = 0; k < kills; ++k) {
    const int writes = 1 + static_cast<int>(rng() % 400);
    SCOPED_TRACE("killed at write " + std::to_string(writes));
    testing_support::TempDir dir;
    for (const auto& file : std::filesystem::directory_iterator(built.dir().path()))
      std::filesystem::copy_file(file.path(), dir.path() / file.path().filename());
    const std::string config = dir.file("DOVIREV.CFG");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ClearObjectCache();
      Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
      if (db->getError() != 0) _exit(3);
      Ref<KXObject> shelf = objectForRecord(db->getRecord("shelf"), Ref<Store>(db.get()));
      gWritesLeft = writes;
      block_io::setWriteObserver(&killAtLastWrite);
      for (int i = 1000;; ++i) {
        Ref<KXObject> doc(createObject(CString(docRecord(i))));
        doc->setStore(Ref<Store>(db.get()));
        if (!db->insertObject(doc, shelf, 0)) _exit(4);
        if (i % 3 == 0 && !db->deleteObject(doc)) _exit(5);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed: " << status;
    const std::string index = dir.file("DOVIREV.IDX");
    if (IndexJournal::holdsChange(index)) ++leftChanges;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all ^ std::filesystem::perms::group_write ^
                                                 std::filesystem::perms::others_write);
    std::filesystem::permissions(index, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    int outcome[2];
    ASSERT_EQ(pipe(outcome), 0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      close(outcome[0]);
      readerProcess(config, 1, outcome[1]);
    }
    close(outcome[1]);
    const std::vector<int> one = outcomesFrom(outcome[0]);
    close(outcome[0]);
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    for (int o = 0; o < kOutcomes; ++o) counts[static_cast<size_t>(o)] += one[static_cast<size_t>(o)];
    EXPECT_EQ(one[kDamaged], 0);
    EXPECT_EQ(one[kOther], 0);
    // A program that may write takes the change back: whole.
    std::filesystem::permissions(index, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(openOnce(config), kWhole);
    EXPECT_FALSE(IndexJournal::holdsChange(index));
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  }
  std::printf("opens after %d killed writers (%d inside a change): %s\n", kills, leftChanges, describe(counts).c_str());
  EXPECT_GT(leftChanges, 0) << "no writer was killed inside a change";
  EXPECT_EQ(counts[kDamaged], 0) << describe(counts);
}

}  // namespace
