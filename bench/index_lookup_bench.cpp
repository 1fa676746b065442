// bench-libs: zemra_store zemra_test_support sqlite3
//
// Exact look-ups in index files, beside SQLite holding the same keys with
// the same values (one table, an index on the key, in a file as ours is).
//
// Runs of twins: a file the index format's own writer makes (its insert,
// split and delete: tests/storage/index/support/format_writer.h) of 2,400
// keys of 60 random letters in a random order, then one key in the middle
// deleted and inserted again R times (0, 300, 3,000). Each time the format's
// look-up skips the deleted entries, so the key gets a new entry beside
// them: a run of twins over many leaves, under runs of equal separators.
// Timed: the look-up of that key, and of the 600 keys after it. Printed for
// each R: ours over SQLite; and ours in the file of 3,000 over ours in the
// file of none, with the default pool of blocks and with a pool that holds
// the whole file (goal ≤ 2 for both key sets).
//
// Long keys: files this program's own writer makes of keys of 200-512
// letters (all long; all sharing a start of 192 letters; one in four long
// among keys of 20-60), 300 of them looked up in a random order. Printed: ours over
// SQLite, our time a look-up and look-ups a second, and the blocks our side
// reads from the file a look-up. The source uses only what IndexFile offers
// every tree since 1cbc0007, so that it builds against an older tree and
// the two runs can be set side by side (new over old: goal ≤ 1.2); with
// ZEMRA_INDEX_LOOKUP_FILES=DIR the long-key files are kept in DIR (made by
// the first run that finds none), so that both trees read the same files.
//
// Both sides are first asked every key a turn asks, and must give the same
// values. Turns as bench/support/alternation.h's SlicedRatio takes them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"
#include "support/alternation.h"
#include "support/temp_dir.h"
#include "tests/storage/index/support/format_writer.h"

namespace {

// Whole blocks our side reads from the file while counting: the one
// account of block reads that every tree gives alike, whatever its pool
// keeps. A read of another size (the header, the change number) is not a
// block read.
bool gCounting = false;
size_t gBlockBytes = 0;
std::uint64_t gBlockReads = 0;

}  // namespace

// Every pread of the index goes through here: counted, then done as the C
// library would.
extern "C" ssize_t pread(int fd, void* buffer, size_t bytes, off_t offset) {
  if (gCounting && bytes == gBlockBytes) ++gBlockReads;
  return static_cast<ssize_t>(syscall(SYS_pread64, fd, buffer, bytes, offset));
}

namespace {

using Pairs = std::vector<std::pair<std::string, DWORD>>;

const testing_support::TempDir& Scratch() {
  static const testing_support::TempDir dir;
  return dir;
}

std::string Letters(std::mt19937& rng, size_t length) {
  std::string s(length, 'a');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  return s;
}

// SQLite's side: the pairs in one table with an index on the key.
class SqliteKeys {
 public:
  ~SqliteKeys() {
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  // A new file of the pairs.
  static bool Build(const std::string& path, const Pairs& pairs) {
    SqliteKeys k;
    if (sqlite3_open(path.c_str(), &k.db_) != SQLITE_OK ||
        sqlite3_exec(k.db_, "PRAGMA synchronous=OFF; CREATE TABLE k(key BLOB, value INT); BEGIN;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
      return false;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(k.db_, "INSERT INTO k VALUES(?, ?)", -1, &insert, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& [key, value] : pairs) {
      sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, value);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok && sqlite3_exec(k.db_, "COMMIT; CREATE INDEX ki ON k(key);", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool open(const std::string& path) {
    return sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT value FROM k WHERE key = ? LIMIT 1", -1, &select_, nullptr) == SQLITE_OK;
  }
  // The key's value, or -1.
  std::int64_t find(const std::string& key) {
    sqlite3_bind_blob(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const std::int64_t value = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int64(select_, 0) : -1;
    sqlite3_reset(select_);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

// Our side: the index file, read-only, with the default pool of blocks or
// one of `poolBlocks`.
class OurKeys {
 public:
  bool open(const std::string& path, int poolBlocks = -1) {
    return index_.open(path.c_str(), IndexFile::kReadOnly, poolBlocks) == 0;
  }
  std::int64_t find(const std::string& key) {
    return index_.find(key, BTree::kExact) == 0 ? static_cast<std::int64_t>(index_.entry().value) : -1;
  }

 private:
  IndexFile index_;
};

// Keys asked of one side in turn, round and round, each with the value it
// must give.
template <class Side>
class Asking {
 public:
  Asking(Side& side, const Pairs& asked) : side_(side), asked_(asked) {}
  // How many keys the side answers wrong, asked once each.
  size_t wrongAnswers() const {
    return static_cast<size_t>(
        std::count_if(asked_.begin(), asked_.end(), [&](const auto& p) { return side_.find(p.first) != p.second; }));
  }
  // One round: every key looked up once; a wrong answer is kept. (Whole
  // rounds, so that every turn asks the same keys: a key next to a run may
  // cost a thousand times one further on.)
  void operator()() {
    for (const auto& [key, value] : asked_)
      if (side_.find(key) != value) wrong_ = true;
  }
  size_t size() const { return asked_.size(); }
  bool wrong() const { return wrong_; }
  // The blocks of `blockBytes` read from the file a look-up, over one round
  // of the keys.
  double blockReads(size_t blockBytes) const {
    gBlockBytes = blockBytes;
    gBlockReads = 0;
    gCounting = true;
    for (const auto& p : asked_) side_.find(p.first);
    gCounting = false;
    return static_cast<double>(gBlockReads) / static_cast<double>(asked_.size());
  }

 private:
  Side& side_;
  const Pairs& asked_;
  bool wrong_ = false;
};

// Times `a` against `b` in rounds of their keys, both checked first;
// prints the line and sets the counters `name` (a over b), and `name`_us and
// `name`_partner_us, a look-up's time on each side. False when a side
// answered wrong.
template <class A, class B>
bool Versus(benchmark::State& state, const std::string& name, const char* partner, Asking<A> a, Asking<B> b) {
  const size_t wrongA = a.wrongAnswers(), wrongB = b.wrongAnswers();
  if (wrongA || wrongB) {
    std::printf("%-40s not timed: %zu and %zu keys answered wrong\n", name.c_str(), wrongA, wrongB);
    state.counters[name + "_wrong"] = static_cast<double>(wrongA + wrongB);
    return false;
  }
  const bench_support::Alternation r = bench_support::SlicedRatio(false, std::ref(a), std::ref(b));
  if (a.wrong() || b.wrong()) {
    std::printf("%-40s a side answered wrong while timed\n", name.c_str());
    return false;
  }
  if (!r.ok) {
    std::printf("%-40s a turn failed to run, no ratio\n", name.c_str());
    return false;
  }
  const double us = r.ours * 1e6 / static_cast<double>(a.size()),
               partnerUs = r.theirs * 1e6 / static_cast<double>(b.size());
  std::printf("%-24s ours %9.2f us  %-6s %9.2f us a look-up  ratio %.2f (%.2f-%.2f)\n", name.c_str(), us, partner,
              partnerUs, r.ratio.median, r.ratio.low, r.ratio.high);
  bench_support::ReportRatio(state, name, r.ratio);
  state.counters[name + "_us"] = us;
  state.counters[name + "_partner_us"] = partnerUs;
  return true;
}

// A file of the format's writer with a run of twins, and SQLite's file of
// the same live keys with the values a look-up gives.
struct RunFile {
  bool built = false;
  std::string path;
  std::string sqlite;
  int blocks = 0;  // of the index, its header too
  Pairs runKey;    // the key deleted and inserted again
  Pairs afterRun;  // the 600 keys after it
};

constexpr int kRunKeys = 2400;

const RunFile& RunFileOf(int again) {
  static std::map<int, RunFile> files;
  const auto known = files.find(again);
  if (known != files.end()) return known->second;
  std::mt19937 rng(68);
  std::vector<std::string> keys;
  for (int i = 0; i < kRunKeys; ++i) keys.push_back(Letters(rng, 60));
  index_testing::FormatWriter w(1024);
  DWORD value = 0;
  for (const std::string& k : keys) w.insert(k, 0x10, ++value);
  std::sort(keys.begin(), keys.end());
  const std::string run = keys[kRunKeys / 2];
  for (int i = 0; i < again; ++i) {
    w.remove(run);
    w.insert(run, 0x10, ++value);
  }
  // A look-up gives a key's first live entry in key order, then in the
  // order of the links.
  std::map<std::string, DWORD> first;
  for (const auto& [key, v] : w.liveEntries()) first.emplace(key, v);
  RunFile f;
  const std::string name = "run" + std::to_string(again);
  const std::string bytes = w.bytes();
  f.path = Scratch().write(name + ".idx", bytes);
  f.blocks = static_cast<int>(bytes.size() / 1024);
  f.sqlite = Scratch().file(name + ".sqlite");
  f.built = SqliteKeys::Build(f.sqlite, Pairs(first.begin(), first.end()));
  f.runKey.emplace_back(run, first.at(run));
  for (auto it = first.upper_bound(run); it != first.end() && f.afterRun.size() < 600; ++it) f.afterRun.push_back(*it);
  return files.emplace(again, std::move(f)).first->second;
}

// Ours over SQLite in the file of `again` re-insertions, for the run's key
// and the keys after it; beside them the blocks ours reads a look-up.
void BM_RunOfTwins(benchmark::State& state) {
  const int again = static_cast<int>(state.range(0));
  const RunFile& f = RunFileOf(again);
  OurKeys ours;
  SqliteKeys sqlite;
  if (!f.built || !ours.open(f.path) || !sqlite.open(f.sqlite)) return state.SkipWithError("could not make the files");
  std::printf("\n%d re-insertions: %d blocks\n", again, f.blocks);
  for (auto _ : state) {
    for (const auto& [what, asked] : {std::make_pair("run", &f.runKey), std::make_pair("after", &f.afterRun)}) {
      const std::string name = std::string(what) + "_over_sqlite";
      if (Versus(state, name, "SQLite", Asking<OurKeys>(ours, *asked), Asking<SqliteKeys>(sqlite, *asked)))
        state.counters[std::string(what) + "_block_reads"] = Asking<OurKeys>(ours, *asked).blockReads(1024);
    }
  }
}
BENCHMARK(BM_RunOfTwins)->Arg(0)->Arg(300)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ours in the file of 3,000 re-insertions over ours in the file of none,
// the same keys asked; with the default pool (0) or one holding the whole
// file (1).
void BM_RunOverNone(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  const RunFile& many = RunFileOf(3000);
  const RunFile& none = RunFileOf(0);
  OurKeys a, b;
  if (!many.built || !none.built || !a.open(many.path, whole ? many.blocks : -1) ||
      !b.open(none.path, whole ? none.blocks : -1))
    return state.SkipWithError("could not make the files");
  std::printf("\n3,000 re-insertions over none, %s\n", whole ? "the whole file in the pool" : "the default pool");
  for (auto _ : state) {
    Versus(state, "run_3000_over_0", "none", Asking<OurKeys>(a, many.runKey), Asking<OurKeys>(b, none.runKey));
    Versus(state, "after_3000_over_0", "none", Asking<OurKeys>(a, many.afterRun), Asking<OurKeys>(b, none.afterRun));
  }
}
BENCHMARK(BM_RunOverNone)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Files this program's writer makes of long keys, and SQLite's of the same.
struct LongFile {
  bool built = false;
  std::string path;
  std::string sqlite;
  Pairs keys;   // every key, in a random order
  Pairs asked;  // 300 of them, a round of a turn
};

enum class LongMix { kRandom, kSharedStart, kAmongShort };

const LongFile& LongFileOf(LongMix mix) {
  static std::map<LongMix, LongFile> files;
  const auto known = files.find(mix);
  if (known != files.end()) return known->second;
  std::mt19937 rng(200 + static_cast<unsigned>(mix));
  const std::string start = Letters(rng, 192);
  std::map<std::string, DWORD> pairs;
  const int count = mix == LongMix::kAmongShort ? 6000 : 3000;
  while (static_cast<int>(pairs.size()) < count) {
    const bool isLong = mix != LongMix::kAmongShort || rng() % 4 == 0;
    const size_t length = isLong ? 200 + rng() % 313 : 20 + rng() % 41;
    std::string key = mix == LongMix::kSharedStart ? start + Letters(rng, length - start.size()) : Letters(rng, length);
    pairs.emplace(std::move(key), static_cast<DWORD>(pairs.size() + 1));
  }
  LongFile f;
  f.keys.assign(pairs.begin(), pairs.end());
  std::shuffle(f.keys.begin(), f.keys.end(), rng);
  f.asked.assign(f.keys.begin(), f.keys.begin() + 300);
  const std::string name = "long" + std::to_string(static_cast<int>(mix));
  const char* kept = std::getenv("ZEMRA_INDEX_LOOKUP_FILES");
  const std::filesystem::path dir = kept && *kept ? std::filesystem::path(kept) : Scratch().path();
  f.path = (dir / (name + ".idx")).string();
  f.sqlite = (dir / (name + ".sqlite")).string();
  if (std::filesystem::exists(f.path) && std::filesystem::exists(f.sqlite)) {
    f.built = true;
    return files.emplace(mix, std::move(f)).first->second;
  }
  IndexFile index;
  bool ok = index.open(f.path.c_str(), IndexFile::kCreateReadWrite) == 0;
  for (const auto& [key, value] : f.keys) ok = ok && index.insert(key, IndexEntry{0x10, 0, value}, false) == 0;
  ok = index.close() == 0 && ok;
  f.built = ok && SqliteKeys::Build(f.sqlite, f.keys);
  return files.emplace(mix, std::move(f)).first->second;
}

void BM_LongKeys(benchmark::State& state) {
  const auto mix = static_cast<LongMix>(state.range(0));
  const char* names[] = {"200-512 letters", "200-512 sharing 192", "one in four 200-512 among 20-60"};
  const LongFile& f = LongFileOf(mix);
  OurKeys ours;
  SqliteKeys sqlite;
  if (!f.built || !ours.open(f.path) || !sqlite.open(f.sqlite)) return state.SkipWithError("could not make the files");
  std::printf("\nlong keys, %s: %zu keys, %zu of them asked\n", names[static_cast<int>(mix)], f.keys.size(),
              f.asked.size());
  for (auto _ : state) {
    if (!Versus(state, "long_over_sqlite", "SQLite", Asking<OurKeys>(ours, f.asked),
                Asking<SqliteKeys>(sqlite, f.asked)))
      continue;
    const double reads = Asking<OurKeys>(ours, f.asked).blockReads(1024);
    const double us = state.counters["long_over_sqlite_us"];
    state.counters["lookups_per_s"] = 1e6 / us;
    state.counters["block_reads"] = reads;
    std::printf("ours: %.2f us a look-up, %.0f look-ups a second, %.2f blocks read from the file a look-up\n", us,
                1e6 / us, reads);
  }
}
BENCHMARK(BM_LongKeys)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
