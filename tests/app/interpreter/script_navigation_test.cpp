// What a script page's GOTO and SEARCH entries queue through the shell: the
// command the entry names, with the entry's text whole, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_shell_link.h"
#include "app/commands/command_queue.h"
#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/dialogs/support/ui_fixture.h"
#include "app/interpreter/support/command_description.h"
#include "app/shell_state.h"
#include "pages/page/vsyncpage.h"
#include "pages/script/sync_script.h"
#include "pages/shell_link.h"

namespace {

using Lines = std::vector<std::string>;

class ScriptNavigationTest : public shell_ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The script log goes to the temporary directory: this test's own.
    if (const char* old = std::getenv("TMPDIR")) oldTemp_ = old;
    setenv("TMPDIR", tmp_.path().string().c_str(), 1);
    TheCommandQueue().ResetForTests();
    ResetStopFlagForTests();
    SetShellLink(&shell_);
  }
  void TearDown() override {
    SetShellLink(nullptr);
    TheCommandQueue().ResetForTests();
    if (oldTemp_)
      setenv("TMPDIR", oldTemp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    UiTest::TearDown();
  }
  // Plays the script on a page of its own: what the queue then holds.
  Lines Play(const std::string& script) {
    TheCommandQueue().ResetForTests();
    VSyncpage page;
    page.SetRect(0, 0, 640, 480);
    const std::string file = tmp_.write("show.syn", script);
    page.SetScript(std::make_unique<SyncScript>(file.c_str(), &page));
    page.Script()->Start();
    Lines out;
    for (int i = 0; i < TheCommandQueue().Count(); ++i) out.push_back(Describe(TheCommandQueue().At(i)));
    return out;
  }

  AppShellLink shell_;

 private:
  std::optional<std::string> oldTemp_;
};

TEST_F(ScriptNavigationTest, GotoAndSearchTextsAreTakenWhole) {
  struct Case {
    const char* script;
    Lines queue;
  };
  const Case cases[] = {
      {"0 GOTO \"Harbour;end\"\n", {"goto 'Harbour;end'"}},
      {"0 GOTO \"end\"\n", {"goto 'end'"}},
      {"0 GOTO \"x; set Label.caption = pwned\"\n", {"goto 'x; set Label.caption = pwned'"}},
      {"0 GOTO \"korvex:/gallery\"\n", {"goto 'korvex:/gallery'"}},
      {"0 SEARCH \"comet;end\"\n", {"search mode 0 'comet;end'"}},
      {"0 SEARCH \"set Label.caption = pwned; end\"\n", {"search mode 0 'set Label.caption = pwned; end'"}},
      {"0 SEARCH \"comet tails\"\n", {"search mode 0 'comet tails'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Play(c.script), c.queue);
    EXPECT_FALSE(TheCommandQueue().IsClosed());
  }
}

TEST_F(ScriptNavigationTest, AGotoWithoutATargetQueuesNothing) {
  ClearLog();
  EXPECT_TRUE(Play("0 GOTO \"#1\"\n").empty());
  const Lines log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "goto command missing parameter (URL or collection name)"), log.end());
}

}  // namespace
