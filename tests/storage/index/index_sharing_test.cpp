// An index written by one process and read, or asked for writing, by
// another: a second writer is refused while the first lives; a reader sees
// the state of a complete change, waits for one in progress, and never
// touches the writer's journal; whatever the writer finished is there
// afterwards, also when it was killed in the middle of a change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/index/block_io.h"
#include "storage/index/index_file.h"
#include "storage/index/index_journal.h"
#include "support/index_contents.h"
#include "support/index_model.h"
#include "support/temp_dir.h"

namespace {

using index_testing::Contents;
using index_testing::IndexModel;
using index_testing::IndexOp;

constexpr int kQuit = -1;
constexpr int kBeginChange = -2;  // opens a change and applies the next 300 steps in it, without ending it
constexpr int kEndChange = -3;

int gWritesUntilKill = 0;
void dieAtLastWrite() {
  if (--gWritesUntilKill == 0) kill(getpid(), SIGKILL);
}

// A writer in a child process. It opens the index for writing and reports
// that (1) or its refusal (0); then, for each number n it is sent, applies
// the next n steps and reports how many it has applied in all. With a
// kill point it dies at its `killAtWrite`-th write once it has reported
// `killAfter` steps, reporting each step it finishes until then.
class Writer {
 public:
  Writer(const std::string& path, const std::vector<IndexOp>& ops, size_t from, int killAfter = -1,
         int killAtWrite = 0) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      run(path, ops, from, killAfter, killAtWrite, down[0], up[1]);
    }
    close(up[1]);
    close(down[0]);
    in_ = up[0];
    out_ = down[1];
    opened_ = report() == 1;
  }
  ~Writer() {
    if (pid_ > 0) {
      // A refused writer has ended by itself: a word to it would meet a
      // closed pipe and end this process instead.
      if (opened_) send(kQuit);
      wait();
    }
    if (in_ >= 0) close(in_);
  }
  bool opened() const { return opened_; }
  void send(int n) {
    if (out_ >= 0 && write(out_, &n, sizeof n) != sizeof n) ADD_FAILURE() << "the writer is gone";
  }
  // What the writer reported next; -1 when it is gone.
  int report() {
    int n = -1;
    return read(in_, &n, sizeof n) == sizeof n ? n : -1;
  }
  // The last thing it reported before it ended.
  int lastReport() {
    int last = -1;
    for (int n; (n = report()) >= 0;) last = n;
    return last;
  }
  // Waits for the writer to end; whether it was killed.
  bool wait() {
    if (out_ >= 0) close(out_);
    out_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status);
  }

 private:
  [[noreturn]] static void run(const std::string& path, const std::vector<IndexOp>& ops, size_t from, int killAfter,
                               int killAtWrite, int in, int out) {
    IndexFile index;
    int opened = index.open(path.c_str(), IndexFile::kReadWrite) == 0 ? 1 : 0;
    if (write(out, &opened, sizeof opened) != sizeof opened || !opened) _exit(0);
    size_t next = from;
    int n = 0;
    while (read(in, &n, sizeof n) == sizeof n && n != kQuit) {
      if (n == kEndChange) {
        n = index.pool().endChange() == 0 ? 0 : 1;
      } else {
        const bool inChange = n == kBeginChange;
        if (inChange) {
          index.pool().beginChange();
          n = 300;
        }
        for (int i = 0; i < n && next < ops.size(); ++i, ++next) {
          if (!index_testing::apply(index, ops[next])) _exit(3);
          const int applied = static_cast<int>(next + 1 - from);
          if (gWritesUntilKill > 0 && write(out, &applied, sizeof applied) != sizeof applied) _exit(4);
        }
        n = static_cast<int>(next - from);
        if (killAfter >= 0 && n >= killAfter && gWritesUntilKill == 0) {
          gWritesUntilKill = killAtWrite;
          block_io::setWriteObserver(&dieAtLastWrite);
        }
      }
      if (write(out, &n, sizeof n) != sizeof n) _exit(4);
    }
    _exit(index.close() == 0 ? 0 : 5);
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool opened_ = false;
};

IndexModel modelAfter(const std::vector<IndexOp>& ops, size_t steps) {
  IndexModel m;
  for (size_t i = 0; i < steps && i < ops.size(); ++i) index_testing::apply(m, ops[i]);
  return m;
}

// Every key and value the cursor walks, in one go over one state of the
// file: a walk that another process's change cut short begins again.
::testing::AssertionResult walk(IndexFile& index, Contents& out) {
  for (int tries = 0; tries < 1000; ++tries) {
    out.clear();
    bool more = index.find("", BTree::kAtOrAfter) == 0;
    while (more) {
      out[index.key()].push_back(index.entry());
      more = index.next(true) == 0;
    }
    if (index.damaged()) return ::testing::AssertionFailure() << "the reader met damage";
    if (index.refusal() != IndexFile::kNotRefused)
      return ::testing::AssertionFailure() << "the reader was refused: " << index.refusal();
    if (!index.lostCursor()) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no walk got through";
}

class IndexSharing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(IndexFile::create(path_.c_str()), 0); }

  // Has the writer apply 500 steps, then 300 more in one change that it
  // leaves open: the pool gives up changed blocks on the way, so the change
  // reaches the file before it ends.
  ::testing::AssertionResult changeInProgress(Writer& writer) {
    if (!writer.opened()) return ::testing::AssertionFailure() << "the writer was refused";
    writer.send(500);
    if (writer.report() != 500) return ::testing::AssertionFailure() << "the writer failed a step";
    writer.send(kBeginChange);
    if (writer.report() != 800) return ::testing::AssertionFailure() << "the writer failed a step";
    if (!IndexJournal::holdsChange(path_)) return ::testing::AssertionFailure() << "the change never reached the file";
    return ::testing::AssertionSuccess();
  }

  testing_support::TempDir dir_;
  std::string path_ = dir_.file("shared.bof");
  std::vector<IndexOp> ops_ = index_testing::makeOps(77, 6000, 900);
};

TEST_F(IndexSharing, ASecondWriterIsRefusedWhileTheFirstLivesAndChangesNothing) {
  Writer writer(path_, ops_, 0);
  ASSERT_TRUE(writer.opened());
  writer.send(400);
  ASSERT_EQ(writer.report(), 400);
  const std::string before = index_testing::fileBytes(path_);
  const std::string journal = index_testing::fileBytes(IndexJournal::pathFor(path_));
  {
    IndexFile second;
    EXPECT_EQ(second.open(path_.c_str(), IndexFile::kReadWrite), -1);
    EXPECT_TRUE(second.errorFlag());
    EXPECT_EQ(second.refusal(), IndexFile::kInUse);
    EXPECT_EQ(second.open(path_.c_str(), IndexFile::kCreateReadWrite), -1) << "created anew over a live writer";
    EXPECT_EQ(second.refusal(), IndexFile::kInUse);
    Writer third(path_, ops_, 0);
    EXPECT_FALSE(third.opened());
  }
  EXPECT_TRUE(index_testing::fileBytes(path_) == before) << "the refused writer changed the index";
  EXPECT_TRUE(index_testing::fileBytes(IndexJournal::pathFor(path_)) == journal) << "it changed the journal";
  // Beside the writer, a reader is welcome; it sees what the writer did.
  IndexFile reader;
  ASSERT_EQ(reader.open(path_.c_str(), IndexFile::kReadOnly), 0);
  Contents now;
  ASSERT_TRUE(walk(reader, now));
  EXPECT_EQ(now, modelAfter(ops_, 400).keys);
  writer.send(400);
  ASSERT_EQ(writer.report(), 800);
  ASSERT_TRUE(walk(reader, now));
  EXPECT_EQ(now, modelAfter(ops_, 800).keys) << "the reader kept blocks of an older state";
  ASSERT_FALSE(writer.wait());
  IndexFile next;
  EXPECT_EQ(next.open(path_.c_str(), IndexFile::kReadWrite), 0) << "the writer's claim outlived it";
}

TEST_F(IndexSharing, ReadersOpenedDuringWritesSeeTheStateOfACompleteChange) {
  Writer writer(path_, ops_, 0);
  ASSERT_TRUE(writer.opened());
  constexpr int kBatch = 40;
  std::vector<IndexModel> models{IndexModel{}};
  int base = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The writer goes on while the reader opens and walks.
    writer.send(kBatch);
    IndexFile reader;
    ASSERT_EQ(reader.open(path_.c_str(), IndexFile::kReadOnly), 0) << "refused: " << reader.refusal();
    Contents now;
    ASSERT_TRUE(walk(reader, now));
    EXPECT_EQ(reader.close(), 0);
    ASSERT_EQ(writer.report(), base + kBatch);
    models.resize(1);
    for (int i = 0; i < kBatch; ++i) {
      models.push_back(models.back());
      index_testing::apply(models.back(), ops_[static_cast<size_t>(base + i)]);
    }
    bool some = false;
    for (const IndexModel& m : models) some = some || m.keys == now;
    ASSERT_TRUE(some) << "the reader saw a state between two steps";
    models.erase(models.begin(), models.end() - 1);
    base += kBatch;
  }
  EXPECT_FALSE(IndexJournal::holdsChange(path_));
}

TEST_F(IndexSharing, AReaderWaitsForAChangeInProgressAndSeesItWhole) {
  Writer writer(path_, ops_, 0);
  ASSERT_TRUE(changeInProgress(writer));
  const std::string journal = index_testing::fileBytes(IndexJournal::pathFor(path_));
  {
    // The writer waits for us: a reader that opens now finds the change in
    // progress, waits its while, and says the file is busy. It takes
    // nothing back.
    IndexFile::setReaderPatience(20);
    IndexFile early;
    EXPECT_EQ(early.open(path_.c_str(), IndexFile::kReadOnly), -1);
    EXPECT_EQ(early.refusal(), IndexFile::kBusy);
    IndexFile::setReaderPatience(IndexFile::kDefaultPatience);
  }
  ASSERT_TRUE(IndexJournal::holdsChange(path_)) << "a reader removed the journal of a live writer";
  EXPECT_TRUE(index_testing::fileBytes(IndexJournal::pathFor(path_)) == journal) << "the reader changed the journal";
  writer.send(kEndChange);
  IndexFile reader;
  ASSERT_EQ(reader.open(path_.c_str(), IndexFile::kReadOnly), 0);
  Contents now;
  ASSERT_TRUE(walk(reader, now));
  ASSERT_EQ(writer.report(), 0) << "the writer could not end its change";
  EXPECT_EQ(now, modelAfter(ops_, 800).keys);
}

// A clock for the reader's wait that moves `step` ms at each look, and
// that has the writer end its change at look `endChangeAt` (0: never).
struct ReaderClock {
  DWORD ticks = 0;
  DWORD step = 0;
  int looks = 0;
  int endChangeAt = 0;
  Writer* writer = nullptr;
  DWORD first = 0;
  DWORD last = 0;
};
ReaderClock gReaderClock;

DWORD lookAtReaderClock() {
  ReaderClock& c = gReaderClock;
  if (c.looks++ == 0) c.first = c.ticks;
  c.last = c.ticks;
  c.ticks += c.step;
  if (c.looks == c.endChangeAt) c.writer->send(kEndChange);
  return c.last;
}

// The reader's patience and clock as they were, whatever the test does.
class ReaderWaitSettings {
 public:
  ReaderWaitSettings() : clock_(IndexFile::setReaderClock(&lookAtReaderClock)) {}
  ~ReaderWaitSettings() {
    IndexFile::setReaderClock(clock_);
    IndexFile::setReaderPatience(IndexFile::kDefaultPatience);
  }
  ReaderWaitSettings(const ReaderWaitSettings&) = delete;
  ReaderWaitSettings& operator=(const ReaderWaitSettings&) = delete;

 private:
  IndexFile::Clock clock_;
};

// How long a reader waits for a change in progress is measured by the
// clock, not by how many times it slept: it gives up at the first look past
// its patience, also across the wrap of the tick count, and waits on while
// the clock has not moved, however often it looks.
TEST_F(IndexSharing, AReaderWaitsForAChangeByTheClock) {
  Writer writer(path_, ops_, 0);
  ASSERT_TRUE(changeInProgress(writer));
  ReaderWaitSettings settings;
  {
    gReaderClock = ReaderClock{0xFFFFFFFFu - 1000, 700};
    IndexFile early;
    EXPECT_EQ(early.open(path_.c_str(), IndexFile::kReadOnly), -1);
    EXPECT_EQ(early.refusal(), IndexFile::kBusy);
    const DWORD waited = gReaderClock.last - gReaderClock.first;
    EXPECT_GE(waited, IndexFile::kDefaultPatience) << "gave up before the patience ran out";
    EXPECT_LT(waited, IndexFile::kDefaultPatience + 700) << "went on looking after it ran out";
  }
  // A patience of 20 ms, a clock that stands still, and a writer that ends
  // its change only after many more looks than that.
  IndexFile::setReaderPatience(20);
  gReaderClock = ReaderClock{5000, 0, 0, 200, &writer};
  IndexFile reader;
  ASSERT_EQ(reader.open(path_.c_str(), IndexFile::kReadOnly), 0) << "refused: " << reader.refusal();
  EXPECT_GE(gReaderClock.looks, 200);
  ASSERT_EQ(writer.report(), 0) << "the writer could not end its change";
  Contents now;
  ASSERT_TRUE(walk(reader, now));
  EXPECT_EQ(now, modelAfter(ops_, 800).keys);
}

TEST_F(IndexSharing, AWriterKilledWhileAReaderIsOpenLosesNoFinishedStep) {
  {
    Writer first(path_, ops_, 0);
    ASSERT_TRUE(first.opened());
    first.send(300);
    ASSERT_EQ(first.report(), 300);
  }
  IndexFile reader;
  ASSERT_EQ(reader.open(path_.c_str(), IndexFile::kReadOnly), 0);
  size_t done = 300;
  int busy = 0;
  for (int killAtWrite = 1; killAtWrite <= 30; ++killAtWrite) {
    SCOPED_TRACE("killed at write " + std::to_string(killAtWrite));
    int reported = 0;
    {
      Writer writer(path_, ops_, done, 20, killAtWrite);
      ASSERT_TRUE(writer.opened());
      writer.send(20);
      ASSERT_EQ(writer.report(), 20);
      writer.send(200);
      reported = std::max(20, writer.lastReport());
      ASSERT_TRUE(writer.wait()) << "the writer was not killed";
    }
    const IndexModel finished = modelAfter(ops_, done + static_cast<size_t>(reported));
    IndexModel inFlight = finished;
    index_testing::apply(inFlight, ops_[done + static_cast<size_t>(reported)]);
    Contents now;
    const bool left = IndexJournal::holdsChange(path_);
    if (reader.find("", BTree::kAtOrAfter) != 0 && reader.refusal() == IndexFile::kBusy) {
      // A change cut short in the file is not read; the reader says why.
      EXPECT_TRUE(left);
      ++busy;
    } else {
      ASSERT_TRUE(walk(reader, now));
      EXPECT_TRUE(now == finished.keys || now == inFlight.keys);
    }
    EXPECT_FALSE(reader.damaged());
    // The next writer takes the change back; the reader then sees every
    // finished step.
    {
      IndexFile repair;
      ASSERT_EQ(repair.open(path_.c_str(), IndexFile::kReadWrite), 0);
      ASSERT_EQ(repair.close(), 0);
    }
    ASSERT_TRUE(walk(reader, now));
    if (now != finished.keys) {
      ASSERT_EQ(now, inFlight.keys);
      ++reported;
    }
    done += static_cast<size_t>(reported);
  }
  EXPECT_GT(busy, 0) << "no kill landed inside a change";
}

}  // namespace
