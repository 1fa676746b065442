// The Interpreter as a user with a German keyboard reaches it, on an X
// server of the test's own with that layout loaded: Ctrl+Alt+D (the left
// Ctrl and Alt) on the main window opens it, and every character AltGr
// makes, and the dead keys compose, reaches its field.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_resources.h"
#include "app/support/page_clicks.h"
#include "display/display.h"
#include "mfc/app.h"
#include "platform/x11/xvfb_server.h"
#include "support/tools.h"
#include "win/user.h"

// Last: Xlib's macros would clash with the headers above.
#include "platform/x11/test_keyboard.h"

namespace app_test {
namespace {

using namespace x11_test;  // the keys and their chords

std::string TextOf(HWND wnd) {
  char text[256] = {};
  GetWindowText(wnd, text, sizeof text);
  return text;
}

// What the test does inside the Interpreter's modal loop, from a timer:
// once the window has the keyboard, the chords are typed; once the field
// holds as much as they type (or at the deadline), its text is kept and
// the window is cancelled.
struct InterpreterVisit {
  TestKeyboard* keyboard = nullptr;
  std::vector<Chord> chords;
  size_t length = 0;  // of what the chords type
  std::chrono::steady_clock::time_point deadline;
  bool inside = false;
  bool typed = false;
  bool done = false;
  std::string field;
};
InterpreterVisit& visit() {
  static InterpreterVisit v;
  return v;
}

void CALLBACK VisitTheInterpreter(HWND, UINT, UINT_PTR, DWORD) {
  InterpreterVisit& v = visit();
  HWND dialog = GetActiveWindow();
  if (v.inside || v.done || TextOf(dialog) != "Interpreter") return;
  v.inside = true;
  win::FlushDisplay();
  win::display::Active().Sync();
  HWND field = GetDlgItem(dialog, kInterpreterTextEdit);
  if (!v.typed && v.keyboard->FocusName() == "Interpreter") {
    v.keyboard->Type(v.chords);
    v.typed = true;
  } else if ((v.typed && TextOf(field).size() >= v.length) || std::chrono::steady_clock::now() > v.deadline) {
    v.field = TextOf(field);
    v.done = true;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  v.inside = false;
}

class InterpreterKeysX11 : public ClickingShellTest {
 protected:
  void TearDown() override {
    if (timer_) KillTimer(nullptr, timer_);
    ClickingShellTest::TearDown();
    keyboard_.Close();
    win::ResetUserState();
    win::display::Use(win::display::MakeHeadless());
    server_.Stop();
  }

  // Runs the program's message loop (its accelerators first) and its idle
  // processing until `done` holds; false at the deadline.
  template <typename Done>
  bool RunUntil(Done done) {
    const auto deadline = DisplayDeadline(std::chrono::seconds(30));
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      win::FlushDisplay();
      win::display::Active().Sync();
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        if (!app_->PumpMessage()) return done();
      app_->OnIdle(0);
      if (!done()) win::display::Active().Wait(20);
    }
    return true;
  }

  x11_test::XvfbServer server_;
  TestKeyboard keyboard_;
  UINT_PTR timer_ = 0;
};

TEST_F(InterpreterKeysX11, CtrlAltDOpensItAndAltGrAndDeadKeysTypeIntoIt) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("Xvfb"), "Xvfb is not installed");
  std::string error;
  ZEMRA_SKIP_WITHOUT(server_.Start(1024, 768, &error), error);
  ASSERT_TRUE(keyboard_.Open(server_.name(), &error)) << error;
  ASSERT_TRUE(keyboard_.LoadLayout("pc+de", {{kKeyShiftL, kKey2}}, "\""))
      << "the German layout did not take: a plain window does not read Shift+2 as '\"'";
  win::ResetUserState();
  auto x11 = win::display::MakeX11(server_.name().c_str(), &error);
  ASSERT_NE(x11, nullptr) << error;
  win::display::Use(std::move(x11));
  win::ResetGdiState();
  StartAndLogIn();
  Settle();
  HWND main = AfxGetMainWnd()->GetSafeHwnd();
  ASSERT_TRUE(RunUntil([&] { return keyboard_.FocusName() == TextOf(main); }))
      << "the main window did not get the keyboard";

  // a b AltGr+Q c d AltGr+8 Shift+2 e, the rest AltGr makes, and the
  // dead keys: ^a, the acute and e.
  const std::string expected = "ab@cd[\"e]{}\\|~\x80\xE2\xE9";
  visit() = InterpreterVisit{};
  visit().keyboard = &keyboard_;
  visit().chords = {{kKeyA},
                    {kKeyB},
                    {kKeyAltR, kKeyQ},
                    {kKeyC},
                    {kKeyD},
                    {kKeyAltR, kKey8},
                    {kKeyShiftL, kKey2},
                    {kKeyE},
                    {kKeyAltR, kKey9},
                    {kKeyAltR, kKey7},
                    {kKeyAltR, kKey0},
                    {kKeyAltR, kKeyMinus},
                    {kKeyAltR, kKeyLess},
                    {kKeyAltR, kKeyRightBracket},
                    {kKeyAltR, kKeyE},
                    {kKeyGrave},
                    {kKeyA},
                    {kKeyEqual},
                    {kKeyE}};
  visit().length = expected.size();
  visit().deadline = DisplayDeadline();
  timer_ = SetTimer(nullptr, 0, 20, &VisitTheInterpreter);
  keyboard_.Type({{kKeyControlL, kKeyAltL, kKeyD}});
  EXPECT_TRUE(RunUntil([] { return visit().done; })) << "Ctrl+Alt+D did not open the Interpreter";
  EXPECT_TRUE(visit().typed) << "the Interpreter did not get the keyboard";
  EXPECT_EQ(visit().field, expected);
}

}  // namespace
}  // namespace app_test
