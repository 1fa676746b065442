// A writer driving the database as the client does (documents inserted and
// deleted, anchors, bodies stored) is stopped at random writes: what each
// stop leaves on disk is what a kill there leaves. Every such data set opens
// (taking back a change cut short) and its index is whole: every node
// checks and every key and value is walked.
//
// The suite runs a few dozen stops; ZEMRA_STOP_TRIAL_STOPS=2000 runs the
// trial in full beside it (one write in ZEMRA_STOP_TRIAL_EVERY a stop, 10 by
// default, the writer's choices from ZEMRA_STOP_TRIAL_SEED).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/block_io.h"
#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "storage/localdb/local_database.h"
#include "support/asked.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"
#include "win/user.h"

namespace {

namespace fs = std::filesystem;

// The writer's side: the data set's folder, where stops are copied, how
// likely a write is a stop, and the pipes to the checker.
struct Stops {
  fs::path data;
  fs::path copies;
  std::mt19937 rng;
  unsigned oneIn = 4;
  int writes = 0;
  int made = 0;
  int wanted = 0;
  int toChecker = -1;
  int fromChecker = -1;
  int pending = 0;
};
Stops* gStops = nullptr;
constexpr int kMostPending = 8;

// At a chosen write, the data set's files as they are now (as a kill there
// leaves them) go to a folder of their own, named to the checker.
void maybeStop() {
  Stops& s = *gStops;
  ++s.writes;
  if (s.made >= s.wanted || s.rng() % s.oneIn != 0) return;
  // Not too many copies on disk at a time: the checker takes them away.
  while (s.pending >= kMostPending) {
    char done = 0;
    if (read(s.fromChecker, &done, 1) != 1) _exit(20);
    --s.pending;
  }
  const fs::path to = s.copies / ("stop" + std::to_string(s.writes));
  std::error_code error;
  fs::create_directory(to, error);
  for (const auto& file : fs::directory_iterator(s.data))
    if (!fs::copy_file(file.path(), to / file.path().filename(), error)) _exit(21);
  const std::string line = to.string() + "\n";
  if (write(s.toChecker, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(22);
  ++s.pending;
  ++s.made;
}

std::string word(std::mt19937& rng) {
  static const char* const kSyllables[] = {"ka", "lo", "mir", "vent", "os", "tra", "quel", "un", "ze", "dor"};
  std::string w;
  for (unsigned n = 1 + rng() % 4; n > 0; --n) w += kSyllables[rng() % 10];
  return w;
}

// Random inserts, changes, deletes, anchors and bodies until enough stops
// were made: documents named and titled each its own, a keyword of a
// hundred, and bodies of lines of the same few words.
[[noreturn]] void writer(const std::string& config, Stops& stops) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(3);
  Ref<KXObject> shelf = objectForRecord(db->getRecord("shelf"), Ref<Store>(db.get()));
  if (!shelf) _exit(4);
  std::mt19937 rng(stops.rng());
  std::vector<Ref<KXObject>> docs;
  gStops = &stops;
  block_io::setWriteObserver(&maybeStop);
  for (int i = 0; stops.made < stops.wanted; ++i) {
    const unsigned what = docs.size() < 4 ? 0 : rng() % 12;
    auto any = [&]() -> Ref<KXObject>& { return docs[rng() % docs.size()]; };
    if (what <= 4) {
      const std::string name = "n" + std::to_string(i) + word(rng);
      Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=" + name + "\nTitle=en:" + name +
                                             "\nKeyword=k" + std::to_string(rng() % 100) + "\n")));
      doc->setStore(Ref<Store>(db.get()));
      if (!db->insertObject(doc, shelf, 0)) _exit(5);
      docs.push_back(doc);
    } else if (what == 5) {
      if (!db->modifyAttributes(any(), "Keyword", CString("Keyword=k" + std::to_string(rng() % 100)))) _exit(6);
    } else if (what == 6) {
      const size_t at = rng() % docs.size();
      if (!db->deleteObject(docs[at])) _exit(7);
      docs.erase(docs.begin() + static_cast<long>(at));
    } else if (what <= 9) {
      Ref<KXObject> anchor(createObject(CString("Type=Anchor\nTAnchor=Src\nTitle=en:" + word(rng) +
                                                "\nDest=" + any()->getObjectIdText().str() + "\n")));
      anchor->setStore(Ref<Store>(db.get()));
      if (!db->insertObject(anchor, any(), 0)) _exit(8);
    } else {
      std::string text = "Body of " + word(rng) + "\n";
      for (unsigned n = 0, lines = 5 + rng() % 120; n < lines; ++n)
        text += "<p>line " + std::to_string(n) + " common words filler " + word(rng) + "</p>\n";
      StoreEntry* entry = db->openRequest(any(), kRequestWrite, nullptr, CString("0"));
      if (!entry) _exit(9);
      const bool whole = db->writeRequest(entry, text.data(), static_cast<std::int32_t>(text.size())) ==
                         static_cast<std::int32_t>(text.size());
      db->closeRequest(entry);
      if (!whole) _exit(10);
    }
  }
  _exit(0);
}

// What a stop left: the open's refusal, a question refused or what is not
// whole in the index; empty when it opened, every question a user asks of
// it was answered with the records read, and every node and key of it
// reads.
std::string check(const fs::path& folder) {
  const std::string config = (folder / "TRIAL.CFG").string();
  {
    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    if (db->getError() != 0) return "refused: " + db->getErrorText().str();
    if (db->keyedStore()->damaged()) return "opened damaged";
    const Ref<KXObject> shelf = objectForRecord(db->getRecord("shelf"), Ref<Store>(db.get()));
    if (!shelf) return "no shelf";
    const localdb_testing::Question questions[] = {{kRequestMembers, ""},
                                                   {kRequestKeyQuery, "Keyword=k*"},
                                                   {kRequestKeyQuery, "Name=n*"},
                                                   {kRequestFullText, "en:common"},
                                                   {kRequestFullText, "en:!filler"}};
    for (const localdb_testing::Question& q : questions) {
      const localdb_testing::Answer a = localdb_testing::Ask(*db, shelf, q);
      if (a.refused() || a.boxes != 0) return "'" + q.text + "' refused";
    }
    if (db->keyedStore()->damaged()) return "damage met by a question";
  }
  ClearObjectCache();
  IndexFile index;
  const std::string path = (folder / "TRIAL.IDX").string();
  if (index.open(path.c_str(), IndexFile::kReadOnly) != 0) return "the index does not open after the open";
  BTree shape;
  shape.bind(&index.pool());
  if (!shape.verify()) return "a node does not check";
  long values = 0;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true)) ++values;
  if (index.failure() != IndexFile::Failure::kNone || index.damaged())
    return "the walk ended after " + std::to_string(values) + " values";
  // The writer keeps the bounds of every separator, so the tree is read by
  // descent, with no directory of its leaves.
  if (!index.tree().boundsKept() || index.tree().regions() != 0) return "its separators do not bound its keys";
  return {};
}

TEST(LocalDatabaseStopTrial, EveryDataSetTheWriterLeavesAtAnyStopOpensWhole) {
  InstallObjectFactory();
  const bool asked = std::getenv("ZEMRA_STOP_TRIAL_STOPS") != nullptr;
  const int wanted = testing_support::TrialSize("ZEMRA_STOP_TRIAL_STOPS", 40);
  ASSERT_GT(wanted, 0);
  testing_support::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path copies = dir.path() / "stops";
  fs::create_directory(data);
  fs::create_directory(copies);
  const std::string config = KeyedStore::createDataSet(data.string(), "trial", "shelf");
  ASSERT_FALSE(config.empty());
  {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    Ref<KXObject> shelf(createObject("Type=Document\nDocumentType=collection\nName=shelf\n"));
    shelf->setStore(Ref<Store>(db.get()));
    ASSERT_TRUE(db->insertObject(shelf, nullptr, 0));
    shelf = nullptr;
    db = nullptr;
    ClearObjectCache();
  }
  int named[2], done[2];
  ASSERT_EQ(pipe(named), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(named[0]);
    close(done[1]);
    Stops stops;
    stops.data = data;
    stops.copies = copies;
    stops.rng.seed(static_cast<unsigned>(testing_support::TrialSize("ZEMRA_STOP_TRIAL_SEED", asked ? 62 : 6)));
    // The full trial spreads its stops over a writer that goes further.
    stops.oneIn =
        static_cast<unsigned>(std::max(1, testing_support::TrialSize("ZEMRA_STOP_TRIAL_EVERY", asked ? 10 : 4)));
    stops.wanted = wanted;
    stops.toChecker = named[1];
    stops.fromChecker = done[0];
    writer(config, stops);
  }
  close(named[1]);
  close(done[0]);
  // The writer is gone once its last stop is named.
  const auto pipeHandler = std::signal(SIGPIPE, SIG_IGN);
  FILE* in = fdopen(named[0], "r");
  int stopsChecked = 0, refused = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    std::string folder(line);
    if (!folder.empty() && folder.back() == '\n') folder.pop_back();
    const std::string fault = check(folder);
    ++stopsChecked;
    if (!fault.empty() && ++refused <= 5) ADD_FAILURE() << fs::path(folder).filename().string() << ": " << fault;
    std::error_code error;
    fs::remove_all(folder, error);
    (void)write(done[1], "d", 1);
  }
  std::fclose(in);
  close(done[1]);
  std::signal(SIGPIPE, pipeHandler);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  std::printf("stops checked %d, refused or not whole %d; the index ends at %ld KB\n", stopsChecked, refused,
              static_cast<long>(fs::file_size(data / "TRIAL.IDX") / 1024));
  EXPECT_EQ(stopsChecked, wanted);
  EXPECT_EQ(refused, 0);
}

}  // namespace
