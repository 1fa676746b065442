// The run command as a user types it, on an X server of the test's own:
// the client comes up in its window, connected to the peer serving the
// sample web, and after the log-in its window looks as the kept picture
// shows (within a tolerance: the page is drawn by the same code, but its
// texts and pictures come through more layers than a unit test's).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "gdi/png_writer.h"
#include "gdi/surface.h"
#include "platform/x11/reserved_display.h"
#include "platform/x11/xvfb_server.h"
#include "platform/x11/xwd_reader.h"
#include "support/temp_dir.h"
#include "support/tools.h"

// Last: it brings Xlib, whose macros would clash with the headers above.
#include "platform/x11/xlib_calls.h"

namespace app_test {
namespace {

// The main window's rectangle in the shipped Tolm.ini.
constexpr int kWidth = 800, kHeight = 600;
// A pixel counts as different when a channel is further off than this, and
// the picture as different when more than this share of pixels is.
constexpr int kChannelTolerance = 48;
constexpr double kPixelShare = 0.02;

const char* kGolden = "tests/app/x11/golden/client_after_login.png";

// Where a user quits: the root page's Quit button, then, in the prompt
// about the file cache (centred on the 1024 x 768 screen), No; the prompt
// is up when its title bar, at the second point, has its colour.
constexpr POINT kQuitButton{751, 569}, kNoButton{551, 414}, kPromptTitle{430, 337};
constexpr std::uint32_t kTitleBarColour = 0x000080;
// A page's buttons: Quit's face at the first point, Back's at the second
// (there once a page has been left); the first member of a collection at
// the third.
constexpr POINT kQuitFace{720, 569}, kBackFace{720, 32}, kFirstMember{150, 92};
// The sample root page's last member, a text.
constexpr POINT kWelcome{150, 392};
constexpr std::uint32_t kButtonColour = 0x2E5E8C;

// How long a step of the client's (its start and log-in, a page, its end)
// may take before the test calls it stuck: the whole program under the
// sanitizers, with its peer, takes a few seconds for one on a loaded
// machine, so a failing test ends in seconds rather than minutes.
constexpr std::chrono::seconds kClientPatience{30};

std::chrono::steady_clock::time_point ClientDeadline() { return std::chrono::steady_clock::now() + kClientPatience; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Updating() {
  const char* update = std::getenv("ZEMRA_UPDATE_GOLDEN");
  return update && *update && std::strcmp(update, "0") != 0;
}

// The main window's part of the screen, or null.
std::unique_ptr<win::gdi::Surface> Screenshot(const std::string& display, const std::string& dir) {
  std::string error;
  auto screen = x11_test::DumpScreen(display, dir, &error);
  if (!screen || screen->width() < kWidth || screen->height() < kHeight) return nullptr;
  auto shot = win::gdi::Surface::Create(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) shot->Row(y)[x] = screen->At(x, y) & 0xFFFFFF;
  return shot;
}

// Starts the README's run command on the display (with the reference peer,
// or on the local database), in a process group of its own; its pid. With
// `errors`, what it writes to its standard error goes to that file.
pid_t StartClient(const std::string& display, const std::string& run, const std::string& tmp, bool peer,
                  const std::string& errors = {}) {
  std::filesystem::create_directories(tmp);
  // A copy of the sample's local database of its own: two clients on one
  // data set (tests of other shards at the same time) would refuse the
  // second as "in use by another program".
  const std::string database = run + "-localdb";
  if (!peer) {
    std::filesystem::remove_all(database);
    std::filesystem::copy(std::string(ZEMRA_BINARY_DIR) + "/data/localdb", database,
                          std::filesystem::copy_options::recursive);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (!errors.empty()) {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("ZEMRA_BUILD_DIR", ZEMRA_BINARY_DIR, 1);
    setenv("ZEMRA_RUN_DIR", run.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    if (!peer) setenv("ZEMRA_DATABASE", (database + "/SAMPLE.CFG").c_str(), 1);
    const std::string script = std::string(ZEMRA_SOURCE_DIR) + "/tools/run-client.sh";
    execl("/bin/bash", "bash", script.c_str(), peer ? "--peer" : static_cast<char*>(nullptr),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

// Clicks the first mouse button at a point of the display's screen.
void Click(const std::string& display, POINT at) {
  const std::string command =
      "DISPLAY=" + display + " xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The screen's colours (0xRRGGBB) read as another client of the display
// reads them, one pixel of the root window at a time: a wait that looks
// every tenth of a second would otherwise start xwd and read the whole
// screen each time.
class ScreenPixels {
 public:
  explicit ScreenPixels(const std::string& display) {
    if (x_.Load()) dpy_ = x_.OpenDisplay(display.c_str());
  }
  ~ScreenPixels() {
    if (dpy_) x_.CloseDisplay(dpy_);
  }
  ScreenPixels(const ScreenPixels&) = delete;
  ScreenPixels& operator=(const ScreenPixels&) = delete;

  // The colour at `at`; none when the display cannot be read.
  std::optional<std::uint32_t> At(POINT at) {
    if (!dpy_) return std::nullopt;
    XImage* image = x_.GetImage(dpy_, DefaultRootWindow(dpy_), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<std::uint32_t>(pixel & 0xFFFFFF);
  }

 private:
  x11_test::XlibCalls x_;
  ::Display* dpy_ = nullptr;
};

// Waits until the screen has the colour at the point; false at the deadline.
bool WaitForColour(const std::string& display, POINT at, std::uint32_t colour) {
  ScreenPixels screen(display);
  const auto deadline = ClientDeadline();
  while (std::chrono::steady_clock::now() < deadline) {
    if (screen.At(at) == colour) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Quits the client as a user does and waits for it to end by itself; false
// when it did not end (it is then still running).
bool QuitThroughTheWindow(const std::string& display, pid_t pid, int& status) {
  ScreenPixels screen(display);
  Click(display, kQuitButton);
  const auto deadline = ClientDeadline();
  bool answered = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    if (!answered) {
      if (screen.At(kPromptTitle) == kTitleBarColour) {
        Click(display, kNoButton);
        answered = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Waits for the client to end by itself; false at the deadline (it is then
// still running).
bool WaitForEnd(pid_t pid, int& status) {
  const auto deadline = ClientDeadline();
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Whether a process of the client's group is left (the client itself,
// holding its database open).
bool GroupLeft(pid_t pid) { return killpg(pid, 0) == 0; }

// The share of pixels further off than the tolerance (1 for another size).
double Difference(const win::gdi::Surface& a, const win::gdi::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 1;
  long off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const std::uint32_t p = a.At(x, y), q = b.At(x, y);
      for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        if (d > kChannelTolerance || -d > kChannelTolerance) {
          ++off;
          break;
        }
      }
    }
  return static_cast<double>(off) / (static_cast<double>(a.width()) * a.height());
}

TEST(ClientWindow, TheRunCommandOpensTheClientOnTheSampleWeb) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("Xvfb"), "Xvfb is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xwd"), "xwd (x11-apps) is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  const std::string client = std::string(ZEMRA_BINARY_DIR) + "/bin/Tolm";
  ASSERT_TRUE(std::filesystem::exists(client)) << client;
  x11_test::XvfbServer server;
  std::string error;
  ZEMRA_SKIP_WITHOUT(server.Start(1024, 768, &error), error);

  testing_support::TempDir dir;
  const std::string run = dir.file("run");
  const std::string tmp = dir.file("tmp");
  // Through the reference peer, whose log tells when the client logged in.
  const pid_t pid = StartClient(server.name(), run, tmp, true);
  ASSERT_GE(pid, 0);

  // The root page asks for the root collection's members once the client
  // has logged in.
  const auto deadline = ClientDeadline();
  bool loggedIn = false;
  while (!loggedIn && std::chrono::steady_clock::now() < deadline) {
    loggedIn = ReadAll(run + "/peer.log").find("\treq\tcode=44") != std::string::npos;
    if (!loggedIn) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(loggedIn) << ReadAll(tmp + "/tolm.log");

  // The page is drawn after that: screenshots until one looks as kept (or,
  // when making the picture, until two in a row are the same).
  std::unique_ptr<win::gdi::Surface> shot, previous;
  auto expected = Updating() ? nullptr : win::gdi::ReadPng(std::string(ZEMRA_SOURCE_DIR) + "/" + kGolden, &error);
  if (!Updating()) ASSERT_NE(expected, nullptr) << kGolden << ": " << error << " (ZEMRA_UPDATE_GOLDEN=1 makes it)";
  double difference = 1;
  while (loggedIn && std::chrono::steady_clock::now() < deadline) {
    previous = std::move(shot);
    shot = Screenshot(server.name(), dir.path().string());
    if (!shot) continue;
    if (Updating()) {
      if (previous && Difference(*previous, *shot) == 0) break;
    } else {
      difference = Difference(*expected, *shot);
      if (difference <= kPixelShare) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // A page that came out right is left as a user leaves it, through Quit.
  // The client then has to end by itself with status 0: under the
  // sanitizers, a fault on the way out or memory left behind fails it.
  int status = 0;
  const bool quit = !Updating() && difference <= kPixelShare && QuitThroughTheWindow(server.name(), pid, status);
  if (!quit) {
    killpg(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }

  ASSERT_NE(shot, nullptr) << "no screenshot of " << server.name();
  if (Updating()) {
    ASSERT_TRUE(win::gdi::WritePng(*shot, std::string(ZEMRA_SOURCE_DIR) + "/" + kGolden, &error)) << error;
    return;
  }
  if (difference > kPixelShare) {
    const std::string saved = std::string(ZEMRA_BINARY_DIR) + "/drawn-client_after_login.png";
    win::gdi::WritePng(*shot, saved);
    ADD_FAILURE() << difference * 100 << "% of the pixels differ from " << kGolden << "; drawn: " << saved;
    return;
  }
  EXPECT_TRUE(quit) << "the client did not end after Quit";
  EXPECT_TRUE(quit && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the client ended with status " << status << ": " << ReadAll(tmp + "/tolm.log");
}

// The same on the local database: its files are open when the user quits,
// and are closed on the way out.
TEST(ClientWindow, QuittingAfterBrowsingTheLocalDatabaseEndsCleanly) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("Xvfb"), "Xvfb is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xwd"), "xwd (x11-apps) is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  x11_test::XvfbServer server;
  std::string error;
  ZEMRA_SKIP_WITHOUT(server.Start(1024, 768, &error), error);
  testing_support::TempDir dir;
  const std::string tmp = dir.file("tmp");
  const pid_t pid = StartClient(server.name(), dir.file("run"), tmp, false);
  ASSERT_GE(pid, 0);

  int status = 0;
  const bool browsed = WaitForColour(server.name(), kQuitFace, kButtonColour) &&
                       (Click(server.name(), kFirstMember), WaitForColour(server.name(), kBackFace, kButtonColour));
  const bool quit = browsed && QuitThroughTheWindow(server.name(), pid, status);
  if (!quit) {
    killpg(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(browsed) << "the root page or its first member was not shown";
  EXPECT_TRUE(quit) << "the client did not end after Quit";
  EXPECT_TRUE(quit && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the client ended with status " << status << ": " << ReadAll(tmp + "/tolm.log");
}

// The client's connection goes under it: its X server ends (a user's
// session closes) on the root page of the local database, or the quit
// prompt's window is killed (xkill, a window manager's kill: the server
// drops the client). The client ends by itself, says why, and releases
// what it holds: the database, the files of the cache (kept unasked).
TEST(ClientWindow, TheConnectionGoneEndsTheClientAndReleasesItsDatabase) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("Xvfb"), "Xvfb is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xwd"), "xwd (x11-apps) is not installed");
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("xdotool"), "xdotool is not installed");
  for (const bool promptKilled : {false, true}) {
    SCOPED_TRACE(promptKilled ? "the quit prompt killed" : "the server ended");
    x11_test::XvfbServer server;
    std::string error;
    ZEMRA_SKIP_WITHOUT(server.Start(1024, 768, &error), error);
    testing_support::TempDir dir;
    const std::string tmp = dir.file("tmp"), errors = dir.file("errors.txt");
    // On the local database; the prompt needs a document of the server's in
    // the file cache: the root page's Welcome text puts one in.
    const pid_t pid = StartClient(server.name(), dir.file("run"), tmp, promptKilled, errors);
    ASSERT_GE(pid, 0);
    bool ready = WaitForColour(server.name(), kQuitFace, kButtonColour);
    if (ready && promptKilled) {
      Click(server.name(), kWelcome);
      ready = WaitForColour(server.name(), kBackFace, kButtonColour);
      if (ready) Click(server.name(), kQuitButton);
      ready = ready && WaitForColour(server.name(), kPromptTitle, kTitleBarColour);
    }
    const std::string name = server.name();
    if (ready && promptKilled) {
      // The prompt has the keyboard: no window manager is there to ask.
      const std::string command = "DISPLAY=" + name + " xdotool getwindowfocus windowkill";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    } else {
      server.Stop();
    }
    int status = 0;
    const bool ended = ready && WaitForEnd(pid, status);
    if (!ended) {
      killpg(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ready) << "the client did not come up: " << ReadAll(errors);
    EXPECT_TRUE(ended) << "the client did not end without its connection";
    EXPECT_FALSE(GroupLeft(pid)) << "a process of the client is left";
    // Status 1: it did not end as its user asked, not even where the user
    // had quit and the prompt went unanswered. Under the sanitizers a fault
    // on the way out or memory left behind would say otherwise.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << "status " << status << ": " << ReadAll(errors) << ReadAll(tmp + "/tolm.log");
    EXPECT_NE(ReadAll(errors).find("the connection to the X server " + name + " was lost"), std::string::npos)
        << ReadAll(errors);
  }
}

// The lines of what the program wrote, or the file does not end in a line
// end, counted.
int LinesOf(const std::string& text) {
  if (text.empty()) return 0;
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
}

// A display named but not there: the client does not run on unseen, holding
// its database; it says so in one line and ends.
TEST(ClientWindow, AClientWhoseDisplayCannotBeOpenedDoesNotStart) {
  const x11_test::ReservedDisplay reserved;
  const std::string& gone = reserved.name();
  ASSERT_FALSE(gone.empty()) << "no display number could be held";
  testing_support::TempDir dir;
  const std::string errors = dir.file("errors.txt");
  const pid_t pid = StartClient(gone, dir.file("run"), dir.file("tmp"), false, errors);
  ASSERT_GE(pid, 0);
  int status = 0;
  const bool ended = WaitForEnd(pid, status);
  if (!ended) {
    killpg(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the client ran on without its display";
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << ReadAll(errors);
  EXPECT_NE(ReadAll(errors).find("cannot open display " + gone), std::string::npos) << ReadAll(errors);
  EXPECT_EQ(LinesOf(ReadAll(errors)), 1) << ReadAll(errors);
}

// No display named, and headless not asked for (ZEMRA_HEADLESS unset): the
// program started from a shell without X says so in one line and ends,
// with DISPLAY unset as with DISPLAY empty.
TEST(ClientWindow, AClientWithoutADisplayDoesNotStartUnlessHeadlessIsAsked) {
  const std::string client = std::string(ZEMRA_BINARY_DIR) + "/bin/Tolm";
  ASSERT_TRUE(std::filesystem::exists(client)) << client;
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(display ? "DISPLAY empty" : "DISPLAY unset");
    testing_support::TempDir dir;
    const std::string errors = dir.file("errors.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      if (display)
        setenv("DISPLAY", display, 1);
      else
        unsetenv("DISPLAY");
      unsetenv("ZEMRA_HEADLESS");
      setenv("TMPDIR", dir.path().c_str(), 1);
      execl(client.c_str(), client.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    setpgid(pid, pid);
    int status = 0;
    const bool ended = WaitForEnd(pid, status);
    if (!ended) {
      killpg(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the client ran on without a display";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << "status " << status << ": " << ReadAll(errors);
    const std::string said = ReadAll(errors);
    EXPECT_EQ(LinesOf(said), 1) << said;
    EXPECT_NE(said.find(display ? "DISPLAY is empty" : "DISPLAY is not set"), std::string::npos) << said;
    EXPECT_NE(said.find("ZEMRA_HEADLESS=1"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace app_test
