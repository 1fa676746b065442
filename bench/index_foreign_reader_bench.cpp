// bench-libs: zemra_store
//
// A reader of ours beside another program's writer of an index file: what
// the reader spends while the other program keeps changing the file, in a
// file with runs of twins (broken bounds) over the same in a file without
// them (bench/support/foreign_index.h makes both, of the same live keys).
//
// One process plays the other program: it holds the format's writer that
// made the file (the tests' FormatWriter), and every 100 ms (--interval=)
// inserts a new key or deletes a live one, in turn, and writes the blocks
// that changed in place (new blocks first, then the changed ones, the last
// first), then the 34 bytes of the header, as the format writes them. Our
// reader, another process, opens the file read-only (as the local database
// opens an index it may not write) and asks exact look-ups of live keys at
// random moments, a pause of 0-200 ms after each answer, for 20 s
// (--seconds=): three in ten a key asked among the last 32, one in ten a
// key of a run of twins, the rest any live key. Each answer is checked
// against the writer's state before and after every change that ran while
// it was asked: right, wrong, or missed (not found, though every state had
// it); a look-up that fails says the file was busy or damaged. Measured:
// the reader's processor time from its open to the end (its open and first
// answer beside), its look-ups' wall time (the slowest, the slowest after
// the first, the median) and the writer's changes meanwhile.
//
// The format knows nothing of the change sequence this program's writers
// keep in block 0, so such a writer leaves it as it is, and our reader is
// not told of its changes. With --writer=counting the writer moves the
// sequence on after each change, naming no blocks it wrote (no change
// log): the reader learns that the file changed, not where. The writer
// makes 50 changes more than the run's span holds, then stops: a look-up
// held up by its changes ends by then at the latest.
//
// Each turn runs both files, which goes first alternating; the ratio, the
// reader's processor time with twins over without, is the median of the
// turns (--turns=3) with its spread, printed "ratio (low-high)" (goal ≤ 2).
//
//   index_foreign_reader_bench [--sizes=50000,400000] [--seconds=20] [--interval=100] [--turns=3]
//                              [--writer=format|counting] [--benchmark_out=FILE ...]
// The exit status is 1 when an answer was wrong or missed, or a process
// failed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"
#include "support/figure_counters.h"
#include "support/foreign_index.h"
#include "support/own_children.h"
#include "support/spawn.h"
#include "support/turns.h"

namespace {

namespace fs = std::filesystem;
using foreign_index::History;
using foreign_index::Kind;

constexpr std::uint64_t kSeed = 76001;
constexpr std::uint64_t kChangeSeed = 76002;
constexpr std::uint64_t kAskSeed = 76003;
constexpr const char* kChild = "--child";
constexpr int kSpareChanges = 50;

// What the writer and the reader share, in a file both map.
struct Control {
  std::atomic<std::uint64_t> ready;  // 1: the file is written; 2: the writer failed
  std::atomic<std::uint64_t> go;     // the reader is about to open the file
  std::atomic<std::uint64_t> begun;  // changes begun
  std::atomic<std::uint64_t> done;   // changes whose blocks are all written
  std::atomic<std::uint64_t> stop;
};

Control* MapControl(const std::string& path, bool create) {
  const int fd = ::open(path.c_str(), create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR, 0644);
  if (fd < 0) return nullptr;
  void* p = MAP_FAILED;
  if (!create || ftruncate(fd, 4096) == 0) p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return nullptr;
  return create ? new (p) Control{} : static_cast<Control*>(p);
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void SleepSeconds(double s) {
  if (s <= 0) return;
  timespec t{static_cast<time_t>(s), static_cast<long>((s - static_cast<double>(static_cast<time_t>(s))) * 1e9)};
  while (nanosleep(&t, &t) != 0) {
  }
}

// ---- The other program's changes ----

struct Change {
  bool insert = true;  // a new key, else a live key deleted
  std::string key;
  DWORD value = 0;
};

// The writer's changes, the same in every process: a new key, then a live
// one deleted, in turn, each made in the format's writer as it is drawn.
// A live key the format's search does not find (it misses some keys that
// lie outside their parents' bounds) cannot be deleted by the other
// program: another is drawn.
class ChangeMaker {
 public:
  ChangeMaker(const History& h, index_testing::FormatWriter& w)
      : w_(w), rng_(kChangeSeed), fresh_(rng_(), h.AllKeys()) {
    live_.reserve(h.live.size());
    for (const std::uint32_t k : h.live) live_.push_back(h.keys[k]);
  }
  // The next change, made; none when the writer failed.
  std::optional<Change> next() {
    try {
      if (made_++ % 2 == 0) {
        Change c{true, fresh_.Next(), static_cast<DWORD>(0x60000000 + made_)};
        if (!w_.insert(c.key, foreign_index::kFlags, c.value)) return std::nullopt;
        live_.push_back(c.key);
        return c;
      }
      for (int tries = 0; tries < 1000 && !live_.empty(); ++tries) {
        const size_t j = foreign_index::Below(rng_, live_.size());
        if (!w_.remove(live_[j])) continue;
        Change c{false, std::move(live_[j]), 0};
        live_[j] = std::move(live_.back());
        live_.pop_back();
        return c;
      }
    } catch (const std::logic_error&) {
    }
    return std::nullopt;
  }

 private:
  index_testing::FormatWriter& w_;
  std::mt19937_64 rng_;
  foreign_index::FreshKeys fresh_;
  std::vector<std::string> live_;
  size_t made_ = 0;
};

size_t ChangeCount(double seconds, int intervalMs) {
  return static_cast<size_t>(seconds * 1000 / std::max(1, intervalMs)) + kSpareChanges;
}

// Writes the blocks of `now` that differ from `before` in place, the last
// first (so that a block a change added is in the file before any block
// leads to it), then the header's 34 bytes. With `sequence`, then moves
// the file's change sequence on to that even number, naming no blocks
// (no change log). False when a write failed.
bool WriteChangedBlocks(int fd, const std::string& before, const std::string& now, std::uint64_t sequence) {
  const size_t b = foreign_index::kBlockSize;
  for (size_t block = now.size() / b; block-- > 1;) {
    const size_t at = block * b;
    if (at + b <= before.size() && std::memcmp(before.data() + at, now.data() + at, b) == 0) continue;
    if (pwrite(fd, now.data() + at, b, static_cast<off_t>(at)) != static_cast<ssize_t>(b)) return false;
  }
  if (pwrite(fd, now.data(), IndexHeader::kSize, 0) != IndexHeader::kSize) return false;
  if (sequence == 0) return true;
  BYTE bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<BYTE>(sequence >> (8 * i));
  return pwrite(fd, bytes, sizeof bytes, BlockPool::sequenceOffset(foreign_index::kBlockSize)) == sizeof bytes;
}

int ChildWriter(size_t size, Kind kind, const std::string& file, const std::string& control, int intervalMs,
                size_t count, bool counting) {
  Control* c = MapControl(control, false);
  if (!c) return bench_support::ChildFails("writer", "cannot map " + control);
  // The file's bytes are taken whole at each change (the format's writer
  // tells no more): from the heap, whose pages stay, rather than from
  // mappings made for each copy and faulted in page by page, which cost
  // more than the change's 100 ms on a virtual machine.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  foreign_index::FormatDataSet data(size, kind, kSeed);
  std::string before = data.ok() ? data.writer().bytes() : std::string();
  const int fd = before.empty() || !foreign_index::WriteWholeFile(file, before) ? -1 : ::open(file.c_str(), O_RDWR);
  if (fd < 0) {
    c->ready = 2;
    return bench_support::ChildFails("writer", "the format's writer failed, or " + file + " could not be written");
  }
  ChangeMaker changes(data.history(), data.writer());
  c->ready = 1;
  while (!c->go && !c->stop) SleepSeconds(0.001);
  double next = Now();
  int status = 0;
  for (size_t i = 0; i < count && status == 0; ++i) {
    next += intervalMs / 1000.0;
    while (!c->stop && Now() < next) SleepSeconds(std::min(0.01, next - Now()));
    if (c->stop) break;
    c->begun = i + 1;
    const bool made = changes.next().has_value();
    std::string now = made ? data.writer().bytes() : std::string();
    if (!made || !WriteChangedBlocks(fd, before, now, counting ? 2 * (i + 1) : 0))
      status = bench_support::ChildFails("writer", made ? "a write into the file failed" : "a change failed");
    before = std::move(now);
    c->done = i + 1;
  }
  while (status == 0 && !c->stop) SleepSeconds(0.01);
  ::close(fd);
  return status;
}

// ---- Our reader ----

// The live keys and their values as the writer's changes leave them.
class LiveModel {
 public:
  explicit LiveModel(const History& h) {
    keys_.reserve(h.live.size());
    for (const std::uint32_t k : h.live) add(h.keys[k], h.value[k]);
  }
  void apply(const Change& c) {
    if (c.insert) {
      add(c.key, c.value);
      return;
    }
    const auto it = at_.find(c.key);
    if (it == at_.end()) return;
    const size_t i = it->second.first;
    at_.erase(it);
    if (i + 1 != keys_.size()) {
      keys_[i] = std::move(keys_.back());
      at_[keys_[i]].first = i;
    }
    keys_.pop_back();
  }
  size_t size() const { return keys_.size(); }
  const std::string& key(size_t i) const { return keys_[i]; }
  std::optional<DWORD> value(const std::string& key) const {
    const auto it = at_.find(key);
    return it == at_.end() ? std::nullopt : std::optional<DWORD>(it->second.second);
  }

 private:
  void add(const std::string& key, DWORD value) {
    at_[key] = {keys_.size(), value};
    keys_.push_back(key);
  }
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::pair<size_t, DWORD>> at_;
};

enum Verdict : int { kRight, kBusy, kDamage, kMissed, kWrong, kVerdicts };
const char* const kVerdictNames[kVerdicts] = {"right", "busy", "told damage", "missed", "wrong"};

// The answer to a look-up of `key`, asked while the writer went from
// `from` changes done to `to` begun: right when some state between has it;
// a look-up that failed says busy (a change in its way) or damage.
Verdict Judge(bool found, DWORD value, IndexFile::Failure failure, const std::string& key, std::optional<DWORD> atFrom,
              const std::vector<Change>& changes, size_t from, size_t to) {
  if (!found && failure == IndexFile::Failure::kDamaged) return kDamage;
  if (!found && failure != IndexFile::Failure::kNone) return kBusy;
  auto fits = [&](std::optional<DWORD> state) { return found ? state && *state == value : !state; };
  if (fits(atFrom)) return kRight;
  for (size_t i = from; i < std::min(to, changes.size()); ++i) {
    if (changes[i].key != key) continue;
    if (fits(changes[i].insert ? std::optional<DWORD>(changes[i].value) : std::nullopt)) return kRight;
  }
  return found ? kWrong : kMissed;
}

// What the reader reports, in this order, as doubles.
struct ReaderFigures {
  double cpu = -1;       // processor seconds from the open to the end
  double openFirst = 0;  // of which the open and the first answer
  double lookups = 0;
  double verdicts[kVerdicts] = {};
  double slowestMs = 0;       // a look-up's wall time
  double slowestLaterMs = 0;  // after the first
  double medianMs = 0;
  double slowestCpuMs = 0;
  double changes = 0;  // the writer's, while the reader asked
};
constexpr size_t kReaderDoubles = sizeof(ReaderFigures) / sizeof(double);

int ChildReader(size_t size, Kind kind, const std::string& file, const std::string& control, double seconds,
                size_t count) {
  Control* c = MapControl(control, false);
  if (!c) return bench_support::ChildFails("reader", "cannot map " + control);
  foreign_index::FormatDataSet data(size, kind, kSeed);
  if (!data.ok()) return bench_support::ChildFails("reader", "the format's writer failed");
  const History& h = data.history();
  std::vector<Change> changes;
  ChangeMaker maker(h, data.writer());
  while (changes.size() < count) {
    std::optional<Change> made = maker.next();
    if (!made) return bench_support::ChildFails("reader", "a change failed");
    changes.push_back(std::move(*made));
  }
  LiveModel model(h);
  size_t applied = 0;
  std::mt19937_64 rng(kAskSeed);
  std::deque<std::string> recent;
  std::vector<double> wall;
  ReaderFigures f;
  c->go = 1;
  const double cpu0 = bench_support::ProcessSeconds();
  const std::uint64_t changes0 = c->done;
  IndexFile index;
  if (index.open(file.c_str(), IndexFile::kReadOnly) != 0)
    return bench_support::ChildFails("reader", "cannot open " + file + " read-only");
  const double end = Now() + seconds;
  while (Now() < end) {
    const std::uint64_t from = c->done;
    while (applied < from && applied < changes.size()) model.apply(changes[applied++]);
    if (model.size() == 0) return bench_support::ChildFails("reader", "no live key is left to ask");
    // Asked again, of a run of twins, or any.
    const std::uint64_t how = foreign_index::Below(rng, 10);
    std::string key = model.key(foreign_index::Below(rng, model.size()));
    if (how < 3 && !recent.empty()) {
      const std::string& again = recent[foreign_index::Below(rng, recent.size())];
      if (model.value(again)) key = again;
    } else if (how == 3) {
      const std::string& twin = h.keys[h.twins[foreign_index::Below(rng, h.twins.size())]];
      if (model.value(twin)) key = twin;
    }
    const double w0 = Now(), c0 = ThreadSeconds();
    const bool found = index.find(key, BTree::kExact) == 0;
    const DWORD value = found ? index.entry().value : 0;
    const IndexFile::Failure failure = index.failure();
    const double c1 = ThreadSeconds(), w1 = Now();
    const std::uint64_t to = c->begun;
    if (f.lookups == 0) f.openFirst = bench_support::ProcessSeconds() - cpu0;
    ++f.lookups;
    ++f.verdicts[Judge(found, value, failure, key, model.value(key), changes, from, to)];
    wall.push_back(w1 - w0);
    f.slowestCpuMs = std::max(f.slowestCpuMs, (c1 - c0) * 1e3);
    recent.push_back(key);
    if (recent.size() > 32) recent.pop_front();
    SleepSeconds(static_cast<double>(foreign_index::Below(rng, 200001)) * 1e-6);
  }
  f.cpu = bench_support::ProcessSeconds() - cpu0;
  f.changes = static_cast<double>(c->done - changes0);
  f.slowestMs = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end()) * 1e3;
  f.slowestLaterMs = wall.size() < 2 ? 0 : *std::max_element(wall.begin() + 1, wall.end()) * 1e3;
  f.medianMs = bench_support::Median(wall) * 1e3;
  if (write(STDOUT_FILENO, &f, sizeof f) != static_cast<ssize_t>(sizeof f))
    return bench_support::ChildFails("reader", "cannot report its figures");
  return 0;
}

int Child(int argc, char** argv) {
  const std::vector<std::string> a(argv + 2, argv + argc);
  if (a.size() != 7 && a.size() != 8) return bench_support::ChildFails(argv[0], "not a child's command line");
  const size_t size = std::strtoul(a[1].c_str(), nullptr, 10);
  const Kind kind = a[2] == "twins" ? Kind::kTwins : Kind::kNoTwins;
  if (a[0] == "writer" && a.size() == 8)
    return ChildWriter(size, kind, a[3], a[4], std::atoi(a[5].c_str()), std::strtoul(a[6].c_str(), nullptr, 10),
                       a[7] == "counting");
  if (a[0] == "reader" && a.size() == 7)
    return ChildReader(size, kind, a[3], a[4], std::atof(a[5].c_str()), std::strtoul(a[6].c_str(), nullptr, 10));
  return bench_support::ChildFails(argv[0], "not a child's command line");
}

// ---- The turns ----

// One run: the writer started and its file written, then the reader for
// the whole time; the writer stopped after. Figures with cpu < 0 when a
// process failed.
ReaderFigures RunOnce(const fs::path& dir, size_t size, Kind kind, double seconds, int intervalMs, bool counting) {
  const std::string kindName = kind == Kind::kTwins ? "twins" : "none";
  const std::string file = (dir / ("foreign_" + kindName + ".idx")).string();
  const std::string control = (dir / "control").string();
  Control* c = MapControl(control, true);
  if (!c) return {};
  const std::string count = std::to_string(ChangeCount(seconds, intervalMs));
  const std::string self = bench_support::SelfPath(), n = std::to_string(size);
  const pid_t writer =
      bench_support::StartProgram({self, kChild, "writer", n, kindName, file, control, std::to_string(intervalMs),
                                   count, counting ? "counting" : "format"});
  ReaderFigures f;
  int status = 0;
  bool writerEnded = writer < 0;
  while (!writerEnded && c->ready == 0) {
    writerEnded = waitpid(writer, &status, WNOHANG) == writer;
    SleepSeconds(0.01);
  }
  if (!writerEnded && c->ready == 1) {
    std::string s = self, child = kChild, reader = "reader", k = kindName, fileArg = file, controlArg = control,
                secondsArg = std::to_string(seconds), countArg = count, sizeArg = n;
    char* argv[] = {s.data(),       child.data(),      reader.data(),     sizeArg.data(),  k.data(),
                    fileArg.data(), controlArg.data(), secondsArg.data(), countArg.data(), nullptr};
    if (!bench_support::DoublesFromProgram(argv, reinterpret_cast<double*>(&f), kReaderDoubles)) f = {};
  }
  c->stop = 1;
  if (!writerEnded && writer > 0 &&
      (waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
    std::printf("    the writer failed (status %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    f = {};
  }
  munmap(c, 4096);
  return f;
}

struct Side {
  std::vector<double> cpu, perChange, slowest, slowestLater, medians;
  double verdicts[kVerdicts] = {};
  double lookups = 0;
};

void Print(const char* label, const Side& s) {
  std::printf(
      "  %-14s reader %.3f s (%.3f-%.3f), %.1f ms a change; look-ups: slowest %.1f ms (worst turn %.1f), "
      "after the first %.1f ms (worst turn %.1f), median %.2f ms; %.0f asked:",
      label, bench_support::Median(s.cpu), *std::min_element(s.cpu.begin(), s.cpu.end()),
      *std::max_element(s.cpu.begin(), s.cpu.end()), bench_support::Median(s.perChange) * 1e3,
      bench_support::Median(s.slowest), *std::max_element(s.slowest.begin(), s.slowest.end()),
      bench_support::Median(s.slowestLater), *std::max_element(s.slowestLater.begin(), s.slowestLater.end()),
      bench_support::Median(s.medians), s.lookups);
  for (int v = 0; v < kVerdicts; ++v) std::printf(" %.0f %s", s.verdicts[v], kVerdictNames[v]);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  if (argc >= 3 && std::strcmp(argv[1], kChild) == 0) return Child(argc, argv);
  const bool report = bench_support::TakeBenchmarkFlags(argc, argv);
  std::vector<size_t> sizes = {50000, 400000};
  double seconds = 20;
  int intervalMs = 100, turns = 3;
  bool counting = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool taken = true;
    if (const std::string list = bench_support::OptionValue(arg, "--sizes"); !list.empty())
      taken = !(sizes = foreign_index::SizesFrom(list)).empty();
    else if (const std::string s = bench_support::OptionValue(arg, "--seconds"); !s.empty())
      taken = (seconds = std::atof(s.c_str())) >= 0.5 && seconds <= 3600;
    else if (const std::string ms = bench_support::OptionValue(arg, "--interval"); !ms.empty())
      taken = (intervalMs = std::atoi(ms.c_str())) >= 1 && intervalMs <= 60000;
    else if (const std::string n = bench_support::OptionValue(arg, "--turns"); !n.empty())
      taken = (turns = std::atoi(n.c_str())) >= 1 && turns <= 101;
    else if (arg == "--writer=format" || arg == "--writer=counting")
      counting = arg == "--writer=counting";
    else
      taken = false;
    if (!taken)
      return bench_support::BadOption(argv[0], arg,
                                      "[--sizes=50000,400000] [--seconds=20] [--interval=100] [--turns=3] "
                                      "[--writer=format|counting] [--benchmark_out=FILE] (sizes of 1000-800000 keys, "
                                      "0.5-3600 s, 1-60000 ms, 1-101 turns)");
  }
  const fs::path dir = fs::temp_directory_path() / ("zemra_index_foreign_" + std::to_string(getpid()));
  fs::create_directories(dir);
  bench_support::Figures figures;
  bool failed = false;
  for (const size_t size : sizes) {
    std::printf("\n%zu keys: our reader beside another program's writer%s, a change every %d ms, %.0f s a run\n", size,
                counting ? " that moves the change sequence on" : "", intervalMs, seconds);
    Side sides[2];
    std::vector<double> ratios, slowestRatios;
    for (int t = 0; t < turns && !failed; ++t) {
      ReaderFigures got[2];
      for (int i = 0; i < 2; ++i) {
        const int side = (i + t) % 2;  // 0 with twins, 1 without
        got[side] = RunOnce(dir, size, side == 0 ? Kind::kTwins : Kind::kNoTwins, seconds, intervalMs, counting);
        if (got[side].cpu < 0) {
          std::printf("  turn %d: a run failed\n", t + 1);
          failed = true;
          break;
        }
      }
      if (failed) break;
      for (int side = 0; side < 2; ++side) {
        const ReaderFigures& f = got[side];
        Side& s = sides[side];
        s.cpu.push_back(f.cpu);
        s.perChange.push_back(f.changes > 0 ? (f.cpu - f.openFirst) / f.changes : 0);
        s.slowest.push_back(f.slowestMs);
        s.slowestLater.push_back(f.slowestLaterMs);
        s.medians.push_back(f.medianMs);
        s.lookups += f.lookups;
        for (int v = 0; v < kVerdicts; ++v) s.verdicts[v] += f.verdicts[v];
        std::printf(
            "  turn %d, %-13s reader %.3f s (open and first answer %.3f s), %.0f changes, %.0f asked, "
            "slowest %.1f ms (%.1f ms of processor time), after the first %.1f ms\n",
            t + 1, side == 0 ? "with twins:" : "without:", f.cpu, f.openFirst, f.changes, f.lookups, f.slowestMs,
            f.slowestCpuMs, f.slowestLaterMs);
      }
      ratios.push_back(got[0].cpu / got[1].cpu);
      slowestRatios.push_back(got[0].slowestLaterMs / got[1].slowestLaterMs);
    }
    if (failed) break;
    Print("with twins", sides[0]);
    Print("without", sides[1]);
    const bench_support::Spread r = bench_support::SpreadOf(ratios), slow = bench_support::SpreadOf(slowestRatios);
    std::printf(
        "  reader's processor time, twins over none: %.2f (%.2f-%.2f) (goal <= 2); slowest look-up after the "
        "first: %.2f (%.2f-%.2f)\n",
        r.median, r.low, r.high, slow.median, slow.low, slow.high);
    for (int side = 0; side < 2; ++side)
      failed = failed || sides[side].verdicts[kMissed] > 0 || sides[side].verdicts[kWrong] > 0;
    figures.emplace_back(
        std::string(counting ? "reader_beside_counting_writer/" : "reader_beside_writer/") + std::to_string(size),
        std::map<std::string, double>{{"twins_over_none", r.median},
                                      {"twins_over_none_min", r.low},
                                      {"twins_over_none_max", r.high},
                                      {"twins_cpu_s", bench_support::Median(sides[0].cpu)},
                                      {"none_cpu_s", bench_support::Median(sides[1].cpu)},
                                      {"twins_slowest_ms", bench_support::Median(sides[0].slowest)},
                                      {"twins_slowest_later_ms", bench_support::Median(sides[0].slowestLater)},
                                      {"none_slowest_later_ms", bench_support::Median(sides[1].slowestLater)},
                                      {"none_slowest_ms", bench_support::Median(sides[1].slowest)},
                                      {"twins_missed", sides[0].verdicts[kMissed]},
                                      {"twins_wrong", sides[0].verdicts[kWrong]},
                                      {"none_missed", sides[1].verdicts[kMissed]},
                                      {"none_wrong", sides[1].verdicts[kWrong]},
                                      {"twins_told_damage", sides[0].verdicts[kDamage]},
                                      {"none_told_damage", sides[1].verdicts[kDamage]}});
  }
  fs::remove_all(dir);
  if (report && !failed) bench_support::ReportFigures(figures);
  if (failed) std::printf("FAILED: a process failed, or an answer was wrong or missed\n");
  return failed ? 1 : 0;
}
