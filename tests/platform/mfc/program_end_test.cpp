// A program that ends before the idle time that would free its temporary
// wrappers (a paint just before the end, a static object's clean-up on the
// way out) leaves nothing behind, and the handle maps are still whole for
// the static objects that go before them. Each case ends a process of its
// own the ordinary way; the leak check, which runs after the static objects
// are gone, sees whatever is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "mfc/afx.h"
#include "support/mfc_fixture.h"

namespace {

using mfc_test::MfcTest;

// Stale copies of the wrappers' addresses below the caller's frame would
// keep them reachable for the leak check, as no program's would be.
[[gnu::noinline]] void WipeStackBelow() {
  volatile char area[64 * 1024];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

// Ends the case's process as a program ends (static objects destroyed),
// or with code 2 when the case could not leave what it meant to.
[[noreturn]] void EndProgram(bool leftWhatItMeant, const char* what) {
  if (!leftWhatItMeant) {
    std::fprintf(stderr, "%s: nothing outstanding at the end\n", what);
    std::_Exit(2);
  }
  WipeStackBelow();
  std::exit(0);
}

// Paints with a temporary wrapper for the DC the background is erased with
// and for the pen it replaces.
class EndPainter : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    erased = dc != nullptr;
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    replacedPen = dc.SelectStockObject(WHITE_PEN) != nullptr;
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
  }
  bool erased = false;
  bool replacedPen = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EndPainter, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A paint, and wrappers of a window and a menu of no object of the
// program's: temporaries of every kind are outstanding after it, and no
// address of one is kept.
[[gnu::noinline]] bool PaintWithTemporariesOfEveryKind() {
  static EndPainter w;
  const bool made =
      w.CreateEx(0, AfxRegisterWndClass(0), "painted", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr);
  w.UpdateWindow();
  HWND other = CreateWindow("STATIC", "other", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  return made && w.erased && w.replacedPen && CWnd::FromHandle(other) && CMenu::FromHandle(CreatePopupMenu()) &&
         AfxTemporaryObjectCount() >= 4;
}

[[noreturn]] void EndRightAfterAPaint() { EndProgram(PaintWithTemporariesOfEveryKind(), "a paint"); }

// Made before main, so destroyed after whatever was made later (the
// window system's own tables among them). When armed, its clean-up asks
// for wrappers of handles it was given, as a static window object's
// clean-up may; it reaches the handle maps and nothing below them.
struct ExitTimeAsker {
  HWND wnd = nullptr;
  HDC dc = nullptr;
  HMENU menu = nullptr;
  HBRUSH brush = nullptr;
  ExitTimeAsker() = default;
  ExitTimeAsker(const ExitTimeAsker&) = delete;
  ExitTimeAsker& operator=(const ExitTimeAsker&) = delete;
  ~ExitTimeAsker() {
    if (!wnd) return;
    CWnd::FromHandle(wnd);
    CDC::FromHandle(dc);
    CMenu::FromHandle(menu);
    CBrush::FromHandle(brush);
  }
};
ExitTimeAsker exitTimeAsker;

[[noreturn]] void EndWithAStaticObjectThatMakesTemporaries() {
  exitTimeAsker.wnd = CreateWindow("STATIC", "asked", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  exitTimeAsker.dc = GetDC(nullptr);
  exitTimeAsker.menu = CreatePopupMenu();
  exitTimeAsker.brush = CreateSolidBrush(RGB(1, 2, 3));
  const bool armed = exitTimeAsker.wnd && exitTimeAsker.dc && exitTimeAsker.menu && exitTimeAsker.brush;
  EndProgram(armed && PaintWithTemporariesOfEveryKind(), "a static object's clean-up");
}

using ProgramEndTest = MfcTest;

TEST_F(ProgramEndTest, TemporaryWrappersLeftAtTheEndAreFreed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    void (*run)();
  } cases[] = {
      {"the program ends right after a paint", EndRightAfterAPaint},
      {"a static object makes temporaries as the program ends", EndWithAStaticObjectThatMakesTemporaries},
  };
  for (const auto& c : cases) EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(0), "") << c.what;
}

}  // namespace
