// The file cache with its real download against the reference peer serving
// the sample web: what it downloads is kept in the temporary directory
// across a restart of the client (its table written at exit and read at
// start), and served from there without asking the server again; a server
// that stops in the middle of a download leaves neither entry nor file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/objects/object_utils.h"
#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "net/open/references.h"
#include "net/support/peer_process.h"
#include "storage/cache/file_cache.h"
#include "support/temp_dir.h"
#include "win/path_map.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PeerOptions;
using testing_support::PeerProcess;
using testing_support::TempDir;

struct SampleDocument {
  const char* id;
  const char* body;  // below data/sample
};
const SampleDocument kDocuments[] = {
    {"0x00000140", "gallery/saturn.bmp.body"},
    {"0x00000120", "documents/welcome.html.body"},
};

class FileCachePeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectCache();
    ClearOpenStores();
    ResetDefaultScheme();
    previousFactory_ = InstallObjectFactory();
    InstallReferenceServices();
    Logbook::SetLogging(true);
    TheLogbook().SetFileName(tmp_.file("tolm.log").c_str());
    // Downloads go to the test's own temporary directory, as the
    // program's go to the user's.
    fs::create_directories(temp_);
    Keep("TMPDIR");
    Keep("TEMP");
    setenv("TMPDIR", (temp_.string() + "/").c_str(), 1);
    setenv("TEMP", (temp_.string() + "/").c_str(), 1);
  }
  void TearDown() override {
    ClearObjectCache();
    ClearOpenStores();
    ResetDefaultScheme();
    SetObjectFactory(previousFactory_);
    TheLogbook().Close();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void StartPeer(PeerOptions options = PeerOptions()) {
    options.content = testing_support::SourceDir() + "/data/sample";
    peer_ = std::make_unique<PeerProcess>(options);
    ASSERT_TRUE(peer_->started()) << peer_->error();
  }
  // What the client does when it starts: connect to the server.
  void Connect() {
    const std::string address = "korvex://alice:stargazer@127.0.0.1:" + std::to_string(peer_->port()) + "/";
    ASSERT_TRUE(openStore(address.c_str(), Ref<Store>()));
  }
  // What ending the client leaves: no objects, no connection.
  void Disconnect() {
    ClearObjectCache();
    ClearOpenStores();
  }
  // A document's key as the page objects give it: its address, made of
  // the global id the server gives it (which holds a blank).
  static CString KeyOf(const char* id) {
    Ref<KXObject> object = ResolveReference(id);
    return object ? objectUrl(object) : CString();
  }
  static CString TitleOf(const char* id) {
    Ref<KXObject> object = ResolveReference(id);
    return object ? object->getTitle() : CString();
  }
  // The content requests the peer has answered for an object so far. A
  // record request sent after them on the same connection, once logged,
  // shows that every earlier request is in the log too.
  int ContentRequests(const char* id) {
    const std::string barrier = "0x00000109";
    ClearObjectCache();
    EXPECT_TRUE(ResolveReference(barrier.c_str()));
    EXPECT_TRUE(peer_->waitForLog("id=" + barrier));
    int n = 0;
    const std::string log = peer_->log();
    for (std::size_t at = 0, end; at < log.size(); at = end + 1) {
      end = log.find('\n', at);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(at, end - at);
      n += line.find("\treq\t") != std::string::npos && line.find("name=content") != std::string::npos &&
           line.find(std::string("id=") + id) != std::string::npos;
    }
    return n;
  }
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> files;
    // The program keeps them in a directory of the user's own below it.
    const fs::path own = testing_support::PrivateTempDir();
    if (!fs::exists(own)) return files;
    for (const auto& e : fs::directory_iterator(own))
      if (e.is_regular_file()) files.push_back(e.path().filename().string());
    return files;
  }
  std::string LogText() const {
    TheLogbook().Close();
    return TempDir::read(tmp_.file("tolm.log"));
  }
  static std::string Sample(const char* body) {
    return TempDir::read(testing_support::SourceDir() + "/data/sample/" + body);
  }

  TempDir tmp_;
  fs::path temp_ = tmp_.path() / "temp";
  std::unique_ptr<PeerProcess> peer_;

 private:
  void Keep(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  ObjectFactory* previousFactory_ = nullptr;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FileCachePeerTest, DownloadsAreServedFromTheCacheAfterARestart) {
  StartPeer();
  const std::string table = tmp_.file("tolmtemp.csh");
  std::vector<CString> keys, files;
  {
    // The first run downloads each document once.
    Connect();
    FileCache cache;
    for (const SampleDocument& d : kDocuments) {
      SCOPED_TRACE(d.id);
      const CString key = KeyOf(d.id);
      ASSERT_EQ(key.Left(7), "korvex:");
      ASSERT_GT(key.GetLength(), 7);
      const CString file = cache.acquire(key);
      ASSERT_FALSE(file.IsEmpty()) << LogText();
      cache.unlock(key);
      EXPECT_EQ(cache.fetch(key), file);
      EXPECT_TRUE(cache.isTemporary(key));
      EXPECT_FALSE(cache.label(key).IsEmpty());
      EXPECT_EQ(cache.label(key), TitleOf(d.id));
      keys.push_back(key);
      files.push_back(file);
    }
    for (const SampleDocument& d : kDocuments) EXPECT_EQ(ContentRequests(d.id), 1) << d.id;
    cache.saveTable(table.c_str());
    Disconnect();
  }
  // The files outlive the run that downloaded them.
  ASSERT_EQ(TempFiles().size(), std::size(kDocuments));
  {
    // The second run finds them through the table, without a download.
    Connect();
    FileCache cache;
    cache.loadTable(table.c_str());
    for (std::size_t i = 0; i < std::size(kDocuments); ++i) {
      SCOPED_TRACE(kDocuments[i].id);
      ASSERT_TRUE(cache.contains(keys[i]));
      EXPECT_EQ(KeyOf(kDocuments[i].id), keys[i]);
      const CString file = cache.acquire(keys[i]);
      EXPECT_EQ(file, files[i]);
      EXPECT_EQ(TempDir::read(win::HostPath(file.str())), Sample(kDocuments[i].body));
      cache.unlock(keys[i]);
      EXPECT_EQ(cache.label(keys[i]), TitleOf(kDocuments[i].id));
    }
    for (const SampleDocument& d : kDocuments) EXPECT_EQ(ContentRequests(d.id), 1) << d.id;
    Disconnect();
  }
}

TEST_F(FileCachePeerTest, AServerThatStopsMidDownloadLeavesNoEntryAndNoFile) {
  PeerOptions options;
  options.misbehave = {"data-short=40@36"};
  StartPeer(options);
  Connect();
  FileCache cache;
  const CString key = KeyOf("0x00000140");
  ASSERT_FALSE(key.IsEmpty());
  EXPECT_EQ(cache.acquire(key), "");
  EXPECT_FALSE(cache.contains(key));
  EXPECT_EQ(cache.count(false), 0);
  EXPECT_TRUE(TempFiles().empty()) << ::testing::PrintToString(TempFiles());
  EXPECT_EQ(ContentRequests("0x00000140"), 1);
  Disconnect();
}

}  // namespace
