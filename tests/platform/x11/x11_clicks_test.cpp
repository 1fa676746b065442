// Clicks on the buttons of a message box and of a dialog under a window
// manager (openbox), which frames each box and puts it in its place as it
// maps: every click answers the box, whether it comes as soon as the box
// shows, once everything the manager did has been reported and taken in,
// or after the pointer came onto the button in steps. The click goes where
// the server shows the button, as a user's does.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "display/headless.h"
#include "support/tools.h"
#include "win/gdi.h"
#include "win/user.h"

// Last: it brings Xlib, whose macros would clash with the headers above.
#include "desktop_fixture.h"

namespace {

constexpr int kClicksPerButton = 50;
// What a box answers when the test gave up on the click reaching it.
constexpr int kLost = 99;

// When the user clicks: as soon as the box shows; once everything the
// manager did has been reported and taken in, and the box has the keyboard;
// or after bringing the pointer onto the button in steps.
enum class Moment { AsItShows, OnceSettled, AfterSteps };
enum class BoxKind { MessageBox, Dialog };

struct ClickCase {
  BoxKind kind;
  Moment moment;
  const char* name;
};
constexpr ClickCase kClickCases[] = {
    {BoxKind::MessageBox, Moment::AsItShows, "MessageBoxAsItShows"},
    {BoxKind::MessageBox, Moment::OnceSettled, "MessageBoxOnceSettled"},
    {BoxKind::MessageBox, Moment::AfterSteps, "MessageBoxAfterSteps"},
    {BoxKind::Dialog, Moment::AsItShows, "DialogAsItShows"},
    {BoxKind::Dialog, Moment::OnceSettled, "DialogOnceSettled"},
    {BoxKind::Dialog, Moment::AfterSteps, "DialogAfterSteps"},
};

class X11Clicks;

// The user at the box: once the window titled `title` is up, at `moment`,
// clicks its button `id` where the server shows it. Checked by a timer
// inside the box's modal loop.
struct Clicker {
  X11Clicks* test = nullptr;
  std::string title;
  int id = 0;
  Moment moment = Moment::AsItShows;
  // Until the box is ready to click, then until it answers the click.
  std::chrono::steady_clock::time_point deadline;
  HWND box = nullptr;   // once clicked
  bool inside = false;  // a check runs; a timer message it dispatches waits
};
Clicker& clicker() {
  static Clicker c;
  return c;
}

class X11Clicks : public x11_test::DesktopTest, public ::testing::WithParamInterface<ClickCase> {
 protected:
  void SetUp() override {
    x11_test::DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("openbox"), "openbox is not installed");
    ZEMRA_SKIP_WITHOUT(x_.LoadXTest(), "libXtst (xdotool's) cannot be loaded");
    ASSERT_TRUE(StartWindowManager()) << "openbox did not start";
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ClicksTest";
    RegisterClass(&wc);
    // The program's main window, over the whole screen, owns the boxes.
    main_ =
        CreateWindow("ClicksTest", "main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return FocusOfServer() == XWindowOf("main"); }))
        << "focus 0x" << std::hex << FocusOfServer();
  }

  void TearDown() override {
    clicker() = Clicker{};
    x11_test::DesktopTest::TearDown();
  }

  // Opens the box `open` shows kClicksPerButton times for each of its
  // buttons and clicks that button at `moment`: each click answers it.
  template <typename Open>
  void ClickEachButton(const char* title, std::initializer_list<int> buttons, Moment moment, Open open) {
    for (const int id : buttons) {
      SCOPED_TRACE("button " + std::to_string(id));
      int answered = 0;
      for (int round = 0; round < kClicksPerButton; ++round) {
        clicker() =
            Clicker{.test = this, .title = title, .id = id, .moment = moment, .deadline = x11_test::DisplayDeadline()};
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, &X11Clicks::Check);
        const INT_PTR answer = open();
        KillTimer(nullptr, timer);
        MSG quit;  // the quit message that ended a box that never came up
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        if (answer == id) ++answered;
      }
      EXPECT_EQ(answered, kClicksPerButton);
    }
  }

  // The button's centre on the root, where the server shows the box, or
  // false when the server shows it nowhere yet.
  bool ButtonOnScreen(HWND box, ::Window xbox, int id, int* x, int* y) {
    XWindowAttributes a{};
    if (!x_.GetWindowAttributes(dpy_, xbox, &a) || a.map_state != IsViewable) return false;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    if (!x_.TranslateCoordinates(dpy_, xbox, DefaultRootWindow(dpy_), 0, 0, &rootX, &rootY, &child)) return false;
    RECT boxRect{}, buttonRect{};
    if (!GetWindowRect(box, &boxRect) || !GetWindowRect(GetDlgItem(box, id), &buttonRect)) return false;
    *x = rootX + (buttonRect.left + buttonRect.right) / 2 - boxRect.left;
    *y = rootY + (buttonRect.top + buttonRect.bottom) / 2 - boxRect.top;
    return true;
  }

  // Whether the box is where the server shows it, also in our record, has
  // the keyboard, and all the server reported is taken in.
  bool Settled(HWND box, ::Window xbox) {
    for (int round = 0; round < 5; ++round) {
      win::FlushDisplay();
      win::display::Active().Sync();
      win::headless::DispatchPending();
    }
    if (FocusOfServer() != xbox) return false;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    RECT boxRect{};
    return x_.TranslateCoordinates(dpy_, xbox, DefaultRootWindow(dpy_), 0, 0, &rootX, &rootY, &child) &&
           GetWindowRect(box, &boxRect) && boxRect.left == rootX && boxRect.top == rootY;
  }

  // The pointer from the box's top-left corner, outside it, onto (x, y) in
  // steps, each taken in by the program before the next.
  void MoveInSteps(::Window xbox, int x, int y) {
    int fromX = 0, fromY = 0;
    ::Window child = 0;
    x_.TranslateCoordinates(dpy_, xbox, DefaultRootWindow(dpy_), -20, -20, &fromX, &fromY, &child);
    constexpr int kSteps = 6;
    for (int step = 0; step < kSteps; ++step) {
      x_.FakeMotionEvent(dpy_, -1, fromX + (x - fromX) * step / kSteps, fromY + (y - fromY) * step / kSteps,
                         CurrentTime);
      x_.Sync(dpy_, False);
      win::display::Active().Sync();
      win::headless::DispatchPending();
    }
  }

  void Click(int x, int y) {
    x_.FakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    x_.FakeButtonEvent(dpy_, 1, True, CurrentTime);
    x_.FakeButtonEvent(dpy_, 1, False, CurrentTime);
    x_.Sync(dpy_, False);
  }

  static void CALLBACK Check(HWND, UINT, UINT_PTR, DWORD) {
    Clicker& c = clicker();
    if (c.inside) return;
    c.inside = true;
    c.test->CheckBox(c);
    c.inside = false;
  }

  void CheckBox(Clicker& c) {
    const bool late = std::chrono::steady_clock::now() > c.deadline;
    if (c.box) {
      // Clicked, and the box did not answer: the click was lost.
      if (late && IsWindow(c.box)) EndDialog(c.box, kLost);
      return;
    }
    HWND box = GetActiveWindow();
    char text[64] = {};
    GetWindowText(box, text, sizeof text);
    if (c.title != text) {
      if (late) {
        ADD_FAILURE() << "the box did not come up";
        PostQuitMessage(kLost);
      }
      return;
    }
    const ::Window xbox = XWindowOf(c.title.c_str());
    int x = 0, y = 0;
    const bool ready =
        xbox && ButtonOnScreen(box, xbox, c.id, &x, &y) && (c.moment != Moment::OnceSettled || Settled(box, xbox));
    if (!ready) {
      if (late) {
        ADD_FAILURE() << "the box did not settle where the server shows it";
        EndDialog(box, kLost);
      }
      return;
    }
    if (c.moment == Moment::AfterSteps) MoveInSteps(xbox, x, y);
    Click(x, y);
    c.box = box;
    c.deadline = x11_test::DisplayDeadline();
  }

  HWND main_ = nullptr;
};

TEST_P(X11Clicks, EveryClickOnEachButtonAnswersTheBox) {
  const ClickCase& c = GetParam();
  if (c.kind == BoxKind::MessageBox) {
    ClickEachButton("Tolm", {IDYES, IDNO}, c.moment,
                    [this] { return MessageBox(main_, "Delete File Cache?", "Tolm", MB_YESNO | MB_ICONEXCLAMATION); });
    return;
  }
  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("ClicksTest", x11_test::kPrintDialogScript,
                                                       sizeof x11_test::kPrintDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  ClickEachButton("Print", {IDOK, IDCANCEL}, c.moment,
                  [&] { return DialogBoxParam(module, MAKEINTRESOURCE(1), main_, x11_test::EndingProc, 0); });
}

INSTANTIATE_TEST_SUITE_P(UnderOpenbox, X11Clicks, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
