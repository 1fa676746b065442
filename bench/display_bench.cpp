// bench-libs: zemra_test_support X11::X11
// What the client costs the X display: the bytes it writes to the X
// connection to start up on the sample database and to switch one page,
// and its peak memory (VmHWM). The client runs under an Xvfb of its own and
// talks to it through a counting relay on a second display socket, so
// every byte is counted however the client sends it.
//
// Start-up and the page switch are over when the client has written nothing
// for kQuietMs and waits for input, its X server too: the counts are those
// of what it drew, not of a clock. Start-up is over only once the screen
// shows the first page drawn, judged by the pixels of the client's windows
// (support/drawn_screen.h): a client that only connects, or maps a window
// and draws nothing in it, has not drawn its first page, however quiet. A
// step that is not over within kMaxWaitMs (a client starved of the
// processor or stopped is still starting, however quiet), or on whose way
// a message box showed, fails: said with the step's name and its reason,
// and the whole turn gives no figure: what a hung program holds is no
// measure of the client. The other side keeps its figures of that turn. A
// run in which any step failed is failed: the benchmark is reported as an
// error and the program ends with status 1.
// Goals: start-up under 1 MB, a page switch under 200 KB. When dillo is
// installed it is started in turns with the client on the root page as
// plain HTML, and the client's idle peak memory over dillo's is printed
// (goal: at most 1.2 at the spread's worse end), with the memory each holds
// at rest (VmRSS and Pss) and how often each wakes up at rest (context
// switches over kRestMs). Then both open a 1 MB HTML text from a page, in
// alternated turns: the client clicks it on the root collection's page of
// a sample database that holds it, dillo a link to the same file; the time
// is from the click to the last byte drawn (goal: at most dillo's at the
// median). dillo reads its pages over HTTP from a loopback port
// (HttpFolder). ZEMRA_DISPLAY_OPEN_ONLY=1 runs only the turns of opening.
// ZEMRA_DISPLAY_CLIENT and ZEMRA_DISPLAY_DILLO name programs started in
// place of this build's client and of dillo, with the same arguments: the
// stand-ins of bench/programs/blank_window.c, one that never draws and one
// that draws and then never reads the display again, show how a failed
// side is told.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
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
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/drawn_screen.h"
#include "support/quay_document.h"
#include "support/temp_dir.h"
#include "support/zipf_corpus.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuietMs = 1500;
constexpr int kMaxWaitMs = 60000;
constexpr double kStartGoal = 1024.0 * 1024.0, kSwitchGoal = 200.0 * 1024.0;

// A ratio's goal as bench/README states it: at most `most`, met when the
// worse end of the turns' spread meets it, or, where the README says so,
// the median.
struct RatioGoal {
  double most;
  bool atMedian;
};

// Idle peak memory on the root page against dillo's on the same page, and
// the memory each holds at rest.
constexpr RatioGoal kMemoryGoal{1.2, false};
constexpr int kMemoryTurns = 3;
// How long each program is watched at rest.
constexpr int kRestMs = 5000;
// Opening a 1 MB HTML text from a page, turns of the client and dillo.
// The host of the virtual machines this runs on stalls a processor now and
// then for up to some 170 ms, as long as an open itself, so single turns
// range from a third to three times the median on both sides: fifteen
// turns rather than nine keep the median from moving with one of them, and
// give each side each place in a turn five times.
constexpr long kOpenBytes = 1 << 20;
constexpr int kOpenTurns = 15;
constexpr RatioGoal kOpenGoal{1.0, true};
// Less than this drawn after the click: the text did not open (pixels go
// through shared memory: a page's drawing is a few requests).
constexpr unsigned long long kOpenedBytes = 200;
// The first link of the sample root page, in screen coordinates.
constexpr int kLinkX = 150, kLinkY = 92;

std::string SocketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }
std::string LockPath(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }

// Where to start looking for a free display number: a random one from 200
// on, away from the low numbers that other programs on this machine take
// for their own X servers, and from each other's.
int FirstDisplay() {
  static std::minstd_rand random(std::random_device{}());
  return 200 + static_cast<int>(random() % 600);
}

// Takes display number `n` for a socket of this process's own the way an X
// server does, by making its lock file exclusively: a server started
// meanwhile finds the number taken rather than taking over the socket.
bool ClaimDisplay(int n) {
  const int fd = open(LockPath(n).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (fd < 0) return false;
  char pid[16];
  const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
  const bool written = write(fd, pid, static_cast<std::size_t>(length)) == length;
  close(fd);
  if (written && !fs::exists(SocketPath(n))) return true;
  unlink(LockPath(n).c_str());
  return false;
}

// Starts a program with its output thrown away, its errors too unless
// `errors` names a file for them.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            const std::string& errors = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  unsetenv("ZEMRA_HEADLESS");
  const int null = open("/dev/null", O_WRONLY);
  const int err = errors.empty() ? null : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (null >= 0) dup2(null, 1);
  if (err >= 0) dup2(err, 2);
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

// Whether the process is asleep, waiting for something to do: not running,
// not waiting for the processor, not stopped.
bool Waiting(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The state follows the name, which is in parentheses and may hold any.
  const size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

long StatusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

long PeakKb(pid_t pid) { return StatusKb(pid, "VmHWM:"); }

long PssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  return -1;
}

// Context switches of all the process's threads: each sleep that ends is one.
long long ContextSwitches(pid_t pid) {
  long long sum = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        sum += std::atoll(line.c_str() + line.find(':') + 1);
  }
  return sum;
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
// client writes. It listens on a display number of its own.
class CountingRelay {
 public:
  explicit CountingRelay(int serverDisplay) : server_(SocketPath(serverDisplay)) {
    for (int n = FirstDisplay(), tries = 0; tries < 50 && listen_ < 0; ++n, ++tries)
      if (n != serverDisplay && ClaimDisplay(n)) Listen(n);
  }
  ~CountingRelay() {
    for (auto& [c, s] : pairs_) {
      close(c);
      close(s);
    }
    if (listen_ >= 0) {
      close(listen_);
      unlink(SocketPath(number_).c_str());
      unlink(LockPath(number_).c_str());
    }
  }
  CountingRelay(const CountingRelay&) = delete;
  CountingRelay& operator=(const CountingRelay&) = delete;
  bool ok() const { return listen_ >= 0; }
  // The display name the client is given.
  std::string display() const { return ":" + std::to_string(number_); }
  unsigned long long written() const { return written_; }
  // When the client last wrote.
  std::chrono::steady_clock::time_point lastWrite() const { return lastWrite_; }

  // Relays for `ms`, whatever the client does.
  void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) Step(50);
  }

  // Relays until the client, after writing something, has been quiet for
  // `quietMs` while `waiting` says it (and whatever it waits on) has nothing
  // to do and `drawn` says that what it drew shows; or until `maxMs` pass,
  // or `alive` says it is gone. False then. `drawn` is asked once the client
  // is quiet, and again only after it wrote more.
  template <typename Alive, typename Waiting, typename Drawn>
  bool RunUntilSettled(int quietMs, int maxMs, Alive alive, Waiting waiting, Drawn drawn) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    const unsigned long long before = written_;
    // What had been written when `drawn` last said no.
    unsigned long long undrawnAt = 0;
    bool undrawn = false;
    for (;;) {
      const auto now = Clock::now();
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      if (written_ > before && since >= quietMs && !(undrawn && undrawnAt == written_) && waiting()) {
        if (drawn()) return true;
        undrawn = true;
        undrawnAt = written_;
      }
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
        lastWrite_ = std::chrono::steady_clock::now();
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

  void Listen(int n) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", SocketPath(n).c_str());
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(s, 8) == 0) {
      listen_ = s;
      number_ = n;
      return;
    }
    if (s >= 0) close(s);
    unlink(LockPath(n).c_str());
  }

  std::string server_;
  int listen_ = -1, number_ = -1;
  std::vector<std::pair<int, int>> pairs_;
  unsigned long long written_ = 0;
  std::chrono::steady_clock::time_point lastWrite_{};
};

// Steps failed in this run, by any side in any turn: one makes the run fail.
int gFailedSteps = 0;

// Says a failed step and counts it against the run.
void TellFailure(const std::string& where, const std::string& why) {
  ++gFailedSteps;
  std::printf("%s failed: %s\n", where.c_str(), why.c_str());
}

// What one side's turn measured: start-up to its first page, its rest
// there, then the page switch (the client only). A step that failed says
// why in its error; a turn with a failed step gives no figure.
struct Figures {
  double startBytes = 0, switchBytes = 0, peakKb = 0;
  double idleKb = 0;                    // peak memory once settled on the root page, before the switch
  double restRssKb = 0, restPssKb = 0;  // held at rest on the root page
  double wakeupsPerS = 0;               // at rest on the root page
  std::string startError, switchError;
  // Every step of the turn went through: only then are its figures taken.
  bool complete() const { return startError.empty() && switchError.empty(); }
  std::string error() const { return startError.empty() ? switchError : startError; }
};

// What a program settled on its page holds and how often it wakes up over
// kRestMs, the relay running meanwhile.
template <typename Relay>
void MeasureRest(pid_t pid, Relay& relay, Figures& f) {
  const long long before = ContextSwitches(pid);
  relay.RunFor(kRestMs);
  f.wakeupsPerS = static_cast<double>(ContextSwitches(pid) - before) * 1000.0 / kRestMs;
  f.restRssKb = static_cast<double>(StatusKb(pid, "VmRSS:"));
  f.restPssKb = static_cast<double>(PssKb(pid));
}

// For one program: an Xvfb of its own, the counting relay in front of it,
// and a watch on its screen.
class Stage {
 public:
  Stage() {
    for (int n = FirstDisplay(), tries = 0; tries < 20 && number_ < 0; ++n, ++tries) StartServer(n);
    if (number_ < 0) return;
    relay_.emplace(number_);
    screen_.emplace(server());
  }
  ~Stage() {
    // Off the server before it goes: Xlib ends the process whose
    // connection breaks.
    screen_.reset();
    relay_.reset();
    Stop(xvfb_);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  bool ok() const { return number_ >= 0 && relay_->ok(); }
  std::string server() const { return ":" + std::to_string(number_); }  // straight, not counted
  std::string relayed() const { return relay_->display(); }
  pid_t serverPid() const { return xvfb_; }
  CountingRelay& relay() { return *relay_; }
  bench_support::DrawnScreen& screen() { return *screen_; }

 private:
  // Xvfb on display `n`: it tells the number on a pipe once it listens, and
  // ends at once when the number is taken, when the next is tried.
  void StartServer(int n) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const pid_t pid = Spawn({"Xvfb", ":" + std::to_string(n), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"},
                            {}, "");
    close(fds[1]);
    std::string told;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (told.find('\n') == std::string::npos && poll(&ready, 1, kMaxWaitMs) > 0 && read(fds[0], &c, 1) == 1)
      told += c;
    close(fds[0]);
    if (!told.empty() && std::atoi(told.c_str()) == n) {
      number_ = n;
      xvfb_ = pid;
    } else {
      Stop(pid);
    }
  }

  int number_ = -1;
  pid_t xvfb_ = -1;
  std::optional<CountingRelay> relay_;
  std::optional<bench_support::DrawnScreen> screen_;
};

// A folder served over HTTP on a loopback port (Python's http.server), for
// dillo: its file: addresses go through a helper daemon that Debian's
// package lacks, and without it dillo shows an empty page.
class HttpFolder {
 public:
  explicit HttpFolder(const fs::path& dir) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
    close(s);
    if (port_ == 0) return;
    server_ = Spawn(
        {"python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory", dir.string(), std::to_string(port_)}, {},
        "");
    for (int i = 0; i < 100 && !Answers(); ++i) usleep(50000);
  }
  ~HttpFolder() { Stop(server_); }
  HttpFolder(const HttpFolder&) = delete;
  HttpFolder& operator=(const HttpFolder&) = delete;
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
  pid_t pid() const { return server_; }

 private:
  bool Answers() const {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }
  int port_ = 0;
  pid_t server_ = -1;
};

// A run folder for the client as run-client.sh makes it: a home of the
// shipped data and the build's plug-ins, and the settings naming the
// database. An error text, or empty.
std::string PrepareRun(const fs::path& build, const fs::path& database, const fs::path& run) {
  const fs::path source = ZEMRA_SOURCE_DIR;
  if (!fs::exists(build / "bin" / "Tolm") || !fs::exists(database))
    return "no client or sample database in " + build.string() + " (build Tolm and sample_localdb)";
  const fs::path home = run / "home";
  fs::create_directories(home);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(source / "data"))
    fs::create_symlink(e.path(), home / e.path().filename(), ec);
  for (const auto& e : fs::directory_iterator(build / "bin"))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), home / e.path().filename(), ec);
  if (!WriteSettings(source / "data" / "Tolm.ini", run / "Tolm.ini", "kxlocal:" + database.string(), home.string()))
    return "the settings cannot be written";
  return "";
}

// A program on its display, watched: alive until it ends; settled while it
// and what it waits on (its X server, a helper it reads from) are asleep.
struct Watched {
  std::string who;
  pid_t pid = -1;
  std::vector<pid_t> waitsOn;
  fs::path errors;  // its standard error, where it tells its message boxes; "" when not kept

  bool alive() const { return waitpid(pid, nullptr, WNOHANG) == 0; }
  bool waiting() const {
    return Waiting(pid) && std::all_of(waitsOn.begin(), waitsOn.end(), [](pid_t p) { return Waiting(p); });
  }
  // The last line it wrote to its standard error, or "".
  std::string lastWords() const {
    std::ifstream in(errors);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }
  // The first message box it showed, or "".
  std::string box() const {
    std::ifstream in(errors);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("[message box] ", 0) == 0) return line.substr(14);
    return "";
  }
};

// A step of a turn: its name, said when it fails, and what the program
// draws in it. The first page is judged by the screen too.
struct Step {
  const char* name;
  const char* what;
  bool firstPage;
};
constexpr Step kStartUp{"start-up", "its first page", true};
constexpr Step kSwitch{"page switch", "the page it switched to", false};
constexpr Step kToCollection{"way to the 1 MB text", "the root collection's page", false};
constexpr Step kOpenText{"1 MB open", "the text", false};

// Relays until the program has settled on what `step` draws: true, or
// false with `error` naming the step and saying why: it showed a message
// box, ended, never drew its first page, or did not settle within
// kMaxWaitMs (starved of the processor or stopped, say).
bool Settle(Stage& stage, const Watched& p, int quietMs, const Step& step, std::string& error) {
  const bool settled = stage.relay().RunUntilSettled(
      quietMs, kMaxWaitMs, [&] { return p.alive(); }, [&] { return p.waiting(); },
      [&] { return !step.firstPage || stage.screen().ShowsDrawing(); });
  const std::string what = step.what, within = " within " + std::to_string(kMaxWaitMs / 1000) + " s";
  std::string why;
  if (const std::string box = p.box(); !box.empty())
    why = "showed a box before " + what + ": " + box;
  else if (settled)
    return true;
  else if (!p.alive())
    why = "ended before " + what + (p.lastWords().empty() ? "" : " (its last words: " + p.lastWords() + ")");
  else if (step.firstPage && !stage.screen().ShowsDrawing())
    why = "never drew its first page" + within;
  else
    why = "did not settle on " + what + within;
  error = std::string(step.name) + ": " + p.who + " " + why;
  return false;
}

// The program named by the environment variable `variable`, run in place
// of one side; empty when it names none.
fs::path StandIn(const char* variable) {
  const char* named = std::getenv(variable);
  return named && *named ? fs::absolute(named) : fs::path();
}

// The client of `build`, or `program` in its place when one is named.
Watched StartClient(const fs::path& build, const fs::path& program, Stage& stage, const fs::path& run) {
  // The build's own libraries, whatever path the client was linked with;
  // its message boxes told on its standard error.
  const fs::path errors = run / "client-errors.txt";
  const pid_t pid =
      Spawn({(program.empty() ? build / "bin" / "Tolm" : program).string()},
            {"DISPLAY=" + stage.relayed(), "LD_LIBRARY_PATH=" + (build / "bin").string(), "ZEMRA_SHOW_BOXES=1"},
            run.string(), errors.string());
  return Watched{"the client", pid, {stage.serverPid()}, errors};
}

// dillo, or the stand-in ZEMRA_DISPLAY_DILLO names, on `url`, reading it
// from `http`.
Watched StartDillo(Stage& stage, const HttpFolder& http, const std::string& url, const fs::path& home) {
  const fs::path standIn = StandIn("ZEMRA_DISPLAY_DILLO");
  const std::string program = standIn.empty() ? "dillo" : standIn.string();
  return Watched{
      "dillo",
      Spawn({program, "-g", "800x600", url}, {"DISPLAY=" + stage.relayed(), "HOME=" + home.string()}, home.string()),
      {stage.serverPid(), http.pid()},
      {}};
}

pid_t Click(const Stage& stage, int x, int y) {
  // The click goes to the server directly: only the program is counted.
  return Spawn({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
               {"DISPLAY=" + stage.server()}, "");
}

double MsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Clicks at (x, y) and relays until the program has settled on what `step`
// draws: the time from the click to the last byte it drew, or negative
// when it did not settle or drew less than kOpenedBytes (`error` says why).
double TimedClick(Stage& stage, const Watched& p, int x, int y, int quietMs, const Step& step, std::string& error) {
  const unsigned long long before = stage.relay().written();
  const auto clicked = std::chrono::steady_clock::now();
  const pid_t click = Click(stage, x, y);
  const bool settled = Settle(stage, p, quietMs, step, error);
  waitpid(click, nullptr, 0);
  if (!settled) return -1;
  if (stage.relay().written() - before < kOpenedBytes) {
    error = std::string(step.name) + ": " + p.who + " did not draw " + step.what;
    return -1;
  }
  return MsBetween(clicked, stage.relay().lastWrite());
}

// One turn of the client of `named` (or of `program` in its place): its
// start-up on the sample database, its rest on the first page, and the
// switch to the page of the first link.
Figures MeasureOnce(const fs::path& named, const fs::path& program) {
  // Absolute: the client is started from its run folder.
  const fs::path build = fs::absolute(named);
  Figures f;
  // A run folder of its own under the temporary directory ($TMPDIR honoured).
  const testing_support::TempDir folder;
  const fs::path& run = folder.path();
  if (const std::string error = PrepareRun(build, build / "data" / "localdb" / "SAMPLE.CFG", run); !error.empty()) {
    f.startError = std::string(kStartUp.name) + ": " + error;
    return f;
  }
  Stage stage;
  if (!stage.ok()) {
    f.startError = std::string(kStartUp.name) + ": Xvfb or the relay did not start";
    return f;
  }
  const Watched tolm = StartClient(build, program, stage, run);
  if (Settle(stage, tolm, kQuietMs, kStartUp, f.startError)) {
    f.startBytes = static_cast<double>(stage.relay().written());
    f.idleKb = static_cast<double>(PeakKb(tolm.pid));
    MeasureRest(tolm.pid, stage.relay(), f);
    const pid_t click = Click(stage, kLinkX, kLinkY);
    if (Settle(stage, tolm, kQuietMs, kSwitch, f.switchError)) {
      f.switchBytes = static_cast<double>(stage.relay().written()) - f.startBytes;
      f.peakKb = static_cast<double>(PeakKb(tolm.pid));
    }
    waitpid(click, nullptr, 0);
  }
  Stop(tolm.pid);
  return f;
}

// Runs make_sample_localdb on `sample` into `out`; its SAMPLE.CFG, or empty.
fs::path MakeSampleDatabase(const fs::path& build, const fs::path& sample, const fs::path& out) {
  fs::path maker = build / "tools" / "sample_localdb" / "make_sample_localdb";
  if (!fs::exists(maker)) maker = build / "bin" / "make_sample_localdb";
  const pid_t pid = Spawn({maker.string(), sample.string(), out.string()}, {"ZEMRA_HEADLESS=1"}, "");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(out / "SAMPLE.CFG")) return {};
  return out / "SAMPLE.CFG";
}

// A copy of the sample web in `dir`/data/sample, with the language tables
// beside it; false when it could not be copied.
bool CopySample(const fs::path& dir) {
  const fs::path sample = dir / "data" / "sample";
  std::error_code ec;
  fs::create_directories(sample.parent_path(), ec);
  fs::copy(fs::path(ZEMRA_SOURCE_DIR) / "data" / "sample", sample, fs::copy_options::recursive, ec);
  for (const char* name : {"SUFFIX.enu", "SUFFIX.deu", "PHONEM.enu", "PHONEM.deu"})
    fs::copy_file(fs::path(ZEMRA_SOURCE_DIR) / "data" / name, sample.parent_path() / name, ec);
  return !ec;
}

// The sample with one more member of its root collection, the generated
// 1 MB HTML text, whose title sorts first on that collection's page (the
// first link of the database's root page leads there).
constexpr char kAlmanacTitle[] = "An almanac of Marrow Bay";

// The sample database with the almanac, made once per run by the build's
// make_sample_localdb into `dir`; the path of its SAMPLE.CFG, or empty.
fs::path MakeAlmanacDatabase(const fs::path& build, const fs::path& dir) {
  if (!CopySample(dir)) return {};
  const fs::path sample = dir / "data" / "sample";
  std::ofstream(sample / "documents" / "almanac.html.body", std::ios::binary)
      << bench_support::QuayDocument(kOpenBytes);
  std::ofstream(sample / "documents" / "almanac.html.rec")
      << "ObjectID=0x000001f0\nType=Document\nGOid=0x7f000001 0x000001f0\nDocumentType=text\nMimeType=text/html\n"
         "Name=almanac\nTitle=en:"
      << kAlmanacTitle << "\nTitle=ge:" << kAlmanacTitle
      << "\nParent=0x00000101\nAuthor=system\nTimeCreated=96/11/04 20:00:00\n";
  return MakeSampleDatabase(build, sample, dir / "localdb");
}

// The client on that database: the time from the click on the almanac's
// title on the root collection's page to the last byte it drew. Negative
// on failure.
double MeasureOpen(const fs::path& named, const fs::path& program, const fs::path& database, std::string& error) {
  // Absolute: the client is started from its run folder.
  const fs::path build = fs::absolute(named);
  const testing_support::TempDir folder;
  const fs::path& run = folder.path();
  if (error = PrepareRun(build, database, run); !error.empty()) {
    error = std::string(kStartUp.name) + ": " + error;
    return -1;
  }
  Stage stage;
  if (!stage.ok()) {
    error = std::string(kStartUp.name) + ": Xvfb or the relay did not start";
    return -1;
  }
  double ms = -1;
  const Watched tolm = StartClient(build, program, stage, run);
  if (Settle(stage, tolm, kQuietMs, kStartUp, error) &&
      TimedClick(stage, tolm, kLinkX, kLinkY, kQuietMs, kToCollection, error) >= 0)
    ms = TimedClick(stage, tolm, kLinkX, kLinkY, kQuietMs, kOpenText, error);
  Stop(tolm.pid);
  return ms;
}

// dillo on a page whose text is all one link to the same file, clicked in
// the middle: the time from the click to the last byte it drew.
double MeasureDilloOpen(const fs::path& dir, std::string& error) {
  const fs::path page = dir / "open.html";
  if (!fs::exists(page)) {
    std::ofstream(dir / "almanac.html", std::ios::binary) << bench_support::QuayDocument(kOpenBytes);
    std::ofstream out(page);
    out << "<html><body><pre><a href=\"almanac.html\">";
    for (int line = 0; line < 60; ++line) out << std::string(120, 'O') << "\n";
    out << "</a></pre></body></html>\n";
  }
  Stage stage;
  if (!stage.ok()) {
    error = std::string(kStartUp.name) + ": Xvfb or the relay did not start";
    return -1;
  }
  double ms = -1;
  const HttpFolder http(dir);
  const Watched dillo = StartDillo(stage, http, http.Url("open.html"), dir);
  // dillo pauses between opening its window and drawing the page.
  if (Settle(stage, dillo, 2 * kQuietMs, kStartUp, error))
    ms = TimedClick(stage, dillo, 400, 300, 2 * kQuietMs, kOpenText, error);
  Stop(dillo.pid);
  return ms;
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
  Stage stage;
  if (!stage.ok()) {
    f.startError = std::string(kStartUp.name) + ": Xvfb or the relay did not start";
    return f;
  }
  const HttpFolder http(run);
  const Watched dillo = StartDillo(stage, http, http.Url("root.html"), run);
  // dillo pauses between opening its window and drawing the page.
  if (Settle(stage, dillo, 2 * kQuietMs, kStartUp, f.startError)) {
    f.startBytes = static_cast<double>(stage.relay().written());
    f.idleKb = f.peakKb = static_cast<double>(PeakKb(dillo.pid));
    MeasureRest(dillo.pid, stage.relay(), f);
  }
  Stop(dillo.pid);
  return f;
}

bool HaveDillo() {
  return !StandIn("ZEMRA_DISPLAY_DILLO").empty() || std::system("command -v dillo >/dev/null 2>&1") == 0;
}

fs::path BuildDir() {
  if (const char* b = std::getenv("ZEMRA_BUILD_DIR")) return b;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// One side's figures of a turn; a failed step is said in place of its own.
void Print(const char* name, const Figures& f) {
  if (!f.complete()) {
    std::printf("%s: no figures, every turn failed (%s)\n", name, f.error().c_str());
    return;
  }
  std::printf(
      "%s: start-up %.0f bytes to the X server (goal under %.0f: %s), page switch %.0f bytes "
      "(goal under %.0f: %s), idle peak memory %.0f KB, after the switch %.0f KB\n",
      name, f.startBytes, kStartGoal, f.startBytes < kStartGoal ? "met" : "missed", f.switchBytes, kSwitchGoal,
      f.switchBytes < kSwitchGoal ? "met" : "missed", f.idleKb, f.peakKb);
  std::printf("%s at rest: VmRSS %.0f KB, Pss %.0f KB, %.1f wake-ups a second\n", name, f.restRssKb, f.restPssKb,
              f.wakeupsPerS);
}

// The median of `ratios` with their spread, and whether the goal is met:
// by the worse end of the spread, or by the median where the goal says so.
void PrintRatio(const char* what, std::vector<double> ratios, RatioGoal goal) {
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  const double judged = goal.atMedian ? median : ratios.back();
  std::printf("%s: %.2f (%.2f-%.2f) over %zu turns (goal at most %.2f %s: %s)\n", what, median, ratios.front(),
              ratios.back(), ratios.size(), goal.most, goal.atMedian ? "at the median" : "at the worse end",
              judged <= goal.most ? "met" : "missed");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One side's opening times over the turns, and how many turns it failed.
struct OpenSide {
  explicit OpenSide(const char* side) : name(side) {}
  const char* name;
  std::vector<double> ms;
  int failed = 0;

  // The time of one turn, or negative when it failed: said with why.
  double Take(int turn, double time, const std::string& why) {
    if (time >= 0) {
      ms.push_back(time);
    } else {
      ++failed;
      TellFailure("open, turn " + std::to_string(turn + 1) + " of " + std::to_string(kOpenTurns) + ", " + name, why);
    }
    return time;
  }
  // Its median with its own spread beside: a turn far out on one side shows
  // there, apart from the other side's.
  std::string Spread() const {
    if (ms.empty()) return "no turn";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f ms (%.0f-%.0f)", Median(ms), *std::min_element(ms.begin(), ms.end()),
                  *std::max_element(ms.begin(), ms.end()));
    return text;
  }
};

// Opening the 1 MB text from a page, the client (and the baseline build,
// when named) and dillo taking turns; each turn's ratio is ours over
// dillo's time, from the turns where both opened it.
void MeasureOpening(const char* baseline) {
  const testing_support::TempDir folder;
  const fs::path database = MakeAlmanacDatabase(BuildDir(), folder.path());
  if (database.empty()) {
    TellFailure("open", "the database with the 1 MB text could not be made");
    return;
  }
  const fs::path dilloDir = folder.path() / "dillo";
  fs::create_directories(dilloDir);
  OpenSide ours("ours"), base("baseline"), theirs("dillo");
  std::vector<double> ratios, baseRatios;
  // The sides take each place in a turn equally often: the first of a turn
  // came out some 40-60 ms slower than the second, whichever client it was.
  const int sides = baseline ? 3 : 2;
  for (int turn = 0; turn < kOpenTurns; ++turn) {
    double mine = -1, before = -1, dillo = -1;
    for (int place = 0; place < sides; ++place) {
      std::string why;
      switch ((turn + place) % sides) {
        case 0:
          mine = ours.Take(turn, MeasureOpen(BuildDir(), StandIn("ZEMRA_DISPLAY_CLIENT"), database, why), why);
          break;
        case 1: dillo = theirs.Take(turn, MeasureDilloOpen(dilloDir, why), why); break;
        default: before = base.Take(turn, MeasureOpen(baseline, {}, database, why), why); break;
      }
    }
    if (mine >= 0 && dillo > 0) ratios.push_back(mine / dillo);
    if (before >= 0 && dillo > 0) baseRatios.push_back(before / dillo);
  }
  for (const OpenSide* side : {&ours, &theirs, &base})
    if (side->failed > 0) std::printf("open: %s failed %d of %d turns\n", side->name, side->failed, kOpenTurns);
  std::printf("open a 1 MB HTML text from a page, click to last drawing: ours %s, dillo %s (medians)\n",
              ours.Spread().c_str(), theirs.Spread().c_str());
  PrintRatio("open, ours over dillo's", ratios, kOpenGoal);
  if (baseline) {
    std::printf("open, baseline: %s (median)\n", base.Spread().c_str());
    PrintRatio("open, baseline over dillo's", baseRatios, kOpenGoal);
  }
}

// Which of two turns of a side to print: the earlier one that went
// through; failed ones only while none did.
const Figures& Printed(const Figures& kept, const Figures& next) {
  return !kept.complete() && next.complete() ? next : kept;
}

// ZEMRA_DISPLAY_BASELINE names another build (an older client) measured in
// the same run, for a before-and-after.
void BM_DisplayTraffic(benchmark::State& state) {
  const char* baseline = std::getenv("ZEMRA_DISPLAY_BASELINE");
  // With dillo installed, the client and dillo take turns: the idle peak
  // memory's ratio is the median of the turns' with its spread, over the
  // turns where both sides started.
  const bool dillo = HaveDillo();
  const int turns = dillo ? kMemoryTurns : 1;
  std::vector<double> ratios, rssRatios, pssRatios, baseRatios, baseRss, basePss;
  Figures f, base, theirs;
  f.startError = base.startError = theirs.startError = "no turn ran";
  // ZEMRA_DISPLAY_OPEN_ONLY: only the turns of opening the text.
  const bool openOnly = std::getenv("ZEMRA_DISPLAY_OPEN_ONLY") != nullptr;
  int oursFailed = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < turns && !openOnly; ++turn) {
      const Figures before = baseline ? MeasureOnce(baseline, {}) : Figures{};
      const Figures ours = MeasureOnce(BuildDir(), StandIn("ZEMRA_DISPLAY_CLIENT"));
      const Figures peer = dillo ? MeasureDillo() : Figures{};
      // A failed step is said, and left out of the figures that need it.
      const std::pair<const char*, const Figures*> sides[] = {
          {"baseline", baseline ? &before : nullptr}, {"ours", &ours}, {"dillo", dillo ? &peer : nullptr}};
      for (const auto& [whose, side] : sides) {
        if (!side) continue;
        for (const std::string* error : {&side->startError, &side->switchError})
          if (!error->empty())
            TellFailure("turn " + std::to_string(turn + 1) + " of " + std::to_string(turns) + ", " + whose, *error);
      }
      if (!ours.complete()) ++oursFailed;
      f = turn == 0 ? ours : Printed(f, ours);
      if (baseline) base = turn == 0 ? before : Printed(base, before);
      if (!dillo) continue;
      theirs = turn == 0 ? peer : Printed(theirs, peer);
      if (!peer.complete() || peer.idleKb <= 0) continue;
      if (ours.complete()) {
        ratios.push_back(ours.idleKb / peer.idleKb);
        rssRatios.push_back(ours.restRssKb / peer.restRssKb);
        pssRatios.push_back(ours.restPssKb / peer.restPssKb);
      }
      if (baseline && before.complete()) {
        baseRatios.push_back(before.idleKb / peer.idleKb);
        baseRss.push_back(before.restRssKb / peer.restRssKb);
        basePss.push_back(before.restPssKb / peer.restPssKb);
      }
    }
  }
  if (openOnly) {
    if (dillo) MeasureOpening(baseline);
    return;
  }
  if (baseline) Print("baseline", base);
  Print("display", f);
  if (f.complete()) {
    state.counters["startup_bytes"] = f.startBytes;
    state.counters["idle_peak_kb"] = f.idleKb;
    state.counters["switch_bytes"] = f.switchBytes;
    state.counters["peak_kb"] = f.peakKb;
  }
  if (!dillo) {
    std::printf("dillo not installed: no memory ratio\n");
  } else {
    if (theirs.complete())
      std::printf(
          "dillo on the same page as plain HTML: start-up %.0f bytes to the X server, idle peak memory %.0f KB\n"
          "dillo at rest: VmRSS %.0f KB, Pss %.0f KB, %.1f wake-ups a second\n",
          theirs.startBytes, theirs.idleKb, theirs.restRssKb, theirs.restPssKb, theirs.wakeupsPerS);
    else
      std::printf("dillo: no figures, every turn failed (%s)\n", theirs.error().c_str());
    if (ratios.size() < static_cast<std::size_t>(turns))
      std::printf("memory ratios: %zu of %d turns left out, where a side failed a step\n", turns - ratios.size(),
                  turns);
    if (!ratios.empty()) state.counters["idle_peak_over_dillo"] = Median(ratios);
    PrintRatio("idle peak memory, ours over dillo's", ratios, kMemoryGoal);
    PrintRatio("memory at rest (VmRSS), ours over dillo's", rssRatios, kMemoryGoal);
    PrintRatio("memory at rest (Pss), ours over dillo's", pssRatios, kMemoryGoal);
    PrintRatio("baseline: idle peak memory over dillo's", baseRatios, kMemoryGoal);
    PrintRatio("baseline: memory at rest (VmRSS) over dillo's", baseRss, kMemoryGoal);
    PrintRatio("baseline: memory at rest (Pss) over dillo's", basePss, kMemoryGoal);
    MeasureOpening(baseline);
  }
  // The client's failure marks the run, once the other figures are out.
  if (oursFailed > 0)
    state.SkipWithError(
        ("the client failed " + std::to_string(oursFailed) + " of " + std::to_string(turns) + " turns").c_str());
}
BENCHMARK(BM_DisplayTraffic)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Start-up on a grown database ----
// The client's start to its first page (spawn to the last byte drawn before
// kQuietMs of quiet), its processor time until then and its peak memory, on
// a local database grown to kGrownDocuments text documents (the generated
// corpus of localdb_search_bench, kept under a collection of volumes of
// kGrownPerVolume, as a user files them) against the same on the sample,
// both made by make_sample_localdb; turns alternated. Goal: the grown
// database's start and memory within kGrownGoal times the sample's.
// ZEMRA_DISPLAY_GROWN_DOCUMENTS sets another size.
constexpr int kGrownDocuments = 40000;
constexpr int kGrownPerVolume = 1000;
constexpr int kGrownTurns = 5;
constexpr RatioGoal kGrownGoal{1.5, false};

std::string GrownRecord(unsigned id, const char* type, const std::string& name, const std::string& title,
                        unsigned parent) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "ObjectID=0x%08x\nType=Document\nGOid=0x7f000001 0x%08x\n", id, id);
  char parentLine[32];
  std::snprintf(parentLine, sizeof parentLine, "Parent=0x%08x\n", parent);
  return std::string(ids) + "DocumentType=" + type + "\n" +
         (std::strcmp(type, "text") == 0 ? "MimeType=text/html\n" : "") + "Name=" + name + "\nTitle=en:" + title +
         "\n" + parentLine + "Author=system\nTimeCreated=96/11/04 20:00:00\n";
}

// The sample web with an archive collection on the root's page holding
// `documents` generated texts in volumes; the database's SAMPLE.CFG, or
// empty.
fs::path MakeGrownDatabase(const fs::path& build, const fs::path& dir, int documents) {
  if (!CopySample(dir)) return {};
  const fs::path archive = dir / "data" / "sample" / "archive";
  fs::create_directories(archive);
  constexpr unsigned kArchiveId = 0x200, kFirstVolumeId = 0x201, kFirstDocumentId = 0x1000, kRootId = 0x101;
  std::ofstream(archive / "archive.rec") << GrownRecord(kArchiveId, "collection", "archive", "The archive", kRootId);
  const bench_support::ZipfCorpus corpus(20261213);
  for (int d = 0; d < documents; ++d) {
    const unsigned volume = kFirstVolumeId + static_cast<unsigned>(d / kGrownPerVolume);
    if (d % kGrownPerVolume == 0)
      std::ofstream(archive / ("volume" + std::to_string(d / kGrownPerVolume) + ".rec"))
          << GrownRecord(volume, "collection", "volume" + std::to_string(d / kGrownPerVolume),
                         "Volume " + std::to_string(d / kGrownPerVolume + 1), kArchiveId);
    const std::string text = corpus.Document(d);
    const std::string title = text.substr(0, std::min(text.find('.'), static_cast<size_t>(40)));
    const std::string name = "note" + std::to_string(d);
    std::ofstream(archive / (name + ".rec"))
        << GrownRecord(kFirstDocumentId + static_cast<unsigned>(d), "text", name, title, volume);
    std::ofstream(archive / (name + ".body"), std::ios::binary) << "<P>" << text;
  }
  return MakeSampleDatabase(build, dir / "data" / "sample", dir / "localdb");
}

struct StartFigures {
  double ms = -1;     // spawn to the last byte of the first page
  double cpuMs = -1;  // processor time of all its threads until settled
  long peakKb = -1;
  std::string error;
};

// Processor time of all the process's threads, from the scheduler's account.
double ProcessorMs(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double onCpu = 0;
    if (in >> onCpu) ns += onCpu;
  }
  return ns / 1e6;
}

StartFigures MeasureStart(const fs::path& build, const fs::path& database) {
  StartFigures f;
  const testing_support::TempDir folder;
  f.error = PrepareRun(build, database, folder.path());
  if (!f.error.empty()) return f;
  Stage stage;
  if (!stage.ok()) {
    f.error = "Xvfb or the relay did not start";
    return f;
  }
  const auto started = std::chrono::steady_clock::now();
  const Watched tolm = StartClient(build, StandIn("ZEMRA_DISPLAY_CLIENT"), stage, folder.path());
  if (Settle(stage, tolm, kQuietMs, kStartUp, f.error)) {
    f.ms = MsBetween(started, stage.relay().lastWrite());
    f.cpuMs = ProcessorMs(tolm.pid);
    f.peakKb = PeakKb(tolm.pid);
  }
  Stop(tolm.pid);
  return f;
}

void BM_GrownDatabaseStart(benchmark::State& state) {
  const char* size = std::getenv("ZEMRA_DISPLAY_GROWN_DOCUMENTS");
  const int documents = size ? std::clamp(std::atoi(size), 1, 200000) : kGrownDocuments;
  const testing_support::TempDir folder;
  const fs::path build = BuildDir();
  fs::path sample, grown;
  if (CopySample(folder.path() / "plain"))
    sample =
        MakeSampleDatabase(build, folder.path() / "plain" / "data" / "sample", folder.path() / "plain" / "localdb");
  grown = MakeGrownDatabase(build, folder.path() / "grown", documents);
  if (sample.empty() || grown.empty()) {
    TellFailure("start", "make_sample_localdb could not make the databases");
    return state.SkipWithError("make_sample_localdb could not make the databases");
  }
  std::vector<double> ms, cpu, kb, msRatios, cpuRatios, kbRatios, grownMs, grownCpu, grownKb;
  std::string error;
  for (auto _ : state)
    for (int turn = 0; turn < kGrownTurns; ++turn) {
      StartFigures a, b;
      if (turn % 2 == 0) {
        a = MeasureStart(build, sample);
        b = MeasureStart(build, grown);
      } else {
        b = MeasureStart(build, grown);
        a = MeasureStart(build, sample);
      }
      if (!a.error.empty() || !b.error.empty()) {
        error = a.error.empty() ? "grown: " + b.error : "sample: " + a.error;
        TellFailure("start, turn " + std::to_string(turn + 1) + " of " + std::to_string(kGrownTurns), error);
        continue;
      }
      ms.push_back(a.ms);
      cpu.push_back(a.cpuMs);
      kb.push_back(static_cast<double>(a.peakKb));
      grownMs.push_back(b.ms);
      grownCpu.push_back(b.cpuMs);
      grownKb.push_back(static_cast<double>(b.peakKb));
      msRatios.push_back(b.ms / a.ms);
      cpuRatios.push_back(b.cpuMs / a.cpuMs);
      kbRatios.push_back(static_cast<double>(b.peakKb) / static_cast<double>(a.peakKb));
    }
  if (msRatios.empty()) return state.SkipWithError(("no turn ran: " + error).c_str());
  std::printf(
      "start to the first page, %d documents against the sample (medians): %.0f against %.0f ms, processor"
      " %.0f against %.0f ms, peak memory %.0f against %.0f KB\n",
      documents, Median(grownMs), Median(ms), Median(grownCpu), Median(cpu), Median(grownKb), Median(kb));
  PrintRatio("start to the first page, grown over sample", msRatios, kGrownGoal);
  PrintRatio("processor time to the first page, grown over sample", cpuRatios, kGrownGoal);
  PrintRatio("peak memory on the first page, grown over sample", kbRatios, kGrownGoal);
  state.counters["grown_start_ratio"] = Median(msRatios);
  state.counters["grown_memory_ratio"] = Median(kbRatios);
}
BENCHMARK(BM_GrownDatabaseStart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's own main, but a run with a failed step ends with
// status 1: a script or a reader of the last line cannot take it for met.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gFailedSteps == 0) return 0;
  std::printf("display_bench FAILED: %d step%s failed; no figure is taken from a failed turn\n", gFailedSteps,
              gFailedSteps == 1 ? "" : "s");
  return 1;
}
