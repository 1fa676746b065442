// bench-libs: zemra_store sqlite3
//
// Opening another program's index file to the first answer, beside SQLite
// holding the same keys: the file the format's own writer makes (the tests'
// FormatWriter) of 50,000 and 400,000 live keys with runs of twins (broken
// bounds; bench/support/foreign_index.h), and SQLite's file of the same live
// keys with the values a look-up gives (one table, an index on the key).
//
// A run is a fresh process of this program that opens one side's file
// read-only and asks one exact look-up, then 2,000 more (a tenth of them
// keys of a run of twins, three tenths asked before, the rest any live
// key), every answer checked against the value it must give. Measured in
// processor time, inside the process: the open and the first answer; the
// look-ups after it, a look-up's share; and beside them the whole process,
// start-up included. Each turn runs both sides five times (--runs=5),
// which goes first alternating, the first key another each run, and adds
// up each side's figures: a single open takes a millisecond or two, and on
// a busy machine another process on the same core stretches one of them
// several times over, whichever side it is. The ratios are ours over
// SQLite's, the median of the turns (--turns=11) with its spread, printed
// "ratio (low-high)". Goal: the open and first answer within 5 times
// SQLite's; the look-ups after it no worse than they were.
//
// Before any run, both sides are asked every live key in this process and
// must give its value.
//
//   index_foreign_open_bench [--sizes=50000,400000] [--turns=11] [--runs=5] [--benchmark_out=FILE ...]
// The exit status is 1 when a side answered wrong or a run failed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"
#include "support/figure_counters.h"
#include "support/foreign_index.h"
#include "support/own_children.h"
#include "support/turns.h"

namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, DWORD>>;

constexpr std::uint64_t kSeed = 76001;  // the data sets of index_foreign_reader_bench
constexpr std::uint64_t kAskSeed = 76004;
constexpr const char* kChild = "--child";
constexpr size_t kAsked = 2000;

// SQLite's side: the pairs in one table with an index on the key.
class SqliteSide {
 public:
  SqliteSide() = default;
  SqliteSide(const SqliteSide&) = delete;
  SqliteSide& operator=(const SqliteSide&) = delete;
  ~SqliteSide() {
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  static bool Build(const std::string& path, const Pairs& pairs) {
    SqliteSide s;
    const char* make = "PRAGMA synchronous=OFF; CREATE TABLE k(key BLOB, value INT); BEGIN;";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_open(path.c_str(), &s.db_) != SQLITE_OK ||
        sqlite3_exec(s.db_, make, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db_, "INSERT INTO k VALUES(?, ?)", -1, &insert, nullptr) != SQLITE_OK)
      return false;
    bool ok = true;
    for (const auto& [key, value] : pairs) {
      sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, value);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok && sqlite3_exec(s.db_, "COMMIT; CREATE INDEX ki ON k(key);", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool Open(const std::string& path) {
    return sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT value FROM k WHERE key = ?", -1, &select_, nullptr) == SQLITE_OK;
  }
  // Whether the key is there with `value`.
  bool Answers(const std::string& key, DWORD value) {
    sqlite3_bind_blob(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool right = sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_int64(select_, 0) == value;
    sqlite3_reset(select_);
    return right;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

// Ours: the index file, read-only with the default pool.
class OurSide {
 public:
  bool Open(const std::string& path) { return index_.open(path.c_str(), IndexFile::kReadOnly) == 0; }
  bool Answers(const std::string& key, DWORD value) {
    return index_.find(key, BTree::kExact) == 0 && index_.entry().value == value;
  }

 private:
  IndexFile index_;
};

// The keys a run asks: a tenth of a run of twins, three tenths asked before,
// the rest any live key.
Pairs AskedKeys(const foreign_index::History& h) {
  std::mt19937_64 rng(kAskSeed);
  Pairs asked;
  auto pairOf = [&](std::uint32_t k) { return std::make_pair(h.keys[k], h.value[k]); };
  while (asked.size() < kAsked) {
    const std::uint64_t how = foreign_index::Below(rng, 10);
    if (how < 3 && !asked.empty())
      asked.push_back(asked[foreign_index::Below(rng, asked.size())]);
    else if (how == 3)
      asked.push_back(pairOf(h.twins[foreign_index::Below(rng, h.twins.size())]));
    else
      asked.push_back(pairOf(h.live[foreign_index::Below(rng, h.live.size())]));
  }
  return asked;
}

Pairs ReadPairs(const std::string& path) {
  Pairs out;
  std::ifstream in(path);
  std::string key;
  DWORD value = 0;
  while (in >> key >> value) out.emplace_back(key, value);
  return out;
}

// A run: writes the process's processor time so far, that of the open and
// first answer, and a look-up's after it. 1 (with a word on the standard
// error) when it could not run or an answer was wrong.
template <class Side>
int ChildRun(const std::string& file, const std::string& askedPath, size_t first) {
  const Pairs asked = ReadPairs(askedPath);
  if (asked.empty()) return bench_support::ChildFails(file.c_str(), "no keys to ask in " + askedPath);
  Side side;
  const double t0 = bench_support::ProcessSeconds();
  if (!side.Open(file)) return bench_support::ChildFails(file.c_str(), "cannot be opened");
  const auto& [firstKey, firstValue] = asked[first % asked.size()];
  if (!side.Answers(firstKey, firstValue)) return bench_support::ChildFails(file.c_str(), firstKey + " answered wrong");
  const double t1 = bench_support::ProcessSeconds();
  for (const auto& [key, value] : asked)
    if (!side.Answers(key, value)) return bench_support::ChildFails(file.c_str(), key + " answered wrong");
  const double t2 = bench_support::ProcessSeconds();
  const double out[3] = {t2, t1 - t0, (t2 - t1) / static_cast<double>(asked.size())};
  if (write(STDOUT_FILENO, out, sizeof out) != static_cast<ssize_t>(sizeof out))
    return bench_support::ChildFails(file.c_str(), "cannot report its figures");
  return 0;
}

int Child(int argc, char** argv) {
  if (argc != 6) return bench_support::ChildFails(argv[0], "not a child's command line");
  const size_t first = std::strtoul(argv[5], nullptr, 10);
  if (std::strcmp(argv[2], "ours") == 0) return ChildRun<OurSide>(argv[3], argv[4], first);
  if (std::strcmp(argv[2], "sqlite") == 0) return ChildRun<SqliteSide>(argv[3], argv[4], first);
  return bench_support::ChildFails(argv[0], "not a child's command line");
}

struct Files {
  std::string index, sqlite, asked;
  bool ok = false;
};

// The files of `size` live keys with twins, both sides checked on every key.
Files Make(const fs::path& dir, size_t size) {
  foreign_index::FormatDataSet data(size, foreign_index::Kind::kTwins, kSeed);
  const foreign_index::History& h = data.history();
  const std::string bytes = data.ok() ? data.writer().bytes() : std::string();
  const std::string name = std::to_string(size);
  Files f{(dir / (name + ".idx")).string(), (dir / (name + ".sqlite")).string(), (dir / (name + ".asked")).string()};
  const Pairs live = foreign_index::LivePairs(h);
  if (bytes.empty() || !foreign_index::WriteWholeFile(f.index, bytes) || !SqliteSide::Build(f.sqlite, live)) {
    std::printf("  the files could not be made\n");
    return f;
  }
  {
    std::ofstream out(f.asked);
    for (const auto& [key, value] : AskedKeys(h)) out << key << ' ' << value << '\n';
    if (!out) return f;
  }
  OurSide ours;
  SqliteSide sqlite;
  if (!ours.Open(f.index) || !sqlite.Open(f.sqlite)) return f;
  size_t wrongOurs = 0, wrongSqlite = 0;
  for (const auto& [key, value] : live) {
    wrongOurs += !ours.Answers(key, value);
    wrongSqlite += !sqlite.Answers(key, value);
  }
  std::printf(
      "  %zu live keys, %zu insertions again in runs of twins (%zu deletions the format's search missed), "
      "%.1f MB; every key asked: %zu answered wrong by ours, %zu by SQLite\n",
      live.size(), h.readded, h.deletionsMissed, static_cast<double>(bytes.size()) / 1e6, wrongOurs, wrongSqlite);
  f.ok = wrongOurs == 0 && wrongSqlite == 0;
  return f;
}

// One run of a side: its three figures, or none when it failed.
bool RunSide(const char* side, const Files& f, size_t first, double out[3]) {
  std::string self = bench_support::SelfPath(), child = kChild, which = side,
              index = side[0] == 'o' ? f.index : f.sqlite, asked = f.asked, firstArg = std::to_string(first);
  char* argv[] = {self.data(), child.data(), which.data(), index.data(), asked.data(), firstArg.data(), nullptr};
  return bench_support::DoublesFromProgram(argv, out, 3);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  if (argc >= 3 && std::strcmp(argv[1], kChild) == 0) return Child(argc, argv);
  const bool report = bench_support::TakeBenchmarkFlags(argc, argv);
  std::vector<size_t> sizes = {50000, 400000};
  int turns = 11, runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const std::string list = bench_support::OptionValue(arg, "--sizes"); !list.empty()) {
      sizes = foreign_index::SizesFrom(list);
    } else if (const std::string n = bench_support::OptionValue(arg, "--turns"); !n.empty()) {
      turns = std::atoi(n.c_str());
    } else if (const std::string r = bench_support::OptionValue(arg, "--runs"); !r.empty()) {
      runs = std::atoi(r.c_str());
    } else {
      sizes.clear();
    }
    if (sizes.empty() || turns < 1 || turns > 101 || runs < 1 || runs > 20)
      return bench_support::BadOption(argv[0], arg,
                                      "[--sizes=50000,400000] [--turns=11] [--runs=5] [--benchmark_out=FILE] (sizes "
                                      "of 1000-800000 keys, 1-101 turns of 1-20 runs a side)");
  }
  const fs::path dir = fs::temp_directory_path() / ("zemra_index_foreign_open_" + std::to_string(getpid()));
  fs::create_directories(dir);
  bench_support::Figures figures;
  bool failed = false;
  for (const size_t size : sizes) {
    std::printf("\n%zu keys with twins: open to the first answer, ours over SQLite, processor time\n", size);
    const Files f = Make(dir, size);
    if (!f.ok) {
      failed = true;
      break;
    }
    std::vector<double> first, after, whole, oursFirst, sqliteFirst, oursAfter, sqliteAfter;
    for (int t = 0; t < turns && !failed; ++t) {
      // Each side's figures added up over the turn's runs.
      double ours[3] = {0, 0, 0}, sqlite[3] = {0, 0, 0};
      for (int r = 0; r < runs && !failed; ++r) {
        const int run = t * runs + r;
        const size_t key = static_cast<size_t>(run) * 97 % kAsked;
        double o[3], s[3];
        const bool ran = run % 2 == 0 ? RunSide("ours", f, key, o) && RunSide("sqlite", f, key, s)
                                      : RunSide("sqlite", f, key, s) && RunSide("ours", f, key, o);
        if (!ran) {
          std::printf("  turn %d: a run failed or answered wrong\n", t + 1);
          failed = true;
        }
        for (int i = 0; i < 3 && ran; ++i) {
          ours[i] += o[i];
          sqlite[i] += s[i];
        }
      }
      if (failed) break;
      std::printf("  turn %d: open and first answer, ours %.2f ms, SQLite %.2f ms a run\n", t + 1, ours[1] / runs * 1e3,
                  sqlite[1] / runs * 1e3);
      whole.push_back(ours[0] / sqlite[0]);
      first.push_back(ours[1] / sqlite[1]);
      after.push_back(ours[2] / sqlite[2]);
      oursFirst.push_back(ours[1] / runs);
      sqliteFirst.push_back(sqlite[1] / runs);
      oursAfter.push_back(ours[2] / runs);
      sqliteAfter.push_back(sqlite[2] / runs);
    }
    if (failed) break;
    const bench_support::Spread r = bench_support::SpreadOf(first), a = bench_support::SpreadOf(after),
                                w = bench_support::SpreadOf(whole);
    std::printf("  open and first answer: ours %.2f ms, SQLite %.2f ms; ratio %.2f (%.2f-%.2f) (goal <= 5)\n",
                bench_support::Median(oursFirst) * 1e3, bench_support::Median(sqliteFirst) * 1e3, r.median, r.low,
                r.high);
    std::printf("  look-ups after it:     ours %.2f us, SQLite %.2f us a look-up; ratio %.2f (%.2f-%.2f)\n",
                bench_support::Median(oursAfter) * 1e6, bench_support::Median(sqliteAfter) * 1e6, a.median, a.low,
                a.high);
    std::printf("  whole process (start-up and %zu look-ups included): ratio %.2f (%.2f-%.2f)\n", kAsked + 1, w.median,
                w.low, w.high);
    figures.emplace_back("open_to_first_answer/" + std::to_string(size),
                         std::map<std::string, double>{{"first_over_sqlite", r.median},
                                                       {"first_over_sqlite_min", r.low},
                                                       {"first_over_sqlite_max", r.high},
                                                       {"after_over_sqlite", a.median},
                                                       {"after_over_sqlite_min", a.low},
                                                       {"after_over_sqlite_max", a.high},
                                                       {"first_ms", bench_support::Median(oursFirst) * 1e3},
                                                       {"sqlite_first_ms", bench_support::Median(sqliteFirst) * 1e3}});
  }
  fs::remove_all(dir);
  if (report && !failed) bench_support::ReportFigures(figures);
  if (failed) std::printf("FAILED: a file could not be made, or a side answered wrong\n");
  return failed ? 1 : 0;
}
