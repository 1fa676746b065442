// How long a test waits for its own X server, or a window manager on it, to
// do what it was asked (map, frame or focus a window, deliver a key). They
// answer within milliseconds, and within a second under sanitizers on a
// loaded machine: a few seconds tell a fault from slowness, so a failing
// test ends in seconds, not minutes. A test that has failed already waits
// for nothing more.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

namespace x11_test {

inline constexpr std::chrono::seconds kDisplayPatience{10};

inline std::chrono::steady_clock::time_point DisplayDeadline(std::chrono::seconds patience = kDisplayPatience) {
  const auto now = std::chrono::steady_clock::now();
  return ::testing::Test::HasFailure() ? now : now + patience;
}

}  // namespace x11_test
