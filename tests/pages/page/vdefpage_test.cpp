// The default page for a collection, a cluster and a document, drawn
// headless into the page parent: the page covers the page area with the
// page background wherever its members leave it open, and the page runs
// the timer of its members only for a member that acts on it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/headless.h"
#include "pages/objects/vcoll_titles.h"
#include "pages/objects/vlabel.h"
#include "pages/objects/vtitle.h"
#include "pages/page/page_switch.h"
#include "pages/page/vdefpage.h"
#include "pages/style/style_files.h"
#include "pages/support/page_fixture.h"

namespace {

using pages_test::PageTest;

class VDefPageTest : public PageTest {};

TEST_F(VDefPageTest, DefaultPagesForCollectionsClustersAndDocuments) {
  struct Case {
    const char* what;
    Ref<KXObject> object;
  };
  const Case cases[] = {
      {"collection", objects_.Collection(1, {objects_.Image(2), objects_.Text(3)})},
      {"multicluster", objects_.MultiCluster(4, {objects_.Image(5)})},
      {"cluster", objects_.Cluster(6, {objects_.Image(7), objects_.Sound(8)})},
      {"image", objects_.Image(9)},
      {"text", objects_.Text(10)},
  };
  for (const Case& c : cases) {
    VPage* page = Show(c.object);
    ASSERT_NE(page, nullptr) << c.what;
    EXPECT_STREQ(page->GetClassName(), "VDefPage");
    EXPECT_EQ(page->Object(), c.object) << c.what;
    EXPECT_EQ(page->HistoryEntry(), c.object) << c.what;
    // None of these members acts on the member timer: the page at rest
    // does not wake the program every 100 ms for it.
    EXPECT_FALSE(KillTimer(page->GetWindow()->GetSafeHwnd(), VDefPage::kMemberTimer)) << c.what;
    const auto shown = win::headless::CaptureWindow(page->GetWindow()->GetSafeHwnd());
    ASSERT_TRUE(shown) << c.what;
    ASSERT_EQ(shown->width(), kPageWidth);
    ASSERT_EQ(shown->height(), kPageHeight);
    int other = 0;
    for (int y = 0; y < shown->height(); ++y)
      for (int x = 0; x < shown->width(); ++x) other += shown->At(x, y) != 0xC0C0C0u;
    // A text document's page shows its text object's window, the cluster
    // its sound's play and stop buttons; the others show nothing of their
    // own here.
    if (std::string(c.what) == "text" || std::string(c.what) == "cluster")
      EXPECT_GT(other, 0);
    else
      EXPECT_EQ(other, 0) << c.what;
  }
}

// A member that acts on the member timer: the ids of the timer events it saw.
class TimedMember : public VObject {
 public:
  explicit TimedMember(std::vector<UINT_PTR>& seen) : VObject(0, 0, 10, 10), seen_(seen) {}
  bool TakesMemberTimer() const override { return true; }
  void OnTimer(UINT_PTR id) override { seen_.push_back(id); }

 private:
  std::vector<UINT_PTR>& seen_;
};

// A default page given such a member before it is laid out.
class PageWithTimedMember : public VDefPage {
 public:
  explicit PageWithTimedMember(std::vector<UINT_PTR>& seen) { AppendChild(new TimedMember(seen)); }
};

TEST_F(VDefPageTest, TheMemberTimerRunsForAMemberThatActsOnIt) {
  shell_.current = objects_.Collection(1, {objects_.Text(2)});
  std::vector<UINT_PTR> seen;
  auto* page = new PageWithTimedMember(seen);
  page->SetState(page->State() | VObject::kHidden);
  ASSERT_TRUE(page->CreatePage(&parent_));
  Settle();
  const HWND window = page->GetWindow()->GetSafeHwnd();
  SendMessage(window, WM_TIMER, VDefPage::kMemberTimer, 0);
  EXPECT_EQ(seen, std::vector<UINT_PTR>{VDefPage::kMemberTimer});
  EXPECT_TRUE(KillTimer(window, VDefPage::kMemberTimer));
  DestroyPage(page);

  // A group holding such a member, deeper down, counts as acting on it.
  VGroup group(0, 0, 100, 100);
  EXPECT_FALSE(group.TakesMemberTimer());
  auto* inner = new VGroup(0, 0, 50, 50);
  group.AppendChild(inner);
  inner->AppendChild(new TimedMember(seen));
  EXPECT_TRUE(group.TakesMemberTimer());
}

TEST_F(VDefPageTest, ACollectionHeadIsTheLayoutSource) {
  const Ref<KXObject> head = objects_.Text(2, "PresentationHints=FullCollectionHead\n");
  const Ref<KXObject> coll = objects_.Collection(1, {head});
  VPage* page = Show(coll);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Object(), coll);
  EXPECT_EQ(page->LayoutSource(), head);
}

// The class names of every object below the page, depth first.
void CollectClasses(VObject* object, std::multiset<std::string>& out) {
  for (VObject* c = object && object->IsGroup() ? static_cast<VGroup*>(object)->FirstChild() : nullptr; c;
       c = c->Next()) {
    out.insert(c->GetClassName());
    CollectClasses(c, out);
  }
}

VCollTitles* TitleList(VPage* page) {
  for (VObject* c = page ? page->FirstChild() : nullptr; c; c = c->Next())
    if (auto* list = dynamic_cast<VCollTitles*>(c)) return list;
  return nullptr;
}

// Search results, parents and history are lists the client gathers: every
// object found is one title of the list, whatever its kind, and a list
// longer than the page pages; none of them becomes a page object of its
// own. A multi-cluster of a server still shows its members side by side.
TEST_F(VDefPageTest, AGatheredListShowsEveryObjectFoundByTitleAndPages) {
  std::vector<Ref<KXObject>> found;
  std::set<std::string> titles;
  for (int i = 1; i <= 40; ++i) {
    CString title;
    title.Format("Title=??:Found %02d\n", i);
    switch (i % 4) {
      case 0: found.push_back(objects_.Text(100 + i, title)); break;
      case 1: found.push_back(objects_.Image(100 + i, title)); break;
      case 2: found.push_back(objects_.Sound(100 + i, title)); break;
      default: found.push_back(objects_.Collection(100 + i, {objects_.Text(200 + i)}, title)); break;
    }
    titles.insert(title.Mid(9, 8).str());
  }
  const Ref<KXObject> results = objects_.Gathered("Title=??:Results of search for found\n", found);
  VPage* page = Show(results);
  ASSERT_NE(page, nullptr);
  std::multiset<std::string> classes;
  CollectClasses(page, classes);
  EXPECT_EQ(classes.count("VCollTitles"), 1u);
  // One title, the list's: no title of a member is drawn over it.
  EXPECT_EQ(classes.count("VTitle"), 1u);
  for (const char* kind : {"VCluster", "VText", "VKxImage", "VKxSound", "VKxMovie"})
    EXPECT_EQ(classes.count(kind), 0u) << kind;
  VCollTitles* list = TitleList(page);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->Title(), nullptr);
  EXPECT_EQ(list->Title()->CaptionText(), "Results of search for found");
  EXPECT_EQ(list->MemberCount(), 40);
  ASSERT_GT(list->TileCount(), 0);
  EXPECT_LT(list->TileCount(), 40);  // so it pages

  std::multiset<std::string> listed;
  for (int pages = 0; pages < 40; ++pages) {
    for (int i = 0; i < list->TileCount(); ++i)
      if (i != list->PrevSlot() && i != list->NextSlot() && !list->Item(i)->Has(VObject::kHidden))
        listed.insert(list->Item(i)->CaptionText().str());
    if (list->NextSlot() < 0) break;
    list->NextPage();
  }
  EXPECT_EQ(listed, std::multiset<std::string>(titles.begin(), titles.end()));

  // A server's multi-cluster of the same members keeps its tiles.
  page = Show(objects_.MultiCluster(300, {found[0], found[1]}));
  classes.clear();
  CollectClasses(page, classes);
  EXPECT_EQ(classes.count("VCluster"), 1u);
}

// A cluster whose members are collections gives each its own tile, where
// its title list stays: with the shipped styles a list took the whole page
// area instead, and the lists and their titles lay over one another.
TEST_F(VDefPageTest, TitleListsInAClusterKeepTheirTiles) {
  LoadStyleFile((std::string(ZEMRA_SOURCE_DIR) + "/data/MAIN.STY").c_str());
  ASSERT_EQ(LogLines(), std::vector<std::string>{});
  const Ref<KXObject> first = objects_.Collection(2, {objects_.Text(3)}, "Title=??:First\n");
  const Ref<KXObject> second = objects_.Collection(4, {objects_.Text(5)}, "Title=??:Second\n");
  VPage* page = Show(objects_.MultiCluster(1, {first, second}, "Layout=ClusterPage()\nTitle=??:Both\n"));
  ASSERT_NE(page, nullptr);
  std::vector<VCollTitles*> lists;
  std::vector<VObject*> stack{page};
  while (!stack.empty()) {
    VObject* o = stack.back();
    stack.pop_back();
    if (auto* list = dynamic_cast<VCollTitles*>(o)) lists.push_back(list);
    if (o->IsGroup())
      for (VObject* c = static_cast<VGroup*>(o)->FirstChild(); c; c = c->Next()) stack.push_back(c);
  }
  ASSERT_EQ(lists.size(), 2u);
  const RECT a = lists[0]->TileArea().GetBounds(), b = lists[1]->TileArea().GetBounds();
  RECT both;
  EXPECT_FALSE(IntersectRect(&both, &a, &b)) << "the title lists overlap";
  ASSERT_NE(lists[0]->Title(), nullptr);
  ASSERT_NE(lists[1]->Title(), nullptr);
  const RECT ta = lists[0]->Title()->Rect(), tb = lists[1]->Title()->Rect();
  EXPECT_FALSE(IntersectRect(&both, &ta, &tb)) << "the titles overlap";
}

}  // namespace
