// Opening the store that serves a name, with scripted sessions and local
// databases: the store list order, the default scheme, numeric server
// names, errors, and the cache marked for fresh fetches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/kx_object.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "net/open/support/scripted_store.h"
#include "win/user.h"

namespace open_test {
namespace {

// What the scripted makers were asked for, and how they answer.
std::vector<std::string> gMade;
enum class Answer { kStore, kError, kNothing } gAnswer = Answer::kStore;

Ref<Store> MakeScripted(const CString& address) {
  gMade.emplace_back(address.c_str());
  if (gAnswer == Answer::kNothing) return Ref<Store>();
  Ref<ScriptedStore> s(new ScriptedStore(address.c_str()));
  if (gAnswer == Answer::kError) s->fail(143, "Korvex protocol error:server not responding");
  return Ref<Store>(s.get());
}

class OpenStoreTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    gMade.clear();
    gAnswer = Answer::kStore;
    SetSessionMaker(&MakeScripted);
  }

  static Ref<Store> Open(const char* name, const Ref<Store>& given = Ref<Store>()) { return openStore(name, given); }
  static std::vector<std::string> ListSchemes() {
    std::vector<std::string> out;
    for (ListElement* e = OpenStores().first(); e; e = e->next())
      out.emplace_back(static_cast<StoreListEntry*>(e)->store->getAddress().c_str());
    return out;
  }
};

TEST_F(OpenStoreTest, SessionsGoFirstAndAreFoundAgain) {
  const Ref<Store> first = Open("korvex://alice:wonder@host:4000;0:1:0/home");
  ASSERT_TRUE(first);
  EXPECT_EQ(gMade, std::vector<std::string>{"korvex://alice:wonder@host:4000;0:1:0/home"});
  EXPECT_EQ(first->getUser(), "alice");
  EXPECT_EQ(first->getPort(), 4000);
  // Every later name of a server scheme finds the open session.
  EXPECT_EQ(Open("korvex://bob@other/").get(), first.get());
  EXPECT_EQ(Open("http://www.example.org/").get(), first.get());
  EXPECT_EQ(Open("gopher://g/1/").get(), first.get());
  EXPECT_EQ(gMade.size(), 1u);

  // A local database goes to the end of the list, a session to the front.
  SetLocalDatabaseMaker(&MakeScripted);
  const Ref<Store> local = Open("kxlocal:/data/db");
  ASSERT_TRUE(local);
  EXPECT_EQ(Open("kxlocal:/elsewhere").get(), local.get());
  ClearOpenStores();
  AddStoreBack(local);
  const Ref<Store> second = Open("korvex://host2/");
  ASSERT_TRUE(second);
  EXPECT_EQ(ListSchemes(), (std::vector<std::string>{"korvex://host2/", "kxlocal:/data/db"}));
}

TEST_F(OpenStoreTest, TheGivenStoreAndSchemesWithoutSession) {
  const Ref<Store> given(new ScriptedStore("korvex://given/"));
  const Ref<Store> other(new ScriptedStore("kxlocal:/x"));
  EXPECT_EQ(Open("korvex://host/", given).get(), given.get());
  // http, gopher and ftp open no session: the given store answers.
  EXPECT_EQ(Open("http://www.example.org/", other).get(), other.get());
  EXPECT_FALSE(Open("ftp://ftp.example.org/pub"));
  // Any other scheme: the given store.
  EXPECT_EQ(Open("mailto:someone", other).get(), other.get());
  EXPECT_TRUE(gMade.empty());
  EXPECT_EQ(OpenStores().count(), 0);
}

TEST_F(OpenStoreTest, DefaultSchemeIsSetOnceByTheFirstKnownScheme) {
  EXPECT_EQ(DefaultScheme(), "");
  Open("mailto:x");  // not one of the five
  EXPECT_EQ(DefaultScheme(), "");
  Open("http://www.example.org/");
  EXPECT_EQ(DefaultScheme(), "http");
  Open("korvex://host/");
  EXPECT_EQ(DefaultScheme(), "http");
  ClearOpenStores();
  gMade.clear();
  // A name without a scheme is now an http name: no session is opened.
  EXPECT_FALSE(Open("0x0a000001 0x5"));
  EXPECT_TRUE(gMade.empty());
}

TEST_F(OpenStoreTest, NamesWithoutSchemeNameAServerByNumbers) {
  struct Case {
    const char* name;
    const char* address;  // null: no session
  };
  const Case cases[] = {
      {"0x0a000001 0x00000005", "korvex://0x0a000001"},
      {"  0x7F000001   0x0", "korvex://0x7f000001"},
      {"167772161 5", "korvex://0x0a000001"},
      {"-1 2", "korvex://0xffffffff"},
      {"rootcollection", nullptr},
      {"0x10", nullptr},
      {"12", nullptr},
      {"99999999999 1", nullptr},
      {"0x123456789 0x1", nullptr},
  };
  for (const Case& c : cases) {
    ClearOpenStores();
    ResetDefaultScheme();
    gMade.clear();
    const Ref<Store> s = Open(c.name);
    if (c.address) {
      ASSERT_TRUE(s) << c.name;
      EXPECT_EQ(gMade, std::vector<std::string>{c.address}) << c.name;
    } else {
      EXPECT_FALSE(s) << c.name;
      EXPECT_TRUE(gMade.empty()) << c.name;
    }
  }
}

TEST_F(OpenStoreTest, FailedSessionsAreShownAndNotKept) {
  gAnswer = Answer::kError;
  EXPECT_FALSE(Open("korvex://host/"));
  EXPECT_EQ(OpenStores().count(), 0);
  gAnswer = Answer::kNothing;
  EXPECT_FALSE(Open("korvex://host/"));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Korvex protocol error:server not responding",
                                                  "ERROR: could not connect to Korvex database."}));
}

TEST_F(OpenStoreTest, LocalDatabases) {
  // Until the local storage installs its maker, a local location is not
  // available.
  EXPECT_FALSE(Open("kxlocal:/data/db"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocalDatabaseUnavailable});
  win::ClearMessageBoxLog();

  SetLocalDatabaseMaker(&MakeScripted);
  gAnswer = Answer::kError;
  EXPECT_FALSE(Open("kxlocal:/data/db"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Korvex protocol error:server not responding"});
  win::ClearMessageBoxLog();
  gAnswer = Answer::kNothing;
  EXPECT_FALSE(Open("kxlocal:/data/db"));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(OpenStores().count(), 0);
  // The first local name makes "kxlocal" the default scheme.
  EXPECT_EQ(DefaultScheme(), "kxlocal");
}

TEST_F(OpenStoreTest, OpeningAStoreMarksTheCacheForFreshFetches) {
  const Ref<ScriptedStore> old = AddScripted("kxlocal:/old");
  old->records["0x00000007"] = "ObjectID=0x00000007\nType=Document\nDocumentType=text\n";
  const Ref<KXObject> cached = fetchObject("0x00000007", Ref<Store>(old.get()));
  ASSERT_TRUE(cached);
  ASSERT_TRUE(cached->isParsed());
  ClearOpenStores();
  ASSERT_TRUE(Open("korvex://host/"));
  EXPECT_FALSE(cached->isParsed());
  EXPECT_EQ(cached->getRefreshFlags(), kRefreshAll);
}

}  // namespace
}  // namespace open_test
