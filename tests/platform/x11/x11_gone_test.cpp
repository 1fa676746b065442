// What goes from under a running program on X: its server, after which
// the display says so once, goes quiet, and every message loop ends as on
// WM_QUIT, so that the program ends the ordinary way instead of being
// ended from inside Xlib (or waiting for input that cannot come); or one
// of its windows, destroyed by another program, which goes here too. The
// requests that lose such a race say nothing; any other refused request
// is told.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "win/kernel.h"
#include "win/user.h"
// Last: they bring Xlib, whose macros would clash with the headers above.
#include "desktop_fixture.h"
#include "display/x11/x11_error_races.h"

namespace {

// Our display on an X server of the test's own, without a connection of
// the test's own that would go with the server.
using X11Gone = x11_test::OurDisplayTest;

TEST_F(X11Gone, TheServerGoneEndsEveryLoopAndTheDisplayGoesQuietly) {
  HWND w =
      CreateWindow("STATIC", "lost", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  win::display::Active().Sync();
  const std::string name = server_.name();

  testing::internal::CaptureStderr();
  server_.Stop();
  // A modal loop running as the connection goes ends on the quit, which it
  // leaves for the loop outside, with the code of an end nobody asked for.
  EXPECT_FALSE(win::RunModalLoop([] { return false; }));
  MSG msg{};
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_TRUE(win::display::Active().Lost());
  EXPECT_EQ(win::display::Active().InputDescriptor(), -1) << "a dead connection would wake every wait";
  // A prompt on the way out ends at once without an answer, and what the
  // program does with its windows then is no error.
  win::ShowMessageBoxWindows(1);
  EXPECT_EQ(MessageBox(w, "Delete File Cache?", "Tolm", MB_YESNO), 0);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_TRUE(DestroyWindow(w));
  win::ResetUserState();
  win::display::Use(win::display::MakeHeadless());  // the lost display's end
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string lost = "the connection to the X server " + name + " was lost";
  const size_t first = said.find(lost);
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(lost, first + 1), std::string::npos) << "said more than once: " << said;
  EXPECT_EQ(said.find("X error"), std::string::npos) << said;
  EXPECT_EQ(said.find("XIO"), std::string::npos) << said;
}

// Another program destroys the X window of a box that is up, then that of
// the main window: nobody can answer the box, so it ends unanswered, and
// with its last window gone the program's loop ends.
struct Destroyer {
  x11_test::XlibCalls x;
  ::Display* dpy = nullptr;
  int tries = 0;
};
Destroyer gDestroyer;

// Our X window titled `title` (a child of the root: no window manager), or 0.
::Window XWindowTitled(const char* title) {
  Destroyer& d = gDestroyer;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (!d.x.QueryTree(d.dpy, DefaultRootWindow(d.dpy), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (d.x.FetchName(d.dpy, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      d.x.Free(name);
    }
  }
  if (children) d.x.Free(children);
  return found;
}

// From a timer inside the box's loop: destroys the box's X window once the
// server has it; after some 10 s of not finding it, answers Yes instead, so
// that the test fails rather than hangs.
void CALLBACK DestroyTheBox(HWND, UINT, UINT_PTR id, DWORD) {
  Destroyer& d = gDestroyer;
  if (const ::Window box = XWindowTitled("Gone?")) {
    KillTimer(nullptr, id);
    d.x.DestroyWindow(d.dpy, box);
    d.x.Sync(d.dpy, False);
  } else if (++d.tries > 200) {
    KillTimer(nullptr, id);
    if (HWND dialog = GetActiveWindow()) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  }
}

TEST_F(X11Gone, AWindowAnotherProgramDestroysIsDestroyedHereToo) {
  Destroyer& d = gDestroyer;
  ASSERT_TRUE(d.x.Load()) << "libX11 cannot be loaded";
  d.dpy = d.x.OpenDisplay(server_.name().c_str());
  ASSERT_NE(d.dpy, nullptr);
  d.tries = 0;
  HWND main = CreateWindow("STATIC", "Gone main", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(main, nullptr);

  testing::internal::CaptureStderr();
  win::ShowMessageBoxWindows(1);
  SetTimer(nullptr, 0, 50, DestroyTheBox);
  EXPECT_EQ(MessageBox(main, "Delete File Cache?", "Gone?", MB_YESNO), 0) << "the box did not end unanswered";
  EXPECT_TRUE(IsWindowEnabled(main));

  win::display::Active().Sync();
  const ::Window mainX = XWindowTitled("Gone main");
  ASSERT_NE(mainX, 0u);
  d.x.DestroyWindow(d.dpy, mainX);
  d.x.Sync(d.dpy, False);
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("X error"), std::string::npos) << said;

  d.x.CloseDisplay(d.dpy);
  d.dpy = nullptr;
}

// Another program asks for the text the program copied and destroys its
// window before the answer comes: the answer goes nowhere, which is no
// error, and the next program that asks gets the text.
TEST_F(X11Gone, AnAnswerForAWindowAlreadyGoneIsNoError) {
  x11_test::XlibCalls x;
  ASSERT_TRUE(x.Load()) << "libX11 cannot be loaded";
  ::Display* dpy = x.OpenDisplay(server_.name().c_str());
  ASSERT_NE(dpy, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), "ours", 5);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  win::display::Active().Sync();

  const Atom clipboard = x.InternAtom(dpy, "CLIPBOARD", False), utf8 = x.InternAtom(dpy, "UTF8_STRING", False),
             property = x.InternAtom(dpy, "PASTED", False);
  testing::internal::CaptureStderr();
  const ::Window gone = x.CreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  x.ConvertSelection(dpy, clipboard, utf8, property, gone, CurrentTime);
  x.DestroyWindow(dpy, gone);
  x.Sync(dpy, False);
  // The request is answered, and the server's errors for it are back.
  win::display::Active().Sync();
  win::display::Active().Sync();

  const ::Window asking = x.CreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  x.ConvertSelection(dpy, clipboard, utf8, property, asking, CurrentTime);
  x.Sync(dpy, False);
  XEvent answer{};
  bool answered = false;
  const auto deadline = x11_test::DisplayDeadline();
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    win::display::Active().Wait(10);
    x.Sync(dpy, False);
    answered = x.CheckTypedWindowEvent(dpy, asking, SelectionNotify, &answer);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("X error"), std::string::npos) << said;
  EXPECT_TRUE(answered && answer.xselection.property == property) << "the next program was not answered";
  x.CloseDisplay(dpy);
}

// Which refused requests lost a race with another program, by their serial
// numbers: window 0x100 is ours and lives; 0x200 was ours, and our
// requests from serial 50 on knew it gone; 0x300 is another program's;
// requests 60 to 62 raced.
TEST(X11ErrorRaces, OnlyRequestsThatRacedWithAnotherProgramLostTheRace) {
  win::display::x11::ErrorRaces races;
  races.Made(0x100);
  races.Made(0x200);
  races.Gone(0x200, 50);
  races.BeginRacing(60);
  races.EndRacing(63);
  struct Case {
    const char* what;
    unsigned char error;
    unsigned char request;
    XID resource;
    unsigned long serial;
    bool lostRace;
  };
  constexpr unsigned char kMapWindow = 8, kConfigureWindow = 12, kChangeProperty = 18, kSendEvent = 25,
                          kSetInputFocus = 42, kPutImage = 72;
  const std::vector<Case> cases = {
      {"our window, destroyed by another program", BadWindow, kMapWindow, 0x100, 70, true},
      {"our window drawn in, destroyed by another program", BadDrawable, kPutImage, 0x100, 70, true},
      {"our window, asked before we knew it gone", BadWindow, kConfigureWindow, 0x200, 49, true},
      {"our window, asked after we knew it gone", BadWindow, kConfigureWindow, 0x200, 50, false},
      {"another program's window, asked outside a race", BadWindow, kChangeProperty, 0x300, 70, false},
      {"another program's window, asked in a race", BadWindow, kChangeProperty, 0x300, 61, true},
      {"the request after the race", BadWindow, kSendEvent, 0x300, 63, false},
      {"the focus given in a race to a window unmapped", BadMatch, kSetInputFocus, 0x100, 62, true},
      {"the focus given outside a race", BadMatch, kSetInputFocus, 0x100, 70, false},
      {"another request's BadMatch in a race", BadMatch, kConfigureWindow, 0x100, 62, false},
      {"a refusal that is no window gone, in a race", BadAtom, kChangeProperty, 0x300, 61, false},
      {"a value refused in a race", BadValue, kChangeProperty, 0x300, 61, false},
  };
  for (const Case& c : cases) {
    XErrorEvent e{};
    e.error_code = c.error;
    e.request_code = c.request;
    e.resourceid = c.resource;
    e.serial = c.serial;
    EXPECT_EQ(races.LostRace(e), c.lostRace) << c.what;
  }
  // A race still running counts from its first request on; once every
  // error up to a serial has come, what only those could be about is
  // forgotten.
  XErrorEvent e{};
  e.error_code = BadWindow;
  e.resourceid = 0x300;
  e.serial = 80;
  races.BeginRacing(80);
  EXPECT_TRUE(races.LostRace(e)) << "a race still running";
  races.EndRacing(81);
  races.Forget(90);
  EXPECT_FALSE(races.LostRace(e)) << "a race long over";
  e.resourceid = 0x200;
  e.serial = 49;
  EXPECT_FALSE(races.LostRace(e)) << "a window long gone";
}

}  // namespace
