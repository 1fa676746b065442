// A desktop of a test's own: an Xvfb server on which our windows are shown
// through the X11 display, a connection of the test's own to look at them
// as another X client does, and, when a test asks for it, a window manager
// (openbox) that frames them.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display_patience.h"
#include "settle.h"
#include "support/tools.h"
#include "win/user.h"
#include "xvfb_server.h"

// Last: Xlib's macros would clash with the headers above.
#include "xlib_calls.h"

namespace x11_test {

// A dialog as the print dialog is: OK (the default) and Cancel end it.
inline constexpr char kPrintDialogScript[] = R"(
1 DIALOG 0, 0, 160, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Print"
FONT 8, "MS Sans Serif"
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 20, 40, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 90, 40, 50, 14
END
)";

inline INT_PTR CALLBACK EndingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// A window manager (openbox) on the test's display, stopped at the end.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("openbox", "openbox", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

// Our display on an Xvfb server of the test's own, and the headless one
// again after the test.
class OurDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ZEMRA_SKIP_WITHOUT(server_.Start(640, 480, &error), error);
    win::ResetUserState();
    auto x11 = win::display::MakeX11(server_.name().c_str(), &error);
    ASSERT_NE(x11, nullptr) << error;
    win::display::Use(std::move(x11));
  }

  void TearDown() override {
    win::ResetUserState();
    win::display::Use(win::display::MakeHeadless());
    server_.Stop();
  }

  XvfbServer server_;
};

// Our display, and a connection of the test's own to the same server.
class DesktopTest : public OurDisplayTest {
 protected:
  void SetUp() override {
    OurDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(x_.Load()) << "libX11 cannot be loaded";
    dpy_ = x_.OpenDisplay(server_.name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }

  void TearDown() override {
    manager_.reset();
    if (dpy_) x_.CloseDisplay(dpy_);
    OurDisplayTest::TearDown();
  }

  // The X window that shows ours (found by its title, also inside a window
  // manager's frame), or 0.
  ::Window XWindowOf(const char* title, ::Window below = 0, int depth = 0) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (depth > 3 || !x_.QueryTree(dpy_, below ? below : DefaultRootWindow(dpy_), &root, &parent, &children, &count))
      return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (x_.FetchName(dpy_, children[i], &name) && name) {
        if (std::string(name) == title) found = children[i];
        x_.Free(name);
      }
    }
    for (unsigned i = 0; i < count && !found; ++i) found = XWindowOf(title, children[i], depth + 1);
    if (children) x_.Free(children);
    return found;
  }

  // The child of the root that holds the X window titled `title` (a window
  // manager's frame, or the window itself), or 0.
  ::Window FrameOf(const char* title) {
    for (::Window w = XWindowOf(title); w;) {
      const ::Window parent = ParentOf(w);
      if (!parent) return 0;
      if (parent == DefaultRootWindow(dpy_)) return w;
      w = parent;
    }
    return 0;
  }

  // The X window that holds `w` (0 when there is none).
  ::Window ParentOf(::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!x_.QueryTree(dpy_, w, &root, &parent, &children, &count)) return 0;
    if (children) x_.Free(children);
    return parent;
  }

  // The frames of the windows titled so, as the server stacks them, bottom
  // first.
  std::vector<::Window> FramesBottomUp(std::initializer_list<const char*> titles) {
    std::vector<::Window> ours;
    for (const char* title : titles) ours.push_back(FrameOf(title));
    std::vector<::Window> order;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!x_.QueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) return order;
    for (unsigned i = 0; i < count; ++i)
      if (std::find(ours.begin(), ours.end(), children[i]) != ours.end()) order.push_back(children[i]);
    if (children) x_.Free(children);
    return order;
  }

  // Starts openbox and waits until it frames a window of the test's own:
  // then it has taken the windows there are and handles those mapped next.
  // Started, it may have read the first map request before it waits for
  // requests, and leave it unhandled until something else comes: the
  // window is mapped again each round, which is that something.
  bool StartWindowManager() {
    manager_ = std::make_unique<WindowManager>(server_.name());
    const ::Window probe = x_.CreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    const bool framed = SettleUntil([&] {
      x_.MapWindow(dpy_, probe);
      x_.Sync(dpy_, False);
      const ::Window parent = ParentOf(probe);
      return parent != 0 && parent != DefaultRootWindow(dpy_);
    });
    x_.DestroyWindow(dpy_, probe);
    x_.Sync(dpy_, False);
    return framed;
  }

  ::Window FocusOfServer() {
    ::Window focus = 0;
    int revert = 0;
    x_.GetInputFocus(dpy_, &focus, &revert);
    return focus;
  }

  // Runs an xdotool command on the test's server.
  void Xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + server_.name() + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Takes in and dispatches until `done` holds; false at the deadline.
  template <typename Done>
  bool SettleUntil(Done done) {
    const auto deadline = x11_test::DisplayDeadline();
    while (std::chrono::steady_clock::now() < deadline) {
      x11_test::Settle();
      if (done()) return true;
      win::display::Active().Wait(50);
    }
    return false;
  }

  XlibCalls x_;
  ::Display* dpy_ = nullptr;
  std::unique_ptr<WindowManager> manager_;
};

}  // namespace x11_test
