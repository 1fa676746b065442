#include "win/file_view.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "win/kernel.h"

namespace {

constexpr DWORD kFileBytes = 16384;

class FileViewTest : public ::testing::Test {
 protected:
  testing_support::TempDir tmp_;
  std::string path_ = tmp_.write("blocks.bin", std::string(kFileBytes, 'o'));

  std::string contents() {
    HFILE f = _lopen(path_.c_str(), OF_READ);
    std::string bytes(kFileBytes * 2, '\0');
    bytes.resize(_lread(f, bytes.data(), static_cast<UINT>(bytes.size())));
    _lclose(f);
    return bytes;
  }
};

TEST_F(FileViewTest, WrittenBytesAreTheFilesAtOnceAndOutliveTheProcess) {
  HFILE f = _lopen(path_.c_str(), OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  win::FileView view;
  // A view past the end leaves the file as long as it was.
  ASSERT_TRUE(view.Open(f, kFileBytes * 4));
  ASSERT_TRUE(view.Write(4000, "written", 7));
  std::string want(kFileBytes, 'o');
  want.replace(4000, 7, "written");
  EXPECT_EQ(contents(), want);

  // A child that writes and dies without closing anything leaves its bytes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(view.Write(kFileBytes - 4, "last", 4) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  want.replace(kFileBytes - 4, 4, "last");
  EXPECT_EQ(contents(), want);
  view.Close();
  _lclose(f);
}

TEST_F(FileViewTest, RefusesWhatItCannotWrite) {
  HFILE reader = _lopen(path_.c_str(), OF_READ);
  HFILE writer = _lopen(path_.c_str(), OF_READWRITE);
  win::FileView view;
  EXPECT_FALSE(view.Open(reader, kFileBytes));  // a mapping that writes needs a handle that writes
  EXPECT_FALSE(view.Open(12345, kFileBytes));   // not a handle of the file API
  EXPECT_FALSE(view.Open(writer, 0));
  EXPECT_FALSE(view.IsOpen());

  ASSERT_TRUE(view.Open(writer, kFileBytes));
  const char bytes[8] = "1234567";
  struct Case {
    DWORD offset;
    DWORD bytes;
  };
  for (Case c : {Case{kFileBytes, 1}, Case{kFileBytes - 3, 4}, Case{0xFFFFFFFFu, 2}}) {
    EXPECT_FALSE(view.Write(c.offset, bytes, c.bytes)) << c.offset;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_TRUE(view.Write(kFileBytes, bytes, 0));
  EXPECT_EQ(contents(), std::string(kFileBytes, 'o'));
  view.Close();
  _lclose(reader);
  _lclose(writer);
}

// Another handle cuts the file beneath the view: a write to the pages it
// lost fails as a write would, and the process goes on.
TEST_F(FileViewTest, AFileCutBeneathTheViewFailsTheWrite) {
  HFILE writer = _lopen(path_.c_str(), OF_READWRITE);
  win::FileView view;
  ASSERT_TRUE(view.Open(writer, kFileBytes));
  HFILE cutter = _lopen(path_.c_str(), OF_READWRITE);
  ASSERT_EQ(_llseek(cutter, 4096, 0), 4096);
  ASSERT_EQ(_lwrite(cutter, "", 0), 0u);
  _lclose(cutter);

  EXPECT_FALSE(view.Write(8192, "lost", 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_FALSE(view.Write(4094, "half", 4));  // runs off the end part-way
  EXPECT_TRUE(view.Write(100, "kept", 4));
  // What the half write left of its first two bytes is unknown.
  std::string want(4094, 'o');
  want.replace(100, 4, "kept");
  const std::string now = contents();
  EXPECT_EQ(now.size(), 4096u);
  EXPECT_EQ(now.substr(0, 4094), want);
  view.Close();
  _lclose(writer);
}

// Two threads copying into views of their own files at once, each file cut
// beneath its view: each copy into a lost page fails in its own thread, and
// a copy into a kept page beside it is written, however the copies overlap.
TEST_F(FileViewTest, ThreadsCopyingAtOnceEachGetTheirOwnFailure) {
  struct Writer {
    std::string path;
    HFILE file = HFILE_ERROR;
    win::FileView view;
    int lost = 0, kept = 0, wrong = 0;
  };
  Writer writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w].path = tmp_.write("cut" + std::to_string(w) + ".bin", std::string(kFileBytes, 'o'));
    writers[w].file = _lopen(writers[w].path.c_str(), OF_READWRITE);
    ASSERT_NE(writers[w].file, HFILE_ERROR);
    ASSERT_TRUE(writers[w].view.Open(writers[w].file, kFileBytes));
    HFILE cutter = _lopen(writers[w].path.c_str(), OF_READWRITE);
    ASSERT_EQ(_llseek(cutter, 4096, 0), 4096);
    ASSERT_EQ(_lwrite(cutter, "", 0), 0u);
    _lclose(cutter);
  }
  constexpr int kRounds = 20000;
  std::atomic<int> ready{0};
  auto copy = [&ready](Writer& w) {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    const std::vector<char> page(4096, 'x');
    for (int i = 0; i < kRounds; ++i) {
      // Most copies into the pages the file lost; now and then one into the
      // page it kept, while the other thread may be failing.
      const bool intoKept = i % 8 == 0;
      const BOOL ok = w.view.Write(intoKept ? 0 : 8192, page.data(), 4096);
      if (intoKept) {
        (ok ? w.kept : w.wrong) += 1;
      } else {
        (ok ? w.wrong : w.lost) += 1;
      }
    }
  };
  std::thread first(copy, std::ref(writers[0]));
  std::thread second(copy, std::ref(writers[1]));
  first.join();
  second.join();
  for (Writer& w : writers) {
    EXPECT_EQ(w.wrong, 0) << w.path;
    EXPECT_EQ(w.lost, kRounds - kRounds / 8) << w.path;
    EXPECT_EQ(w.kept, kRounds / 8) << w.path;
    w.view.Close();
    _lclose(w.file);
  }
}

long ThreadTraps() {
  rusage usage{};
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt + usage.ru_majflt : -1;
}

// A file of `pages` pages beside this program (a file system in memory
// writes nothing back), each written once through a view and then written
// back by the system.
class FileViewWriteBack : public ::testing::Test {
 protected:
  static constexpr DWORD kPage = 4096;
  const testing_support::TempDir dir_{std::filesystem::read_symlink("/proc/self/exe").parent_path()};
  std::string path_;
  HFILE file_ = HFILE_ERROR;
  win::FileView view_;

  void writtenBack(DWORD pages) {
    path_ = dir_.write("pages.bin", std::string(pages * kPage, 'o'));
    file_ = _lopen(path_.c_str(), OF_READWRITE);
    ASSERT_NE(file_, HFILE_ERROR);
    ASSERT_TRUE(view_.Open(file_, pages * kPage));
    for (DWORD p = 0; p < pages; ++p) ASSERT_TRUE(view_.Write(p * kPage, "a", 1));
    ASSERT_EQ(fdatasync(file_), 0);
  }
  void close() {
    view_.Close();
    if (file_ != HFILE_ERROR) _lclose(file_);
    file_ = HFILE_ERROR;
  }
  void TearDown() override { close(); }
};

// Each page written back traps at the next copy into it. A batch of copies
// that trapped on many pages leaves every page of the file writable, so the
// copies after it trap no more; one that trapped on a few leaves the rest
// as they were. Nothing of the file changes but what was copied.
TEST_F(FileViewWriteBack, ABatchThatTrappedOnManyPagesLeavesTheFilesPagesWritable) {
  constexpr DWORD kPages = 256;
  struct Case {
    DWORD batch;  // pages copied into between BeginWrites and EndWrites
    bool restWritable;
  };
  for (const Case c : {Case{4, false}, Case{64, true}}) {
    SCOPED_TRACE(c.batch);
    ASSERT_NO_FATAL_FAILURE(writtenBack(kPages));
    view_.BeginWrites();
    for (DWORD p = 0; p < c.batch; ++p) ASSERT_TRUE(view_.Write(p * kPage, "b", 1));
    view_.EndWrites(kPages * kPage);
    const long before = ThreadTraps();
    for (DWORD p = c.batch; p < kPages; ++p) ASSERT_TRUE(view_.Write(p * kPage + 1, "c", 1));
    const long traps = ThreadTraps() - before;
    if (c.restWritable) {
      EXPECT_LE(traps, 2);
    } else {
      EXPECT_GE(traps, static_cast<long>(kPages - c.batch) / 2) << "the system wrote no page back";
    }

    std::string want(kPages * kPage, 'o');
    for (DWORD p = 0; p < kPages; ++p) {
      want[p * kPage] = p < c.batch ? 'b' : 'a';
      if (p >= c.batch) want[p * kPage + 1] = 'c';
    }
    EXPECT_TRUE(testing_support::TempDir::read(path_) == want);
    close();
  }
}

// The same after another handle cut the file: making the pages past its new
// end writable is given up without a signal, and a copy there still fails.
TEST_F(FileViewWriteBack, PagesTheFileLostAreNotMadeWritable) {
  constexpr DWORD kPages = 64;
  ASSERT_NO_FATAL_FAILURE(writtenBack(kPages));
  view_.BeginWrites();
  for (DWORD p = 0; p < kPages / 2; ++p) ASSERT_TRUE(view_.Write(p * kPage, "b", 1));
  ASSERT_EQ(ftruncate(file_, kPages / 2 * kPage), 0);
  view_.EndWrites(kPages * kPage);
  EXPECT_FALSE(view_.Write(kPages / 2 * kPage, "c", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_TRUE(view_.Write(0, "c", 1));
  std::string want(kPages / 2 * kPage, 'o');
  for (DWORD p = 0; p < kPages / 2; ++p) want[p * kPage] = 'b';
  want[0] = 'c';
  EXPECT_TRUE(testing_support::TempDir::read(path_) == want);
}

// A bus error that is not a view's write still ends the process.
TEST_F(FileViewTest, OtherBusErrorsAreNotSwallowed) {
  HFILE writer = _lopen(path_.c_str(), OF_READWRITE);
  win::FileView view;
  ASSERT_TRUE(view.Open(writer, kFileBytes));
  EXPECT_DEATH(
      {
        void* beyond = mmap(nullptr, 2 * 4096, PROT_READ | PROT_WRITE, MAP_SHARED, writer, 4 * 4096);
        static_cast<volatile char*>(beyond)[0] = 'x';
      },
      "");
  view.Close();
  _lclose(writer);
}

}  // namespace
