// bench-libs: zemra_store sqlite3
//
// The index of the local database beside SQLite: 100,000 keys of the shape
// the attribute index makes ("TITLE=" and a word, and so on, each leading to
// an object id; a word shared by several objects gives one key several
// values), inserted one by one into a new file and then looked up one by
// one. SQLite keeps the same pairs in one table with an index on the key.
// Both write every change to the operating system as it is made and force
// nothing to the disk (SQLite with "synchronous=OFF", each insert its own
// transaction; the index file with its pool writing every block at once).
// The counter "vs_sqlite" is SQLite's time divided by ours (above 1, ours is
// faster): the median of the turns' ratios, with their spread.
//
// A turn opens both files, runs all the keys through each side in
// alternated slices of 5,000 keys (which side goes first alternating) and
// closes both; each side's time is its processor time, user and system
// (both sides spend about half of it in the kernel). Timed whole and on the
// wall clock, a side's run of 100,000 keys lasted half a second or more:
// on a loaded machine it waited for the core for as long again, and the
// two sides of a turn ran on different cores, which here differ in speed
// by a third. Slices put both sides on the same core and the same load;
// each turn is kept on one core, the turns going round the cores the
// program may use.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/index/index_file.h"
#include "support/alternation.h"

namespace {

constexpr int kKeys = 100000;

struct Pair {
  std::string key;
  DWORD value;
};

// Attribute-index keys over a vocabulary of invented words.
const std::vector<Pair>& Pairs() {
  static const std::vector<Pair> pairs = [] {
    const char* attributes[] = {"TITLE=", "NAME=", "AUTHOR=", "KEYWORD=", "TIMECREATED=", "%RT="};
    const char* syllables[] = {"VEL", "MOR", "DREN", "NA", "KAS", "TIL", "OR", "ZEM", "RA", "BRU", "GAN", "LI"};
    std::mt19937 rng(20);
    std::vector<Pair> out;
    out.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) {
      std::string word;
      int n = 2 + static_cast<int>(rng() % 3);
      for (int s = 0; s < n; ++s) word += syllables[rng() % 12];
      word += std::to_string(rng() % 4000);
      out.push_back({std::string(attributes[rng() % 6]) + word, 0x00010000u + static_cast<DWORD>(i) * 64});
    }
    return out;
  }();
  return pairs;
}

// This run's folder of files, removed when the program ends.
const std::filesystem::path& ScratchDir() {
  static const struct Dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zemra_btree_bench_" + std::to_string(getpid()));
    ~Dir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } dir;
  return dir.path;
}

std::string scratch(const char* name) {
  const std::filesystem::path& dir = ScratchDir();
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
  return path;
}

// The keys from..to of Pairs().
struct Keys {
  std::size_t from, to;
};

// Our side: the index file, opened, fed or asked key by key, closed.
class OurIndex {
 public:
  bool open(const std::string& path, bool create) {
    return index_.open(path.c_str(), create ? IndexFile::kCreateReadWrite : IndexFile::kReadOnly) == 0;
  }
  bool insert(Keys k) {
    for (std::size_t i = k.from; i < k.to; ++i)
      if (index_.insert(Pairs()[i].key, IndexEntry{0, 0, Pairs()[i].value}, false) != 0) return false;
    return true;
  }
  // The sum of the values found, or -1 when a key was missing.
  std::int64_t lookup(Keys k) {
    std::int64_t sum = 0;
    for (std::size_t i = k.from; i < k.to; ++i) {
      if (index_.find(Pairs()[i].key, 1) != 0) return -1;
      sum += index_.entry().value;
    }
    return sum;
  }
  bool close() { return index_.close() == 0; }

 private:
  IndexFile index_;
};

// SQLite's side: one table with an index on the key.
class SqliteIndex {
 public:
  ~SqliteIndex() { close(); }
  bool open(const std::string& path, bool create) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return false;
    if (create && sqlite3_exec(db_,
                               "PRAGMA synchronous=OFF; CREATE TABLE k(key TEXT, flags INT, value INT);"
                               " CREATE INDEX ki ON k(key);",
                               nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
    return sqlite3_prepare_v2(db_, "INSERT INTO k VALUES(?, 0, ?)", -1, &insert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT flags, value FROM k WHERE key = ? LIMIT 1", -1, &select_, nullptr) ==
               SQLITE_OK;
  }
  bool insert(Keys k) {
    for (std::size_t i = k.from; i < k.to; ++i) {
      const Pair& p = Pairs()[i];
      sqlite3_bind_text(insert_, 1, p.key.data(), static_cast<int>(p.key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert_, 2, p.value);
      const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
      sqlite3_reset(insert_);
      if (!ok) return false;
    }
    return true;
  }
  std::int64_t lookup(Keys k) {
    std::int64_t sum = 0;
    for (std::size_t i = k.from; i < k.to; ++i) {
      const Pair& p = Pairs()[i];
      sqlite3_bind_text(select_, 1, p.key.data(), static_cast<int>(p.key.size()), SQLITE_STATIC);
      const bool found = sqlite3_step(select_) == SQLITE_ROW;
      if (found) sum += sqlite3_column_int64(select_, 1);
      sqlite3_reset(select_);
      if (!found) return -1;
    }
    return sum;
  }
  bool close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    insert_ = select_ = nullptr;
    const bool ok = sqlite3_close(db_) == SQLITE_OK;
    db_ = nullptr;
    return ok;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

constexpr int kSlices = 20;  // of 5,000 keys

// One side's time in a turn: processor and wall seconds.
struct SideTime {
  double cpu = 0, wall = 0;
};

// Runs `step` on one side, adding its time to `t`; false when it failed.
template <class Step>
bool Timed(SideTime& t, Step step) {
  const double cpu0 = bench_support::ProcessSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  const bool ok = step();
  t.cpu += bench_support::ProcessSeconds() - cpu0;
  t.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return ok;
}

// `turns` turns, each opening both files (made anew when `create`),
// inserting or looking up every key in alternated slices, and closing
// them; the counters: "vs_sqlite" (SQLite's processor time over ours, per
// turn) with its spread, the medians of both sides, and the same on the
// wall clock beside. A lookup's slice must find the same values on both
// sides.
void Versus(benchmark::State& state, int turns, bool create, const std::string& ours, const std::string& theirs) {
  bench_support::TurnLog cpu, wall;
  for (auto _ : state) {
    for (int t = 0; t < turns; ++t) {
      const bench_support::TurnCore core(t);
      if (create) {
        std::filesystem::remove(ours);
        std::filesystem::remove(theirs);
      }
      OurIndex a;
      SqliteIndex b;
      SideTime ta, tb;
      bool ok = true;
      const bool aFirst = t % 2 == 0;
      if (aFirst) ok = Timed(ta, [&] { return a.open(ours, create); });
      ok = Timed(tb, [&] { return b.open(theirs, create); }) && ok;
      if (!aFirst) ok = Timed(ta, [&] { return a.open(ours, create); }) && ok;
      for (int s = 0; s < kSlices && ok; ++s) {
        const Keys k{Pairs().size() * s / kSlices, Pairs().size() * (s + 1) / kSlices};
        std::int64_t sa = 0, sb = 0;
        const auto runOurs = [&] { return create ? a.insert(k) : (sa = a.lookup(k)) >= 0; };
        const auto runTheirs = [&] { return create ? b.insert(k) : (sb = b.lookup(k)) >= 0; };
        if ((t + s) % 2 == 0)
          ok = Timed(ta, runOurs) && Timed(tb, runTheirs);
        else
          ok = Timed(tb, runTheirs) && Timed(ta, runOurs);
        if (ok && sa != sb) return state.SkipWithError("the two sides found different values");
      }
      ok = ok && Timed(ta, [&] { return a.close(); }) && Timed(tb, [&] { return b.close(); });
      if (!ok) return state.SkipWithError("a side failed");
      cpu.Add(ta.cpu, tb.cpu);
      wall.Add(ta.wall, tb.wall);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(turns) * kKeys);
  const bench_support::Alternation c = cpu.Result(true), w = wall.Result(true);
  if (!c.ok || !w.ok) return;
  state.counters["ours_ms"] = c.ours * 1000;
  state.counters["sqlite_ms"] = c.theirs * 1000;
  bench_support::ReportRatio(state, "vs_sqlite", c.ratio);
  bench_support::ReportRatio(state, "wall_vs_sqlite", w.ratio);
}

void BM_BTreeInsert100k(benchmark::State& state) {
  const std::string ours = scratch("insert.bof");
  const std::string theirs = scratch("insert.sqlite");
  Versus(state, 5, true, ours, theirs);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(ours));
  state.counters["sqlite_bytes"] = static_cast<double>(std::filesystem::file_size(theirs));
}
BENCHMARK(BM_BTreeInsert100k)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BTreeLookup100k(benchmark::State& state) {
  const std::string ours = scratch("lookup.bof");
  const std::string theirs = scratch("lookup.sqlite");
  // Made once, as a turn of the insert benchmark does.
  {
    OurIndex a;
    SqliteIndex b;
    const Keys all{0, Pairs().size()};
    if (!a.open(ours, true) || !a.insert(all) || !a.close() || !b.open(theirs, true) || !b.insert(all) || !b.close())
      return state.SkipWithError("could not build the files");
  }
  Versus(state, 15, false, ours, theirs);
}
BENCHMARK(BM_BTreeLookup100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
