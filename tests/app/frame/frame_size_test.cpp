// The main window made larger than its settings say (a window manager or a
// user resizing it anyway): the part the page does not cover shows the
// window's colour, before the first page and with a page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/support/shell_fixture.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "pages/page/page_switch.h"
#include "pages/page/vpage.h"

namespace app_test {
namespace {

constexpr std::uint32_t kColour = 0x102030;

class FrameSizeTest : public ShellTest {
 protected:
  // The main window at `width` x `height`, as it shows once it has painted.
  std::unique_ptr<win::gdi::Surface> ShownAt(int width, int height) {
    CWnd* frame = AfxGetMainWnd();
    if (!frame) return nullptr;
    SetWindowPos(frame->GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    win::headless::DispatchPending();
    return win::headless::CaptureWindow(frame->GetSafeHwnd());
  }
  // Grows the window from the settings' 640 x 480 and looks where it grew.
  void ExpectColourWhereItGrew() {
    const auto shot = ShownAt(800, 600);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 800);
    ASSERT_EQ(shot->height(), 600);
    const struct {
      const char* where;
      int x, y;
    } points[] = {{"right", 720, 100}, {"below", 100, 560}, {"corner", 790, 590}};
    for (const auto& p : points) EXPECT_EQ(shot->At(p.x, p.y) & 0xFFFFFF, kColour) << p.where;
  }
};

TEST_F(FrameSizeTest, BeforeTheFirstPageTheWindowShowsItsColourWhereItGrew) {
  ini["INIT"]["MainWindowColor"] = "0x102030";
  StartClient();
  ExpectColourWhereItGrew();
}

TEST_F(FrameSizeTest, WithAPageTheWindowShowsItsColourWhereItGrew) {
  ini["INIT"]["MainWindowColor"] = "0x102030";
  StartAndLogIn();
  ASSERT_TRUE(IdleUntil([] { return CurrentPage() != nullptr; }));
  ExpectColourWhereItGrew();
}

}  // namespace
}  // namespace app_test
