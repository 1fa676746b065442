// A database on a disk that fills up while it writes: every change is whole
// or absent. A change that fails is reported to its caller, with the
// system's error and one message naming the database and the cause, and
// the database keeps what it held before (in this session and after a
// reopen); once there is room again it takes the change.
//
// The disk is a small tmpfs mounted in the test's own mount namespace, so
// the test needs root (as CI has); it fills the disk and then frees a few
// pages, one trial for each number of pages, so that the write runs out of
// room at a different place each time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "support/tools.h"
#include "win/kernel.h"
#include "win/user.h"

namespace full_disk {

using localdb_testing::LocalDb;

constexpr long kPage = 4096;

// Mounts made from now on are this process's own and go with it.
bool PrivateMounts() {
  static const bool ok =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// A tmpfs of `bytes` over a fresh directory, unmounted again at the end.
class SmallDisk {
 public:
  explicit SmallDisk(long bytes) {
    if (!PrivateMounts()) return;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Fills the disk, then leaves `pages` pages free.
  void fillLeaving(long pages) {
    const std::string filler = (dir_.path() / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(static_cast<size_t>(kPage), 'f');
    long written = 0;
    for (;;) {
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      written += n;
    }
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, std::max(0L, (written / kPage - pages) * kPage)), 0);
    ::close(fd);
  }
  void makeRoom() { std::filesystem::remove(dir_.path() / "filler"); }

 private:
  testing_support::TempDir dir_;
  bool mounted_ = false;
};

std::string bodyText(size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) text += "line " + std::to_string(line) + " of the new body\n";
  text.resize(bytes);
  return text;
}

// One kind of change: set up before the disk fills, tried on the full
// disk, and the checks of the state with and without it.
struct Change {
  const char* what;
  std::function<bool(LocalDb&, const Ref<KXObject>& shelf, const Ref<KXObject>& keeper)> apply;
  // Whether the database shows the change (false: it shows the state from
  // before it, whole).
  std::function<bool(LocalDb&, const Ref<KXObject>& shelf, const std::string& keeperId)> present;
  std::function<void(LocalDb&, const std::string& keeperId)> expectBefore;
};

const std::string kOldBody = "the old body of the keeper\n";

// A title of many words, each a key of its own: a change that needs pages
// of the record file and blocks of the index.
std::string longTitle(const std::string& word) {
  std::string title = "Title=en:";
  for (int i = 0; i < 400; ++i) title += word + std::to_string(i) + " ";
  return title + "\n";
}

std::vector<std::string> namesOf(LocalDb& local, const std::string& query) {
  return local.names(nullptr, kRequestKeyQuery, query);
}

std::vector<Change> changes() {
  auto keeperIntact = [](LocalDb& local, const std::string& keeperId) {
    Ref<KXObject> keeper = local.fetch(keeperId);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(local.body(keeper), kOldBody);
    EXPECT_EQ(namesOf(local, "Keyword=star"), std::vector<std::string>{"keeper"});
    EXPECT_EQ(namesOf(local, "Name=keeper"), std::vector<std::string>{"keeper"});
  };
  return {
      {"insert a document",
       [](LocalDb& local, const Ref<KXObject>& shelf, const Ref<KXObject>&) {
         Ref<KXObject> doc =
             local.make("Type=Document\nDocumentType=text\nName=newcomer\nKeyword=fresh\n" + longTitle("novel"));
         return local.db().insertObject(doc, shelf, 0);
       },
       [](LocalDb& local, const Ref<KXObject>& shelf, const std::string&) {
         const bool named = !namesOf(local, "Name=newcomer").empty();
         const std::vector<std::string> members = local.names(shelf, kRequestMembers);
         const bool member = std::find(members.begin(), members.end(), "newcomer") != members.end();
         EXPECT_EQ(named, member) << "the name key and the membership disagree";
         EXPECT_EQ(named, !namesOf(local, "Keyword=fresh").empty());
         return named;
       },
       keeperIntact},
      {"store a body",
       [](LocalDb&, const Ref<KXObject>&, const Ref<KXObject>& keeper) {
         const std::string body = bodyText(6 * kPage);
         return keeper->storeContentFromMemory(body.data(), static_cast<std::int32_t>(body.size()));
       },
       [](LocalDb& local, const Ref<KXObject>&, const std::string& keeperId) {
         const std::string body = local.body(local.fetch(keeperId));
         if (body == kOldBody) return false;
         EXPECT_EQ(body, bodyText(6 * kPage)) << "a body cut short";
         EXPECT_EQ(namesOf(local, "Keyword=star"), std::vector<std::string>{"keeper"});
         return true;
       },
       keeperIntact},
      {"change a keyword",
       [](LocalDb& local, const Ref<KXObject>&, const Ref<KXObject>& keeper) {
         return local.db().modifyAttributes(keeper, CString("Keyword=star"), CString("Keyword=moon"));
       },
       [](LocalDb& local, const Ref<KXObject>&, const std::string& keeperId) {
         const bool moon = !namesOf(local, "Keyword=moon").empty();
         EXPECT_NE(moon, !namesOf(local, "Keyword=star").empty()) << "both keywords, or neither";
         const std::string record = local.db().getRecord(CString(keeperId)).str();
         EXPECT_EQ(moon, record.find("Keyword=moon") != std::string::npos) << record;
         EXPECT_EQ(local.body(local.fetch(keeperId)), kOldBody);
         return moon;
       },
       [](LocalDb& local, const std::string& keeperId) {
         EXPECT_EQ(local.body(local.fetch(keeperId)), kOldBody);
         EXPECT_EQ(namesOf(local, "Keyword=star"), std::vector<std::string>{"keeper"});
         EXPECT_TRUE(namesOf(local, "Keyword=moon").empty());
       }},
      {"insert an anchor",
       [](LocalDb& local, const Ref<KXObject>& shelf, const Ref<KXObject>& keeper) {
         Ref<KXObject> anchor = local.make("Type=Anchor\nTAnchor=Src\n" + longTitle("link") +
                                           "Dest=" + shelf->getObjectIdText().str() + "\nPosition=3\n");
         return local.db().insertObject(anchor, keeper, 0);
       },
       [](LocalDb& local, const Ref<KXObject>&, const std::string& keeperId) {
         return !local.results(local.fetch(keeperId), kRequestAnchors).empty();
       },
       keeperIntact},
  };
}

// The collection that holds the keeper.
std::string shelfOf(LocalDb& local, const std::string& keeperId) {
  const std::vector<std::string> parents = local.results(local.fetch(keeperId), kRequestParents);
  return parents.empty() ? std::string() : parents.front();
}

TEST(LocalFullDisk, AChangeIsWholeOrAbsentAndItsFailureIsReported) {
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.what);
    int failed = 0;
    int stored = 0;
    int silent = 0;  // failed with no error code
    int wrong = 0;   // the result said one thing, the reopened database another
    // From no page free up to room enough for the change.
    for (long pages = 0; pages <= 40 && stored < 2; ++pages) {
      SCOPED_TRACE("pages free: " + std::to_string(pages));
      SmallDisk disk(2 * 1024 * 1024);
      ZEMRA_SKIP_WITHOUT(disk.mounted(), "a small tmpfs to fill (mounting needs root)");
      LocalDb local(disk.path(), "dovirev", "rootcollection");
      Ref<KXObject> shelf = local.collection("shelf", nullptr);
      Ref<KXObject> keeper =
          local.insert("Type=Document\nDocumentType=text\nName=keeper\nKeyword=star\n" + longTitle("kept"), shelf);
      ASSERT_TRUE(local.storeBody(keeper, kOldBody));
      const std::string keeperId = keeper->getObjectIdText().str();
      disk.fillLeaving(pages);
      win::ClearMessageBoxLog();

      const bool ok = change.apply(local, shelf, keeper);
      if (ok) {
        ++stored;
        EXPECT_TRUE(change.present(local, shelf, keeperId));
        EXPECT_TRUE(win::MessageBoxLog().empty());
      } else {
        ++failed;
        if (local.db().getError() == 0) ++silent;
        EXPECT_EQ(local.db().getError(), static_cast<std::int32_t>(ERROR_DISK_FULL));
        const std::string text = local.db().getErrorText().str();
        EXPECT_NE(text.find("disk full"), std::string::npos) << text;
        EXPECT_NE(text.find(local.config()), std::string::npos) << text;
        EXPECT_EQ(win::MessageBoxLog().size(), 1u);
        if (!win::MessageBoxLog().empty()) EXPECT_EQ(win::MessageBoxLog()[0].text, text);
        // Nothing of it in this session, nor after a reopen.
        EXPECT_FALSE(change.present(local, shelf, keeperId));
        change.expectBefore(local, keeperId);
      }
      shelf = keeper = nullptr;
      local.reopen();
      ASSERT_EQ(local.db().getError(), 0) << local.db().getErrorText().c_str();
      const bool present = change.present(local, local.fetch(shelfOf(local, keeperId)), keeperId);
      EXPECT_EQ(present, ok);
      if (present != ok) ++wrong;
      if (!ok) change.expectBefore(local, keeperId);

      // With room again the same change goes through.
      disk.makeRoom();
      if (!ok) {
        Ref<KXObject> shelfAgain = local.fetch(shelfOf(local, keeperId));
        Ref<KXObject> keeperAgain = local.fetch(keeperId);
        ASSERT_TRUE(shelfAgain && keeperAgain);
        EXPECT_TRUE(change.apply(local, shelfAgain, keeperAgain));
        EXPECT_TRUE(change.present(local, shelfAgain, keeperId));
      }
    }
    // The trials ran out of room part-way and also had room enough.
    EXPECT_GE(failed, 1);
    EXPECT_GE(stored, 1);
    std::printf("%-18s trials %d: failed %d (no error code %d), stored %d, result not what reopening shows %d\n",
                change.what, failed + stored, failed, silent, stored, wrong);
  }
}

}  // namespace full_disk
