// What the client costs the X display: the bytes it writes to the X
// connection to start up on the sample database and to switch one page,
// and its peak memory (VmHWM). The client runs under an Xvfb of its own and
// talks to it through a counting relay on a second display socket, so
// every byte is counted however the client sends it.
//
// Start-up and the page switch are over when the client has written nothing
// for kQuietMs: the counts are those of what it drew, not of a clock.
// Goals: start-up under 1 MB, a page switch under 200 KB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kQuietMs = 1500;
constexpr int kMaxWaitMs = 60000;
constexpr double kStartGoal = 1024.0 * 1024.0, kSwitchGoal = 200.0 * 1024.0;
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
  std::string error;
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
  std::string tmpl = (fs::temp_directory_path() / "display-bench.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    f.error = "no run folder can be made";
    return f;
  }
  const fs::path run = tmpl, home = run / "home";
  fs::create_directories(home);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(source / "data"))
    fs::create_symlink(e.path(), home / e.path().filename(), ec);
  for (const auto& e : fs::directory_iterator(build / "bin"))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), home / e.path().filename(), ec);
  if (!WriteSettings(source / "data" / "Tolm.ini", run / "Tolm.ini", "kxlocal:" + database.string(), home.string())) {
    f.error = "the settings cannot be written";
    fs::remove_all(run, ec);
    return f;
  }

  const int xn = FreeDisplay(150);
  const pid_t xvfb =
      Spawn({"Xvfb", ":" + std::to_string(xn), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, "");
  for (int i = 0; i < 100 && !fs::exists(SocketPath(xn)); ++i) usleep(100000);
  const int rn = FreeDisplay(xn + 1);
  {
    CountingRelay relay(rn, xn);
    if (!fs::exists(SocketPath(xn)) || !relay.ok()) {
      f.error = "Xvfb or the relay did not start";
    } else {
      // The build's own libraries, whatever path the client was linked with.
      const pid_t tolm =
          Spawn({client.string()}, {"DISPLAY=:" + std::to_string(rn), "LD_LIBRARY_PATH=" + (build / "bin").string()},
                run.string());
      auto alive = [&] { return waitpid(tolm, nullptr, WNOHANG) == 0; };
      if (!relay.RunUntilQuiet(kQuietMs, kMaxWaitMs, alive)) {
        f.error = "the client did not settle after starting";
      } else {
        f.startBytes = static_cast<double>(relay.written());
        // The click goes to the server directly: only the client is counted.
        const pid_t click =
            Spawn({"xdotool", "mousemove", std::to_string(kLinkX), std::to_string(kLinkY), "click", "1"},
                  {"DISPLAY=:" + std::to_string(xn)}, "");
        if (!relay.RunUntilQuiet(kQuietMs, kMaxWaitMs, alive)) f.error = "the page did not switch";
        waitpid(click, nullptr, 0);
        f.switchBytes = static_cast<double>(relay.written()) - f.startBytes;
        f.peakKb = static_cast<double>(PeakKb(tolm));
      }
      Stop(tolm);
    }
  }
  Stop(xvfb);
  fs::remove_all(run, ec);
  return f;
}

fs::path BuildDir() {
  if (const char* b = std::getenv("ZEMRA_BUILD_DIR")) return b;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

void Print(const char* name, const Figures& f) {
  std::printf(
      "%s: start-up %.0f bytes to the X server (goal under %.0f: %s), page switch %.0f bytes "
      "(goal under %.0f: %s), peak memory %.0f KB\n",
      name, f.startBytes, kStartGoal, f.startBytes < kStartGoal ? "met" : "missed", f.switchBytes, kSwitchGoal,
      f.switchBytes < kSwitchGoal ? "met" : "missed", f.peakKb);
}

// ZEMRA_DISPLAY_BASELINE names another build (an older client) measured in
// the same run, for a before-and-after.
void BM_DisplayTraffic(benchmark::State& state) {
  Figures f, base;
  const char* baseline = std::getenv("ZEMRA_DISPLAY_BASELINE");
  for (auto _ : state) {
    if (baseline) base = MeasureOnce(baseline);
    f = MeasureOnce(BuildDir());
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
  state.counters["peak_kb"] = f.peakKb;
  Print("display", f);
}
BENCHMARK(BM_DisplayTraffic)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
