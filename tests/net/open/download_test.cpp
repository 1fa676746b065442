// Downloads: the temporary file of each document kind, the kinds refused,
// local file names, the LocalDataPath setting, the busy wait, and failures
// that must leave nothing half-written behind, with a scripted store and
// with the reference peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/services/fatal.h"
#include "framework/user_break.h"
#include "framework/viewer_app.h"
#include "core/stores/store_registry.h"
#include "net/connection/peer_log.h"
#include "net/session/kx_session.h"
#include "net/open/support/scripted_store.h"
#include "net/open/open_by_address.h"
#include "net/open/references.h"
#include "net/support/peer_process.h"
#include "support/temp_dir.h"
#include "win/user.h"

namespace open_test {
namespace {

using testing_support::PeerOptions;
using testing_support::PeerProcess;
using testing_support::TempDir;

std::string Doc(const char* id, const char* type) {
  // A global id, as a server's documents carry: without one a document has
  // no address for the log lines to name.
  return std::string("ObjectID=") + id + "\nGOid=0x7f000001 " + id + "\nType=Document\nDocumentType=" + type +
         "\nTitle=en:T\n";
}

std::string Body(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

std::string HostPath(const CString& windowsName) {
  std::string s = windowsName.c_str();
  if (s.size() > 2 && s[1] == ':') s = s.substr(2);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

class DownloadTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    store_ = AddScripted();
    store_->content = Body(20000);
  }
  void TearDown() override {
    store_ = Ref<ScriptedStore>();
    RegistryTest::TearDown();
  }
  Ref<ScriptedStore> store_;
};

TEST_F(DownloadTest, EachKindGoesToATemporaryFileOfItsOwn) {
  struct Case {
    const char* id;
    const char* type;
    const char* extension;  // null: refused
    const char* logStart;
  };
  const Case cases[] = {
      {"0x00000011", "text", "txt", nullptr},
      {"0x00000012", "Image", "img", nullptr},
      {"0x00000013", "Sound", "snd", nullptr},
      {"0x00000014", "Movie", "mov", nullptr},
      {"0x00000015", "Generic", "gen", nullptr},
      {"0x00000016", "PostScript", nullptr, "Invalid download document type URL:"},
      {"0x00000017", "collection", nullptr, "Invalid download document type URL:"},
      {"0x00000018", "PIC", nullptr, "Invalid download document type URL:"},
  };
  for (const Case& c : cases) store_->records[c.id] = Doc(c.id, c.type);
  store_->records["0x00000019"] = "ObjectID=0x00000019\nGOid=0x7f000001 0x00000019\nType=Anchor\nTAnchor=Src\n";

  for (const Case& c : cases) {
    CString name = "unchanged";
    const int r = DownloadToFile(c.id, name);
    if (c.extension) {
      ASSERT_EQ(r, 1) << c.type;
      const std::string path = HostPath(name);
      EXPECT_EQ(std::filesystem::path(path).extension().string(), std::string(".") + c.extension);
      EXPECT_EQ(TempDir::read(path), store_->content) << c.type;
      EXPECT_EQ(std::filesystem::path(path).parent_path(), testing_support::PrivateTempDir());
    } else {
      EXPECT_EQ(r, 0) << c.type;
      EXPECT_EQ(name, "unchanged") << c.type;
      EXPECT_TRUE(HasLine(LogLines(), c.logStart)) << c.type;
    }
  }
  CString name;
  EXPECT_EQ(DownloadToFile("0x00000019", name), 0);
  EXPECT_TRUE(HasLine(LogLines(), "Cannot download document URL:"));
  EXPECT_EQ(TempFiles().size(), 5u);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DownloadTest, FailuresLeaveNothingHalfWritten) {
  store_->records["0x00000020"] = Doc("0x00000020", "text");
  store_->records["0x00000021"] = Doc("0x00000021", "Movie");
  {
    // The transfer breaks off after 1500 bytes.
    store_->failAfter = 1500;
    CString name = "before";
    EXPECT_EQ(DownloadToFile("0x00000020", name), 0);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(HasLine(LogLines(), "Error downloading document URL:"));
    store_->failAfter = -1;
  }
  {
    // Every byte came, but the store reports an error afterwards.
    store_->errorAfterTransfer = true;
    CString name = "before";
    EXPECT_EQ(DownloadToFile("0x00000021", name), 0);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(TempFiles().empty());
  }
}

TEST_F(DownloadTest, AServerThatDiesMidwayTakesThePartialFileWithTheProgram) {
  // The fatal end of the program runs no destructor: what the download
  // wrote must be gone by the time the program has exited.
  store_->records["0x00000020"] = Doc("0x00000020", "text");
  store_->failAfter = 9000;  // more than one block is written first
  store_->fatalAtFailure = true;
  // Forked, so that the program that ends shares this test's folders.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        CString name;
        DownloadToFile("0x00000020", name);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_TRUE(TempFiles().empty()) << ::testing::PrintToString(TempFiles());
}

TEST_F(DownloadTest, ContentAlreadyInAFileIsThatFile) {
  // A document whose content was loaded before answers with its file, not
  // with a fresh name that holds nothing.
  store_->records["0x00000020"] = Doc("0x00000020", "text");
  CString first;
  ASSERT_EQ(DownloadToFile("0x00000020", first), 1);
  CString second;
  ASSERT_EQ(DownloadToFile("0x00000020", second), 1);
  EXPECT_EQ(TempDir::read(HostPath(second)), store_->content);
  EXPECT_EQ(store_->transfersOpened, 1);
}

TEST_F(DownloadTest, LocalFileNames) {
  tmp_.write("local/page.html", "<html>");
  // Names relative to the test's folder: the folder's random name may hold
  // "0x", which makes a name an object's reference.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.path());
  struct Case {
    std::string reference;
    int result;
  };
  const Case cases[] = {
      {"local/page.html", 1},
      {"local/missing.html", 0},
      {"local", 0},  // a directory is no file
      {"", 0},
  };
  for (const Case& c : cases) {
    CString name = "before";
    EXPECT_EQ(DownloadToFile(c.reference.c_str(), name), c.result) << c.reference;
    EXPECT_EQ(name, c.result ? c.reference.c_str() : "before") << c.reference;
  }
  std::filesystem::current_path(old);
  EXPECT_EQ(store_->asked.size(), 0u);
}

TEST_F(DownloadTest, FilesBelowTheLocalDataPath) {
  tmp_.write("data/page.html", "<html>");
  tmp_.write("Tolm.ini", "[CONNECT]\nLocalDataPath=" + tmp_.file("data") + "\n");
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.path());
  {
    ViewerApp app("Tolm");
    app.SetIniPath("Tolm");
    CString name;
    EXPECT_EQ(DownloadToFile("page.html", name), 1);
    EXPECT_EQ(name, (tmp_.file("data") + "\\page.html").c_str());
    EXPECT_EQ(DownloadToFile("other.html", name), 0);
  }
  std::filesystem::current_path(old);
  win::ResetUserState();
}

bool gClosing = false;
bool Closing() { return gClosing; }

DWORD gTicks = 0;
DWORD FastClock() { return gTicks += 5000; }

TEST_F(DownloadTest, DownloadByUrl) {
  store_->records["0x00000020"] = Doc("0x00000020", "text");
  store_->records["korvex:0x00000020"] = Doc("0x00000020", "text");
  CString name;

  gClosing = true;
  SetMainWindowClosingTest(&Closing);
  EXPECT_EQ(DownloadByUrl("0x00000020", name, 1), 0);
  gClosing = false;
  EXPECT_EQ(DownloadByUrl("", name, 1), 0);
  EXPECT_TRUE(store_->asked.empty());

  // Without a server marker: downloaded at once, wait flag or not.
  EXPECT_EQ(DownloadByUrl("0x00000020", name, 0), 1);
  // A server reference needs the wait flag.
  store_->asked.clear();
  EXPECT_EQ(DownloadByUrl("korvex:0x00000020", name, 0), 0);
  EXPECT_TRUE(store_->asked.empty());

  // With it, the long-operation flag is held while it downloads.
  ClearObjectCache();
  store_->busyWhileAsked.clear();
  name = CString();
  EXPECT_EQ(DownloadByUrl("korvex:0x00000020", name, 1), 1);
  EXPECT_FALSE(name.IsEmpty());
  EXPECT_EQ(store_->busyWhileAsked, std::vector<int>{1});
  EXPECT_EQ(LongOperationFlag(), 0);

  // Another operation runs and does not end within the 30 s.
  SetLongOperationFlag(1);
  SetDownloadWaitClock(&FastClock);
  store_->asked.clear();
  EXPECT_EQ(DownloadByUrl("korvex:0x00000021", name, 1), 0);
  EXPECT_TRUE(store_->asked.empty());
  EXPECT_TRUE(HasLine(LogLines(), "Korvex busy. Cannot download document korvex:0x00000021"));
  EXPECT_EQ(LongOperationFlag(), 1);
}

// Against the reference peer: a whole download, and a peer that stops in
// the middle of one.
class PeerDownloadTest : public RegistryTest {
 protected:
  void Open(const PeerOptions& options) {
    peer_ = std::make_unique<PeerProcess>(options);
    ASSERT_TRUE(peer_->started()) << peer_->error();
    const std::string address = "korvex://alice:wonder@127.0.0.1:" + std::to_string(peer_->port()) + "/";
    ASSERT_TRUE(openStore(address.c_str(), Ref<Store>()));
  }
  void TearDown() override {
    ClearObjectCache();
    ClearOpenStores();
    RegistryTest::TearDown();
  }
  std::unique_ptr<PeerProcess> peer_;
};

TEST_F(PeerDownloadTest, WholeDocumentIntoTheCacheFile) {
  Open(PeerOptions());
  CString name;
  ASSERT_EQ(DownloadToFile("0x00000020", name), 1);
  EXPECT_EQ(std::filesystem::path(HostPath(name)).extension(), ".txt");
  EXPECT_EQ(TempDir::read(HostPath(name)),
            TempDir::read(testing_support::SourceDir() + "/tests/peer/content/objects/intro.body"));
}

TEST_F(PeerDownloadTest, EachReferenceAsksForTheRecordOnce) {
  // A body larger than the blocks a download reads and writes, with an odd
  // length, under every form of reference to it.
  std::string body(700001, '\0');
  std::uint32_t x = 7;
  for (char& c : body) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  tmp_.write("content/root.rec", "ObjectID=0x00000001\nType=Document\nDocumentType=collection\nName=rootcollection\n");
  tmp_.write("content/big.rec",
             "ObjectID=0x00000020\nType=Document\nDocumentType=text\nMimeType=text/plain\nName=big\n"
             "Parent=0x00000001\n");
  tmp_.write("content/big.body", body);
  PeerOptions options;
  options.content = tmp_.file("content");
  Open(options);
  const std::string port = std::to_string(peer_->port());
  // Requests of one kind about the document so far.
  auto count = [&](const char* code) {
    int n = 0;
    for (const net_test::LogEvent& e : net_test::ParseLog(peer_->log()))
      if (e.event == "req" && e.get("code") == code && e.get("id") == "0x00000020") ++n;
    return n;
  };
  const std::string references[] = {
      "0x00000020",
      "korvex:0x00000020",
      "korvex:big",
      "korvex://127.0.0.1:" + port + "/0x00000020",
      "korvex://127.0.0.1:" + port + "/big",
  };
  for (const std::string& reference : references) {
    ClearObjectCache();
    const int records = count("7");
    const int contents = count("36");
    CString name;
    ASSERT_EQ(DownloadToFile(reference.c_str(), name), 1) << reference;
    EXPECT_EQ(count("7") - records, 1) << reference << "\n" << peer_->log();
    EXPECT_EQ(count("36") - contents, 1) << reference;
    EXPECT_TRUE(TempDir::read(HostPath(name)) == body) << reference;
    std::filesystem::remove(HostPath(name));
  }
}

TEST_F(PeerDownloadTest, APeerThatStopsMidwayLeavesNothing) {
  PeerOptions options;
  options.misbehave = {"data-short=40@36"};
  Open(options);
  CString name = "before";
  EXPECT_EQ(DownloadToFile("0x00000020", name), 0);
  EXPECT_EQ(name, "");
  EXPECT_TRUE(TempFiles().empty()) << ::testing::PrintToString(TempFiles()) << ::testing::PrintToString(LogLines());
  // The peer's records carry no global id, so the line names the document
  // by its kind and name rather than by an address.
  EXPECT_TRUE(HasLine(LogLines(), "Error downloading document  type:Text Name:intro"))
      << ::testing::PrintToString(LogLines());
}

}  // namespace
}  // namespace open_test
