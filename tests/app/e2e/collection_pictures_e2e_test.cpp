// Every collection of the sample web as the client shows it in its window,
// and the documents of other servers it shows itself, compared with the
// picture kept for it in golden/ (ZEMRA_UPDATE_GOLDEN=1 writes them anew).
// The pictures hold for the pinned fonts, 96 dpi and the pinned
// anti-aliasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/command_queue.h"
#include "app/commands/navigation_commands.h"
#include "app/support/page_clicks.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "win/user.h"
#include "pages/page/page_switch.h"
#include "pages/page/vpage.h"
#include "pages/picture/vimage.h"
#include "pages/text/vtext.h"
#include "layout/view/text_view.h"
#include "pages/objects/vlabel.h"
#include "support/golden.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

struct Collection {
  const char* picture;
  long id;
  const char* title;
};

void PrintTo(const Collection& c, std::ostream* out) { *out << c.picture; }

class CollectionPicturesTest : public ClickingShellTest, public ::testing::WithParamInterface<Collection> {};

TEST_P(CollectionPicturesTest, LooksAsKept) {
  const Collection& c = GetParam();
  StartAndLogIn();
  if (c.id != CurrentId()) {
    TheCommandQueue().Push(new GotoCommand(ObjectId(static_cast<LONG>(c.id))));
    ASSERT_TRUE(IdleUntil([&] {
      VPage* page = CurrentPage();
      return TheCommandQueue().Count() == 0 && page && page->Object() && page->Object()->getObjectId() == c.id;
    }));
  }
  Settle();
  const std::vector<std::string> titles = PageTitles(CurrentPage());
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), c.title);
  const auto shot = win::headless::CaptureWindow(AfxGetMainWnd()->GetSafeHwnd());
  ASSERT_TRUE(shot);
  testing_support::ExpectGolden(*shot, std::string("tests/app/e2e/golden/") + c.picture + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    SampleWeb, CollectionPicturesTest,
    ::testing::Values(Collection{"root", 0x101, "The Observatory"}, Collection{"planets", 0x102, "The planets"},
                      Collection{"inner_planets", 0x103, "Inner planets"},
                      Collection{"outer_planets", 0x104, "Outer planets"}, Collection{"moon", 0x105, "The Moon"},
                      Collection{"gallery", 0x106, "Picture gallery"}, Collection{"media", 0x107, "Media room"},
                      Collection{"elsewhere", 0x108, "Other servers"},
                      Collection{"observers", 0x109, "Observers' corner"}),
    [](const ::testing::TestParamInfo<Collection>& info) { return std::string(info.param.picture); });

// The box of a remote source that cannot be shown (the telnet entry of
// "Other servers"), as the user sees it over the page; the page behind it
// stays "Other servers".
std::unique_ptr<win::gdi::Surface> gBoxShot;

void CALLBACK ShootAndCloseTheBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND box = GetActiveWindow();
  gBoxShot = win::headless::CaptureWindow(box);
  win::headless::TypeKey(VK_RETURN);
}

TEST_F(ClickingShellTest, ARemoteSourceThatCannotBeShownSaysWhyInABoxAsKept) {
  constexpr long kElsewhere = 0x108;
  constexpr long kTelnet = 0x163;
  StartAndLogIn();
  TheCommandQueue().Push(new GotoCommand(ObjectId(kElsewhere)));
  ASSERT_TRUE(IdleUntil([&] { return TheCommandQueue().Count() == 0 && CurrentId() == kElsewhere; }));
  Settle();
  win::ShowMessageBoxWindows(1);
  gBoxShot.reset();
  SetTimer(nullptr, 0, 10, ShootAndCloseTheBox);
  TheCommandQueue().Push(new GotoCommand(ObjectId(kTelnet)));
  ASSERT_TRUE(IdleUntil([&] { return TheCommandQueue().Count() == 0 && gBoxShot; }));
  win::ShowMessageBoxWindows(-1);
  EXPECT_EQ(CurrentId(), kElsewhere);
  ASSERT_TRUE(gBoxShot);
  testing_support::ExpectGolden(*gBoxShot, "tests/app/e2e/golden/remote_telnet_box.png");
  gBoxShot.reset();
}

// The files of the server's FTP directory and the picture of its gopher
// menu, reached by clicks as a user reaches them: the text is a text page
// and the pictures are picture pages, fetched through the server, with no
// box; each page as kept.
TEST_F(ClickingShellTest, RemoteTextsAndPicturesTheServerFetchesAreShownAsKept) {
  constexpr long kElsewhere = 0x108;
  StartAndLogIn();
  struct Case {
    const char* directory;  // its title in "Other servers"
    const char* file;       // its title in the directory
    const char* picture;    // golden
    int pictureWidth;       // 0: a text
  };
  const Case cases[] = {
      {"Star charts (FTP)", "README", "ftp_readme", 0},
      {"Star charts (FTP)", "orion.gif", "ftp_orion_gif", 96},
      {"Gopher: astronomy menu", "moon.gif", "gopher_moon_gif", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TheCommandQueue().Push(new GotoCommand(ObjectId(kElsewhere)));
    ASSERT_TRUE(IdleUntil([&] { return TheCommandQueue().Count() == 0 && CurrentId() == kElsewhere; }));
    Settle();
    auto open = [&](const char* title) {
      VLabel* label = MemberLabel(CurrentPage(), title);
      if (!label) return false;
      ClickOn(label);
      return IdleUntil([&] {
        VPage* page = CurrentPage();
        return TheCommandQueue().Count() == 0 && page && page->Object() && page->Object()->getTitle() == title;
      });
    };
    ASSERT_TRUE(open(c.directory));
    Settle();
    ASSERT_TRUE(open(c.file));
    Settle();
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    VText* text = nullptr;
    std::vector<int> pictureWidths;  // of the page's pictures
    ForEachObject(CurrentPage(), [&](VObject* o) {
      if (!text) text = dynamic_cast<VText*>(o);
      if (auto* image = dynamic_cast<VImage*>(o)) pictureWidths.push_back(image->PictureWidth());
    });
    if (c.pictureWidth == 0) {
      ASSERT_NE(text, nullptr);
      ASSERT_NE(text->View(), nullptr);
      ASSERT_NE(text->View()->Document(), nullptr);
      text->View()->GoToRange(0, 30);
      EXPECT_NE(text->View()->SelectedText().Find("Star charts of the northern"), -1)
          << text->View()->SelectedText().c_str();
      text->View()->GoToRange(0, 0);
    } else {
      // The page's own picture, beside the empty one of its background.
      EXPECT_NE(std::find(pictureWidths.begin(), pictureWidths.end(), c.pictureWidth), pictureWidths.end())
          << ::testing::PrintToString(pictureWidths);
    }
    Settle();
    const auto shot = win::headless::CaptureWindow(AfxGetMainWnd()->GetSafeHwnd());
    ASSERT_TRUE(shot);
    testing_support::ExpectGolden(*shot, std::string("tests/app/e2e/golden/") + c.picture + ".png");
  }
}

// A file of a kind the client does not show (the FTP directory's
// PostScript chart), clicked in the directory. Without a viewer in the
// settings a box says which document and why; with one, the viewer is
// started on the fetched content and no box appears. Either way the
// directory stays the page shown.
class ViewerOfTheSettingsTest : public ClickingShellTest {
 protected:
  static constexpr long kFtpDirectory = 0x162;
  void ClickThePostScriptFile() {
    StartAndLogIn();
    TheCommandQueue().Push(new GotoCommand(ObjectId(kFtpDirectory)));
    ASSERT_TRUE(IdleUntil([&] { return TheCommandQueue().Count() == 0 && CurrentId() == kFtpDirectory; }));
    Settle();
    VLabel* label = MemberLabel(CurrentPage(), "orion.ps");
    ASSERT_NE(label, nullptr);
    ClickOn(label);
    ASSERT_TRUE(IdleUntilQueueEmpty());
    Settle();
    EXPECT_EQ(CurrentId(), kFtpDirectory);
  }
  testing_support::TempDir viewed;
  const std::string copy = viewed.file("viewed.ps");
};

TEST_F(ViewerOfTheSettingsTest, WithoutOneABoxSaysWhyTheKindIsNotShown) {
  ClickThePostScriptFile();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Cannot show \"orion.ps\" (ftp://ftp.example.org:21/pub/starcharts/orion.ps).\nThis client "
                            "does not show PostScript documents itself, and the settings name no viewer for them "
                            "(section [PostScript] of the settings file)."});
}

TEST_F(ViewerOfTheSettingsTest, WithOneTheViewerIsStartedOnTheContent) {
  // The magic table names PostScript content by its reader.
  ini["PostScript"]["OSPRAY.DLL"] = "cp $arg0 " + copy;
  ClickThePostScriptFile();
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  // The viewer runs on its own: its copy of the content appears.
  const std::string body = testing_support::FileText(DataDir() + "/sample/remote/ftp/orion-ps.body");
  ASSERT_FALSE(body.empty());
  const auto deadline = testing_support::PatienceDeadline();
  while (testing_support::FileText(copy) != body && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(testing_support::FileText(copy), body) << "the viewer was not started";
}

}  // namespace
}  // namespace app_test
