// Ending the client: the quit command breaks what runs, closes the queue,
// closes the frame, and the exit keeps or clears the file cache as the
// ClearCache setting says (asking when it is "?"). A user who closes the
// window while the client waits for its server has asked to quit, not
// failed to connect.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/commands/command_queue.h"
#include "app/commands/load_commands.h"
#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/frame/main_frame.h"
#include "app/history/nav_history.h"
#include "app/shell_state.h"
#include "app/support/shell_fixture.h"
#include "support/temp_dir.h"
#include "framework/user_break.h"
#include "mfc/app.h"
#include "mfc/wnd.h"
#include "win/path_map.h"
#include "win/user.h"

namespace app_test {
namespace {

// A file cache that records what the shell asks of it.
class RecordingCache : public DocumentFileCache {
 public:
  void SetLimits(long bytes, int entries) override {
    calls.push_back("limits " + std::to_string(bytes) + " " + std::to_string(entries));
  }
  void LoadTable(const CString& path) override { calls.push_back("load " + path.str()); }
  void SaveTable(const CString& path) override {
    calls.push_back("save " + path.str());
    temporary = 0;
  }
  int TemporaryCount() override { return temporary; }
  void RemoveAll() override {
    calls.push_back("remove");
    temporary = 0;
  }
  bool Contains(const CString&) override { return false; }
  CString Fetch(const CString&) override { return CString(); }
  CString Acquire(const CString&) override { return CString(); }
  void Unlock(const CString&) override {}
  void Insert(const CString&, const CString&, bool, const CString&) override {}

  int temporary = 1;
  std::vector<std::string> calls;
};

class QuitTest : public ShellTest {
 protected:
  RecordingCache cache;
};

TEST_F(QuitTest, QuitClosesTheQueueAndTheFrameAndClearsTheCacheAsSet) {
  struct Case {
    const char* clearCache;
    int temporary;
    int answer;  // to "Delete File Cache?"; 0: no box expected
    bool cleared;
  } cases[] = {
      {"Y", 1, 0, true},    {"y", 1, 0, true},  {"?", 1, IDYES, true}, {"?", 1, IDNO, false},
      {"", 1, IDYES, true}, {"N", 1, 0, false}, {"?", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ClearCache=") + c.clearCache + " temporary=" + std::to_string(c.temporary));
    cache.calls.clear();
    cache.temporary = c.temporary;
    SetLoadCache(&cache);
    ini["CACHE"]["ClearCache"] = c.clearCache;
    ini["CACHE"]["LimitSize"] = "1234";
    ini["CACHE"]["LimitFiles"] = "7";
    win::ClearMessageBoxLog();
    if (c.answer) win::QueueMessageBoxAnswer(c.answer);
    if (!peer_) StartPeer();
    StartClient();
    ASSERT_TRUE(IdleUntil([] { return bool(TheHistory().Current()); }))
        << ::testing::PrintToString(BoxTexts()) << " quit " << quitSeen << " queue " << TheCommandQueue().Count()
        << " busy " << LongOperationFlag();
    const std::string table = app_->TempCacheTable().str();
    EXPECT_EQ(table, win::WindowsPath(testing_support::PrivateTempDir().string()) + "\\tolm.csh");
    EXPECT_EQ(cache.calls, (std::vector<std::string>{"limits 1234 7", "load tolmperm.csh", "load " + table}));
    cache.calls.clear();

    TheCommandQueue().Push(new QuitCommand);
    EXPECT_TRUE(TheCommandQueue().IsClosed());
    // Closed: nothing more is taken.
    TheCommandQueue().Push(new RootCommand);
    EXPECT_EQ(TheCommandQueue().Count(), 1);
    IdleUntil([] { return StopFlag(); });
    EXPECT_TRUE(StopFlag());
    EXPECT_FALSE(app_->OnIdle(0));
    // The frame closed once the queue was closed.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    ExitClient();

    std::vector<std::string> expected;
    if (c.cleared) expected.push_back("remove");
    expected.push_back("save " + table);
    expected.push_back("remove");
    EXPECT_EQ(cache.calls, expected);
    EXPECT_EQ(BoxTexts(), c.answer ? std::vector<std::string>{"Delete File Cache?"} : std::vector<std::string>{});
    EXPECT_EQ(TheHistory().Current(), nullptr);
    SetLoadCache(nullptr);
    ForgetSessions();
    TheCommandQueue().ResetForTests();
    ResetStopFlagForTests();
  }
}

TEST_F(QuitTest, ClosingTheFrameGoesThroughTheQuitCommand) {
  StartAndLogIn();
  CWnd* frame = AfxGetMainWnd();
  ASSERT_NE(frame, nullptr);
  // The first close only queues the quit; the window stays.
  SendMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(AfxGetMainWnd(), frame);
  ASSERT_EQ(TheCommandQueue().Count(), 1);
  EXPECT_EQ(TheCommandQueue().At(0)->GetType(), kCommandQuit);
  IdleUntil([] { return StopFlag(); });
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// A loopback address where no Korvex server answers: a listening socket
// nobody reads (it takes the connection and never says a word), one whose
// queue of connections not yet taken is full (the connection is never
// made: the host drops the client's requests), or a port nobody listens on
// (the connection is refused).
enum class Silence { kSaysNothing, kQueueFull, kNobodyListens };

class SilentServer {
 public:
  explicit SilentServer(Silence how) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    if (how != Silence::kNobodyListens && listen(fd_, how == Silence::kQueueFull ? 0 : 4) != 0) return;
    // A queue of none holds one connection: once this one is made, the
    // host answers no further request.
    if (how == Silence::kQueueFull) {
      filler_ = socket(AF_INET, SOCK_STREAM, 0);
      if (filler_ < 0 || connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    }
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    if (filler_ >= 0) close(filler_);
    if (fd_ >= 0) close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// What the user does while the client waits: the message is posted to the
// main window at the first step of window messages the wait runs.
struct WhileWaiting {
  static WhileWaiting*& current() {
    static WhileWaiting* c = nullptr;
    return c;
  }
  static void Step() {
    WhileWaiting* w = current();
    if (!w->posted && LongOperationFlag()) {
      w->posted = true;
      if (CWnd* main = AfxGetMainWnd()) PostMessage(main->GetSafeHwnd(), w->message, w->wParam, 0);
    }
    w->previous();
  }
  explicit WhileWaiting(UINT msg, WPARAM wp) : message(msg), wParam(wp) {
    current() = this;
    previous = SetMessageStep(&Step);
  }
  ~WhileWaiting() {
    SetMessageStep(previous);
    current() = nullptr;
  }
  UINT message;
  WPARAM wParam;
  bool posted = false;
  MessageStep previous = nullptr;
};

class QuitWhileConnectingTest : public ShellTest {
 protected:
  // Runs the client until its message loop ends; the exit code, -1 when it
  // did not end.
  int RunUntilTheEnd() {
    IdleUntil([this] { return quitSeen || StopFlag(); });
    MSG msg;
    while (!quitSeen && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitSeen = true;
        quitCode = static_cast<int>(msg.wParam);
      } else {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    return quitSeen ? quitCode : -1;
  }
};

TEST_F(QuitWhileConnectingTest, ClosingTheWindowWhileTheServerIsSilentEndsQuietly) {
  struct Case {
    const char* what;
    Silence server;
    bool peerWithoutHello;  // else the silent server
    UINT message;
    WPARAM wParam;
  } cases[] = {
      {"Alt+F4 before the server's first word", Silence::kSaysNothing, false, WM_COMMAND, kCmdEnd},
      {"Alt+F4 while the hello goes unanswered", Silence::kSaysNothing, true, WM_COMMAND, kCmdEnd},
      {"the window closed while the hello goes unanswered", Silence::kSaysNothing, true, WM_CLOSE, 0},
      {"Alt+F4 while the connection is not yet made", Silence::kQueueFull, false, WM_COMMAND, kCmdEnd},
      {"Alt+F4 between refused connections", Silence::kNobodyListens, false, WM_COMMAND, kCmdEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentServer silent(c.server);
    if (c.peerWithoutHello) {
      peerOptions.misbehave = {"no-hello-reply"};
      StartPeer();
    } else {
      ASSERT_NE(silent.port(), 0);
      ini["CONNECT"]["Server"] = "korvex://127.0.0.1:" + std::to_string(silent.port()) + "/";
    }
    StartClient();
    {
      WhileWaiting user(c.message, c.wParam);
      EXPECT_EQ(RunUntilTheEnd(), 0);
      EXPECT_TRUE(user.posted) << "the client did not wait";
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    ExitClient();
    if (peer_) peer_->stop();
    peer_.reset();
    ForgetSessions();
    TheCommandQueue().ResetForTests();
    ResetStopFlagForTests();
    win::ClearMessageBoxLog();
  }
}

}  // namespace
}  // namespace app_test
