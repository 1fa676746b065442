// The client moved through the sample web as a user moves through it, once
// against the reference peer and once against the local database made from
// the same sample: browsing, following the links of a page, and the two
// searches must come out alike whichever source serves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/e2e/support/two_sources.h"
#include "app/history/nav_history.h"
#include "app/interpreter/interpreter.h"
#include "core/objects/anchor.h"
#include "core/objects/document.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_utils.h"
#include "core/stores/store.h"

namespace app_test {
namespace {

using Names = std::vector<std::string>;

class SourcesTest : public TwoSourcesTest {
 protected:
  // Where activating each link of the document leads, by name, in
  // the order of the document's anchors.
  Names AnchorDestinations(const std::string& document) {
    Names reached;
    const Ref<KXObject> doc = Fetch(document);
    auto* d = dynamic_cast<Document*>(doc.get());
    if (!d) {
      ADD_FAILURE() << "no document " << document;
      return reached;
    }
    const List* anchors = d->getLinkAnchors();
    if (!anchors) return reached;
    for (ListElement* e = anchors->first(); e; e = e->next()) {
      const Ref<KXObject> anchor(ObjectOf(e));
      // An anchor that leaves the source (a URL hint) is not followed here.
      if (!anchor->getAttribute("Hint=").IsEmpty()) continue;
      Interpreter::ExecuteAnchorAction(anchor);
      if (!IdleUntilQueueEmpty()) return reached;
      // A link to a destination anchor arrives at that anchor.
      const Ref<KXObject> now = TheHistory().Current();
      const bool atAnchor = now && now->getAttribute("Type=") == "Anchor";
      reached.push_back(atAnchor ? "anchor " + now->getAttribute("Keyword=").str() : CurrentName());
    }
    return reached;
  }
  // The names a search found: the one object it went to, or the members of
  // the cluster of its hits.
  Names Found(int mode, const std::string& expression) {
    const size_t boxes = BoxTexts().size();
    if (!Run(new SearchCommand(mode, CString(expression.c_str())))) return {"<queue did not empty>"};
    // Nothing found: a box says so.
    if (BoxTexts().size() > boxes) return {};
    const Ref<KXObject> now = TheHistory().Current();
    const std::string name = NameOf(now);
    if (!name.empty()) return {name};
    // An object found in more than one language is listed once here.
    Names names = MemberNames(now);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }
  // The top of the source: a server's root collection is the sample's
  // root; the local database's root holds the home collection of each of
  // its data sets, here the sample's root.
  std::string Top() const { return GetParam() == DataSource::kPeer ? "rootcollection" : "LOCAL-DB-ROOT"; }
};

TEST_P(SourcesTest, OpensOnTheSampleAndMovesThroughIt) {
  StartAndOpen();
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(CurrentName(), Top());
  if (GetParam() == DataSource::kLocalDatabase) {
    EXPECT_EQ(MemberNames(TheHistory().Current()), Names{"rootcollection"});
    ASSERT_TRUE(Run(new GotoCommand(CString("rootcollection @ sample"))));
  }
  EXPECT_EQ(CurrentName(), "rootcollection");
  EXPECT_EQ(MemberNames(TheHistory().Current()),
            (Names{"elsewhere", "gallery", "media", "moon", "observers", "planets", "welcome"}));

  ASSERT_TRUE(Run(new GotoCommand(CString("planets"))));
  ASSERT_EQ(CurrentName(), "planets");
  EXPECT_EQ(MemberNames(TheHistory().Current()), (Names{"inner-planets", "moon", "outer-planets"}));
  ASSERT_TRUE(Run(new GotoCommand(CString("inner-planets"))));
  EXPECT_EQ(CurrentName(), "inner-planets");
  EXPECT_EQ(MemberNames(TheHistory().Current()), (Names{"earth", "mercury", "venus"}));

  struct Step {
    const char* what;
    Command* (*make)();
    const char* arrives;
  } steps[] = {
      {"up", []() -> Command* { return new UpCommand; }, "planets"},
      {"back", []() -> Command* { return new BackCommand; }, "inner-planets"},
      {"forward", []() -> Command* { return new ForwardCommand; }, "planets"},
      {"goto a document", []() -> Command* { return new GotoCommand(CString("jupiter")); }, "jupiter"},
      {"parents (one)", []() -> Command* { return new ParentsCommand; }, "outer-planets"},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(Run(s.make())) << s.what;
    EXPECT_EQ(CurrentName(), s.arrives) << s.what;
  }
  ASSERT_TRUE(Run(new RootCommand));
  EXPECT_EQ(CurrentName(), Top());
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_P(SourcesTest, NextAndPreviousStepThroughTheHoldingCollection) {
  StartAndOpen();
  ASSERT_TRUE(Run(new GotoCommand(CString("inner-planets"))));
  ASSERT_TRUE(Run(new GotoCommand(CString("mercury"))));
  Names visited{CurrentName()};
  while (NextCommand::IsEnabled() && visited.size() < 5) {
    ASSERT_TRUE(Run(new NextCommand));
    if (CurrentName() == visited.back()) break;
    visited.push_back(CurrentName());
  }
  // Mercury, Venus and the Earth share one collection; next goes through
  // the others and previous comes back.
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (Names{"earth", "mercury", "venus"}));
}

TEST_P(SourcesTest, ActivatingTheLinksOfAPageFollowsThem) {
  StartAndOpen();
  struct Case {
    const char* page;
    Names reached;
  } cases[] = {
      {"welcome", {"planets", "mercury", "moon", "gallery", "media", "elsewhere"}},
      {"mercury", {"venus", "earth"}},
      {"jupiter", {"jupiter.gif", "saturn"}},
      {"saturn", {"saturn.bmp"}},
      {"moon-en", {"signal.wav", "orbit.avi", "anchor moon"}},
  };
  for (Case& c : cases) {
    Names reached = AnchorDestinations(c.page);
    std::sort(reached.begin(), reached.end());
    std::sort(c.reached.begin(), c.reached.end());
    EXPECT_EQ(reached, c.reached) << c.page;
  }
}

TEST_P(SourcesTest, AttributeSearchFindsTitlesAndKeywords) {
  StartAndOpen();
  struct Case {
    const char* expression;
    Names found;
  } cases[] = {
      {"rings", {"saturn", "saturn.bmp"}},
      {"observatory", {"rootcollection", "welcome"}},
      {"planet", {"earth", "jupiter", "mercury", "saturn", "venus"}},
      // The cluster's picture has a title for any language ("??:Moon"); the
      // Earth's destination anchor (no name) has the keyword.
      {"moon", {"", "earth", "moon", "moon-en", "moon-tour", "moon.gif", "orbit.avi", "signal.wav"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(0, c.expression), c.found) << c.expression;
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_P(SourcesTest, FullTextSearchFindsTheWordsOfTheBodies) {
  StartAndOpen();
  struct Case {
    const char* expression;
    Names found;
  } cases[] = {
      {"storm", {"jupiter"}},
      {"SUNLIGHT", {"moon-en"}},
      {"noon", {"mercury"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(1, c.expression), c.found) << c.expression;
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_P(SourcesTest, ASearchThatFindsNothingSaysSoAndStaysPut) {
  StartAndOpen();
  ASSERT_TRUE(Run(new GotoCommand(CString("planets"))));
  for (int mode : {0, 1}) {
    EXPECT_EQ(Found(mode, "xyzzynothinglikeit"), Names{}) << mode;
    EXPECT_EQ(CurrentName(), "planets");
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No matching object found!", "No matching object found!"}));
}

TEST_P(SourcesTest, HomeGoesHomeOrSaysWhyAndIsThenGreyedOut) {
  StartAndOpen();
  ASSERT_TRUE(Run(new GotoCommand(CString("planets"))));
  ASSERT_TRUE(HomeCommand::IsEnabled());
  ASSERT_TRUE(Run(new HomeCommand));
  if (GetParam() == DataSource::kPeer) {
    // The server gives the anonymous user the root as home.
    EXPECT_EQ(CurrentName(), "rootcollection");
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(HomeCommand::IsEnabled());
    return;
  }
  // The local database has no home for anyone: the user is told, the page
  // stays, and the button is no longer offered.
  EXPECT_EQ(CurrentName(), "planets");
  const std::string user = TheHistory().Current()->getUserName().str();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No home collection found for " + user + "!"});
  EXPECT_FALSE(HomeCommand::IsEnabled());
}

// The sources of other servers under "Other servers": what cannot be shown
// says which document and why in one box, and the user stays where they
// were; nothing empty enters the history.
TEST_P(SourcesTest, RemoteSourcesThatCannotBeShownSaySoAndLeaveNoEmptyPage) {
  StartAndOpen();
  ASSERT_TRUE(Run(new GotoCommand(CString("elsewhere"))));
  const Ref<KXObject> elsewhere = TheHistory().Current();
  auto member = [&](const char* title) {
    const List* members = GetObjectUtilityServices()->collectionChildren(*elsewhere);
    for (ListElement* e = members ? members->first() : nullptr; e; e = e->next())
      if (ObjectOf(e)->getTitle() == title) return Ref<KXObject>(ObjectOf(e));
    return Ref<KXObject>();
  };
  const bool local = GetParam() == DataSource::kLocalDatabase;
  const std::string noNetwork =
      "The local database cannot fetch documents from other servers, and this machine has no network connection to ";
  struct Case {
    const char* title;
    std::string box;  // empty: it is shown
  };
  const Case cases[] = {
      {"Astronomy on the Web",
       local ? "Cannot show \"Astronomy on the Web\" (http://www.example.org:80/astronomy/index.html).\n" + noNetwork +
                   "www.example.org."
             : ""},
      {"Library catalogue (telnet)",
       "Cannot show \"Library catalogue (telnet)\" (telnet://library.example.org:23).\nA telnet session needs a "
       "terminal program; this client starts none."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Ref<KXObject> target = member(c.title);
    ASSERT_TRUE(target);
    const int back = TheHistory().BackCount();
    const size_t boxes = BoxTexts().size();
    ASSERT_TRUE(Run(new GotoCommand(target)));
    if (c.box.empty()) {
      EXPECT_EQ(TheHistory().Current().get(), target.get());
      EXPECT_EQ(BoxTexts().size(), boxes);
      ASSERT_TRUE(Run(new BackCommand));
      continue;
    }
    ASSERT_EQ(BoxTexts().size(), boxes + 1);
    EXPECT_EQ(BoxTexts().back(), c.box);
    EXPECT_EQ(TheHistory().Current().get(), elsewhere.get());
    EXPECT_EQ(TheHistory().BackCount(), back);
  }
}

// Saturn's page has a link to a web page. The server fetches it for the
// client; the local database cannot, and the user is told where the link
// leads and why it is not followed, once, and stays where they were.
TEST_P(SourcesTest, ALinkThatLeavesTheSourceArrivesOrSaysWhyNot) {
  StartAndOpen();
  const Ref<KXObject> saturn = Fetch("saturn");
  auto* document = dynamic_cast<Document*>(saturn.get());
  ASSERT_NE(document, nullptr);
  Ref<KXObject> web;
  const List* anchors = document->getLinkAnchors();
  for (ListElement* e = anchors ? anchors->first() : nullptr; e; e = e->next())
    if (!ObjectOf(e)->getAttribute("Hint=").IsEmpty()) web = Ref<KXObject>(ObjectOf(e));
  ASSERT_TRUE(web);
  ASSERT_TRUE(Run(new GotoCommand(CString("saturn"))));
  const size_t boxes = BoxTexts().size();
  Interpreter::ExecuteAnchorAction(web);
  ASSERT_TRUE(IdleUntilQueueEmpty());
  if (GetParam() == DataSource::kPeer) {
    EXPECT_EQ(BoxTexts().size(), boxes) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(TheHistory().Current()->getAttribute("Host="), "www.example.org");
    EXPECT_EQ(TheHistory().Current()->getAttribute("Path="), "/astronomy/index.html");
    return;
  }
  ASSERT_EQ(BoxTexts().size(), boxes + 1);
  EXPECT_EQ(BoxTexts().back(),
            "Cannot follow the link to \"http://www.example.org/astronomy/index.html\".\nThis client fetches documents "
            "of other servers only through a Korvex server, and the data source in use is not one.");
  EXPECT_EQ(CurrentName(), "saturn");
  EXPECT_TRUE(
      LogHas("Cannot follow the link to \"http://www.example.org/astronomy/index.html\": This client fetches "
             "documents of other servers only through a Korvex server, and the data source in use is not "
             "one."))
      << ::testing::PrintToString(LogLines());
}

// A user who ends a run on one source and starts the next on the other, in
// one process: when the first run ends, every object it fetched (members,
// pages with their links, search hits) and its store are given back, so
// nothing of it is left when the second run reads the other source.
TEST_P(SourcesTest, EndingARunGivesBackEveryObjectOfItsSource) {
  const int objects = KXObject::LiveCount();
  const int stores = Store::LiveCount();
  const DataSource other = GetParam() == DataSource::kPeer ? DataSource::kLocalDatabase : DataSource::kPeer;
  for (const DataSource source : {GetParam(), other}) {
    const char* name = source == DataSource::kPeer ? "peer" : "local database";
    StartAndOpen(source);
    if (HasFatalFailure()) return;
    // Pages that link to each other, with their links followed both ways; a
    // collection's members; a search's hits gathered into a cluster, and
    // one that goes to a single page.
    EXPECT_EQ(AnchorDestinations("mercury"), (Names{"venus", "earth"})) << name;
    EXPECT_EQ(AnchorDestinations("venus"), Names{"mercury"}) << name;
    for (const char* step : {"inner-planets", "earth", "planets"})
      ASSERT_TRUE(Run(new GotoCommand(CString(step)))) << name << ": " << step;
    EXPECT_EQ(MemberNames(TheHistory().Current()), (Names{"inner-planets", "moon", "outer-planets"})) << name;
    EXPECT_EQ(Found(0, "planet"), (Names{"earth", "jupiter", "mercury", "saturn", "venus"})) << name;
    EXPECT_EQ(Found(1, "storm"), Names{"jupiter"}) << name;
    EXPECT_EQ(Store::LiveCount(), stores + 1) << name << ": an earlier run's store is still alive";
    EXPECT_GT(KXObject::LiveCount(), objects) << name;

    EndRun();
    EXPECT_EQ(Store::LiveCount(), stores) << name << ": the store outlived its run";
    EXPECT_EQ(KXObject::LiveCount(), objects) << name << ": objects outlived their run";
  }
}

INSTANTIATE_TEST_SUITE_P(BothSources, SourcesTest, ::testing::Values(DataSource::kPeer, DataSource::kLocalDatabase),
                         DataSourceName);

// What the local database's full-text search adds to the peer's exact
// words, as the search command reaches it: stems, folded spellings and
// words that sound alike.
using LocalWordsTest = SourcesTest;

TEST_P(LocalWordsTest, FullTextSearchMatchesStemsFoldingAndSound) {
  StartAndOpen();
  struct Case {
    const char* expression;
    Names found;
  } cases[] = {
      {"storms", {"jupiter"}},
      {"lasting", {"jupiter", "mercury"}},  // "lasted", "lasts"
      {"sonnenlicht", {"moon-ge"}},
      {"Sonnenlicht", {"moon-ge"}},
      {"storm", {"jupiter"}},
      {"H\xF6ren", {"moon-ge"}},
      {"zur\xFC"
       "ckgeworfen",
       {"moon-ge"}},
      {"Jupitter", {"jupiter"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(1, c.expression), c.found) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(LocalDatabaseOnly, LocalWordsTest, ::testing::Values(DataSource::kLocalDatabase),
                         DataSourceName);

}  // namespace
}  // namespace app_test
