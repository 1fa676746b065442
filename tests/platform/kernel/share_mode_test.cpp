// The share flags of OpenFile and _lopen, and LockFileEx, between handles of
// this process and between processes: what Windows refuses is refused, with
// ERROR_SHARING_VIOLATION, and a handle's claims end with the handle or its
// process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"
#include "win/file_transfer.h"
#include "win/kernel.h"

namespace {

// A child process that opens `path` with `style` and holds it until told to
// end (or is killed). The parent learns whether the open succeeded.
class Holder {
 public:
  Holder(const std::string& path, UINT style) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      OFSTRUCT info;
      const HFILE h = OpenFile(path.c_str(), &info, style);
      const char opened = h == HFILE_ERROR ? 'n' : 'y';
      if (write(up[1], &opened, 1) != 1) _exit(2);
      char end;
      // The pipe closes when the parent is done, or dies.
      if (read(down[0], &end, 1) < 0) _exit(3);
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    toChild_ = down[1];
    char opened = 'n';
    opened_ = read(up[0], &opened, 1) == 1 && opened == 'y';
    close(up[0]);
  }
  ~Holder() { end(); }
  bool opened() const { return opened_; }
  void end() {
    if (pid_ <= 0) return;
    close(toChild_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    end();
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  bool opened_ = false;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Pair {
  const char* what;
  UINT first;
  UINT second;
  bool allowed;
};

const Pair kPairs[] = {
    {"two writers that deny writing", OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READWRITE | OF_SHARE_DENY_WRITE, false},
    {"a reader beside a writer that denies writing", OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_NONE,
     true},
    {"a writer that denies writing beside a reader", OF_READ | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_WRITE,
     true},
    {"a plain writer beside one that denies writing", OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READWRITE, false},
    {"denying writing beside a plain writer", OF_READWRITE, OF_READWRITE | OF_SHARE_DENY_WRITE, false},
    {"two plain writers", OF_READWRITE, OF_READWRITE, true},
    {"a reader beside an exclusive one", OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_NONE, false},
    {"a reader beside one that denies reading", OF_READWRITE | OF_SHARE_DENY_READ, OF_READ, false},
    {"a writer beside a reader that denies writing", OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE, false},
    {"a write-only open beside a reader that denies writing", OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, false},
    {"creating a file another handle keeps from writers", OF_READ | OF_SHARE_DENY_WRITE, OF_CREATE | OF_READWRITE,
     false},
};

TEST(ShareModes, WhatWindowsRefusesIsRefusedWithinAProcessAndAcrossProcesses) {
  for (const bool across : {false, true}) {
    for (const Pair& p : kPairs) {
      SCOPED_TRACE(std::string(p.what) + (across ? ", across processes" : ", in one process"));
      testing_support::TempDir dir;
      const std::string path = dir.write("shared.dat", "kept bytes");
      OFSTRUCT info;
      HFILE first = HFILE_ERROR;
      Holder* holder = nullptr;
      if (across) {
        holder = new Holder(path, p.first);
        ASSERT_TRUE(holder->opened());
      } else {
        first = OpenFile(path.c_str(), &info, p.first);
        ASSERT_NE(first, HFILE_ERROR);
      }
      SetLastError(0);
      const HFILE second = OpenFile(path.c_str(), &info, p.second);
      EXPECT_EQ(second != HFILE_ERROR, p.allowed);
      if (!p.allowed) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(info.nErrCode, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(contents(path), "kept bytes") << "a refused open changed the file";
        // The same through _lopen, whose mode carries the same flags.
        if (!(p.second & OF_CREATE)) EXPECT_EQ(_lopen(path.c_str(), static_cast<int>(p.second)), HFILE_ERROR);
      }
      if (second != HFILE_ERROR) _lclose(second);
      // Once the first handle is gone, so is what it claimed.
      if (across)
        delete holder;
      else
        _lclose(first);
      const HFILE again = OpenFile(path.c_str(), &info, p.second);
      EXPECT_NE(again, HFILE_ERROR);
      if (again != HFILE_ERROR) _lclose(again);
    }
  }
}

TEST(ShareModes, AKilledHolderLeavesNothingBehind) {
  testing_support::TempDir dir;
  const std::string path = dir.write("shared.dat", "x");
  Holder holder(path, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_TRUE(holder.opened());
  OFSTRUCT info;
  EXPECT_EQ(OpenFile(path.c_str(), &info, OF_READ), HFILE_ERROR);
  holder.kill();
  const HFILE h = OpenFile(path.c_str(), &info, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(h, HFILE_ERROR);
  if (h != HFILE_ERROR) _lclose(h);
}

HANDLE handleOf(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)); }

TEST(ShareModes, LockFileExHoldsARangeAgainstOtherHandlesUntilUnlocked) {
  testing_support::TempDir dir;
  const std::string path = dir.write("locked.dat", "0123456789");
  const HFILE writer = _lopen(path.c_str(), OF_READWRITE);
  const HFILE reader = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(writer, HFILE_ERROR);
  ASSERT_NE(reader, HFILE_ERROR);
  OVERLAPPED far{};
  far.OffsetHigh = 0x40000000;
  OVERLAPPED near{};
  near.Offset = 2;
  ASSERT_TRUE(LockFileEx(handleOf(writer), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 4, 0, &far));
  EXPECT_FALSE(LockFileEx(handleOf(reader), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &far));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  // Another range is free; shared locks do not stand against each other.
  EXPECT_TRUE(LockFileEx(handleOf(reader), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &near));
  EXPECT_TRUE(LockFileEx(handleOf(writer), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &near));
  EXPECT_TRUE(UnlockFileEx(handleOf(writer), 0, 4, 0, &far));
  EXPECT_TRUE(LockFileEx(handleOf(reader), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &far));
  // A shared lock needs a handle that reads, an exclusive one a handle that
  // writes; a range beyond the host's offsets is refused.
  EXPECT_FALSE(LockFileEx(handleOf(reader), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &near));
  OVERLAPPED beyond{};
  beyond.OffsetHigh = 0x80000000u;
  EXPECT_FALSE(LockFileEx(handleOf(writer), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(LockFileEx(handleOf(HFILE(12345)), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &near));
  _lclose(writer);
  _lclose(reader);
}

}  // namespace
