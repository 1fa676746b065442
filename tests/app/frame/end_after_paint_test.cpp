// The client ended right after its window painted, before any idle time
// freed the wrappers the paint made (as a test program or a killed session
// ends it): the process ends with nothing left behind for the leak check,
// which runs after the static objects are gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/support/shell_fixture.h"
#include "display/headless.h"
#include "mfc/app.h"
#include "mfc/wnd.h"

namespace app_test {
namespace {

class EndAfterPaintTest : public ShellTest {
 protected:
  [[noreturn]] void PaintAndEnd() {
    const bool started = LaunchClient() != FALSE;
    win::headless::DispatchPending();
    const size_t outstanding = AfxTemporaryObjectCount();
    // The case's process owns its folder: nothing else removes it.
    std::error_code ignored;
    std::filesystem::remove_all(tmp_.path(), ignored);
    if (!started || outstanding == 0) {
      std::fprintf(stderr, "started %d, temporaries outstanding %zu\n", started, outstanding);
      std::_Exit(2);
    }
    std::exit(0);
  }
};

TEST_F(EndAfterPaintTest, EndingRightAfterTheFirstPaintLeavesNothingBehind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PaintAndEnd(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app_test
