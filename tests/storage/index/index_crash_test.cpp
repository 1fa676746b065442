// A writer killed at random writes: whatever it finished reads back, the
// change it was making is whole or absent, and the file takes changes again;
// also when the open that takes the change back is killed in turn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/block_io.h"
#include "storage/index/index_file.h"
#include "storage/index/index_header.h"
#include "storage/index/index_journal.h"
#include "storage/index/journal_check.h"
#include "support/index_contents.h"
#include "support/index_model.h"
#include "support/temp_dir.h"

namespace {

using index_testing::Contents;
using index_testing::IndexModel;
using index_testing::IndexOp;
using index_testing::numberedKey;

// The child stops dead once it has made this many writes.
int gWritesLeft = 0;
void killAtLastWrite() {
  if (--gWritesLeft == 0) kill(getpid(), SIGKILL);
}

// Runs the steps in a child that reports each finished step on a pipe, and
// that is killed at its `killAtWrite`-th write to either file once it has
// reported `killAfter` steps: every state the files can be left in lies
// after one write or another. Returns the number of steps it reported.
int runAndKill(const std::string& path, const std::vector<IndexOp>& ops, size_t from, int killAfter, int killAtWrite) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    IndexFile index;
    if (index.open(path.c_str(), IndexFile::kReadWrite) != 0) _exit(2);
    for (size_t i = from; i < ops.size(); ++i) {
      if (!index_testing::apply(index, ops[i])) _exit(3);
      int done = static_cast<int>(i - from + 1);
      if (write(fds[1], &done, sizeof done) != sizeof done) _exit(4);
      if (done == killAfter) {
        gWritesLeft = killAtWrite;
        block_io::setWriteObserver(&killAtLastWrite);
      }
    }
    index.close();
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int reported = 0, n = 0;
  while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
  close(fds[0]);
  // A child that ended by itself ended by a failed step or by finishing.
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return -1;
  return reported;
}

TEST(IndexCrash, AKilledWriterLeavesEveryFinishedStepAndNothingHalfDone) {
  testing_support::TempDir dir;
  std::string path = dir.file("crash.bof");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  // Keys of up to 200 bytes split a leaf every few inserts, and a few
  // hundred keys take chains: most of the writer's time is spent in changes
  // of several blocks.
  std::vector<IndexOp> ops = index_testing::makeOps(2024, 60000, 600);
  IndexModel model;
  size_t done = 0;
  int recoveries = 0;
  std::mt19937 rng(99);
  for (int run = 0; run < 60 && done < ops.size(); ++run) {
    int killAfter = 5 + static_cast<int>(rng() % 150);
    int killAtWrite = 1 + static_cast<int>(rng() % 40);
    int reported = runAndKill(path, ops, done, killAfter, killAtWrite);
    ASSERT_GE(reported, 0) << "run " << run << ": the writer failed a step";
    bool leftAChange = IndexJournal::holdsChange(path);

    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0) << "run " << run;
    EXPECT_EQ(index.recovered(), leftAChange) << "run " << run;
    recoveries += index.recovered();
    Contents now;
    ASSERT_TRUE(index_testing::readAll(index, now)) << "run " << run;
    EXPECT_FALSE(index.damaged()) << "run " << run;

    for (int i = 0; i < reported; ++i) index_testing::apply(model, ops[done + static_cast<size_t>(i)]);
    done += static_cast<size_t>(reported);
    if (now != model.keys && done < ops.size()) {
      // The step in flight when the process died got through whole.
      index_testing::apply(model, ops[done]);
      ++done;
    }
    ASSERT_EQ(now, model.keys) << "run " << run << " after " << done << " steps";
  }
  EXPECT_GT(recoveries, 0) << "no kill landed inside a change of several blocks";
  // The file goes on taking changes.
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
  for (size_t i = done; i < done + 500 && i < ops.size(); ++i) ASSERT_TRUE(index_testing::apply(index, model, ops[i]));
  Contents now;
  ASSERT_TRUE(index_testing::readAll(index, now));
  EXPECT_EQ(now, model.keys);
}

// Keys spread over the whole tree (every `step`-th number from `first`), in
// one change of the index.
bool insertInOneChange(IndexFile& index, int first, int step, int count) {
  index.pool().beginChange();
  bool ok = true;
  for (int i = 0; i < count && ok; ++i)
    ok = index.insert(numberedKey(first + i * step, 120), IndexEntry{0, 0x10, static_cast<DWORD>(i)}, false) == 0;
  return index.pool().endChange() == 0 && ok;
}

// Opens the index at `path`, makes the same one change, and closes it.
bool insertInOneChange(const std::string& path, int first, int step, int count) {
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadWrite) != 0) return false;
  const bool inserted = insertInOneChange(index, first, step, count);
  return index.close() == 0 && inserted;
}

// The journal is reused from change to change: behind the header of a change
// cut short lie records of the larger change before it, whose blocks the
// short change never touched. Taking the short change back must put back its
// own blocks only, at whichever of its writes the kill lands.
TEST(IndexCrash, TakingBackAChangeLeavesTheBlocksOfTheChangeBeforeAlone) {
  int recoveries = 0;
  bool finished = false;
  for (int writes = 1; !finished && writes < 50; ++writes) {
    SCOPED_TRACE("killed at write " + std::to_string(writes));
    testing_support::TempDir dir;
    const std::string path = dir.file("reuse.bof");
    ASSERT_EQ(IndexFile::create(path.c_str()), 0);
    ASSERT_TRUE(insertInOneChange(path, 0, 4, 300));
    Contents before;
    {
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
      ASSERT_TRUE(index_testing::readAll(index, before));
    }
    pid_t child = fork();
    if (child == 0) {
      IndexFile index;
      if (index.open(path.c_str(), IndexFile::kReadWrite) != 0) _exit(2);
      // A key beside each of the old ones: nearly every block is in it.
      if (!insertInOneChange(index, 1, 4, 300)) _exit(3);
      gWritesLeft = writes;
      block_io::setWriteObserver(&killAtLastWrite);
      if (!insertInOneChange(index, 2, 1, 1)) _exit(4);
      block_io::setWriteObserver(nullptr);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child failed a step";
    finished = WIFEXITED(status);

    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    recoveries += index.recovered();
    Contents now;
    ASSERT_TRUE(index_testing::readAll(index, now));
    EXPECT_FALSE(index.damaged());
    // The larger change is there whole; the short one whole or not at all.
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(now.count(numberedKey(1 + 4 * i, 120)), 1u) << "key " << i << " of the completed change is gone";
      ASSERT_EQ(now.count(numberedKey(4 * i, 120)), 1u) << "key " << i << " of the first change is gone";
    }
    EXPECT_EQ(now.size(), before.size() + 300 + now.count(numberedKey(2, 120)));
  }
  EXPECT_TRUE(finished) << "the short change never ran to its end";
  EXPECT_GT(recoveries, 0) << "no kill landed inside the short change";
}

// A journal as the first format left it, a change cut short: its header
// (magic "ZXJ1", block size, old length, check) and one record per block
// (number, old contents, check), each check byte-wise FNV-1a; then the start
// of a record the kill cut short.
using Record = std::pair<DWORD, std::string>;
std::string firstFormatJournal(size_t oldLength, const std::vector<Record>& records) {
  auto fnv = [](const std::string& bytes) {
    DWORD h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
  };
  std::string head = "ZXJ1" + index_testing::le32(1024) + index_testing::le32(static_cast<DWORD>(oldLength));
  std::string journal = head + index_testing::le32(fnv(head));
  for (const Record& r : records) {
    std::string record = index_testing::le32(r.first) + r.second;
    journal += record + index_testing::le32(fnv(record));
  }
  return journal + journal.substr(16, 600);
}

void writeJournal(const std::string& index, const std::string& journal) {
  FILE* f = std::fopen(IndexJournal::pathFor(index).c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(journal.data(), 1, journal.size(), f);
  std::fclose(f);
}

TEST(IndexCrash, AChangeLeftInAJournalOfTheFirstFormatIsTakenBack) {
  testing_support::TempDir dir;
  const std::string path = dir.file("first.bof");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  Contents before;
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    ASSERT_TRUE(insertInOneChange(index, 0, 4, 200));
    ASSERT_TRUE(index_testing::readAll(index, before));
    ASSERT_EQ(index.close(), 0);
  }
  const std::string old = index_testing::fileBytes(path);
  // The change the kill cut short: most blocks rewritten, the file longer.
  ASSERT_TRUE(insertInOneChange(path, 1, 4, 200));
  ASSERT_GT(index_testing::fileBytes(path).size(), old.size());
  std::vector<Record> blocks;
  for (size_t block = 0; block * 1024 < old.size(); ++block)
    blocks.emplace_back(static_cast<DWORD>(block), old.substr(block * 1024, 1024));
  writeJournal(path, firstFormatJournal(old.size(), blocks));
  {
    // Until a writer takes the change back, a reader does not take the file
    // for whole, and leaves the journal alone.
    IndexFile reader;
    EXPECT_EQ(reader.open(path.c_str(), IndexFile::kReadOnly), -1);
    EXPECT_EQ(reader.refusal(), IndexFile::kBusy);
    EXPECT_TRUE(IndexJournal::holdsChange(path));
  }
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
  EXPECT_TRUE(index.recovered());
  EXPECT_FALSE(IndexJournal::holdsChange(path));
  Contents now;
  ASSERT_TRUE(index_testing::readAll(index, now));
  EXPECT_EQ(now, before);
  ASSERT_EQ(index.close(), 0);
  EXPECT_EQ(index_testing::fileBytes(path), old);
}

// A journal whose checks hold but whose record names a block the index
// never had: 0x400001 blocks of 1024 bytes lie 4 GiB and one block in,
// which in 32 bits is block 1 again. It is damage, not a change: the index
// is refused and left as it is.
TEST(IndexCrash, AJournalNamingABlockBeyondTheIndexIsRefusedAndWritesNothing) {
  testing_support::TempDir dir;
  const std::string path = dir.file("beyond.bof");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  ASSERT_TRUE(insertInOneChange(path, 0, 4, 50));
  const std::string old = index_testing::fileBytes(path);
  writeJournal(path, firstFormatJournal(old.size(), {{0x400001, std::string(1024, '\x5A')}}));
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), -1);
  EXPECT_EQ(index_testing::fileBytes(path), old);
  EXPECT_TRUE(IndexJournal::holdsChange(path));
}

}  // namespace

namespace {

// A journal as a writer killed in the middle of a change leaves it, beside
// an index that went on: the change was taken back, and many more changes
// made the index longer than the journal says it was. The header fields
// can be altered (its check made again).
struct JournalOfAnotherState {
  std::string index;
  std::string journal;
};

JournalOfAnotherState journalOfAnotherState(const std::string& path) {
  JournalOfAnotherState out;
  if (!insertInOneChange(path, 0, 4, 300)) return out;
  pid_t child = fork();
  if (child == 0) {
    IndexFile index;
    if (index.open(path.c_str(), IndexFile::kReadWrite) != 0) _exit(2);
    // The journal, the change's mark in block 0, and one block of the index.
    gWritesLeft = 3;
    block_io::setWriteObserver(&killAtLastWrite);
    insertInOneChange(index, 1, 4, 300);
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSIGNALED(status) || !IndexJournal::holdsChange(path)) return out;
  const std::string journal = index_testing::fileBytes(IndexJournal::pathFor(path));
  // Taken back, then the index grows well past where the journal began.
  if (!insertInOneChange(path, 2, 4, 3000)) return out;
  out.index = index_testing::fileBytes(path);
  out.journal = journal;
  return out;
}

std::string withHeader(std::string journal, DWORD blockSize, DWORD startLength) {
  std::string head = journal.substr(0, 16);
  head.replace(4, 4, index_testing::le32(blockSize));
  head.replace(8, 4, index_testing::le32(startLength));
  journal.replace(0, 16, head);
  const DWORD check = journal_check::wordwise(reinterpret_cast<const BYTE*>(journal.data()), 16, 0);
  journal.replace(16, 4, index_testing::le32(check));
  return journal;
}

TEST(IndexCrash, AJournalThatDoesNotFitTheIndexIsRefusedBeforeAnythingIsWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.file("grown.bof");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  const JournalOfAnotherState state = journalOfAnotherState(path);
  ASSERT_FALSE(state.journal.empty()) << "no journal of a change cut short was made";
  const DWORD started = static_cast<DWORD>(state.journal[8] & 0xFF) | static_cast<DWORD>(state.journal[9] & 0xFF) << 8 |
                        static_cast<DWORD>(state.journal[10] & 0xFF) << 16 |
                        static_cast<DWORD>(state.journal[11] & 0xFF) << 24;
  ASSERT_LT(started, state.index.size()) << "the index did not grow past the journal's start";
  struct Case {
    const char* what;
    std::string journal;
  };
  const Case cases[] = {
      {"a journal of an earlier state of the index", state.journal},
      {"a journal of another block size", withHeader(state.journal, 512, started)},
      {"a journal that began with a longer index", withHeader(state.journal, 1024, 8u << 20)},
  };
  Contents whole;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeJournal(path, c.journal);
    IndexFile index;
    EXPECT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), -1);
    EXPECT_EQ(index.refusal(), IndexFile::kJournalDoesNotFit);
    EXPECT_TRUE(index_testing::fileBytes(path) == state.index) << "the index was changed";
    EXPECT_TRUE(index_testing::fileBytes(IndexJournal::pathFor(path)) == c.journal) << "the journal was not kept";
    // It still reads: every key of the changes that completed is there.
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    ASSERT_TRUE(index_testing::readAll(index, whole));
    EXPECT_EQ(whole.size(), 3300u);
  }
}

}  // namespace

namespace {

// What a writer killed inside a change leaves: the index as far as the change
// had written it and the journal that holds the change, beside the index as
// it was before the change and what it held then.
struct ChangeCutShort {
  std::string before;
  Contents held;
  std::string index;
  std::string journal;
};

// Makes `change` to the index at `path` in one change, writes every block of
// it to the file, and leaves it there uncompleted.
::testing::AssertionResult cutShort(const std::string& path, const std::function<bool(IndexFile&)>& change,
                                    ChangeCutShort& out) {
  out.before = index_testing::fileBytes(path);
  {
    IndexFile reader;
    if (reader.open(path.c_str(), IndexFile::kReadOnly) != 0) return ::testing::AssertionFailure() << "no reader";
    ::testing::AssertionResult read = index_testing::readAll(reader, out.held);
    if (!read) return read;
  }
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadWrite) != 0) return ::testing::AssertionFailure() << "no writer";
  index.pool().beginChange();
  const bool made = change(index) && index.pool().flush() == 0;
  index.pool().abandonChange();
  (void)index.close();
  if (!made) return ::testing::AssertionFailure() << "the change failed";
  if (!IndexJournal::holdsChange(path)) return ::testing::AssertionFailure() << "no journal holds the change";
  out.index = index_testing::fileBytes(path);
  out.journal = index_testing::fileBytes(IndexJournal::pathFor(path));
  return ::testing::AssertionSuccess();
}

void putBack(const testing_support::TempDir& dir, const std::string& name, const ChangeCutShort& c) {
  dir.write(name, c.index);
  dir.write(name + ".journal", c.journal);
}

enum class Opener { kKilled, kOpened, kRefused };

// Opens the index for writing in a child that is killed at its
// `killAtWrite`-th write: a block put back, or the cut.
Opener openKilledAtWrite(const std::string& path, int killAtWrite) {
  pid_t child = fork();
  if (child == 0) {
    gWritesLeft = killAtWrite;
    block_io::setWriteObserver(&killAtLastWrite);
    IndexFile index;
    _exit(index.open(path.c_str(), IndexFile::kReadWrite) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return Opener::kKilled;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Opener::kOpened : Opener::kRefused;
}

int gTakeBackWrites = 0;
void countTakeBackWrite() { ++gTakeBackWrites; }

// The writes (and the cut) that taking the change back takes; -1 when the
// index does not open.
int writesToTakeBack(const std::string& path) {
  gTakeBackWrites = 0;
  block_io::setWriteObserver(&countTakeBackWrite);
  IndexFile index;
  const bool opened = index.open(path.c_str(), IndexFile::kReadWrite) == 0;
  block_io::setWriteObserver(nullptr);
  return opened && index.recovered() ? gTakeBackWrites : -1;
}

// After a taking back that stopped anywhere: a reader reads the state from
// before the change or says the file is busy; the next writer finishes the
// taking back and finds the file as it was before the change.
void expectTakenBackWhole(const std::string& path, const ChangeCutShort& c) {
  {
    IndexFile reader;
    if (reader.open(path.c_str(), IndexFile::kReadOnly) == 0) {
      Contents seen;
      ASSERT_TRUE(index_testing::readAll(reader, seen));
      EXPECT_TRUE(seen == c.held) << "a reader saw a state that never was";
    } else {
      EXPECT_EQ(reader.refusal(), IndexFile::kBusy);
    }
  }
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0) << "refused: " << index.refusal();
  EXPECT_FALSE(IndexJournal::holdsChange(path));
  EXPECT_TRUE(index_testing::fileBytes(path) == c.before) << "the index is not as it was before the change";
  Contents now;
  ASSERT_TRUE(index_testing::readAll(index, now));
  EXPECT_TRUE(now == c.held) << "the keys are not those from before the change";
  EXPECT_FALSE(index.damaged());
}

// Taking a change back is killed at each of its writes and at its cut in
// turn: the next open finishes it, whichever it was.
TEST(IndexCrash, TakingBackAChangeStoppedAtAnyWriteIsFinishedByTheNextOpen) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> before;
    std::function<bool(IndexFile&)> change;
    bool longer;  // the change made the index longer
  };
  auto spread = [](const std::string& path) { return insertInOneChange(path, 0, 4, 100); };
  const Case cases[] = {
      {"a change that made the index longer", spread,
       [](IndexFile& index) { return insertInOneChange(index, 1, 4, 100); }, true},
      {"a change that did not", spread,
       [](IndexFile& index) {
         bool ok = true;
         for (int i = 0; i < 100 && ok; ++i)
           ok = index.insert(numberedKey(4 * i, 120), IndexEntry{0, 0x10, static_cast<DWORD>(1000 + i)}, true) == 0;
         return ok;
       },
       false},
      // A file may end with its header: its first block is written whole
      // only when the header is.
      {"a change to an index shorter than its first block",
       [](const std::string& path) {
         std::filesystem::resize_file(path, IndexHeader::kSize);
         return true;
       },
       [](IndexFile& index) { return insertInOneChange(index, 1, 4, 40); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string path = dir.file("undo.bof");
    ASSERT_EQ(IndexFile::create(path.c_str()), 0);
    ASSERT_TRUE(c.before(path));
    ChangeCutShort cut;
    ASSERT_TRUE(cutShort(path, c.change, cut));
    ASSERT_EQ(cut.index.size() > cut.before.size(), c.longer) << "the change is not of its kind";
    bool finished = false;
    for (int write = 1; !finished && write < 1000; ++write) {
      SCOPED_TRACE("killed at write " + std::to_string(write));
      putBack(dir, "undo.bof", cut);
      const Opener opener = openKilledAtWrite(path, write);
      ASSERT_NE(opener, Opener::kRefused);
      finished = opener == Opener::kOpened;
      expectTakenBackWhole(path, cut);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(finished) << "the taking back never ran to its end";
  }
}

// Where a taking back stopped before its cut, the index is taken for the
// one the journal was made from only while it holds every block of the
// journal: one block changed since, and the journal is refused untouched.
TEST(IndexCrash, AnIndexLeftBeforeTheCutWithABlockChangedSinceIsRefused) {
  testing_support::TempDir dir;
  const std::string path = dir.file("since.bof");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  ASSERT_TRUE(insertInOneChange(path, 0, 4, 100));
  ChangeCutShort cut;
  ASSERT_TRUE(cutShort(
      path, [](IndexFile& index) { return insertInOneChange(index, 1, 4, 100); }, cut));
  const int writes = writesToTakeBack(path);
  ASSERT_GT(writes, 2);
  putBack(dir, "since.bof", cut);
  ASSERT_EQ(openKilledAtWrite(path, writes - 1), Opener::kKilled);
  // The block of the journal's second record (the first is block 0).
  const std::string second = cut.journal.substr(20 + 1024 + 8, 4);
  const long block = static_cast<BYTE>(second[0]) | static_cast<long>(static_cast<BYTE>(second[1])) << 8;
  ASSERT_GT(block, 0);
  index_testing::patchFile(path, block * 1024 + 600, "\x5A");
  const std::string left = index_testing::fileBytes(path);
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), -1);
  EXPECT_EQ(index.refusal(), IndexFile::kJournalDoesNotFit);
  EXPECT_TRUE(index_testing::fileBytes(path) == left) << "the index was changed";
  EXPECT_TRUE(index_testing::fileBytes(IndexJournal::pathFor(path)) == cut.journal) << "the journal was not kept";
}

// Large changes that made the index longer, stopped after the last block is
// put back and before the cut, and after the cut before the journal goes.
TEST(IndexCrash, LargeChangesTakenBackWithTheCutStoppedReopenWhole) {
  for (const int steps : {3000, 6000}) {
    SCOPED_TRACE(std::to_string(steps) + " steps");
    testing_support::TempDir dir;
    const std::string path = dir.file("large.bof");
    ASSERT_EQ(IndexFile::create(path.c_str()), 0);
    const std::vector<IndexOp> ops = index_testing::makeOps(51, 2000 + steps, 2500);
    auto applyOps = [&ops](IndexFile& index, size_t from, size_t to) {
      for (size_t i = from; i < to; ++i)
        if (!index_testing::apply(index, ops[i])) return false;
      return true;
    };
    {
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
      index.pool().beginChange();
      ASSERT_TRUE(applyOps(index, 0, 2000));
      ASSERT_EQ(index.pool().endChange(), 0);
      ASSERT_EQ(index.close(), 0);
    }
    ChangeCutShort cut;
    ASSERT_TRUE(cutShort(
        path, [&](IndexFile& index) { return applyOps(index, 2000, ops.size()); }, cut));
    ASSERT_GT(cut.index.size(), cut.before.size());
    const int writes = writesToTakeBack(path);
    ASSERT_GT(writes, 2);
    for (const int stop : {writes - 1, writes}) {
      SCOPED_TRACE(stop == writes ? "killed after the cut" : "killed after the last block, before the cut");
      putBack(dir, "large.bof", cut);
      ASSERT_EQ(openKilledAtWrite(path, stop), Opener::kKilled);
      expectTakenBackWhole(path, cut);
    }
  }
}

}  // namespace
