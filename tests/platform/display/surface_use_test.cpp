// What pixels start-up asks memory for: a main window with a menu bar made
// at the default size, measured against the screen, then sized and shown,
// makes one backing store, at the size it is shown at, and nothing else.
#include <vector>

#include "gdi/surface.h"
#include "window_pixels.h"

using namespace pixels_test;

namespace {

using SurfaceUse = PixelTest;

// The surfaces made, without the 1 x 1 bitmaps new DCs hold.
std::vector<SIZE> Stores(const win::gdi::SurfaceLog& log) {
  EXPECT_EQ(log.madeCount, log.made.size());
  std::vector<SIZE> out;
  for (const SIZE& s : log.made)
    if (s.cx > 1 || s.cy > 1) out.push_back(s);
  return out;
}

HMENU MenuBar() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&Open");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenu(bar, MF_STRING, 2, "&Help");
  return bar;
}

TEST_F(SurfaceUse, StartUpMakesOneStoreAtTheShownSize) {
  win::gdi::TakeSurfaceLog();
  HWND main = CreateWindow(kSolid, "Main", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, MenuBar(), nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  // The colour depth for the dither tables, asked of the screen.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_GT(GetDeviceCaps(screen, BITSPIXEL), 0);
  SIZE text{};
  EXPECT_TRUE(GetTextExtentPoint32(screen, "File", 4, &text));
  ReleaseDC(nullptr, screen);
  MoveWindow(main, 0, 0, 800, 600, FALSE);
  DrawMenuBar(main);
  ShowWindow(main, SW_SHOW);
  UpdateWindow(main);
  win::headless::DispatchPending();

  const win::gdi::SurfaceLog log = win::gdi::TakeSurfaceLog();
  const std::vector<SIZE> made = Stores(log);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].cx, 800);
  EXPECT_EQ(made[0].cy, 600);
  EXPECT_EQ(log.resized, 0u);

  // The screen's pixels are still there for whoever reads them.
  screen = GetDC(nullptr);
  EXPECT_NE(GetPixel(screen, 10, 10), CLR_INVALID);
  ReleaseDC(nullptr, screen);
}

TEST_F(SurfaceUse, DrawingOnAHiddenWindowGivesItAStore) {
  HWND hidden = CreateWindow(kSolid, "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
  win::gdi::TakeSurfaceLog();
  HDC dc = GetDC(hidden);
  ASSERT_NE(dc, nullptr);
  ReleaseDC(hidden, dc);
  const std::vector<SIZE> made = Stores(win::gdi::TakeSurfaceLog());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].cx, 40);
  // Shown afterwards, it keeps that store.
  ShowWindow(hidden, SW_SHOW);
  win::headless::DispatchPending();
  const win::gdi::SurfaceLog later = win::gdi::TakeSurfaceLog();
  EXPECT_TRUE(Stores(later).empty());
  EXPECT_EQ(later.resized, 0u);
}

}  // namespace
