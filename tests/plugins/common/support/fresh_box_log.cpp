// Every test of the plug-ins starts with an empty log of message boxes: in
// a shuffled order any test may come first, and boxes another test left
// must never be taken for this test's.
#include <gtest/gtest.h>

#include "win/user.h"

namespace {

class FreshBoxLog : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { win::ClearMessageBoxLog(); }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshBoxLog);
  return true;
}();

}  // namespace
