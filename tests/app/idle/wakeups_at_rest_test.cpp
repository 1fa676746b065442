// The client at rest on a page sleeps until input or one of its own timers:
// the program's message loop runs as MFC runs it, with the wait for input
// replaced by one that counts the wake-ups and moves a test clock on by
// as long as the loop asked to sleep.
#include <gtest/gtest.h>

#include <optional>

#include "app/commands/command_queue.h"
#include "app/support/shell_fixture.h"
#include "display/display.h"
#include "pages/page/page_switch.h"
#include "support/user_clock.h"
#include "user/message_queue.h"
#include "win/user.h"

namespace app_test {
namespace {

struct FakeWait {
  testing_support::TestUserClock* clock = nullptr;
  DWORD leftMs = 0;  // of the time the test lets pass
  int wakes = 0;
  int forever = 0;  // waits that asked for no time limit
};

FakeWait& Waiting() {
  static FakeWait w;
  return w;
}

// Sleeps as long as asked (or what is left of the test's time) on the
// test's clock; once that time is up, the loop is told to end.
void WaitOnTestClock(DWORD timeoutMs) {
  FakeWait& w = Waiting();
  ++w.wakes;
  if (timeoutMs == win::display::Display::kForever) ++w.forever;
  const DWORD step = timeoutMs < w.leftMs ? timeoutMs : w.leftMs;
  w.clock->Advance(step);
  w.leftMs -= step;
  if (w.leftMs == 0) PostQuitMessage(0);
}

class WakeupsAtRestTest : public ShellTest {
 protected:
  void TearDown() override {
    win::user::SetInputWaiter(nullptr);
    ShellTest::TearDown();
  }

  // MFC's loop (CWinThread::Run) until the quit message, without the exit.
  void RunLoop() {
    bool idle = true;
    LONG count = 0;
    MSG peek;
    for (;;) {
      while (idle && !PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
        if (!app_->OnIdle(count++)) idle = false;
      do {
        if (!app_->PumpMessage()) return;
        if (app_->IsIdleMessage(&app_->m_msgCur)) {
          idle = true;
          count = 0;
        }
      } while (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
  }

  std::optional<testing_support::TestUserClock> clock_;
};

TEST_F(WakeupsAtRestTest, OnTheRootPageTheLoopWakesOnlyForThePageClock) {
  clock_.emplace();  // after the fixture reset USER's state
  StartAndLogIn();
  ASSERT_TRUE(IdleUntil([] { return CurrentPage() != nullptr && TheCommandQueue().Count() == 0; }));

  constexpr DWORD kRestMs = 10000;
  constexpr DWORD kPageClockMs = 1000;
  FakeWait& w = Waiting();
  w = FakeWait{};
  w.clock = &*clock_;
  w.leftMs = kRestMs;
  win::user::SetInputWaiter(&WaitOnTestClock);
  RunLoop();
  win::user::SetInputWaiter(nullptr);

  // The page's one-second clock goes on; nothing else wakes the loop.
  EXPECT_EQ(w.leftMs, 0u);
  EXPECT_EQ(w.forever, 0);
  EXPECT_GE(w.wakes, static_cast<int>(kRestMs / kPageClockMs));
  EXPECT_LE(w.wakes, static_cast<int>(kRestMs / kPageClockMs) + 1);
}

}  // namespace
}  // namespace app_test
