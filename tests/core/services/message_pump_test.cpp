#include "core/services/message_pump.h"

#include <gtest/gtest.h>

#include "support/counting_window.h"
#include "win/user.h"

namespace {

using MessagePump = testing_support::CountingWindowTest;

TEST_F(MessagePump, DispatchesOneMessagePerStep) {
  EXPECT_EQ(PumpMessages(false), 0);  // empty queue
  post();
  post();
  EXPECT_EQ(PumpMessages(true), 0);
  EXPECT_EQ(handled(), 1);
  EXPECT_EQ(PumpMessages(false), 0);
  EXPECT_EQ(handled(), 2);
  EXPECT_EQ(PumpMessages(false), 0);
  EXPECT_EQ(handled(), 2);
}

// The quit stops the pump for good but stays for the application's own
// loop: taken by a wait for the network, it would leave the program
// running with its windows gone.
TEST_F(MessagePump, QuitStopsThePumpAndStaysForTheApplicationsLoop) {
  PostQuitMessage(5);
  EXPECT_EQ(PumpMessages(false), -1);
  EXPECT_TRUE(PumpQuitSeen());

  post();
  EXPECT_EQ(PumpMessages(false), -1);
  EXPECT_EQ(PumpMessages(true), -1);
  EXPECT_EQ(handled(), 0);
  // The application's loop takes what waits, then the quit with its code.
  MSG msg{};
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, kCounted);
  DispatchMessage(&msg);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE) << "the quit message was lost";
  EXPECT_EQ(msg.wParam, 5u);
}

}  // namespace
