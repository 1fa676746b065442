// bench-libs: zemra_store
//
// This program inserting into another program's index file: IndexFile's
// insert of new keys, one at a time, with the default pool, into the file
// the format's own writer made (the tests' FormatWriter) of 20,000 and
// 100,000 live keys with runs of twins (broken bounds;
// bench/support/foreign_index.h), beside the same inserts into a file this
// program's writer made of the same live keys and values. The new keys are
// drawn as the data set's were; one in ten is a key that was deleted for
// good before, stored again.
//
// Both files are first asked every live key and must give its value. Then
// both sides insert the same keys in the same order (three first untimed
// on each side), in bench/support/alternation.h's turns of alternated
// slices (InterleavedRatio); the ratio is the time of an insert into the
// other program's file over the same into ours, the median of the turns
// with its spread (goal ≤ 3). After, both files are opened again, read-only,
// and must answer every key they should hold, the inserted ones with them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"
#include "support/alternation.h"
#include "support/foreign_index.h"

namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, DWORD>>;

constexpr std::uint64_t kSeed = 76001;  // the data sets of index_foreign_reader_bench
constexpr std::uint64_t kNewKeySeed = 76005;

class ScratchDir {
 public:
  ScratchDir() : path_(fs::temp_directory_path() / ("zemra_index_foreign_insert_" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The keys a user's data set gains: new ones, and now and then one that
// was deleted before.
class NewKeys {
 public:
  explicit NewKeys(const foreign_index::History& h) : h_(h), fresh_(kNewKeySeed, h.AllKeys()) {}
  // The first `n` of them, made as they are first asked for.
  const Pairs& first(size_t n) {
    while (keys_.size() < n) {
      const auto value = static_cast<DWORD>(0x70000000 + keys_.size());
      if (keys_.size() % 10 == 9 && again_ < h_.gone.size())
        keys_.emplace_back(h_.keys[h_.gone[again_++]], value);
      else
        keys_.emplace_back(fresh_.Next(), value);
    }
    return keys_;
  }

 private:
  const foreign_index::History& h_;
  foreign_index::FreshKeys fresh_;
  size_t again_ = 0;
  Pairs keys_;
};

// Inserts the keys in turn into one file, counting the inserts that failed.
class Inserting {
 public:
  Inserting(IndexFile& index, NewKeys& keys) : index_(index), keys_(keys) {}
  void operator()() {
    const auto& [key, value] = keys_.first(done_ + 1)[done_];
    if (index_.insert(key, IndexEntry{foreign_index::kFlags, 0, value}, false) != 0) ++failed_;
    ++done_;
  }
  size_t done() const { return done_; }
  size_t failed() const { return failed_; }

 private:
  IndexFile& index_;
  NewKeys& keys_;
  size_t done_ = 0;
  size_t failed_ = 0;
};

// How many of the pairs the file, opened afresh read-only, does not answer.
size_t UnansweredAfresh(const std::string& path, const Pairs& pairs) {
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadOnly) != 0) return pairs.size();
  return foreign_index::Unanswered(index, pairs);
}

void BM_InsertIntoForeignFile(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  const ScratchDir dir;
  foreign_index::FormatDataSet data(size, foreign_index::Kind::kTwins, kSeed);
  const foreign_index::History& h = data.history();
  const std::string bytes = data.ok() ? data.writer().bytes() : std::string();
  const std::string foreignPath = dir.file("foreign.idx"), ownPath = dir.file("own.idx");
  if (bytes.empty() || !foreign_index::WriteWholeFile(foreignPath, bytes) || !foreign_index::MakeOwnFile(ownPath, h))
    return state.SkipWithError("the files could not be made");
  Pairs expected = foreign_index::LivePairs(h);
  IndexFile foreign, own;
  if (foreign.open(foreignPath.c_str(), IndexFile::kReadWrite) != 0 ||
      own.open(ownPath.c_str(), IndexFile::kReadWrite) != 0)
    return state.SkipWithError("the files could not be opened for writing");
  const size_t missingBefore = foreign_index::Unanswered(foreign, expected) + foreign_index::Unanswered(own, expected);
  std::printf(
      "\n%zu live keys, %zu insertions again in runs of twins (%zu deletions the format's search missed): "
      "%zu keys answered wrong before\n",
      h.live.size(), h.readded, h.deletionsMissed, missingBefore);
  if (missingBefore != 0) return state.SkipWithError("a file does not answer every key before the inserts");
  NewKeys keys(h);
  Inserting ours(foreign, keys), theirs(own, keys);
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      ours();
      theirs();
    }
    const int reps = bench_support::RepsFilling(0.0004, std::ref(ours));
    while (theirs.done() < ours.done()) theirs();
    keys.first(ours.done() + static_cast<size_t>(reps) * bench_support::kSlicedTurns * bench_support::kSlicedSlices);
    const bench_support::Alternation r = bench_support::InterleavedRatio(
        bench_support::kSlicedTurns, bench_support::kSlicedSlices, reps, false, std::ref(ours), std::ref(theirs));
    if (!r.ok) return state.SkipWithError("a turn failed to run");
    std::printf(
        "an insert: into the other program's file %.1f us, into ours %.1f us; ratio %.2f (%.2f-%.2f) "
        "(goal <= 3), %zu inserts a side\n",
        r.ours * 1e6, r.theirs * 1e6, r.ratio.median, r.ratio.low, r.ratio.high, ours.done());
    bench_support::ReportRatio(state, "foreign_over_own", r.ratio);
    state.counters["foreign_us"] = r.ours * 1e6;
    state.counters["own_us"] = r.theirs * 1e6;
    state.counters["inserts"] = static_cast<double>(ours.done());
  }
  const bool closed = foreign.close() == 0 && own.close() == 0;
  const Pairs& added = keys.first(ours.done());
  expected.insert(expected.end(), added.begin(), added.begin() + static_cast<std::ptrdiff_t>(ours.done()));
  const size_t missingForeign = UnansweredAfresh(foreignPath, expected),
               missingOwn = UnansweredAfresh(ownPath, expected);
  std::printf("after: %zu inserts failed; of %zu keys, %zu not answered by the other program's file, %zu by ours\n",
              ours.failed() + theirs.failed(), expected.size(), missingForeign, missingOwn);
  state.counters["missing_after"] = static_cast<double>(missingForeign + missingOwn);
  if (!closed || ours.failed() || theirs.failed() || missingForeign || missingOwn)
    state.SkipWithError("an insert failed, or a file does not hold every key after");
}
BENCHMARK(BM_InsertIntoForeignFile)->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
