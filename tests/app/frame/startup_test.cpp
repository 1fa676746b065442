// What the client shows and starts before the first page: the start-up
// picture from the home directory, centred on the background colour (or the
// plain colour when there is no picture), and the text viewer's file pool,
// made at start and stopped at exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "win/user.h"
#include "text/resources/viewer_resources.h"

namespace app_test {
namespace {

class StartupTest : public ShellTest {
 protected:
  // The main window as it shows once it has painted.
  std::unique_ptr<win::gdi::Surface> Shown() {
    win::headless::DispatchPending();
    CWnd* frame = AfxGetMainWnd();
    return frame ? win::headless::CaptureWindow(frame->GetSafeHwnd()) : nullptr;
  }
};

// The picture is 320 x 200; in a 640 x 480 window it lies at (160, 140).
constexpr int kLeft = 160, kTop = 140;

TEST_F(StartupTest, TheFrameShowsTheStartupPictureCentredOnItsColour) {
  ini["INIT"]["MainWindowColor"] = "0x102030";
  StartClient();
  const auto shot = Shown();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width(), 640);
  const struct {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } points[] = {
      {"background, top left", 5, 5, 0x102030},
      {"background, right of the picture", kLeft + 330, kTop + 100, 0x102030},
      {"background, below the picture", kLeft + 100, kTop + 205, 0x102030},
      {"the ground", kLeft + 10, kTop + 190, 0x181E1C},
      {"the name's first letter", kLeft + 25, kTop + 61, 0xF3EFE6},
  };
  for (const auto& p : points) EXPECT_EQ(shot->At(p.x, p.y) & 0xFFFFFF, p.colour) << p.what;
}

TEST_F(StartupTest, WithoutAStartupPictureTheFrameShowsItsColour) {
  // A home with its styles and rules, and nothing else.
  const std::string home = tmp_.file("bare-home");
  std::filesystem::create_directories(home);
  for (const char* name : {"MAIN.STY", "tolm.rul"})
    std::filesystem::copy_file(DataDir() + "/" + name, home + "/" + name);
  ini["Tolm"]["HomeDir"] = home;
  ini["INIT"]["MainWindowColor"] = "0x102030";
  StartClient();
  const auto shot = Shown();
  ASSERT_NE(shot, nullptr);
  // Inside the view's sunken edge, the whole window.
  for (int y = 4; y < shot->height(); y += 7)
    for (int x = 4; x < shot->width(); x += 7) ASSERT_EQ(shot->At(x, y) & 0xFFFFFF, 0x102030u) << x << "," << y;
}

// A TMPDIR naming no folder: the logbook lies in the next temporary folder,
// written as always, and its third line names the folder passed over, once;
// nothing comes as a box.
TEST_F(StartupTest, ATemporaryFolderThatCannotBeUsedIsNamedOnceInTheLogbook) {
  const std::string gone = tmp_.file("gone");
  const char* oldTmp = std::getenv("TMP");
  const std::string kept = oldTmp ? oldTmp : "";
  setenv("TMPDIR", gone.c_str(), 1);  // the fixture puts TMPDIR back
  setenv("TMP", tempDir_.c_str(), 1);
  StartClient();
  const std::vector<std::string> log = LogLines();
  EXPECT_GE(log.size(), 3u);
  if (log.size() >= 3) {
    EXPECT_EQ(log[0], "logbook of Tolm (beta version)");
    EXPECT_EQ(log[2], "temporary files: TMPDIR \"" + gone + "\" cannot be used (no such folder); they go to " +
                          tempDir_ + "/zemra-" + std::to_string(::geteuid()));
  }
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  if (oldTmp)
    setenv("TMP", kept.c_str(), 1);
  else
    unsetenv("TMP");
}

TEST_F(StartupTest, TheFilePoolLivesFromStartToExit) {
  StartClient();
  // Made before any page asks for a picture.
  EXPECT_NE(ViewerResources::Shared().Pool(), nullptr);
  EXPECT_NE(ViewerResources::Shared().Listener(), nullptr);
  ExitClient();
  EXPECT_EQ(ViewerResources::Shared().Listener(), nullptr);
  EXPECT_EQ(ViewerResources::Shared().Pool(), nullptr);
  EXPECT_EQ(ViewerResources::Shared().Companion(), nullptr);
}

// A home directory without the files every page needs, or a settings file
// that names none (the start directory then has none either): one box names
// the file and the folder, and the program ends with a failure status
// before any window shows a page without a way out.
TEST_F(StartupTest, AHomeWithoutStylesOrRulesEndsWithOneBoxNamingTheFile) {
  struct Case {
    const char* what;
    std::vector<std::string> present;  // copied into the home
    bool emptyIni;
    std::string missing;
  };
  const Case cases[] = {
      {"no style file", {"tolm.rul"}, false, "MAIN.STY"},
      {"no rule file", {"MAIN.STY"}, false, "tolm.rul"},
      {"nothing", {}, false, "MAIN.STY"},
      {"an empty settings file", {}, true, "MAIN.STY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = tmp_.file(std::string("home-") + c.what);
    std::filesystem::create_directories(home);
    for (const std::string& name : c.present) std::filesystem::copy_file(DataDir() + "/" + name, home + "/" + name);
    std::string folder = home + "/";
    if (c.emptyIni) {
      ini.clear();
      folder = runDir_ + "/";
    } else {
      ini["Tolm"]["HomeDir"] = home;
    }
    win::ClearMessageBoxLog();
    EXPECT_FALSE(LaunchClient());
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    const auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.missing), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("directory " + folder + " "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(runDir_ + "/Tolm.ini"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("C:\\"), std::string::npos) << boxes[0];
    EXPECT_NE(ExitClient(), 0);
  }
}

}  // namespace
}  // namespace app_test
