// A program that nothing can reach any more ends instead of sleeping for
// good: its display's connection lost, or no window and no timer left to
// bring a message.
#include <memory>

#include "display/display.h"
#include "recorder.h"

using namespace user_test;

namespace {

// The headless display, but one whose connection can be lost, as an X
// server's is when it ends.
class LosingDisplay final : public win::display::Display {
 public:
  bool lost = false;

  bool IsHeadless() const override { return inner_->IsHeadless(); }
  SIZE ScreenSize() const override { return inner_->ScreenSize(); }
  void WindowChanged(HWND top) override { inner_->WindowChanged(top); }
  void WindowDestroyed(HWND top) override { inner_->WindowDestroyed(top); }
  void Flush() override { inner_->Flush(); }
  void CursorChanged() override { inner_->CursorChanged(); }
  void Poll() override { inner_->Poll(); }
  void Wait(DWORD timeoutMs) override { inner_->Wait(timeoutMs); }
  void Sync() override { inner_->Sync(); }
  void Reset() override { inner_->Reset(); }
  bool Lost() const override { return lost; }

 private:
  std::unique_ptr<win::display::Display> inner_ = win::display::MakeHeadless();
};

class UnreachableLoopTest : public UserTest {
 protected:
  void TearDown() override {
    UserTest::TearDown();
    win::display::Use(win::display::MakeHeadless());
  }
};

// Taken from the outermost loop: whether it ended on WM_QUIT, and its code.
struct Ended {
  bool onQuit = false;
  WPARAM code = 0;
};

Ended RunOuterLoop() {
  MSG msg{};
  BOOL got;
  while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) DispatchMessage(&msg);
  return Ended{got == 0 && msg.message == WM_QUIT, msg.wParam};
}

TEST_F(UnreachableLoopTest, ALostDisplayEndsEveryLoopTheProgramsToo) {
  auto owned = std::make_unique<LosingDisplay>();
  LosingDisplay* display = owned.get();
  win::display::Use(std::move(owned));
  win::ShowMessageBoxWindows(1);
  HWND w = Top();
  bool innerSawQuit = false;
  reactions()[{w, WM_USER}] = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    // The connection goes while a modal loop (a dialog, a wait) runs.
    display->lost = true;
    innerSawQuit = !win::RunModalLoop([] { return false; });
    return 0;
  };
  PostMessage(w, WM_USER, 0, 0);
  const Ended outer = RunOuterLoop();
  EXPECT_TRUE(innerSawQuit);
  EXPECT_TRUE(outer.onQuit);
  EXPECT_EQ(outer.code, 1u) << "the program did not end as its user asked";
  EXPECT_TRUE(IsWindow(w));
  // On the way out, a prompt nobody can see ends at once without an answer,
  // and so does every loop after it.
  EXPECT_EQ(MessageBox(w, "Delete File Cache?", "Tolm", MB_YESNO), 0);
  EXPECT_TRUE(RunOuterLoop().onQuit);
  EXPECT_TRUE(RunOuterLoop().onQuit);
}

// The windows gone and the quit that was to follow them lost (a loop took
// it and did not pass it on): the wait would never end. Whatever can still
// bring a message keeps it going: a posted one, a timer.
TEST_F(UnreachableLoopTest, AWaitNothingCanEndEndsAsOnQuit) {
  HWND w = Top();
  reactions()[{w, WM_USER}] = [](HWND wnd, UINT, WPARAM, LPARAM) -> LRESULT {
    DestroyWindow(wnd);
    PostThreadMessage(0, WM_USER + 1, 0, 0);  // one thread: every id names it
    SetTimer(nullptr, 0, 10, nullptr);
    return 0;
  };
  PostMessage(w, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(w));
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  KillTimer(nullptr, msg.wParam);
  const Ended ended = RunOuterLoop();
  EXPECT_TRUE(ended.onQuit);
  EXPECT_EQ(ended.code, 0u);
  EXPECT_EQ(WaitMessage(), TRUE);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
}

}  // namespace
