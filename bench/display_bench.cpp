// bench-libs: zemra_test_support
// What the client costs the X display: the bytes it writes to the X
// connection to start up on the sample database and to switch one page,
// and its peak memory (VmHWM). The client runs under an Xvfb of its own and
// talks to it through a counting relay on a second display socket, so
// every byte is counted however the client sends it.
//
// Start-up and the page switch are over when the client has written nothing
// for kQuietMs: the counts are those of what it drew, not of a clock.
// Goals: start-up under 1 MB, a page switch under 200 KB. When dillo is
// installed it is started in turns with the client on the root page as
// plain HTML, and the client's idle peak memory over dillo's is printed
// (goal: at most 1.2 at the spread's worse end).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuietMs = 1500;
constexpr int kMaxWaitMs = 60000;
constexpr double kStartGoal = 1024.0 * 1024.0, kSwitchGoal = 200.0 * 1024.0;
// Idle peak memory on the root page against dillo's on the same page.
constexpr double kMemoryGoal = 1.2;
constexpr int kMemoryTurns = 3;
// The first link of the sample root page, in screen coordinates.
constexpr int kLinkX = 150, kLinkY = 92;

std::string SocketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

bool DisplayFree(int n) { return !fs::exists(SocketPath(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"); }

int FreeDisplay(int from) {
  for (int n = from; n < from + 200; ++n)
    if (DisplayFree(n)) return n;
  return -1;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  unsetenv("ZEMRA_HEADLESS");
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

long PeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The settings file as run-client.sh writes it: the shipped one with this
// run's server and home directory.
bool WriteSettings(const fs::path& shipped, const fs::path& out, const std::string& server, const std::string& home) {
  std::ifstream in(shipped);
  std::ofstream o(out);
  if (!in || !o) return false;
  std::string line, section;
  while (std::getline(in, line)) {
    std::string t = line;
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
    std::string lower = t;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t.size() > 1 && t.front() == '[' && t.back() == ']')
      section = lower.substr(1, lower.size() - 2);
    else if (section == "connect" && lower.rfind("server=", 0) == 0)
      line = "Server=" + server;
    else if (section == "tolm" && lower.rfind("homedir=", 0) == 0)
      line = "HomeDir=" + home;
    o << line << "\n";
  }
  return static_cast<bool>(o);
}

// Relays the client's connections to the X server and counts what the
// client writes.
class CountingRelay {
 public:
  CountingRelay(int listenDisplay, int serverDisplay)
      : path_(SocketPath(listenDisplay)), server_(SocketPath(serverDisplay)) {
    listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 8) != 0) {
      close(listen_);
      listen_ = -1;
    }
  }
  ~CountingRelay() {
    for (auto& [c, s] : pairs_) {
      close(c);
      close(s);
    }
    if (listen_ >= 0) {
      close(listen_);
      unlink(path_.c_str());
    }
  }
  bool ok() const { return listen_ >= 0; }
  unsigned long long written() const { return written_; }

  // Relays until the client has been quiet for `quietMs` after writing
  // something (or `maxMs` pass, or `alive` says it is gone). False on a
  // timeout.
  template <typename Alive>
  bool RunUntilQuiet(int quietMs, int maxMs, Alive alive) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    const unsigned long long before = written_;
    for (;;) {
      const auto now = Clock::now();
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      if (written_ > before && since >= quietMs) return true;
      if (std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count() > maxMs) return false;
      if (!alive()) return false;
      if (Step(100)) last = Clock::now();
    }
  }

 private:
  // One poll round; true when the client wrote something.
  bool Step(int timeoutMs) {
    std::vector<pollfd> fds{{listen_, POLLIN, 0}};
    for (auto& [c, s] : pairs_) {
      fds.push_back({c, POLLIN, 0});
      fds.push_back({s, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    bool wrote = false;
    if (fds[0].revents & POLLIN) Accept();
    char buf[65536];
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const std::size_t pair = (i - 1) / 2;
      if (pair >= pairs_.size()) continue;
      const bool fromClient = (i - 1) % 2 == 0;
      const int from = fromClient ? pairs_[pair].first : pairs_[pair].second;
      const int to = fromClient ? pairs_[pair].second : pairs_[pair].first;
      const ssize_t n = read(from, buf, sizeof buf);
      if (n <= 0) continue;  // closed: the client is going; nothing more to count
      if (fromClient) {
        written_ += static_cast<unsigned long long>(n);
        wrote = true;
      }
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(to, buf + done, static_cast<std::size_t>(n - done));
        if (w <= 0) break;
        done += w;
      }
    }
    return wrote;
  }

  void Accept() {
    const int c = accept(listen_, nullptr, nullptr);
    if (c < 0) return;
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", server_.c_str());
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(c);
      close(s);
      return;
    }
    pairs_.emplace_back(c, s);
  }

  std::string path_, server_;
  int listen_ = -1;
  std::vector<std::pair<int, int>> pairs_;
  unsigned long long written_ = 0;
};

struct Figures {
  double startBytes = 0, switchBytes = 0, peakKb = 0;
  double idleKb = 0;  // peak memory once settled on the root page, before the switch
  std::string error;
};

// Xvfb of its own and the counting relay in front of it, for one program.
class Display {
 public:
  Display() {
    xn_ = FreeDisplay(150);
    xvfb_ = Spawn({"Xvfb", ":" + std::to_string(xn_), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
    for (int i = 0; i < 100 && !fs::exists(SocketPath(xn_)); ++i) usleep(100000);
    rn_ = FreeDisplay(xn_ + 1);
  }
  ~Display() { Stop(xvfb_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  bool ok() const { return fs::exists(SocketPath(xn_)); }
  std::string server() const { return ":" + std::to_string(xn_); }  // straight, not counted
  std::string relayed() const { return ":" + std::to_string(rn_); }
  int serverNumber() const { return xn_; }
  int relayNumber() const { return rn_; }

 private:
  int xn_ = -1, rn_ = -1;
  pid_t xvfb_ = -1;
};

Figures MeasureOnce(const fs::path& build) {
  Figures f;
  const fs::path client = build / "bin" / "Tolm";
  const fs::path database = build / "data" / "localdb" / "SAMPLE.CFG";
  const fs::path source = ZEMRA_SOURCE_DIR;
  if (!fs::exists(client) || !fs::exists(database)) {
    f.error = "no client or sample database in " + build.string() + " (build Tolm and sample_localdb)";
    return f;
  }
  // A run folder of its own under the temporary directory ($TMPDIR honoured).
  const testing_support::TempDir folder;
  const fs::path& run = folder.path();
  const fs::path home = run / "home";
  fs::create_directories(home);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(source / "data"))
    fs::create_symlink(e.path(), home / e.path().filename(), ec);
  for (const auto& e : fs::directory_iterator(build / "bin"))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), home / e.path().filename(), ec);
  if (!WriteSettings(source / "data" / "Tolm.ini", run / "Tolm.ini", "kxlocal:" + database.string(), home.string())) {
    f.error = "the settings cannot be written";
    return f;
  }

  Display display;
  {
    CountingRelay relay(display.relayNumber(), display.serverNumber());
    if (!display.ok() || !relay.ok()) {
      f.error = "Xvfb or the relay did not start";
    } else {
      // The build's own libraries, whatever path the client was linked with.
      const pid_t tolm =
          Spawn({client.string()}, {"DISPLAY=" + display.relayed(), "LD_LIBRARY_PATH=" + (build / "bin").string()},
                run.string());
      auto alive = [&] { return waitpid(tolm, nullptr, WNOHANG) == 0; };
      if (!relay.RunUntilQuiet(kQuietMs, kMaxWaitMs, alive)) {
        f.error = "the client did not settle after starting";
      } else {
        f.startBytes = static_cast<double>(relay.written());
        f.idleKb = static_cast<double>(PeakKb(tolm));
        // The click goes to the server directly: only the client is counted.
        const pid_t click =
            Spawn({"xdotool", "mousemove", std::to_string(kLinkX), std::to_string(kLinkY), "click", "1"},
                  {"DISPLAY=" + display.server()}, "");
        if (!relay.RunUntilQuiet(kQuietMs, kMaxWaitMs, alive)) f.error = "the page did not switch";
        waitpid(click, nullptr, 0);
        f.switchBytes = static_cast<double>(relay.written()) - f.startBytes;
        f.peakKb = static_cast<double>(PeakKb(tolm));
      }
      Stop(tolm);
    }
  }
  return f;
}

// The sample's root page as plain HTML: its title and a link to each member
// of the root collection, with the members' English titles.
std::string RootPageHtml(const fs::path& sample) {
  std::string html = "<html><head><title>The Observatory</title></head><body><h1>The Observatory</h1><ul>\n";
  std::error_code ec;
  std::vector<std::string> titles;
  for (const auto& e : fs::recursive_directory_iterator(sample, ec)) {
    if (e.path().extension() != ".rec") continue;
    std::ifstream in(e.path());
    std::string line, title;
    bool member = false;
    while (std::getline(in, line)) {
      if (line == "Parent=0x00000101") member = true;
      if (line.rfind("Title=en:", 0) == 0) title = line.substr(9);
    }
    if (member && !title.empty()) titles.push_back(title);
  }
  std::sort(titles.begin(), titles.end());
  for (const std::string& t : titles) html += "<li><a href=\"#\">" + t + "</a></li>\n";
  return html + "</ul></body></html>\n";
}

// dillo started on the root page as plain HTML, with a home of its own:
// what it writes to X to start and its peak memory once settled.
Figures MeasureDillo() {
  Figures f;
  const testing_support::TempDir folder;
  const fs::path& run = folder.path();
  std::ofstream(run / "root.html") << RootPageHtml(fs::path(ZEMRA_SOURCE_DIR) / "data" / "sample");
  Display display;
  {
    CountingRelay relay(display.relayNumber(), display.serverNumber());
    if (!display.ok() || !relay.ok()) {
      f.error = "Xvfb or the relay did not start";
    } else {
      const pid_t dillo = Spawn({"dillo", "-g", "800x600", (run / "root.html").string()},
                                {"DISPLAY=" + display.relayed(), "HOME=" + run.string()}, run.string());
      auto alive = [&] { return waitpid(dillo, nullptr, WNOHANG) == 0; };
      // dillo pauses between opening its window and drawing the page.
      if (!relay.RunUntilQuiet(2 * kQuietMs, kMaxWaitMs, alive)) {
        f.error = "dillo did not settle after starting";
      } else {
        f.startBytes = static_cast<double>(relay.written());
        f.idleKb = f.peakKb = static_cast<double>(PeakKb(dillo));
      }
      Stop(dillo);
    }
  }
  return f;
}

bool HaveDillo() { return std::system("command -v dillo >/dev/null 2>&1") == 0; }

fs::path BuildDir() {
  if (const char* b = std::getenv("ZEMRA_BUILD_DIR")) return b;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

void Print(const char* name, const Figures& f) {
  std::printf(
      "%s: start-up %.0f bytes to the X server (goal under %.0f: %s), page switch %.0f bytes "
      "(goal under %.0f: %s), idle peak memory %.0f KB, after the switch %.0f KB\n",
      name, f.startBytes, kStartGoal, f.startBytes < kStartGoal ? "met" : "missed", f.switchBytes, kSwitchGoal,
      f.switchBytes < kSwitchGoal ? "met" : "missed", f.idleKb, f.peakKb);
}

// ZEMRA_DISPLAY_BASELINE names another build (an older client) measured in
// the same run, for a before-and-after.
void BM_DisplayTraffic(benchmark::State& state) {
  Figures f, base;
  const char* baseline = std::getenv("ZEMRA_DISPLAY_BASELINE");
  // With dillo installed, the client and dillo take turns: the idle peak
  // memory's ratio is the median of the turns' with its spread.
  const bool dillo = HaveDillo();
  const int turns = dillo ? kMemoryTurns : 1;
  std::vector<double> ratios;
  Figures theirs;
  std::string dilloError;
  for (auto _ : state) {
    if (baseline) base = MeasureOnce(baseline);
    for (int turn = 0; turn < turns; ++turn) {
      const Figures ours = MeasureOnce(BuildDir());
      if (turn == 0 || (ours.error.empty() && !f.error.empty())) f = ours;
      if (!dillo) continue;
      theirs = MeasureDillo();
      if (!theirs.error.empty()) dilloError = theirs.error;
      if (ours.error.empty() && theirs.error.empty() && theirs.idleKb > 0)
        ratios.push_back(ours.idleKb / theirs.idleKb);
    }
  }
  if (baseline) {
    if (base.error.empty())
      Print("baseline", base);
    else
      std::printf("baseline: %s\n", base.error.c_str());
  }
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  state.counters["startup_bytes"] = f.startBytes;
  state.counters["switch_bytes"] = f.switchBytes;
  state.counters["idle_peak_kb"] = f.idleKb;
  state.counters["peak_kb"] = f.peakKb;
  Print("display", f);
  if (!dillo) {
    std::printf("dillo not installed: no memory ratio\n");
  } else if (ratios.size() != static_cast<std::size_t>(turns)) {
    std::printf("dillo: %s: no memory ratio\n", dilloError.empty() ? "a turn failed" : dilloError.c_str());
  } else {
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2], low = ratios.front(), high = ratios.back();
    state.counters["idle_peak_over_dillo"] = median;
    std::printf(
        "dillo on the same page as plain HTML: start-up %.0f bytes to the X server, idle peak memory %.0f KB\n"
        "idle peak memory, ours over dillo's: %.2f (%.2f-%.2f) over %d turns (goal at most %.1f: %s)\n",
        theirs.startBytes, theirs.idleKb, median, low, high, turns, kMemoryGoal,
        high <= kMemoryGoal ? "met" : "missed");
  }
}
BENCHMARK(BM_DisplayTraffic)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
