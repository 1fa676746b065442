// Our windows as the rest of an X desktop sees them (an Xvfb of the test's
// own, without a window manager unless the test plays one): the size they
// tell a window manager, who has the keyboard (also as one dialog ends and
// a box opens, and as the main window goes and the quit prompt opens), and
// minimizing where no one could bring the window back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display_patience.h"
#include "support/tools.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"
#include "modal_typer.h"
#include "settle.h"

// Last: it brings Xlib, whose macros would clash with the headers above.
#include "desktop_fixture.h"

namespace {

// What reached the windows' procedure.
struct Seen {
  HWND wnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}

LRESULT RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_LBUTTONDOWN || msg == WM_ACTIVATE || msg == WM_MOVE)
    seen().push_back(Seen{wnd, msg, wp, lp});
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT rc;
    GetClientRect(wnd, &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProc(wnd, msg, wp, lp);
}

bool Saw(HWND wnd, UINT msg, WPARAM wp) {
  for (const Seen& s : seen())
    if (s.wnd == wnd && s.msg == msg && s.wp == wp) return true;
  return false;
}

// When the keyboard lets go of the Alt+F4 that closes the main window: at
// each step of its going and of the quit prompt's coming.
enum class LetGo { WithThePresses, AsItCloses, AsItIsDestroyed, OnceItIsGone, OnceTheBoxIsUp };

struct LetGoStep {
  LetGo step;
  const char* name;
};
constexpr LetGoStep kLetGoSteps[] = {{LetGo::WithThePresses, "with the presses"},
                                     {LetGo::AsItCloses, "as it closes"},
                                     {LetGo::AsItIsDestroyed, "as it is destroyed"},
                                     {LetGo::OnceItIsGone, "once it is gone"},
                                     {LetGo::OnceTheBoxIsUp, "once the prompt is up"}};

// The step of a round of the quit test and what lets go there.
struct QuitRound {
  LetGo when = LetGo::WithThePresses;
  std::function<void()> letGo;
  bool letGone = false;
  void Reached(LetGo step) {
    if (step != when || letGone) return;
    letGone = true;
    letGo();
  }
};
QuitRound& quitRound() {
  static QuitRound q;
  return q;
}

LRESULT QuittingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) quitRound().Reached(LetGo::AsItCloses);
  if (msg == WM_DESTROY) quitRound().Reached(LetGo::AsItIsDestroyed);
  return RecordingProc(wnd, msg, wp, lp);
}

class X11Desktop : public x11_test::DesktopTest {
 protected:
  void SetUp() override {
    x11_test::DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "DesktopTest";
    RegisterClass(&wc);
    seen().clear();
  }

  void TearDown() override {
    typing_.Stop();
    quitRound() = QuitRound{};  // what it lets go of goes with the display
    x11_test::DesktopTest::TearDown();
    seen().clear();
  }

  HWND Open(const char* title, DWORD style, int x, int y, int width, int height, HWND owner = nullptr) {
    return CreateWindow("DesktopTest", title, style, x, y, width, height, owner, nullptr, nullptr, nullptr);
  }

  // What a window must be before Return is typed into it, besides active
  // and holding the server's input focus, and what is done first.
  struct ReturnPlan {
    // Once the window is ready, the focus is given to this X window first,
    // as a window manager gives it on a click (0: not).
    ::Window clickedFirst = 0;
    // The title of a window the server must stack below it, as a dialog's
    // owner is (empty: none).
    std::string above;
    // Done once the window is ready, before Return is typed (empty: none).
    std::function<void()> beforeReturn;
  };
  // Takes in what the server reported (focus changes among it) and acts on
  // it, `rounds` times over.
  static void TakeInReports(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      win::FlushDisplay();
      win::display::Active().Sync();
      win::headless::DispatchPending();
    }
  }

  // Types Return into the window titled `title` from inside its modal loop,
  // as a user does once it is up: when everything that arrived has been
  // taken in and acted on, a few times over, and that window is active and
  // has the server's input focus (and is as `plan_` says).
  void TypeReturnInto(const char* title) {
    plan_ = ReturnPlan{};
    typing_.Start([this, title = std::string(title)] { return TypeReturnWhenReady(title); });
  }

  // True once Return was typed.
  bool TypeReturnWhenReady(const std::string& title) {
    // Focus changes the server reports come a round trip late: a few rounds
    // give each report of a change the client asked for time to arrive and
    // be acted on.
    TakeInReports(5);
    char text[64] = {};
    GetWindowText(GetActiveWindow(), text, sizeof text);
    const bool stacked =
        plan_.above.empty() || FramesBottomUp({plan_.above.c_str(), title.c_str()}) ==
                                   std::vector<::Window>{FrameOf(plan_.above.c_str()), FrameOf(title.c_str())};
    if (title != text || !stacked || FocusOfServer() != XWindowOf(title.c_str())) return false;
    if (plan_.clickedFirst) {
      x_.SetInputFocus(dpy_, plan_.clickedFirst, RevertToParent, CurrentTime);
      x_.Sync(dpy_, False);
      plan_.clickedFirst = 0;  // ready again once the window is back in front
      return false;
    }
    if (plan_.beforeReturn) std::exchange(plan_.beforeReturn, nullptr)();
    Xdotool("key Return");
    return true;
  }

  // Presses or lets go of Alt and F4 as the keyboard does, Alt first or
  // F4 first; the server has acted on it when this returns.
  void AltF4(bool press, bool altFirst) {
    const unsigned alt = x_.KeysymToKeycode(dpy_, XK_Alt_L), f4 = x_.KeysymToKeycode(dpy_, XK_F4);
    x_.FakeKeyEvent(dpy_, altFirst ? alt : f4, press, CurrentTime);
    x_.FakeKeyEvent(dpy_, altFirst ? f4 : alt, press, CurrentTime);
    x_.Sync(dpy_, False);
  }

  // Rounds of: the main window closed by Alt+F4, then the quit prompt
  // opened once it is gone (without an owner, as the application asks on
  // its way out) and answered by Return. The keys are let go at each step
  // in turn, Alt first and F4 first.
  void QuitAndAnswerThePrompt() {
    WNDCLASS wc{};
    wc.lpfnWndProc = QuittingProc;
    wc.lpszClassName = "QuittingTest";
    RegisterClass(&wc);
    for (const LetGoStep& step : kLetGoSteps)
      for (const bool altFirst : {true, false}) {
        SCOPED_TRACE(std::string("the keys let go ") + step.name + (altFirst ? ", Alt first" : ", F4 first"));
        HWND main = CreateWindow("QuittingTest", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
            << "focus 0x" << std::hex << FocusOfServer();
        quitRound() = QuitRound{step.step, [this, altFirst] { AltF4(false, altFirst); }};
        AltF4(true, true);
        quitRound().Reached(LetGo::WithThePresses);
        ASSERT_TRUE(SettleUntil([&] { return !IsWindow(main); })) << "Alt+F4 did not close the main window";
        quitRound().Reached(LetGo::OnceItIsGone);
        TypeReturnInto("Tolm");
        plan_.beforeReturn = [] { quitRound().Reached(LetGo::OnceTheBoxIsUp); };
        EXPECT_EQ(MessageBox(nullptr, "Delete File Cache?", "Tolm", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
        typing_.Stop();
        EXPECT_TRUE(quitRound().letGone);
        EXPECT_TRUE(typing_.typed()) << "the prompt did not get the keyboard";
        ASSERT_FALSE(typing_.gaveUp()) << "Return did not answer the prompt";
      }
  }

  x11_test::ModalTyper typing_;
  ReturnPlan plan_;
};

// A window manager keeps a window at the size it asks for: the one it has
// (not the one it was created with), and fixed for a window without a
// sizing frame.
TEST_F(X11Desktop, TheSizeHintsAreTheWindowsSizeAndFixedWithoutASizingFrame) {
  const struct {
    const char* title;
    DWORD style;
    bool fixed;
  } cases[] = {
      {"pop-up", WS_POPUP | WS_VISIBLE, true},
      {"sizeable", WS_OVERLAPPED | WS_THICKFRAME | WS_VISIBLE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Made at one size and placed at another, as the main frame is.
    HWND w = Open(c.title, c.style, 10, 20, 160, 120);
    ASSERT_NE(w, nullptr);
    x11_test::Settle();
    ASSERT_TRUE(SetWindowPos(w, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    x11_test::Settle();
    const ::Window xwin = XWindowOf(c.title);
    ASSERT_NE(xwin, 0u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(x_.GetWMNormalHints(dpy_, xwin, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PSize);
    EXPECT_FALSE(hints.flags & USSize) << "the program chose the size, not the user";
    EXPECT_EQ(hints.width, 300);
    EXPECT_EQ(hints.height, 200);
    if (c.fixed) {
      ASSERT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
      EXPECT_EQ(hints.min_width, 300);
      EXPECT_EQ(hints.min_height, 200);
      EXPECT_EQ(hints.max_width, 300);
      EXPECT_EQ(hints.max_height, 200);
    } else {
      EXPECT_FALSE(hints.flags & (PMinSize | PMaxSize));
    }
    DestroyWindow(w);
  }
}

// Without a window manager nobody else sets the input focus: the window
// that is activated takes it, also when a window above it goes, so the
// keyboard reaches it wherever the pointer is.
TEST_F(X11Desktop, TheActivatedWindowTakesTheKeyboardAfterAnotherCloses) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  HWND main = Open("main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
      << "focus 0x" << std::hex << FocusOfServer();

  HWND dialog = Open("dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 320, 100, 200, 150, main);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("dialog"); }))
      << "focus 0x" << std::hex << FocusOfServer();
  // As a modal dialog ends: it goes, and its owner is activated again.
  DestroyWindow(dialog);
  SetActiveWindow(main);
  EXPECT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
      << "focus 0x" << std::hex << FocusOfServer();

  // The pointer where no window of ours is.
  Xdotool("mousemove 600 450");
  Xdotool("key F5");
  EXPECT_TRUE(SettleUntil([&] { return Saw(main, WM_KEYDOWN, VK_F5); })) << "the key did not reach the window";
}

// A box that opens as a modal dialog ends (the notice after the print
// dialog's OK) is what the keyboard is for, though the dialog's owner was
// given the focus back a moment before: without a window manager the box
// has the server's input focus and Return answers it.
TEST_F(X11Desktop, ABoxOpenedAsADialogEndsTakesTheKeyboard) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("DesktopTest", x11_test::kPrintDialogScript,
                                                       sizeof x11_test::kPrintDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  HWND main = Open("main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
      << "focus 0x" << std::hex << FocusOfServer();

  TypeReturnInto("Print");
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1), main, x11_test::EndingProc, 0), IDOK);
  typing_.Stop();
  ASSERT_TRUE(typing_.typed()) << "the dialog did not get the keyboard";
  // The page is printed meanwhile, the main window disabled; then at once
  // the notice comes.
  EnableWindow(main, FALSE);
  EnableWindow(main, TRUE);
  seen().clear();
  TypeReturnInto("Printed");
  EXPECT_EQ(MessageBox(main, "The page's text was printed.", "Printed", MB_OK | MB_ICONINFORMATION), IDOK);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the box did not get the keyboard";
  EXPECT_FALSE(typing_.gaveUp()) << "the box was not answered";
  // The owner was activated only as the box ended: the server's reports of
  // the focus the client itself gave it before were not taken for a user
  // activating it (which drew the box inactive and took the keyboard away).
  int activations = 0;
  for (const Seen& s : seen())
    if (s.wnd == main && s.msg == WM_ACTIVATE && LOWORD(s.wp) != WA_INACTIVE) ++activations;
  EXPECT_EQ(activations, 1);
  // And the keyboard is back with the owner.
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
      << "focus 0x" << std::hex << FocusOfServer();
}

// A window manager keeps our windows in frames of its own: the order we
// give them is asked of it, and it stacks them so, a dialog above its
// owner, with no X error.
TEST_F(X11Desktop, UnderAWindowManagerOurOrderIsAskedOfIt) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("openbox"), "openbox is not installed");
  ASSERT_TRUE(StartWindowManager()) << "openbox did not start";
  testing::internal::CaptureStderr();
  const char* titles[] = {"first", "second", "third"};
  HWND windows[3] = {};
  for (int i = 0; i < 3; ++i) windows[i] = Open(titles[i], WS_POPUP | WS_VISIBLE, 40 + 60 * i, 40, 200, 150);
  // Each in a frame of the manager's.
  for (const char* title : titles)
    EXPECT_TRUE(SettleUntil([&] { return FrameOf(title) != 0 && FrameOf(title) != XWindowOf(title); })) << title;

  // The first comes to the top: the others keep their order below it.
  SetWindowPos(windows[0], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const std::vector<::Window> wanted{FrameOf("second"), FrameOf("third"), FrameOf("first")};
  EXPECT_TRUE(SettleUntil([&] { return FramesBottomUp({"first", "second", "third"}) == wanted; }));
  // A modal dialog of the first is stacked above it while it runs, and
  // answers Return.
  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("DesktopTest", x11_test::kPrintDialogScript,
                                                       sizeof x11_test::kPrintDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  TypeReturnInto("Print");
  plan_.above = "first";
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1), windows[0], x11_test::EndingProc, 0), IDOK);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the dialog was not above its owner, or not given the keyboard";
  x11_test::Settle();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
  for (HWND w : windows) DestroyWindow(w);
}

// A click on the window behind a box gives it the focus where a window
// manager runs: the box, not that window, is activated then, and keeps the
// keyboard, as on Windows. The test plays the manager.
TEST_F(X11Desktop, TheFocusGivenToTheWindowBehindABoxGoesToTheBox) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  HWND main = Open("main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
      << "focus 0x" << std::hex << FocusOfServer();
  TypeReturnInto("Box");
  plan_.clickedFirst = XWindowOf("main");
  EXPECT_EQ(MessageBox(main, "Delete File Cache?", "Box", MB_YESNO | MB_ICONQUESTION), IDYES);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the box did not get the keyboard back";
  EXPECT_FALSE(typing_.gaveUp()) << "the box was not answered";
  EXPECT_EQ(GetActiveWindow(), main);
}

// The quit prompt comes after the main window has gone, closed by Alt+F4.
// The keyboard lets go of those keys while the window goes or after: the
// server delivers that to the window while it still stands (the client
// reads it once the window is gone), to no window of ours, or to the
// prompt. However it comes, the prompt takes the keyboard and Return
// answers it with its default button.
TEST_F(X11Desktop, TheQuitPromptAfterTheMainWindowWentTakesReturn) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  ZEMRA_SKIP_WITHOUT(x_.LoadXTest(), "libXtst (xdotool's) cannot be loaded");
  QuitAndAnswerThePrompt();
}

// The same under a window manager, which takes Alt+F4 for itself (openbox
// closes the window) and with it the keys' releases while it holds the
// keyboard.
TEST_F(X11Desktop, UnderAWindowManagerTheQuitPromptTakesReturn) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("openbox"), "openbox is not installed");
  ZEMRA_SKIP_WITHOUT(x_.LoadXTest(), "libXtst (xdotool's) cannot be loaded");
  ASSERT_TRUE(StartWindowManager()) << "openbox did not start";
  testing::internal::CaptureStderr();
  QuitAndAnswerThePrompt();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
}

// Minimizing needs a window manager that shows the window again. Without
// one the window stays as it was and takes clicks; with one (the test
// holds the manager's selection) it is minimized.
TEST_F(X11Desktop, MinimizingWithoutAWindowManagerLeavesTheWindowUsable) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  const struct {
    const char* title;
    bool manager;
  } cases[] = {{"alone", false}, {"managed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ::Window owner = 0;
    if (c.manager) {
      owner = x_.CreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
      x_.SetSelectionOwner(dpy_, x_.InternAtom(dpy_, "WM_S0", False), owner, CurrentTime);
      x_.Sync(dpy_, False);
    }
    seen().clear();
    HWND w = Open(c.title, WS_POPUP | WS_VISIBLE, 40, 40, 200, 150);
    ASSERT_NE(w, nullptr);
    x11_test::Settle();
    ShowWindow(w, SW_SHOWMINIMIZED);
    x11_test::Settle();
    if (c.manager) {
      EXPECT_TRUE(IsIconic(w));
    } else {
      EXPECT_FALSE(IsIconic(w));
      EXPECT_TRUE(IsWindowVisible(w));
      XWindowAttributes a{};
      ASSERT_TRUE(x_.GetWindowAttributes(dpy_, XWindowOf(c.title), &a));
      EXPECT_EQ(a.map_state, IsViewable);
      Xdotool("mousemove 100 100 click 1");
      EXPECT_TRUE(SettleUntil([&] { return Saw(w, WM_LBUTTONDOWN, MK_LBUTTON); })) << "the click did not arrive";
    }
    DestroyWindow(w);
    if (owner) {
      x_.DestroyWindow(dpy_, owner);  // and the selection with it
      x_.Sync(dpy_, False);
    }
  }
}

// Another client (a window manager) moves our window twice before we take
// in what the server reported: the window goes straight to the place it was
// put last. The report of the place it left is not applied on the way,
// which would move it back there for a moment.
TEST_F(X11Desktop, AWindowMovedTwiceByAnotherClientGoesStraightToTheLastPlace) {
  HWND w = Open("moved", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
  ASSERT_NE(w, nullptr);
  x11_test::Settle();
  const ::Window xwin = XWindowOf("moved");
  ASSERT_NE(xwin, 0u);
  seen().clear();
  x_.MoveWindow(dpy_, xwin, 200, 150);
  x_.MoveWindow(dpy_, xwin, 300, 250);
  x_.Sync(dpy_, False);
  x11_test::Settle();
  std::vector<LPARAM> moves;
  for (const Seen& s : seen())
    if (s.wnd == w && s.msg == WM_MOVE) moves.push_back(s.lp);
  EXPECT_EQ(moves, std::vector<LPARAM>{MAKELPARAM(300, 250)});
  int x = 0, y = 0;
  ::Window child = 0;
  ASSERT_TRUE(x_.TranslateCoordinates(dpy_, xwin, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 250);
  DestroyWindow(w);
}

}  // namespace
