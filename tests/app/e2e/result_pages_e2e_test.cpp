// The pages a user reaches by the tool bar rather than by a collection of
// the sample web - a title search's results, a full-text search's results
// longer than the window, the history, the parents of the Moon - and the
// last frame of the Moon's timed tour, each compared with the picture kept
// for it in golden/ (ZEMRA_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/commands/command_queue.h"
#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/history/nav_history.h"
#include "app/support/page_clicks.h"
#include "core/objects/object_utils.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "pages/objects/vcoll_titles.h"
#include "pages/objects/vlabel.h"
#include "pages/page/page_switch.h"
#include "pages/page/vpage.h"
#include "pages/page/vsyncpage.h"
#include "pages/script/sync_script.h"
#include "support/golden.h"
#include "win/user.h"

namespace app_test {
namespace {

using Titles = std::vector<std::string>;

// The window timers and the page clock at the test's command.
class TestClock {
 public:
  TestClock() {
    previous_ = win::SetUserClock(&Now);
    SetPageTickSource(&Now);
  }
  ~TestClock() {
    SetPageTickSource(nullptr);
    win::SetUserClock(previous_);
  }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  static void Advance(DWORD ms) { ticks() += ms; }

 private:
  static DWORD& ticks() {
    static DWORD t = 100000;
    return t;
  }
  static DWORD Now() { return ticks(); }
  win::UserClock previous_ = nullptr;
};

VCollTitles* TitleList(VPage* page) {
  VCollTitles* found = nullptr;
  ForEachObject(page, [&](VObject* o) {
    if (!found) found = dynamic_cast<VCollTitles*>(o);
  });
  return found;
}

// The titles the list shows now, in its order, paging items left out.
Titles Listed(VCollTitles* list) {
  Titles out;
  for (int i = 0; list && i < list->TileCount(); ++i) {
    VLabel* item = list->Item(i);
    if (i != list->PrevSlot() && i != list->NextSlot() && item && !item->Has(VObject::kHidden))
      out.push_back(item->CaptionText().str());
  }
  return out;
}

// The titles of the members of the list the client gathered: its own, or
// that of what it leads to (the search for "moon" finds the Earth's
// destination anchor "moon", which has no title and is listed by the
// document that holds it).
std::multiset<std::string> MemberTitles(const Ref<KXObject>& gathered) {
  std::multiset<std::string> out;
  ObjectUtilityServices* services = GetObjectUtilityServices();
  const List* members = gathered && services ? services->collectionChildren(*gathered) : nullptr;
  for (ListElement* e = members ? members->first() : nullptr; e; e = e->next()) {
    const Ref<KXObject> member(ObjectOf(e));
    if (!member) continue;
    CString title = member->getTitle();
    if (title.IsEmpty())
      if (const Ref<KXObject> target = followLink(member)) title = target->getTitle();
    if (!title.IsEmpty()) out.insert(title.str());
  }
  return out;
}

class ResultPagesTest : public ClickingShellTest {
 protected:
  // Runs the command and the shell until its page is shown.
  bool Arrive(Command* command) {
    TheCommandQueue().Push(command);
    const bool shown = IdleUntil([] {
      VPage* page = CurrentPage();
      return TheCommandQueue().Count() == 0 && page && page->Object() &&
             page->Object() == followLink(TheHistory().Current());
    });
    Settle();
    return shown;
  }
  // The page shows the list the client gathered under that title, and every
  // member of it once over its pages (paged forward by the list's own
  // "more titles"); the list is back on its first page after.
  void ExpectEveryMemberListed(const std::string& title) {
    VPage* page = CurrentPage();
    ASSERT_NE(page, nullptr);
    const Titles titles = PageTitles(page);
    ASSERT_EQ(titles, Titles{title});
    VCollTitles* list = TitleList(page);
    ASSERT_NE(list, nullptr) << title;
    std::multiset<std::string> listed;
    for (int turn = 0; turn <= list->MemberCount(); ++turn) {
      for (const std::string& t : Listed(list)) listed.insert(t);
      if (list->NextSlot() < 0) break;
      ClickOn(list->NextItem());
      Settle();
    }
    EXPECT_EQ(listed, MemberTitles(page->Object())) << title;
    // Every member has a title to be listed by: none leaves an empty row.
    EXPECT_EQ(static_cast<int>(listed.size()), list->MemberCount()) << title;
    list->ShowFrom(0);
    Settle();
  }
  void ExpectLooksAsKept(const char* picture) {
    const auto shot = win::headless::CaptureWindow(AfxGetMainWnd()->GetSafeHwnd());
    ASSERT_TRUE(shot);
    testing_support::ExpectGolden(*shot, std::string("tests/app/e2e/golden/") + picture + ".png");
  }
};

TEST_F(ResultPagesTest, ATitleSearchListsItsHits) {
  StartAndLogIn();
  ASSERT_TRUE(Arrive(new SearchCommand(0, "moon")));
  ExpectEveryMemberListed("Results of search for moon");
  EXPECT_GE(TitleList(CurrentPage())->MemberCount(), 3);
  ExpectLooksAsKept("search_moon");
}

// A smaller window holds fewer titles: the hits go on on a second page,
// which the list's "more titles" shows.
TEST_F(ResultPagesTest, AFullTextSearchLongerThanTheWindowPages) {
  ini["INIT"]["MainWindow"] = "0,0,400,240";
  StartAndLogIn();
  ASSERT_TRUE(Arrive(new SearchCommand(1, "the | a | and")));
  ExpectEveryMemberListed("Results of search for the | a | and");
  VCollTitles* list = TitleList(CurrentPage());
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->NextSlot(), 0) << "all hits fit: the window is not small enough to page";
  ExpectLooksAsKept("fulltext_first_page");
  ClickOn(list->NextItem());
  Settle();
  EXPECT_GE(list->PrevSlot(), 0);
  ExpectLooksAsKept("fulltext_second_page");
}

TEST_F(ResultPagesTest, TheHistoryListsThePagesSeen) {
  StartAndLogIn();
  for (long id : {0x102L, 0x103L, 0x105L, 0x106L, 0x107L})
    ASSERT_TRUE(Arrive(new GotoCommand(ObjectId(static_cast<LONG>(id))))) << id;
  ASSERT_TRUE(Arrive(new HistoryCommand(20)));
  ExpectEveryMemberListed("Latest Commands");
  EXPECT_EQ(
      MemberTitles(CurrentPage()->Object()),
      (std::multiset<std::string>{"The Observatory", "The planets", "Inner planets", "The Moon", "Picture gallery"}));
  ExpectLooksAsKept("history");
}

TEST_F(ResultPagesTest, UpFromTheMoonListsItsTwoParents) {
  StartAndLogIn();
  ASSERT_TRUE(Arrive(new GotoCommand(ObjectId(0x105))));
  ASSERT_TRUE(Arrive(new UpCommand));
  ExpectEveryMemberListed("Parent Collection(s) of \"The Moon\"");
  EXPECT_EQ(Listed(TitleList(CurrentPage())), (Titles{"The Observatory", "The planets"}));
  ExpectLooksAsKept("moon_parents");
}

TEST_F(ResultPagesTest, TheTimedTourEndsWithThePictureMoved) {
  StartAndLogIn();
  TestClock clock;
  ASSERT_TRUE(Arrive(new GotoCommand(ObjectId(0x10A))));
  auto* page = dynamic_cast<VSyncpage*>(CurrentPage());
  ASSERT_NE(page, nullptr) << "the tour is not shown as a presentation";
  ASSERT_NE(page->Script(), nullptr);
  for (int step = 0; step < 100 && !page->Script()->Ended(); ++step) {
    TestClock::Advance(100);
    Settle();
  }
  ASSERT_TRUE(page->Script()->Ended());
  EXPECT_FALSE(LogHas("cannot create page with unknown page style SyncPage"));
  ExpectLooksAsKept("moon_tour_end");
}

}  // namespace
}  // namespace app_test
