// Records by id, name, global id and URL, and the remote pseudo records the
// session makes up for addresses of other schemes.
#include <gtest/gtest.h>

#include <string>

#include "../connection/peer_log.h"
#include "core/objects/document.h"
#include "core/records/attr_record.h"
#include "support/session_fixture.h"

namespace session_test {
namespace {

using net_test::Requests;

LONG IdOf(const CString& record) {
  ObjectId id;
  AttrRecord(record).getObjectId(id);
  return id.value();
}

// ---- Remote pseudo records ------------------------------------------------------------

struct PseudoCase {
  const char* url;
  const char* expected;  // the record after its fixed first four lines
};

TEST(SessionPseudoRecords, DescribeTheUrl) {
  const PseudoCase cases[] = {
      {"http://www.example.org/a/b.html#top",
       "Protocol=http\nHost=www.example.org\nPort=80\nPath=/a/b.html\nTitle=??:/a/b.html\n"
       "TimeCreated=T\n"},
      {"http://www.example.org:8080/",
       "Protocol=http\nHost=www.example.org\nPort=8080\nPath=/\nTitle=??:/\nTimeCreated=T\n"},
      {"gopher://gopher.example/1/archive",
       "Protocol=gopher\nHost=gopher.example\nPort=70\nPath=/1/archive\nTitle=??:/1/archive\n"
       "TimeCreated=T\nGopherType=1\n"},
      {"ftp://ftp.example",
       "Protocol=ftp\nHost=ftp.example\nPort=21\nPath=/\nTitle=??:/\n"
       "TimeCreated=T\n"},
      {"wais://w.example:210/db",
       "Protocol=wais\nHost=w.example\nPort=210\nPath=/db\n"
       "Title=??:/db\nTimeCreated=T\n"},
      {"telnet://host", "Protocol=telnet\nHost=host\nPort=\nPath=/\nTitle=??:/\nTimeCreated=T\n"},
      // Without "//" there is no host; nothing is cut at a position before
      // the text.
      {"http:page.html",
       "Protocol=http\nHost=\nPort=80\nPath=/page.html\nTitle=??:/page.html\n"
       "TimeCreated=T\n"},
      {"gopher:",
       "Protocol=gopher\nHost=\nPort=70\nPath=/\nTitle=??:/\nTimeCreated=T\n"
       "GopherType=/\n"},
  };
  const std::string head = "ObjectID=0x00000000\nType=Document\nDocumentType=Remote\nAuthor=system\n";
  for (const PseudoCase& c : cases) {
    EXPECT_EQ(std::string(KxSession::RemotePseudoRecord(c.url, "T").c_str()), head + c.expected) << c.url;
  }
}

TEST_F(SessionTest, OtherSchemesAreAnsweredWithoutAConnection) {
  Ref<KxSession> offline = Open("http://nowhere/");
  const CString record = offline->getRecord("http://www.example.org/x");
  EXPECT_NE(record.Find("Protocol=http\n"), -1);
  EXPECT_NE(record.Find("TimeCreated="), -1);
  EXPECT_TRUE(BoxTexts().empty());
  // A server name needs the connection.
  EXPECT_TRUE(offline->getRecord("intro").IsEmpty());
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Not connected to a Korvex database !");
}

// ---- Records from the server ------------------------------------------------------------

struct NameCase {
  const char* name;  // "<port>" stands for the peer's port
  LONG id;           // 0: no record
};

TEST_F(SessionTest, RecordsByIdNameAndUrl) {
  StartPeer();
  Ref<KxSession> s = OpenAs("alice:wonder");
  ASSERT_EQ(s->getError(), 0);
  const NameCase cases[] = {
      {"0x00000020", 0x20},
      {"0x21", 0x21},
      {"intro", 0x20},  // by "Name="
      {"music", 0x11},
      {"no-such-name", 0},
      {"0x00000999", 0},
      {"korvex:notes", 0x21},  // a bare object name
      {"korvex:notes;0:0:0", 0x21},
      {"korvex://127.0.0.1:<port>/intro", 0x20},
      {"korvex://127.0.0.1:<port>/0x00000022;1:1:1", 0x22},
      {"korvex://localhost/music", 0x11},    // the same server by another name
      {"korvex://127.0.0.1:<port>/", 0x10},  // the home collection (alice: 0x10)
      {"korvex://127.0.0.1", 0x10},
      {"korvex://alice:wonder@127.0.0.1:<port>/music", 0x11},  // a user part is no host
      // Another server (10.0.0.1): its objects are found by their global id.
      {"korvex://10.0.0.1/0x00000099", 0x50},
      {"0x0a000001_0x00000099", 0x50},
      {"0x0a000001 0x00000099", 0x50},
      {"0x0a000001_0x00000098", 0},
  };
  for (const NameCase& c : cases) {
    std::string name = c.name;
    const size_t at = name.find("<port>");
    if (at != std::string::npos) name.replace(at, 6, std::to_string(peer_->port()));
    const CString record = s->getRecord(name.c_str());
    EXPECT_EQ(IdOf(record), c.id) << name;
    EXPECT_EQ(record.IsEmpty(), c.id == 0) << name;
  }
  // The global ids went to the server as request 43.
  EXPECT_EQ(Requests(peer_->log(), "global-id").size(), 4u);
}

TEST_F(SessionTest, TheAnonymousHomeIsTheRootCollection) {
  StartPeer();
  Ref<KxSession> s = OpenAs("");
  ASSERT_STREQ(s->getPath().c_str(), "~anonymous");
  EXPECT_EQ(IdOf(s->getRecord("~anonymous")), 0x01);
  EXPECT_EQ(IdOf(s->getRecord(("korvex://127.0.0.1:" + std::to_string(peer_->port()) + "/").c_str())), 0x01);
  // A name that is not the home finds nothing.
  EXPECT_TRUE(s->getRecord("~someone").IsEmpty());
}

TEST_F(SessionTest, AnotherServersObjectByNameIsLookedUpBelowItsRoot) {
  StartPeer();
  Ref<KxSession> s = OpenAs("alice:wonder");
  // The peer knows no root of 10.0.0.1: nothing, after asking for it.
  EXPECT_TRUE(s->getRecord("korvex://10.0.0.1/notes").IsEmpty());
  auto global = Requests(peer_->log(), "global-id");
  ASSERT_EQ(global.size(), 1u);
  EXPECT_EQ(global[0].get("server"), "0x0a000001");
}

TEST_F(SessionTest, FetchedObjectsKeepTheSession) {
  StartPeer();
  Ref<KxSession> s = OpenAs("alice:wonder");
  Ref<KXObject> notes = fetchObject("0x00000021", Ref<Store>(s.get()));
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->getClassCode(), kClassText);
  EXPECT_EQ(notes->getStore().get(), s.get());
  // The second fetch comes from the cache: one record request in all.
  Ref<KXObject> again = fetchObject("0x00000021", Ref<Store>(s.get()));
  EXPECT_EQ(again.get(), notes.get());
  int asked = 0;
  for (const auto& r : Requests(peer_->log(), "record")) asked += r.get("id") == "0x00000021";
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace session_test
