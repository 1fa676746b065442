#include "core/uri/uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uri/uri_scan.h"

namespace {

// The fields a parse sets; "*" marks a field the case does not look at.
struct Fields {
  const char* scheme;
  const char* host;
  const char* port;
  const char* path;
  const char* params;
  const char* search;
  const char* fragment;
  const char* globalOid;
  const char* localOid;
  bool noHost;
  const char* text;  // toString
};

void ExpectField(const CString& actual, const char* expected, const char* name, const char* input) {
  if (std::string(expected) == "*") return;
  EXPECT_EQ(actual, expected) << name << " of " << input;
}

void ExpectFields(const URI& u, const Fields& f, const char* input) {
  ExpectField(u.scheme, f.scheme, "scheme", input);
  ExpectField(u.host, f.host, "host", input);
  ExpectField(u.port, f.port, "port", input);
  ExpectField(u.path, f.path, "path", input);
  ExpectField(u.params, f.params, "params", input);
  ExpectField(u.search, f.search, "search", input);
  ExpectField(u.fragment, f.fragment, "fragment", input);
  ExpectField(u.globalOid, f.globalOid, "globalOid", input);
  ExpectField(u.localOid, f.localOid, "localOid", input);
  EXPECT_EQ(u.noHost, f.noHost) << "noHost of " << input;
  ExpectField(u.toString(), f.text, "toString", input);
}

bool HasMessageStarting(const URI& u, const std::string& prefix) {
  for (const CString& m : u.messages())
    if (m.str().rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(UriParse, AbsoluteLinksOfEveryScheme) {
  struct Case {
    const char* input;
    Fields f;
  };
  // scheme, host, port, path, params, search, fragment, globalOid, localOid, noHost, toString
  const Case cases[] = {
      {"http://Alpha:80/a/b", {"http", "Alpha", "", "a/b", "", "", "", "", "", false, "http://Alpha/a/b"}},
      {"HTTP://www.kx.org:8080/docs/x.html?q=1",
       {"http", "www.kx.org", "8080", "docs/x.html", "", "q=1", "", "", "", false,
        "http://www.kx.org:8080/docs/x.html?q=1"}},
      {"http://h/a;type=a;v=2?x=%41#sec%202",
       {"http", "h", "", "a", "type=a;v=2", "x=%41", "sec 2", "", "", false, "http://h/a;type=a;v=2?x=%41#sec 2"}},
      {"http://h", {"http", "h", "", "", "", "", "", "", "", false, "http://h/"}},
      {"http://h/", {"http", "h", "", "", "", "", "", "", "", false, "http://h/"}},
      {"http://h.kx.org./", {"http", "h.kx.org", "", "", "", "", "", "", "", false, "http://h.kx.org/"}},
      {"http://999.1.1.1/", {"http", "999.1.1.1", "", "", "", "", "", "", "", false, "http://999.1.1.1/"}},
      {"http://h/%7ejoe/", {"http", "h", "", "~joe/", "", "", "", "", "", false, "http://h/~joe/"}},
      {"http://h/~joe", {"http", "h", "", "~joe", "", "", "", "", "", false, "http://h/~joe"}},
      {"http://h/a%41b/c%2Fd", {"http", "h", "", "aAb/c%2Fd", "", "", "", "", "", false, "http://h/aAb/c%2Fd"}},
      {"http://h/a%3bx", {"http", "h", "", "a", "x", "", "", "", "", false, "http://h/a;x"}},
      {"http://h/ a b /c", {"http", "h", "", "ab/c", "", "", "", "", "", false, "http://h/ab/c"}},
      {"http://h/a/./b/../c", {"http", "h", "", "a/c", "", "", "", "", "", false, "http://h/a/c"}},
      {"ftp://ftp.kx.org/pub/../etc/file.txt",
       {"ftp", "", "", "//ftp.kx.org/etc/file.txt", "", "", "", "", "", false, "ftp://ftp.kx.org/etc/file.txt"}},
      {"gopher://g.kx.org:70/1menu",
       {"gopher", "", "", "//g.kx.org:70/1menu", "", "", "", "", "", false, "gopher://g.kx.org:70/1menu"}},
      {"wais://w.kx.org/db?query",
       {"wais", "", "", "//w.kx.org/db?query", "", "", "", "", "", false, "wais://w.kx.org/db?query"}},
      {"telnet://guest@t.kx.org:23",
       {"telnet", "", "", "//guest@t.kx.org:23", "", "", "", "", "", false, "telnet://guest@t.kx.org:23"}},
      {"tn3270://ibm.kx.org", {"tn3270", "", "", "//ibm.kx.org", "", "", "", "", "", false, "tn3270://ibm.kx.org"}},
      {"kxlocal:C:\\data\\kx\\",
       {"kxlocal", "", "", "C:\\data\\kx\\", "", "", "", "", "", false, "kxlocal:C:\\data\\kx\\"}},
      {"news:", {"news", "", "", "", "", "", "", "", "", false, "news:"}},
      {"mailto:joe@kx.org", {"mailto", "", "", "", "", "", "", "", "", false, "mailto:joe@kx.org"}},
      {"mailto:joe", {"mailto", "", "", "", "", "", "", "", "", false, "mailto:joe@"}},
      {"korvex://srv:418/0x00000001_0x00000002",
       {"korvex", "srv", "", "0x00000001_0x00000002", "", "", "", "0x00000001", "0x00000002", false,
        "korvex://srv/0x00000001_0x00000002"}},
      {"korvex:/0x00000002@0x00000001",
       {"korvex", "", "", "0x00000002@0x00000001", "", "", "", "0x00000001", "0x00000002", true,
        "korvex:0x00000002@0x00000001"}},
      {"korvex:0x000000010x00000002",
       {"korvex", "", "", "0x00000001_0x00000002", "", "", "", "0x00000001", "0x00000002", true,
        "korvex:0x00000001_0x00000002"}},
      {"KORVEX:0x00000001", {"korvex", "", "", "0x00000001", "", "", "", "", "0x00000001", true, "korvex:0x00000001"}},
      {"korvex://user@srv:4000/0x00000005;1:0:1#top",
       {"korvex", "user@srv", "4000", "0x00000005", "1:0:1", "", "top", "", "0x00000005", false,
        "korvex://user@srv:4000/0x00000005;1:0:1#top"}},
      {"korvex://srv/home/news? Title=en:Home %26 more ",
       {"korvex", "srv", "", "home/news", "", "Title=en:Home & more", "", "", "", false,
        "korvex://srv/home/news?Title=en:Home & more"}},
      {"korvex://srv/", {"korvex", "srv", "", "/", "", "", "", "", "", false, "korvex://srv//"}},
      {"korvex:", {"korvex", "", "", "/", "", "", "", "", "", true, "korvex:/"}},
  };
  for (const Case& c : cases) {
    URI u;
    ASSERT_TRUE(u.Parse(c.input)) << c.input << ": " << (u.messages().empty() ? "" : u.messages()[0].str());
    EXPECT_TRUE(u.valid);
    ExpectFields(u, c.f, c.input);
    // The composed text parses to itself again.
    const CString once = u.toString();
    URI again;
    ASSERT_TRUE(again.Parse(once)) << once;
    EXPECT_EQ(again.toString(), once) << c.input;
  }
}

// A "." decoded from an escape belongs to its label: the composed text
// escapes it again where a plain "." would end the host or start a label
// the grammar refuses, so the host reads back as it was.
TEST(UriParse, EscapedDotsInTheHostReadBackAsTheyWere) {
  struct Case {
    const char* input;
    const char* host;
    const char* text;
  };
  const Case cases[] = {
      {"http://h%2e", "h.", "http://h%2e/"},
      {"http://h%2e2m", "h.2m", "http://h%2e2m/"},
      {"http://1.h%2e/x", "1.h.", "http://1.h%2e/x"},
      {"http://h%2e.k/", "h..k", "http://h%2e.k/"},
      {"korvex://srv%2e:4000/0x00000005", "srv.", "korvex://srv%2e:4000/0x00000005"},
      // Where a plain "." reads the same, it is written plain.
      {"http://a.b%2Ec/", "a.b.c", "http://a.b.c/"},
      {"http://a%2e1b.c/", "a.1b.c", "http://a.1b.c/"},
  };
  for (const Case& c : cases) {
    URI u;
    ASSERT_TRUE(u.Parse(c.input)) << c.input;
    EXPECT_EQ(u.host, c.host) << c.input;
    const CString once = u.toString();
    EXPECT_EQ(once, c.text) << c.input;
    URI again;
    ASSERT_TRUE(again.Parse(once)) << once;
    EXPECT_EQ(again.host, c.host) << once;
    EXPECT_EQ(again.toString(), once) << c.input;
  }
}

TEST(UriParse, MalformedLinksFailWithTheirMessage) {
  struct Case {
    const char* input;
    const char* message;  // the start of one of the messages
  };
  const Case cases[] = {
      {"korvex:0x00000001?x", "pKorvex: no query for local oid: "},
      {"korvex:0x00000001_0x00000002?x", "pKorvex: no query for global oid: "},
      {"korvex:0x00000001x", "pKorvex: no local oid: "},
      {"korvex://user:secret@srv/0x1", "uri:korvex:port: "},
      {"korvex://user:secret@srv/0x1", "pKorvex:hostport: "},
      {"korvex:///0x1", "pKorvex:hostport: "},
      {"korvex://srv/a<b", "pKorvex:path: "},
      {"korvex://srv/a;b<", "pKorvex:params: "},
      {"korvex://srv/a?b<", "pKorvex:kxquery: "},
      {"x/y", "pUri: no defaults"},
      {"#top", "pUri: no defaults"},
      {"http://h/%7e", "uri:http:path: "},
      {"http://h/%7E/x", "uri:http:path: "},
      {"http://h/a%zz", "path:pchars: "},
      {"http://h/a%zz", "uri:http:path: "},
      {"http://h/a%zz", "hex definition"},
      {"http://h/a%", "uri:http:path: "},
      {"http://h/a%4", "uri:http:path: "},
      {"http://h//a", "uri:http:path: "},
      {"http:/h/x", "uri:http: "},
      {"http:///x", "uri:http:hostport: "},
      {"http://h:8o/", "uri:http:port: "},
      {"http://h:/", "uri:http:port: "},
      {"http://-h/", "uri:http:host: "},
      {"http://h.123/", "uri:http:host: "},
      {"http://h..k/", "uri:http:host: "},
      {"http://h/a;", "uri:http:params: "},
      {"http://h/a;b%", "uri:http:params: "},
      {"http://h/a?b<", "uri:http:search: "},
      {"http://h/a?b%2", "uri:http:search: "},
      {"1http://h/", "uri:scheme: "},
      {":x", "uri:scheme: "},
      {"news:a<b", "uri: "},
      {"news:a%", "uri: "},
      {"mailto:", "void \"mailto\" addr-spec"},
      {"mailto:@@", "void \"mailto\" addr-spec"},
  };
  for (const Case& c : cases) {
    URI u;
    EXPECT_FALSE(u.Parse(c.input)) << c.input;
    EXPECT_FALSE(u.valid) << c.input;
    EXPECT_TRUE(HasMessageStarting(u, c.message)) << c.input << " lacks " << c.message;
  }
}

TEST(UriParse, FragmentAloneAndBadFragments) {
  URI u;
  EXPECT_FALSE(u.Parse("#top"));
  EXPECT_TRUE(u.fragmentOnly);
  EXPECT_EQ(u.fragment, "top");

  ASSERT_TRUE(u.Parse("http://h/a/b?q"));
  ASSERT_TRUE(u.Parse("#top"));
  EXPECT_TRUE(u.fragmentOnly);
  EXPECT_EQ(u.path, "a/b");
  EXPECT_EQ(u.search, "");
  EXPECT_EQ(u.toString(), "http://h/a/b#top");

  // A bad fragment fails at once and leaves the previous result standing.
  EXPECT_FALSE(u.Parse("http://x/y#a<b"));
  EXPECT_TRUE(u.valid);
  EXPECT_EQ(u.host, "h");
  EXPECT_FALSE(u.Parse("http://x/y#a#b"));
  EXPECT_TRUE(u.valid);
}

// Each row parses `base`, then `reference` against it.
TEST(UriParse, RelativeReferencesTakeTheBase) {
  struct Case {
    const char* base;
    const char* reference;
    bool ok;
    Fields f;
    bool sameServer;
  };
  // scheme, host, port, path, params, search, fragment, globalOid, localOid, noHost, toString
  const Case cases[] = {
      {"http://h/a/b", "c", true, {"http", "h", "", "a/c", "", "", "", "", "", false, "http://h/a/c"}, true},
      {"http://h/a/b", ";x", true, {"http", "h", "", "a/b", "x", "", "", "", "", false, "http://h/a/b;x"}, true},
      {"http://h/a/b", "%3Bx", true, {"http", "h", "", "a/b", "x", "", "", "", "", false, "http://h/a/b;x"}, true},
      {"http://h/a/b", "?q", true, {"http", "h", "", "a/b", "", "q", "", "", "", false, "http://h/a/b?q"}, true},
      {"http://h/a/b", "../c", true, {"http", "h", "", "c", "", "", "", "", "", false, "http://h/c"}, true},
      {"http://h/a/b", "../../../c", true, {"http", "h", "", "c", "", "", "", "", "", false, "http://h/c"}, true},
      {"http://h/a/b", "/x/y", true, {"http", "h", "", "x/y", "", "", "", "", "", false, "http://h/x/y"}, true},
      {"http://h:81/b", "c", true, {"http", "h", "81", "c", "", "", "", "", "", false, "http://h:81/c"}, true},
      {"http://h/a/b", "//g/x", true, {"http", "g", "", "x", "", "", "", "", "", false, "http://g/x"}, false},
      {"http://h/a/b", "http://h/z", true, {"http", "h", "", "z", "", "", "", "", "", false, "http://h/z"}, true},
      {"http://h/a/b", "http://g/z", true, {"http", "g", "", "z", "", "", "", "", "", false, "http://g/z"}, false},
      // Object ids in same-server http paths.
      {"http://h/a",
       "0x00000001_0x00000002",
       true,
       {"http", "h", "", "0x00000001_0x00000002", "", "", "", "0x00000001", "0x00000002", false, "*"},
       true},
      {"http://h/a",
       "0x00000002@0x00000001",
       true,
       {"http", "h", "", "0x00000002@0x00000001", "", "", "", "0x00000001", "0x00000002", false, "*"},
       true},
      {"http://h/a",
       "0x000000010x00000002",
       true,
       {"http", "h", "", "0x00000001_0x00000002", "", "", "", "0x00000001", "0x00000002", false, "*"},
       true},
      {"http://h/a",
       "0x00000003",
       true,
       {"http", "h", "", "0x00000003", "", "", "", "", "0x00000003", false, "*"},
       true},
      {"http://h/a", "0x00000003?q", true, {"http", "h", "", "0x00000003", "", "q", "", "", "", false, "*"}, true},
      {"http://h/a", "0x00000001_0x0000000200000", true, {"http", "h", "", "*", "", "", "", "", "", false, "*"}, true},
      {"http://h/a", "0x00000001_", true, {"http", "h", "", "0x00000001_", "", "", "", "", "", false, "*"}, true},
      {"http://g/a",
       "http://h/0x00000003",
       true,
       {"http", "h", "", "0x00000003", "", "", "", "", "", false, "*"},
       false},
      // Other bases.
      {"korvex://srv/0x00000001_0x00000002",
       "0x00000003",
       true,
       {"korvex", "srv", "", "0x00000003", "", "", "", "", "0x00000003", true, "korvex:0x00000003"},
       true},
      {"korvex://srv/0x1",
       "//other:9/0x2",
       true,
       {"korvex", "other", "9", "0x2", "", "", "", "", "0x2", false, "korvex://other:9/0x2"},
       true},
      {"mailto:a@b", "c@d", true, {"mailto", "", "", "", "", "", "", "", "", false, "mailto:c@d"}, true},
      {"ftp://h/x", "y", false, {"ftp", "*", "*", "*", "*", "*", "*", "*", "*", false, "*"}, true},
      {"news:x", "y", false, {"news", "*", "*", "*", "*", "*", "*", "*", "*", false, "*"}, true},
  };
  for (const Case& c : cases) {
    URI u;
    ASSERT_TRUE(u.Parse(c.base)) << c.base;
    EXPECT_EQ(u.Parse(c.reference), c.ok) << c.base << " + " << c.reference;
    if (!c.ok) {
      EXPECT_TRUE(HasMessageStarting(u, "pUri: only http scheme relative")) << c.reference;
      continue;
    }
    const std::string what = std::string(c.base) + " + " + c.reference;
    ExpectFields(u, c.f, what.c_str());
    EXPECT_EQ(u.sameServer, c.sameServer) << what;
  }
}

TEST(UriParse, FailedParseLeavesNoBase) {
  URI u;
  ASSERT_TRUE(u.Parse("http://h/a/b"));
  EXPECT_FALSE(u.Parse("http://h/%7e"));
  EXPECT_FALSE(u.Parse("c"));
  EXPECT_TRUE(HasMessageStarting(u, "pUri: no defaults"));
}

TEST(UriParse, DebugSwitchTracesOnStandardOutput) {
  URI u;
  URI::SetDebug(true);
  testing::internal::CaptureStdout();
  u.Parse("HTTP://h/a");
  u.Parse("b");
  const std::string out = testing::internal::GetCapturedStdout();
  URI::SetDebug(false);
  EXPECT_NE(out.find("URI::pUri absolute: HTTP://h/a\n"), std::string::npos) << out;
  EXPECT_NE(out.find("URI::pUri scheme: http\n"), std::string::npos) << out;
  EXPECT_NE(out.find("URI::pUri relative\n"), std::string::npos) << out;

  testing::internal::CaptureStdout();
  u.Parse("http://h/c");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(UriParse, NormalisePath) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"a/./b/../c", "a/c"},
      {"./a", "a"},
      {"././a", "a"},
      {"a/.", "a/"},
      {".", ""},
      {"../a", "a"},
      {"..", ""},
      {"..x/y", "..x/y"},
      {"a/b/../../c", "c"},
      {"a/b/..", "a/"},
      {"a/../..", ""},
      {"/b/../c", "c"},
      {"x/a.b/../c", "x/a.b/../c"},
      {"a/b/./../c/./d", "a/c/d"},
      {"", ""},
      {"/", "/"},
      {"a//b/../c", "a//c"},
  };
  for (const Case& c : cases) {
    CString p(c.path);
    NormaliseUriPath(p);
    EXPECT_EQ(p, c.expected) << c.path;
  }
}

// The normalisation by its definition: each step applied again from the
// start for as long as it finds something.
std::string NormalisedStepByStep(std::string p) {
  auto startsWith = [&p](const char* prefix) { return p.rfind(prefix, 0) == 0; };
  while (p.size() > 1 && startsWith("./")) p.erase(0, 2);
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0) p.pop_back();
  if (p == ".") p.clear();
  for (std::size_t at = p.find("/./"); at != std::string::npos; at = p.find("/./")) p.erase(at, 2);
  for (;;) {
    while (p.size() > 1 && startsWith("..")) {
      if (startsWith("../")) {
        p.erase(0, 3);
      } else if (p == "..") {
        p.clear();
      } else {
        break;
      }
    }
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!uri_scan::FindSegmentUp(p, begin, end)) break;
    p = begin > 0 ? p.substr(0, begin + 1) + p.substr(end) : p.substr(end);
  }
  return p;
}

// Every path of a few segments, dots, slashes and NULs normalises as the
// definition says; long ones take one pass (step by step, the last case
// took minutes).
TEST(UriParse, NormalisePathAsDefinedAndInOnePass) {
  std::vector<std::string> paths{""};
  for (std::size_t from = 0, length = 1; length <= 9; ++length) {
    const std::size_t to = paths.size();
    for (std::size_t i = from; i < to; ++i)
      for (char c : length <= 7 ? std::string("a./\0", 4) : std::string("a./"))
        if (c != '\0' || paths[i].find('\0') == std::string::npos) paths.push_back(paths[i] + c);
    from = to;
  }
  for (const std::string& p : paths) {
    CString path(p.data(), static_cast<int>(p.size()));
    NormaliseUriPath(path);
    ASSERT_EQ(path.str(), NormalisedStepByStep(p)) << testing::PrintToString(p);
  }

  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "./a/";
  for (int i = 0; i < 200000; ++i) deep += "./../";
  CString path(("./" + deep + "b").c_str());
  NormaliseUriPath(path);
  EXPECT_EQ(path, "b");
}

// A korvex path that normalises to nothing is the root: it composes and
// reads back as the same link.
TEST(UriParse, KorvexPathNormalisedAwayIsTheRoot) {
  for (const char* text : {"korvex://m/./", "korvex://m/a/..", "korvex://m/./#x"}) {
    URI u;
    ASSERT_TRUE(u.Parse(text)) << text;
    EXPECT_EQ(u.path, "/") << text;
    URI again;
    ASSERT_TRUE(again.Parse(u.toString())) << text;
    EXPECT_EQ(again.toString(), u.toString()) << text;
  }
}

}  // namespace
