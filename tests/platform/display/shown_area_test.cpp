// What a flush hands the display to show: only what was invalidated and
// painted again, each pixel once; a full repaint everything, once.
#include <cstdint>
#include <vector>

#include "display/display.h"
#include "gdi/region.h"
#include "window_pixels.h"

using namespace pixels_test;

namespace {

using ShownArea = PixelTest;

std::int64_t AreaOf(const std::vector<RECT>& rects) {
  std::int64_t sum = 0;
  for (const RECT& r : rects) sum += std::int64_t(r.right - r.left) * (r.bottom - r.top);
  return sum;
}

// A 200 x 150 top-level window with a page (10, 30, 180 x 110) and a
// toolbar (0, 0, 200 x 20) as children, everything painted and shown.
struct Window {
  HWND top, page, toolbar;
};

Window Build() {
  Window w;
  w.top = PixelTest::Solid(nullptr, WS_CLIPCHILDREN, 0, 0, 200, 150, RGB(255, 0, 0));
  w.page = PixelTest::Solid(w.top, WS_CLIPSIBLINGS, 10, 30, 180, 110, RGB(0, 255, 0));
  w.toolbar = PixelTest::Solid(w.top, WS_CLIPSIBLINGS, 0, 0, 200, 20, RGB(0, 0, 255));
  win::headless::DispatchPending();
  win::display::Active().Flush();
  win::headless::TakeShown(w.top);
  return w;
}

TEST_F(ShownArea, OnlyTheInvalidatedAreaIsShownAndEachPixelOnce) {
  struct Case {
    const char* name;
    void (*invalidate)(const Window&);
    std::vector<RECT> expected;  // store coordinates; their union
  };
  const Case cases[] = {
      {"small area of the page",
       [](const Window& w) {
         const RECT r{5, 5, 25, 15};
         InvalidateRect(w.page, &r, FALSE);
       },
       {RECT{15, 35, 35, 45}}},
      {"page switch: the whole page",
       [](const Window& w) { InvalidateRect(w.page, nullptr, TRUE); },
       {RECT{10, 30, 190, 140}}},
      {"overlapping invalidations",
       [](const Window& w) {
         const RECT a{0, 0, 60, 40}, b{30, 20, 100, 80};
         InvalidateRect(w.page, &a, FALSE);
         InvalidateRect(w.page, &b, FALSE);
       },
       {RECT{10, 30, 70, 70}, RECT{40, 50, 110, 110}}},
      {"drawn over: a background, then a box on it",
       [](const Window& w) {
         HDC dc = GetDC(w.page);
         HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
         const RECT back{0, 0, 100, 50}, box{50, 25, 150, 75};
         FillRect(dc, &back, brush);
         FillRect(dc, &box, brush);
         DeleteObject(brush);
         ReleaseDC(w.page, dc);
       },
       {RECT{10, 30, 110, 80}, RECT{60, 55, 160, 105}}},
      {"two windows",
       [](const Window& w) {
         const RECT a{0, 0, 20, 20};
         InvalidateRect(w.page, &a, FALSE);
         InvalidateRect(w.toolbar, nullptr, FALSE);
       },
       {RECT{10, 30, 30, 50}, RECT{0, 0, 200, 20}}},
      {"full repaint",
       [](const Window& w) {
         RedrawWindow(w.top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
       },
       {RECT{0, 0, 200, 150}}},
  };
  for (const Case& c : cases) {
    SetUp();
    const Window w = Build();
    c.invalidate(w);
    win::headless::DispatchPending();
    win::display::Active().Flush();
    const std::vector<RECT> shown = win::headless::TakeShown(w.top);
    const win::gdi::Region want = win::gdi::Region::FromRects(c.expected);
    EXPECT_EQ(win::gdi::Region::FromRects(shown), want) << c.name;
    EXPECT_EQ(AreaOf(shown), AreaOf(want.Rects())) << c.name << ": a pixel shown twice";
    // Shown once: the next flush has nothing to show.
    win::display::Active().Flush();
    EXPECT_TRUE(win::headless::TakeShown(w.top).empty()) << c.name;
  }
}

// A scroll bar told what it already shows draws nothing, so a window that
// sets its range after every change (a text growing below its window)
// sends the screen only what changed.
TEST_F(ShownArea, AScrollBarSetToWhatItShowsIsNotDrawnAgain) {
  struct Case {
    const char* name;
    int max;
    UINT page;
    int pos;
    bool drawn;
  };
  const Case cases[] = {
      {"the same range", 9999, 100, 0, false},
      // A longer range whose thumb keeps its size and place in pixels.
      {"a little longer", 10000, 100, 0, false},
      {"a page as long as the range", 99, 100, 0, true},
      {"scrolled", 9999, 100, 5000, true},
  };
  for (const Case& c : cases) {
    SetUp();
    const Window w = Build();
    SetWindowLong(w.page, GWL_STYLE, GetWindowLong(w.page, GWL_STYLE) | WS_VSCROLL);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 9999;
    si.nPage = 100;
    SetScrollInfo(w.page, SB_VERT, &si, TRUE);
    win::headless::DispatchPending();
    win::display::Active().Flush();
    win::headless::TakeShown(w.top);

    si.nMax = c.max;
    si.nPage = c.page;
    si.nPos = c.pos;
    SetScrollInfo(w.page, SB_VERT, &si, TRUE);
    win::headless::DispatchPending();
    win::display::Active().Flush();
    EXPECT_EQ(win::headless::TakeShown(w.top).empty(), !c.drawn) << c.name;
  }
}

}  // namespace
