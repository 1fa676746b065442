// The sample dictionary as the client shows it from the local database the
// build makes: the observers' glossary lists its letters, a letter its
// terms, and a term opens as a text document under the dictionary's
// heading. The pictures are compared with those kept in golden/
// (ZEMRA_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/commands/command_queue.h"
#include "app/commands/navigation_commands.h"
#include "app/e2e/support/two_sources.h"
#include "app/history/nav_history.h"
#include "app/support/page_clicks.h"
#include "core/objects/object_utils.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "pages/page/page_switch.h"
#include "pages/page/vpage.h"
#include "support/golden.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

class DictionaryPicturesTest : public ClickingShellTest {
 protected:
  // `without`: a file of the database that is taken away first.
  void StartOnTheSampleDatabase(const char* without = nullptr) {
    const fs::path copy = tmp_.file("localdb");
    std::error_code ec;
    fs::copy(BuiltSampleDatabase(), copy, fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(fs::exists(copy / "ASTRO.CFG")) << "the build wrote no sample dictionary";
    if (without) ASSERT_TRUE(fs::remove(copy / without)) << without;
    ini["CONNECT"]["Server"] = "kxlocal:" + (copy / "SAMPLE.CFG").string();
    StartClient();
    ASSERT_TRUE(IdleUntil([] { return bool(TheHistory().Current()); }));
  }
  // Goes to the object and waits until its page is shown.
  void Open(const std::string& name) {
    TheCommandQueue().Push(new GotoCommand(CString(name.c_str())));
    ASSERT_TRUE(IdleUntil([&] {
      VPage* page = CurrentPage();
      return TheCommandQueue().Count() == 0 && page && page->Object() &&
             page->Object()->getObjectIdText().str() == name;
    })) << name;
    Settle();
  }
  // The id text of the member of the current object with that title.
  static std::string Member(const std::string& title) {
    const Ref<KXObject> current = TheHistory().Current();
    const List* members = current ? GetObjectUtilityServices()->collectionChildren(*current) : nullptr;
    for (ListElement* e = members ? members->first() : nullptr; e; e = e->next())
      if (ObjectOf(e)->getAttribute("Title=") == ("??:" + title).c_str()) return ObjectOf(e)->getObjectIdText().str();
    return {};
  }
  void ExpectPicture(const char* name) {
    const auto shot = win::headless::CaptureWindow(AfxGetMainWnd()->GetSafeHwnd());
    ASSERT_TRUE(shot);
    testing_support::ExpectGolden(*shot, std::string("tests/app/e2e/golden/") + name + ".png");
  }
};

TEST_F(DictionaryPicturesTest, ALettersListAndAnEntryLookAsKept) {
  StartOnTheSampleDatabase();
  if (HasFatalFailure()) return;
  TheCommandQueue().Push(new GotoCommand(CString("glossary @ sample")));
  ASSERT_TRUE(IdleUntilQueueEmpty());
  const std::string letter = Member("A");
  ASSERT_FALSE(letter.empty());
  Open(letter);
  if (HasFatalFailure()) return;
  EXPECT_EQ(PageTitles(CurrentPage()).front(), "A");
  ExpectPicture("glossary_letter");
  const std::string entry = Member("Albedo");
  ASSERT_FALSE(entry.empty());
  Open(entry);
  if (HasFatalFailure()) return;
  ExpectPicture("glossary_entry");
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

// The glossary's texts are missing: its first use says the data set is
// incomplete, once, and it lists no letters that could not be opened.
TEST_F(DictionaryPicturesTest, AGlossaryWithoutItsTextsSaysSoOnceAndListsNothing) {
  StartOnTheSampleDatabase("ASTRO.DAT");
  if (HasFatalFailure()) return;
  TheCommandQueue().Push(new GotoCommand(CString("glossary @ sample")));
  ASSERT_TRUE(IdleUntilQueueEmpty());
  EXPECT_TRUE(Member("A").empty());
  const auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0].rfind("Some part[s] of the local database \"", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("ASTRO.CFG"), std::string::npos) << boxes[0];
  // Going there again says nothing more.
  TheCommandQueue().Push(new GotoCommand(CString("glossary @ sample")));
  ASSERT_TRUE(IdleUntilQueueEmpty());
  EXPECT_EQ(BoxTexts().size(), 1u);
}

}  // namespace
}  // namespace app_test
