#include "core/services/logbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "framework/temp_files.h"
#include "scoped_env.h"
#include "support/temp_dir.h"
#include "win/user.h"

namespace {

using testing_support::TempDir;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class LogbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetUserState();
    Logbook::SetLogging(true);
  }
  void TearDown() override {
    Logbook::SetLogging(true);
    win::ResetUserState();
  }
  TempDir dir_;
  ScopedEnv tmp_{"TMPDIR", dir_.path().c_str()};
};

TEST_F(LogbookTest, StartOfRunWritesTitleAndTimeStamp) {
  // A bare name is kept in the user's own temporary directory.
  const std::string path = (testing_support::PrivateTempDir() / "tolm.log").string();
  std::ofstream(path) << "line of the previous run\n";
  {
    Logbook log(0);
    log.SetFileName("tolm.log");
    log.Remove();
    log.Write("logbook of Tolm (beta version)");
    log.WriteTimeStamp();
    log.Write("ends in a newline\n");
    log.Write("");
    EXPECT_TRUE(log.IsOpen());
  }
  const std::string content = TempDir::read(path);
  std::vector<std::string> lines = linesOf(content);
  ASSERT_EQ(lines.size(), 5u) << content;
  EXPECT_EQ(lines[0], "logbook of Tolm (beta version)");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("={30} [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                    "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4} ={5}")))
      << lines[1];
  EXPECT_EQ(lines[2], "ends in a newline");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(content.back(), '\n');
  EXPECT_TRUE(win::MessageBoxLog().empty());
}

TEST_F(LogbookTest, TimeStampIsCtimeWithoutNewline) {
  CString stamp = Logbook::TimeStamp();
  EXPECT_EQ(stamp.GetLength(), 24);
  EXPECT_EQ(stamp.Find('\n'), -1);
}

TEST_F(LogbookTest, NamesWithSeparatorsOrDriveAreUsedAsGiven) {
  Logbook log;
  log.SetFileName("tolm.log");
  EXPECT_EQ(log.FileName().Right(9), "\\tolm.log");
  EXPECT_NE(log.FileName(), "tolm.log");
  const std::string given = dir_.file("own.log");
  log.SetFileName(given.c_str());
  EXPECT_EQ(log.FileName(), given.c_str());
  log.SetFileName("C:\\somewhere\\x.log");
  EXPECT_EQ(log.FileName(), "C:\\somewhere\\x.log");
  log.SetFileName("D:x.log");
  EXPECT_EQ(log.FileName(), "D:x.log");
  log.SetFileName(nullptr);
  EXPECT_TRUE(log.FileName().IsEmpty());
  log.Write("shown instead");
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].text, "shown instead");
}

TEST_F(LogbookTest, LoggingOffWritesNothingButNamingAndClosingWork) {
  const std::string path = dir_.write("off.log", "kept\n");
  Logbook log;
  Logbook::SetLogging(false);
  log.SetFileName(path.c_str());
  EXPECT_EQ(log.FileName(), path.c_str());
  log.Remove();
  log.Write("dropped");
  log.WriteTimeStamp();
  EXPECT_FALSE(log.IsOpen());
  log.Close();
  EXPECT_EQ(TempDir::read(path), "kept\n");
  EXPECT_TRUE(win::MessageBoxLog().empty());

  Logbook::SetLogging(true);
  log.Write("now");
  EXPECT_EQ(TempDir::read(path), "kept\nnow\n");
}

TEST_F(LogbookTest, SwitchIsSharedByAllLogbooks) {
  Logbook a, b(1);
  a.SetFileName(dir_.file("a.log").c_str());
  b.SetFileName(dir_.file("b.log").c_str());
  Logbook::SetLogging(false);
  a.Write("x");
  b.Write("y");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("a.log")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("b.log")));
}

TEST_F(LogbookTest, CloseAfterWriteReopensForEachLine) {
  const std::string path = dir_.file("script.log");
  Logbook log(1);
  log.SetFileName(path.c_str());
  log.Write("one");
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(TempDir::read(path), "one\n");
  log.Write("two");
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(TempDir::read(path), "one\ntwo\n");
}

// The box names the file as a user of this machine finds it, whatever form
// the program holds the name in.
TEST_F(LogbookTest, AFileThatCannotBeOpenedIsNamedByItsPathOnThisMachine) {
  const std::string host = dir_.file("missing-dir/x.log");
  std::string windows = "C:" + host;
  for (char& c : windows)
    if (c == '/') c = '\\';
  Logbook log;
  log.SetFileName(windows.c_str());
  log.Write("first");
  const auto& boxes = win::MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "cannot open logbook " + host);
}

TEST_F(LogbookTest, FileThatCannotBeOpenedIsReportedOnceThenTextsGoToBoxes) {
  const std::string path = dir_.file("missing-dir/sub/x.log");
  Logbook log;
  log.SetFileName(path.c_str());
  log.Write("first");
  EXPECT_TRUE(log.FileName().IsEmpty());
  log.Write("second");
  const auto& boxes = win::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "cannot open logbook " + path);
  EXPECT_EQ(boxes[1].text, "first");
  EXPECT_EQ(boxes[2].text, "second");
  EXPECT_EQ(boxes[2].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

TEST_F(LogbookTest, LinesTheFileDoesNotTakeAreReportedOnce) {
  // A device that is always full takes the open and refuses every line.
  Logbook log;
  log.SetFileName("/dev/full");
  for (const char* line : {"one", "two", "three"}) log.Write(line);
  const auto& boxes = win::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "cannot write logbook /dev/full");
  // A new name may fail again, and is told again.
  log.SetFileName("/dev/full");
  log.Write("four");
  EXPECT_EQ(win::MessageBoxLog().size(), 2u);
}

// A temporary directory that the environment names but that cannot be used
// is passed over for the next of TMPDIR, TMP, TEMP and /tmp: the start of a
// run lands in a file there, not in a row of boxes, and one note names what
// was passed over, why, and where the files go.
TEST_F(LogbookTest, ATemporaryFolderThatCannotBeUsedIsNamedAndTheNextServes) {
  namespace fs = std::filesystem;
  const std::string own = "zemra-" + std::to_string(::geteuid());
  const TempDir tmp, temp;
  const std::string gone = dir_.file("gone");
  const std::string plain = dir_.write("plain.txt", "");
  const std::string overTmp = "; they go to " + (tmp.path() / own).string();
  const std::string overSystem = "; they go to /tmp/" + own;
  struct Case {
    const char* what;
    std::string tmpdir;
    const char* tmpVar;
    const char* tempVar;
    fs::path used;
    std::string note;  // after "temporary files: "
  };
  const Case cases[] = {
      {"usable", dir_.path().string(), tmp.path().c_str(), nullptr, dir_.path() / own, ""},
      {"missing, TMP set", gone, tmp.path().c_str(), nullptr, tmp.path() / own,
       "TMPDIR \"" + gone + "\" cannot be used (no such folder)" + overTmp},
      {"missing, TMP not set", gone, nullptr, nullptr, fs::path("/tmp") / own,
       "TMPDIR \"" + gone + "\" cannot be used (no such folder)" + overSystem},
      {"a file, TMP set", plain, tmp.path().c_str(), nullptr, tmp.path() / own,
       "TMPDIR \"" + plain + "\" cannot be used (not a folder)" + overTmp},
      {"a file, TMP not set", plain, nullptr, nullptr, fs::path("/tmp") / own,
       "TMPDIR \"" + plain + "\" cannot be used (not a folder)" + overSystem},
      // Nothing can be made in /proc, whoever asks.
      {"not writable, TMP set", "/proc", tmp.path().c_str(), nullptr, tmp.path() / own,
       "TMPDIR \"/proc\" cannot be used (no file can be made in it)" + overTmp},
      {"not writable, TMP not set", "/proc", nullptr, nullptr, fs::path("/tmp") / own,
       "TMPDIR \"/proc\" cannot be used (no file can be made in it)" + overSystem},
      {"missing, TMP a file, TEMP set", gone, plain.c_str(), temp.path().c_str(), temp.path() / own,
       "TMPDIR \"" + gone + "\" cannot be used (no such folder), TMP \"" + plain +
           "\" cannot be used (not a folder); they go to " + (temp.path() / own).string()},
  };
  // Not the client's own name: a row that lands in /tmp must not take the
  // logbook of a client running meanwhile.
  const std::string name = "logbook-test-" + std::to_string(::getpid()) + ".log";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv tmpdir("TMPDIR", c.tmpdir.c_str()), tmpVar("TMP", c.tmpVar), tempVar("TEMP", c.tempVar);
    win::ClearMessageBoxLog();
    {
      Logbook log;
      log.SetFileName(name.c_str());
      log.Remove();
      log.Write("logbook of Tolm (beta version)");
      log.WriteTimeStamp();
    }
    EXPECT_TRUE(win::MessageBoxLog().empty()) << win::MessageBoxLog().front().text;
    const fs::path file = c.used / name;
    EXPECT_EQ(linesOf(TempDir::read(file.string())).size(), 2u) << file;
    std::error_code ec;
    fs::remove(file, ec);
    const CString note = TempDirectoryNote();
    EXPECT_EQ(note.str(), c.note.empty() ? "" : "temporary files: " + c.note);
  }
}

TEST_F(LogbookTest, GlobalLogbookIsOneInstance) { EXPECT_EQ(&TheLogbook(), &TheLogbook()); }

}  // namespace
