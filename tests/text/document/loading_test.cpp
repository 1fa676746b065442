// Loading documents: the server's anchors woven into the token stream, the
// settings a document's record carries, and the differences of KTF.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "text/anchors/anchor_definitions.h"
#include "text/anchors/anchor_range.h"
#include "text/anchors/anchor_record.h"
#include "text/anchors/anchor_styles.h"
#include "text/support/document_fixture.h"
#include "text/tokenizer/token_source.h"

namespace {

const char kHtmlRecord[] = "ObjectID=0x00000200\nMimeType=text/html\nTitle=en:Test\n";
const char kKtfRecord[] = "ObjectID=0x00000201\nMimeType=text/ktf\nTitle=en:Test\n";

std::string anchor(LONG from, LONG to, const std::string& more = "") {
  char pos[64];
  std::snprintf(pos, sizeof pos, "Position=0x%08x 0x%08x\n", static_cast<unsigned>(from), static_cast<unsigned>(to));
  return "ObjectID=0x00000300\nType=Anchor\n" + std::string(pos) + more + "\n";
}

std::vector<std::pair<LONG, LONG>> ranges(const MarkupDocument& doc) {
  std::vector<std::pair<LONG, LONG>> out;
  for (ListElement* e = doc.AnchorRanges().first(); e; e = e->next()) {
    auto* r = static_cast<AnchorRange*>(e);
    out.emplace_back(r->Start().Number(), r->End().Number());
  }
  return out;
}

TEST(Loading, WithoutAStreamNothingIsBuilt) {
  DocumentFixture f;
  std::unique_ptr<MarkupDocument> doc = MakeDocumentFor(kHtmlRecord, f.resources(), 1);
  EXPECT_EQ(doc->Load(&f.target, "", true), 0);
  EXPECT_EQ(doc->GetRoot(), nullptr);
}

TEST(Loading, ServerAnchorsCoverTheirText) {
  DocumentFixture f;
  const std::string body = DocumentFixture::ReadFile(DocumentFixture::SampleFile("welcome.html.body"));
  std::string anchors;
  for (const char* id : {"0x00000170", "0x00000171", "0x00000175"})
    anchors += DocumentFixture::ReadFile(std::string(ZEMRA_SOURCE_DIR) + "/data/sample/anchors/" + id + ".rec") + "\n";
  auto doc = f.Make(kHtmlRecord + std::string("GOid=0x1200\n"), body);
  doc->SetAnchors(anchors.c_str());
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  LONG mercury = static_cast<LONG>(body.find("Mercury"));
  EXPECT_EQ(ranges(*doc), (std::vector<std::pair<LONG, LONG>>{{0xa8, 0xb3}, {0xc7, 0xce}, {0x172, 0x17f}}));
  EXPECT_EQ(body.substr(0xa8, 0xb3 - 0xa8), "the planets");
  CString links = doc->GetLinksAt(Position(mercury));
  EXPECT_NE(links.Find("Dest=0x00000121\n"), -1);
  EXPECT_NE(links.Find("Referrer=0x1200\n"), -1);
  EXPECT_EQ(links.Right(4), "\n\n\n\n");
  // Each anchor's style was given to the tree.
  EXPECT_EQ(static_cast<RecordingAtom*>(doc->GetRoot())->appliedStyles.size(), 3u);
  // A second load weaves the anchors in again.
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_EQ(ranges(*doc).size(), 3u);
}

TEST(Loading, AnAnchorInsideATextSplitsIt) {
  DocumentFixture f;
  const std::string body = "<P>alphabet soup</P>";
  LONG bet = static_cast<LONG>(body.find("bet"));
  auto doc = f.Make(kHtmlRecord, body);
  doc->SetAnchors(anchor(bet, bet + 8).c_str());
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  std::vector<std::string> texts;
  for (const std::string& line : f.factory.log)
    if (line.rfind("text word", 0) == 0) texts.push_back(line);
  EXPECT_EQ(texts, (std::vector<std::string>{"text word@3 'alpha'", "text word@8 'bet'", "text word@11 ' '",
                                             "text word@12 'soup'"}));
  EXPECT_EQ(ranges(*doc), (std::vector<std::pair<LONG, LONG>>{{bet, bet + 8}}));
}

TEST(Loading, InTagInlineAndBackgroundAnchors) {
  DocumentFixture f;
  const std::string body = "<P>See <IMG ALIGN=top> here</P>";
  LONG img = static_cast<LONG>(body.find("<IMG"));
  LONG here = static_cast<LONG>(body.find("here"));
  std::string anchors = anchor(img, img, "LinkType=InTag\nTagAttr=SRC\nDest=moon.gif\n") +
                        anchor(here, here, "LinkType=inline\nDest=star.gif\n") +
                        "ObjectID=0x00001234\nLinkType=background\nPosition=0 0\n\n";
  auto doc = f.Make(kHtmlRecord, body);
  doc->SetAnchors(anchors.c_str());
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  ASSERT_EQ(f.listener.requests.size(), 2u);
  // The tag got the attribute, and the anchor's record as its link.
  EXPECT_EQ(f.listener.requests[0].substr(0, 9), "moon.gif|");
  EXPECT_NE(f.listener.requests[0].find("TagAttr=SRC"), std::string::npos);
  EXPECT_EQ(f.listener.requests[1].substr(0, 9), "star.gif|");
  EXPECT_EQ(f.target.backgrounds, (std::vector<std::string>{"0x00001234"}));
  EXPECT_EQ(DocumentFixture::Tree(*doc), "page[para[word\"See \" pic(moon.gif) word\" \" pic(star.gif) word\"here\"]]");
}

TEST(Loading, RecordSettings) {
  DocumentFixture f;
  const std::string body = "0123456789abcdef<P>shown</P>";
  auto doc = f.Make(std::string(kHtmlRecord) +
                        "BodyOffset=0x10\nBody=bgcolor=#FF0000\nBody=text=zz\nBody=alink=00FF00\n"
                        "Protocol=http\nHost=www.example.org\nPort=\nPath=/a/b.html\nFragment=top\n",
                    body);
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_EQ(doc->StreamStart(), 16);
  EXPECT_EQ(DocumentFixture::Tree(*doc), "page[para[word\"shown\"]]");
  ColorTable& colors = doc->Viewer().Colors();
  EXPECT_EQ(colors.GetColor(0), ColorRecord::Rgb(255, 0, 0));
  EXPECT_EQ(colors.GetColor(48), ColorRecord::Rgb(0, 255, 255));
  EXPECT_EQ(colors.GetColor(1), ColorRecord::Rgb(0, 0, 0));  // "zz" is no colour: the default stays
  // The base is kept where relative links are resolved against it.
  EXPECT_EQ(colors.GetName(NamedValueSource::kReferenceBase), "http://www.example.org/a/b.html#top");
}

TEST(Loading, RelativeLinksAreResolvedAgainstTheRecordsBase) {
  DocumentFixture f;
  const std::string body = "<P><A HREF=\"stars.html\">Stars</A></P>";
  auto doc = f.Make(std::string(kHtmlRecord) + "Base=http://www.example.org/astronomy/index.html\n", body);
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  ASSERT_EQ(ranges(*doc).size(), 1u);
  CString link = static_cast<AnchorRange*>(doc->AnchorRanges().first())->Record()->Text();
  EXPECT_NE(link.Find("Host=www.example.org\n"), -1) << link.c_str();
  EXPECT_NE(link.Find("Path=/astronomy/stars.html\n"), -1) << link.c_str();
}

TEST(Loading, KtfStartsAtTheFirstByteAndTurnsBreaksIntoParagraphs) {
  DocumentFixture f;
  const std::string body = "<P>one two\n\nthree\n\nfour";
  auto doc = f.Make(std::string(kKtfRecord) + "BodyOffset=0x10\n", body);
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_EQ(DocumentFixture::Tree(*doc),
            "page[para[word\"one \" word\"two \"] para[word\"three \"] para[word\"four\"]]");
}

TEST(Loading, AKtfBreakRightAfterAnAnchorOnlySeparatesWords) {
  DocumentFixture f;
  const std::string body = "<P>one two\n\nthree";
  LONG breakAt = static_cast<LONG>(body.find("\n\n")) + 1;
  auto doc = f.Make(kKtfRecord, body);
  doc->SetAnchors(anchor(3, breakAt).c_str());
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_EQ(DocumentFixture::Tree(*doc), "page[para[word\"one \" word\"two  \" word\"three\"]]");
}

TEST(Loading, AnchorStylesByLinkType) {
  DocumentFixture f;
  const std::string body = "<P>a b</P>";
  std::string anchors =
      anchor(3, 4, "LinkType=bookMark\n") + anchor(5, 6, "LinkType=Marker5\n") + anchor(3, 6, "LinkType=nothing\n");
  auto html = f.Make(kHtmlRecord, body);
  html->SetAnchors(anchors.c_str());
  html->Load(&f.target, "", true);
  std::vector<LONG> styles;
  for (ListElement* e = html->AnchorRanges().first(); e; e = e->next())
    styles.push_back(static_cast<AnchorRange*>(e)->StyleNumber());
  EXPECT_EQ(styles, (std::vector<LONG>{2, 0, 29}));  // in the order the anchors begin
  auto ktf = f.Make(kKtfRecord, body);
  ktf->SetAnchors(anchors.c_str());
  ktf->Load(&f.target, "", true);
  for (ListElement* e = ktf->AnchorRanges().first(); e; e = e->next())
    EXPECT_EQ(static_cast<AnchorRange*>(e)->StyleNumber(), 0);
}

TEST(Loading, NewAnchorsReloadABuiltDocument) {
  DocumentFixture f;
  const std::string body = "<P>a b</P>";
  auto doc = f.Make(kHtmlRecord, body);
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_TRUE(doc->AnchorRanges().isEmpty());
  doc->UpdateAnchors(anchor(3, 4).c_str());
  EXPECT_EQ(ranges(*doc), (std::vector<std::pair<LONG, LONG>>{{3, 4}}));
}

// New server anchors given to a built document without loading it again
// take the old ones' places away at once (they pointed into the records
// replaced), and the next load places the new ones.
TEST(Loading, NewAnchorsWithoutALoadLeaveNoneOfTheOldOnes) {
  DocumentFixture f;
  const std::string body = "<P>a b c</P>";
  auto doc = f.Make(kHtmlRecord + std::string("GOid=0x1200\n"), body);
  doc->SetAnchors(anchor(3, 4, "Dest=0x00000121\n").c_str());
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  ASSERT_NE(doc->GetLinksAt(Position(3)).Find("Dest=0x00000121\n"), -1);
  doc->SetAnchors(anchor(7, 8, "Dest=0x00000122\n").c_str());
  EXPECT_TRUE(doc->AnchorRanges().isEmpty());
  EXPECT_EQ(doc->GetLinksAt(Position(3)), "");
  ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_EQ(ranges(*doc), (std::vector<std::pair<LONG, LONG>>{{7, 8}}));
  EXPECT_NE(doc->GetLinksAt(Position(7)).Find("Dest=0x00000122\n"), -1);
}

TEST(Loading, ContinuedBuildsKeepTheOldTreeUntilTheDocumentGoes) {
  DocumentFixture f;
  {
    auto doc = f.Make(kHtmlRecord, "<P>a</P>");
    ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
    Atom* first = doc->GetRoot();
    ASSERT_EQ(doc->Load(&f.target, "", false), MarkupDocument::kLoadComplete);
    EXPECT_NE(doc->GetRoot(), first);
    std::unique_ptr<Atom> taken(doc->TakeRoot());  // the view takes the new tree
    EXPECT_EQ(doc->GetRoot(), nullptr);
  }
  EXPECT_EQ(f.factory.live, 0);
}

TEST(Loading, ANamedColourStyleOpensFirst) {
  DocumentFixture f;
  auto doc = f.Make(kHtmlRecord, "<P>red</P>");
  ASSERT_EQ(doc->LoadWithColor(255, 0, 0, 100, &f.target, true), MarkupDocument::kLoadComplete);
  auto* word = static_cast<RecordingAtom*>(
      static_cast<RecordingAtom*>(static_cast<RecordingAtom*>(doc->GetRoot())->children()[0])->children()[0]);
  ASSERT_TRUE(word->style());
  EXPECT_EQ(word->style()->Color(), ColorRecord::Rgb(255, 0, 0));
}

TEST(LoadingDepth, AHundredThousandUnclosedInlineElements) {
  DocumentFixture f;
  std::string body = "<P>";
  for (int i = 0; i < 100000; ++i) body += i % 2 ? "<B>" : "<I>";
  body += "deep</P>";
  auto doc = f.Make(kHtmlRecord, body);
  EXPECT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  const std::string tree = DocumentFixture::Tree(*doc, true);
  EXPECT_EQ(tree, "page[para[word{bi}\"deep\"]]");
  doc.reset();  // the style levels go without recursion
  EXPECT_EQ(f.factory.live, 0);
}

// What a load gave: its result and tree, the anchors with the links at
// their starts and at the first byte (a link's own number, counted anew
// for every record made, left out), and the named anchors.
struct Loaded {
  int result = 0;
  std::string tree;
  std::vector<std::pair<LONG, LONG>> anchors;
  std::vector<std::string> links;
  std::vector<std::pair<LONG, LONG>> named;
  bool operator==(const Loaded&) const = default;
};

std::string withoutIds(const CString& links) {
  std::string out;
  std::istringstream in(links.c_str());
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ObjectID=", 0) != 0 && line.rfind("RefID=", 0) != 0) out += line + "\n";
  return out;
}

Loaded loaded(MarkupDocument& doc, int result) {
  Loaded l;
  l.result = result;
  l.tree = DocumentFixture::Tree(doc, true);
  l.anchors = ranges(doc);
  l.links.push_back(withoutIds(doc.GetLinksAt(Position(0))));
  for (const auto& [start, end] : l.anchors) l.links.push_back(withoutIds(doc.GetLinksAt(Position(start))));
  for (ListElement* e = doc.Viewer().GetAnchorDefinitions().NamedAnchors().first(); e; e = e->next()) {
    auto* r = static_cast<AnchorRange*>(e);
    l.named.emplace_back(r->Start().Number(), r->End().Number());
  }
  return l;
}

// Loaded again, by either load and fresh or continued, a document with
// links of its own and of the server gives what its first load gave: the
// records its text made go with the build that made them.
TEST(Loading, ASecondLoadGivesWhatTheFirstGave) {
  const std::string body =
      "<P>Boats <A HREF=\"korvex://quay.example/b1\">leave the first berth</A> and <A "
      "HREF=\"http://www.example.org/x.html\">the second</A> at dawn.</P><P><A NAME=tide>Tide</A> table.</P>";
  const LONG dawn = static_cast<LONG>(body.find("dawn"));
  enum How { kLoad, kColor };
  const struct {
    How how;
    bool fresh;
  } cases[] = {{kLoad, true}, {kLoad, false}, {kColor, true}, {kColor, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.how == kLoad ? "Load" : "LoadWithColor") + (c.fresh ? " fresh" : " continued"));
    DocumentFixture f;
    auto doc = f.Make(kHtmlRecord + std::string("GOid=0x1200\n"), body);
    doc->SetAnchors(anchor(dawn, dawn + 4, "Dest=0x00000121\n").c_str());
    auto load = [&] {
      const int result =
          c.how == kLoad ? doc->Load(&f.target, "", c.fresh) : doc->LoadWithColor(0, 0, 255, 100, &f.target, c.fresh);
      return loaded(*doc, result);
    };
    const Loaded first = load();
    ASSERT_EQ(first.result, MarkupDocument::kLoadComplete);
    ASSERT_EQ(first.anchors.size(), 3u);
    EXPECT_EQ(first.links[0], "");
    EXPECT_EQ(first.named.size(), 1u);
    const Loaded second = load();
    EXPECT_EQ(second.anchors, first.anchors);
    EXPECT_EQ(second.links, first.links);
    EXPECT_EQ(second.named, first.named);
    EXPECT_EQ(second.tree, first.tree);
    EXPECT_EQ(second.result, first.result);
    EXPECT_TRUE(load() == first);
  }
}

// Each named anchor ends where its own end tag stands; a name given twice
// ends the first anchor of that name (fragment links go to the first), and
// finding it does not walk through the anchors named before it.
TEST(LoadingNamedAnchors, EachEndsAtItsEndTagWithoutAWalkThroughTheOthers) {
  DocumentFixture f;
  constexpr int kAnchors = 5000;
  std::string body = "<P>";
  for (int i = 0; i < kAnchors; ++i) body += "<A NAME=p" + std::to_string(i) + ">w</A> ";
  body += "<A NAME=Twice>one</A> <A NAME=twice>two</A></P>";
  auto doc = f.Make(kHtmlRecord, body);
  const long visitedBefore = AnchorDefinitions::NamedAnchorsVisited();
  EXPECT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadComplete);
  EXPECT_LE(AnchorDefinitions::NamedAnchorsVisited() - visitedBefore, kAnchors + 2);

  const List& named = doc->Viewer().GetAnchorDefinitions().NamedAnchors();
  ASSERT_EQ(named.count(), kAnchors + 2);
  std::vector<std::pair<std::string, std::pair<LONG, LONG>>> got;
  for (ListElement* e = named.first(); e; e = e->next()) {
    auto* r = static_cast<AnchorRange*>(e);
    got.push_back({r->Record()->Text().c_str(), {r->Start().Number(), r->End().Number()}});
  }
  for (int i : {0, 1, kAnchors / 2, kAnchors - 1}) {
    SCOPED_TRACE(i);
    const std::string tag = "<A NAME=p" + std::to_string(i) + ">";
    const LONG word = static_cast<LONG>(body.find(tag + "w</A>") + tag.size());
    EXPECT_EQ(got[i].first, "P" + std::to_string(i));
    EXPECT_LE(got[i].second.first, word);
    EXPECT_EQ(got[i].second.second, word + 1);  // at its own end tag
  }
  const LONG secondEnd = static_cast<LONG>(body.find("two</A>") + 3);
  EXPECT_EQ(got[kAnchors].first, "TWICE");
  EXPECT_EQ(got[kAnchors].second.second, secondEnd);
}

}  // namespace

// A view that is full once it has heard of some content, like a window
// whose first screen the first report fills.
struct FillingView : RecordingView {
  void ContentAdded(MarkupDocument&, LONG count) override { reports.push_back(count); }
  bool ShowsFullWindow() const override { return !reports.empty(); }
  std::vector<LONG> reports;
};

// What a load made: its result, the tree with its styles, the atoms'
// calls in order, the anchors and the reports the view heard.
struct Built {
  int result = 0;
  std::string tree;
  std::vector<std::string> calls;
  std::vector<std::pair<LONG, LONG>> anchors;
  std::vector<LONG> reports;
  bool operator==(const Built&) const = default;
};

// A build that pauses once the view is full, then goes on in slices,
// makes what a build in one go makes, call for call; one paused and then
// loaded again makes the same tree.
TEST(LoadingInSteps, APausedBuildMakesWhatABuildInOneGoMakes) {
  std::string quays;
  for (int i = 0; i < 60; ++i)
    quays += "<H2>Quay " + std::to_string(i) + "</H2><P>The boats of <A HREF=\"korvex://quay.example/b" +
             std::to_string(i) + "\">berth " + std::to_string(i) +
             "</A> leave at <B>dawn</B> for Lindholm.</P><TABLE BORDER=1><TR><TD>berth</TD><TD>" + std::to_string(i) +
             "</TD></TR></TABLE><UL><LI>rope<LI>tar</UL><FORM><INPUT NAME=q></FORM>";
  struct Case {
    const char* name;
    std::string record;
    std::string body;
    std::string anchors;
  };
  const std::string welcome = DocumentFixture::ReadFile(DocumentFixture::SampleFile("welcome.html.body"));
  const Case cases[] = {
      {"quays", kHtmlRecord, quays, ""},
      // A link never ended, open when the build pauses.
      {"open link", kHtmlRecord, quays.substr(0, quays.size() / 3) + "<P>Last <A HREF=\"korvex://q/x\">of all" + quays,
       ""},
      {"server anchors", kHtmlRecord + std::string("GOid=0x1200\n"), welcome,
       DocumentFixture::ReadFile(std::string(ZEMRA_SOURCE_DIR) + "/data/sample/anchors/0x00000170.rec") + "\n"},
      {"ktf", kKtfRecord, DocumentFixture::ReadFile(DocumentFixture::SampleFile("jupiter.ktf.body")), ""},
  };
  DocumentFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `slice` 0: one go; -1: paused, then loaded again.
    auto load = [&](LONG slice) {
      FillingView view;
      DocumentResources resources = f.resources();
      resources.view = &view;
      std::unique_ptr<MarkupDocument> doc = MakeDocumentFor(CString(c.record.c_str()), resources, 1);
      doc->SetInputStream(std::make_unique<std::istringstream>(c.body));
      if (!c.anchors.empty()) doc->SetAnchors(c.anchors.c_str());
      doc->SetFirstContentReport(64);
      doc->SetPauseWhenShown(slice != 0);
      f.factory.log.clear();
      Built b;
      b.result = doc->Load(&f.target, "", true);
      if (slice != 0) {
        EXPECT_EQ(b.result, MarkupDocument::kLoadPaused);
        EXPECT_TRUE(doc->Loading());
        if (slice < 0) {
          view.reports.clear();
          f.factory.log.clear();
          b.result = doc->Load(&f.target, "", true);
        }
        for (int steps = 0; b.result == MarkupDocument::kLoadPaused && steps < 100000; ++steps)
          b.result = doc->ContinueLoad(slice);
      }
      EXPECT_FALSE(doc->Loading());
      b.tree = DocumentFixture::Tree(*doc, true);
      b.calls = f.factory.log;
      b.anchors = ranges(*doc);
      b.reports = view.reports;
      return b;
    };
    const Built whole = load(0);
    EXPECT_EQ(whole.result, MarkupDocument::kLoadComplete);
    EXPECT_GE(whole.reports.size(), 2u);
    for (LONG slice : {1L, 100L, 4096L}) {
      SCOPED_TRACE(slice);
      EXPECT_TRUE(load(slice) == whole);
    }
    // Loaded again while paused: the paused build ends first, then the
    // document is made afresh.
    const Built again = load(-1);
    EXPECT_EQ(again.result, whole.result);
    EXPECT_EQ(again.tree, whole.tree);
    EXPECT_EQ(again.anchors, whole.anchors);
  }
}

// A document paused anywhere in its build goes without leaving anything
// behind; a load of it again while paused starts afresh.
TEST(LoadingInSteps, APausedDocumentGoesWholeAtAnyPoint) {
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += "<TABLE><TR><TD><UL><LI><A HREF=\"korvex://q/" + std::to_string(i) + "\">cell <I>" + std::to_string(i) +
            "</I></A><LI><SELECT NAME=s><OPTION>one<OPTION>two</SELECT></UL></TD></TR></TABLE><P>after " +
            std::to_string(i) + "</P>";
  DocumentFixture f;
  for (LONG stopAfter : {0L, 1L, 500L, 3000L}) {
    SCOPED_TRACE(stopAfter);
    {
      FillingView view;
      DocumentResources resources = f.resources();
      resources.view = &view;
      std::unique_ptr<MarkupDocument> doc = MakeDocumentFor(CString(kHtmlRecord), resources, 1);
      doc->SetInputStream(std::make_unique<std::istringstream>(body));
      doc->SetFirstContentReport(32);
      doc->SetPauseWhenShown(true);
      ASSERT_EQ(doc->Load(&f.target, "", true), MarkupDocument::kLoadPaused);
      if (stopAfter > 0) EXPECT_EQ(doc->ContinueLoad(stopAfter), MarkupDocument::kLoadPaused);
      EXPECT_TRUE(doc->Loading());
    }
    EXPECT_EQ(f.factory.live, 0);
  }
}
