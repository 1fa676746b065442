// A reader that holds the state of an index another program writes goes on
// reading that state however far the file moves on, as long as the blocks
// it needs are not ones a change since wrote: a walk that meets another
// program's change reads on past it, and fails (to be asked again on the
// newest state) only where it reaches a block the change wrote. A reader
// that does not hold its state moves on to each change at its next step.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "storage/index/index_file.h"
#include "support/temp_dir.h"

namespace {

std::string keyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "K%05d", i);
  return key;
}

// Changes the index in a child process, as another program does, and waits
// for it.
bool changeElsewhere(const std::string& path, const std::function<bool(IndexFile&)>& change) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    IndexFile writer;
    _exit(writer.open(path.c_str(), IndexFile::kReadWrite) == 0 && change(writer) && writer.close() == 0 ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keys K00000, K00002, ... K05998, one value each; a change adds the odd
// keys from `first` on.
constexpr int kKeys = 3000;
bool addOddFrom(IndexFile& writer, int first) {
  for (int i = first | 1; i < first + 40; i += 2)
    if (writer.insert(keyOf(i), IndexEntry{0, 0, static_cast<DWORD>(i)}, false) != 0) return false;
  return true;
}

TEST(IndexHeldState, AWalkReadsOnPastAChangeUpToTheBlocksItWrote) {
  testing_support::TempDir dir;
  const std::string path = dir.file("HELD.IDX");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  ASSERT_TRUE(changeElsewhere(path, [](IndexFile& writer) {
    for (int i = 0; i < kKeys; ++i)
      if (writer.insert(keyOf(2 * i), IndexEntry{0, 0, static_cast<DWORD>(2 * i)}, false) != 0) return false;
    return true;
  }));
  for (const bool hold : {true, false}) {
    SCOPED_TRACE(hold ? "held" : "not held");
    // A pool of few blocks: the walk reads its blocks from the file as it
    // goes.
    IndexFile reader;
    ASSERT_EQ(reader.open(path.c_str(), IndexFile::kReadOnly), 0);
    reader.holdState(hold);
    ASSERT_EQ(reader.find(keyOf(0), BTree::kAtOrAfter), 0);
    int walked = 1;
    for (; walked < 100; ++walked) ASSERT_EQ(reader.next(false), 0);
    // Far ahead of the walk: keys added near the end.
    const int changedFrom = 2 * kKeys - 200 + (hold ? 0 : 60);
    ASSERT_TRUE(changeElsewhere(path, [changedFrom](IndexFile& writer) { return addOddFrom(writer, changedFrom); }));
    int rc = 0;
    while ((rc = reader.next(false)) == 0) {
      // Every key read is of the state before the change.
      ASSERT_EQ(reader.key(), keyOf(2 * walked));
      ++walked;
    }
    EXPECT_EQ(reader.failure(), IndexFile::Failure::kChanged);
    if (hold) {
      // On past the change, as far as the blocks it wrote.
      EXPECT_GT(walked, 2 * kKeys / 2 - 200);
      EXPECT_LE(2 * walked, changedFrom + 1);
    } else {
      EXPECT_EQ(walked, 100);
    }
    // The next read moves on to the newest state, which holds the change.
    ASSERT_EQ(reader.find(keyOf(changedFrom | 1), BTree::kExact), 0);
    reader.holdState(false);
  }
}

}  // namespace
