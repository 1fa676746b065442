// bench-libs: zemra_store
//
// Opening a local database of 40,000 documents beside opening one of 1,000
// (--sizes=SMALL,LARGE): how much more a user waits for a larger data set
// before the first answer. The texts are those of localdb_search_bench
// (bench/support/zipf_corpus.h: 30-300 words a document, a Zipf vocabulary),
// each document stored as the client stores it (insertObject, then its body
// through openRequest/writeRequest/closeRequest).
//
// A run is a fresh process of this program that opens the data set and asks
// one full-text question whose word is nowhere, then ends: its processor
// time from start to end ("whole process", start-up included, as a user
// waits for it), and the open and the question alone, measured inside it.
// Each turn runs each size three times (--runs=), the sizes in alternation
// and which goes first alternating, and counts each size's quickest run; the
// ratio is the larger data set's time over the smaller's, the median of the
// turns (--turns=11) with its spread, printed "ratio (low-high)".
//
// Two opens are timed: as a user opens a data set again (what its record
// keys hold is kept beside the index), and the first open after another
// program changed the index (nothing kept beside it to trust: the open reads
// every record key again).
//
//   localdb_open_bench [--sizes=1000,40000] [--turns=11] [--runs=3] [--keep=DIR]
//                      [--benchmark_out=FILE ...]
// --keep builds the data sets in DIR and leaves them there; a later run with
// the same DIR opens them again without building. Given any --benchmark_
// flag, the figures also go through Google Benchmark's reporters, one
// benchmark an open, as counters (--benchmark_out=FILE writes them there).
// The exit status is 1 when a step failed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_database.h"
#include "support/command_usage.h"
#include "support/figure_counters.h"
#include "support/turns.h"
#include "support/zipf_corpus.h"

namespace {

namespace fs = std::filesystem;
using bench_support::ProcessSeconds;
using bench_support::Spread;
using bench_support::SpreadOf;

constexpr std::uint64_t kSeed = 20261213;  // the texts of localdb_search_bench
constexpr const char* kChild = "--child";
constexpr const char* kNowhere = "en:qqxqqzv";  // a word no generated text holds
constexpr const char* kCode = "bench";

std::string SelfPath() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path IndexOf(const std::string& config) { return fs::path(config).parent_path() / "BENCH.IDX"; }

// ---- The child processes ----

// Builds `documents` documents into DIR (its configuration named in
// DIR/config.txt).
int ChildBuild(int documents, const fs::path& dir) {
  const std::vector<std::string> corpus = bench_support::ZipfCorpus(kSeed).Documents(documents);
  fs::create_directories(dir);
  InstallObjectFactory();
  const std::string config = KeyedStore::createDataSet(dir.string(), kCode, "corpus");
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  Ref<Store> store(db.get());
  Ref<KXObject> shelf(createObject("Type=Document\nDocumentType=collection\nName=corpus\n"));
  shelf->setStore(store);
  if (db->getError() != 0 || !db->insertObject(shelf, nullptr, 0)) return 2;
  for (int i = 0; i < documents; ++i) {
    Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) + "\n")));
    doc->setStore(store);
    if (!db->insertObject(doc, shelf, 0)) return 3;
    const std::string& text = corpus[static_cast<size_t>(i)];
    StoreEntry* entry = db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
    if (!entry) return 3;
    const auto size = static_cast<std::int32_t>(text.size());
    const bool written = db->writeRequest(entry, text.data(), size) == size;
    if (!db->closeRequest(entry) || !written) return 3;
    // The client keeps no object it does not show.
    if (i % 100 == 99) ClearObjectCache();
  }
  shelf = nullptr;
  db = nullptr;
  ClearObjectCache();
  std::ofstream(dir / "config.txt") << config;
  return 0;
}

// Opens the data set and asks the question no text answers; writes the
// process's processor time so far and that of the open and the question.
// With `fresh`, nothing is kept beside the index (as after another
// program's change) when the clock starts; what was kept is put back once
// the clock stopped, as the next program that changes the data set would
// write it again (an open that changes nothing writes nothing).
int ChildOpen(const std::string& config, bool fresh) {
  const std::string summary = IndexSummary::pathFor(IndexOf(config).string());
  const std::string aside = summary + ".aside";
  std::error_code error;
  if (fresh) fs::rename(summary, aside, error);
  InstallObjectFactory();
  const double t0 = ProcessSeconds();
  {
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    if (db->getError() != 0) return 2;
    StoreEntry* entry = db->openRequest(nullptr, kRequestFullText, nullptr, CString(kNowhere));
    if (!entry) return 2;
    db->closeRequest(entry);
  }
  const double t1 = ProcessSeconds();
  if (fresh && !error) fs::rename(aside, summary, error);
  const double out[2] = {t1, t1 - t0};
  return bench_support::WriteDouble(1, out[0]) && bench_support::WriteDouble(1, out[1]) ? 0 : 2;
}

int Child(int argc, char** argv) {
  const std::vector<std::string> a(argv + 2, argv + argc);
  if (a.size() == 3 && a[0] == "build") return ChildBuild(std::atoi(a[1].c_str()), a[2]);
  if (a.size() == 3 && a[0] == "open") return ChildOpen(a[1], a[2] == "fresh");
  std::fprintf(stderr, "unknown child command\n");
  return 2;
}

// ---- The turns ----

struct Times {
  double whole = -1;  // the process, start-up included
  double open = -1;   // the open and the question alone
};

Times OpenOnce(const std::string& config, bool fresh) {
  std::string self = SelfPath();
  std::string child = kChild, open = "open", where = config, how = fresh ? "fresh" : "again";
  char* argv[] = {self.data(), child.data(), open.data(), where.data(), how.data(), nullptr};
  double values[2] = {-1, -1};
  if (!bench_support::DoublesFromProgram(argv, values, 2)) return {};
  return {values[0], values[1]};
}

struct Ratios {
  Spread whole, open;
  double smallMs = 0, largeMs = 0;  // the medians of the open alone
  bool ok = false;
};

Ratios Compare(const std::string& small, const std::string& large, bool fresh, int turns, int runs) {
  std::vector<double> whole, open, smallOpen, largeOpen;
  for (int t = 0; t < turns; ++t) {
    Times best[2];
    for (int r = 0; r < 2 * runs; ++r) {
      // Small and large in alternation, which goes first alternating by turn.
      const int side = (r + t) % 2;
      const Times got = OpenOnce(side == 0 ? small : large, fresh);
      if (got.whole < 0) return {};
      Times& b = best[side];
      if (b.whole < 0 || got.whole < b.whole) b.whole = got.whole;
      if (b.open < 0 || got.open < b.open) b.open = got.open;
    }
    whole.push_back(best[1].whole / best[0].whole);
    open.push_back(best[1].open / best[0].open);
    smallOpen.push_back(best[0].open);
    largeOpen.push_back(best[1].open);
  }
  Ratios r;
  r.whole = SpreadOf(whole);
  r.open = SpreadOf(open);
  r.smallMs = bench_support::Median(smallOpen) * 1e3;
  r.largeMs = bench_support::Median(largeOpen) * 1e3;
  r.ok = true;
  return r;
}

std::string Built(const fs::path& work, int documents) {
  const fs::path dir = work / std::to_string(documents);
  if (!fs::exists(dir / "config.txt")) {
    fs::remove_all(dir);
    std::string self = SelfPath();
    const std::vector<std::string> argv = {self, kChild, "build", std::to_string(documents), dir.string()};
    std::printf("building %d documents...\n", documents);
    std::fflush(stdout);
    if (!bench_support::RunCommand(argv).ok) return {};
  }
  return ReadText(dir / "config.txt");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  if (argc >= 3 && std::strcmp(argv[1], kChild) == 0) return Child(argc, argv);
  // Takes the --benchmark_ flags (--benchmark_out among them) out of argv.
  bool report = false;
  for (int i = 1; i < argc; ++i) report = report || std::strncmp(argv[i], "--benchmark_", 12) == 0;
  benchmark::Initialize(&argc, argv);
  bench_support::Figures figures;
  int small = 1000, large = 40000, turns = 11, runs = 3;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) {
      const std::string prefix = std::string(name) + "=";
      return arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : std::string();
    };
    if (!value("--sizes").empty() && std::sscanf(value("--sizes").c_str(), "%d,%d", &small, &large) == 2) {
    } else if (!value("--turns").empty()) {
      turns = std::clamp(std::atoi(value("--turns").c_str()), 1, 101);
    } else if (!value("--runs").empty()) {
      runs = std::clamp(std::atoi(value("--runs").c_str()), 1, 21);
    } else if (!value("--keep").empty()) {
      keep = value("--keep");
    } else {
      std::fprintf(stderr,
                   "usage: %s [--sizes=1000,40000] [--turns=11] [--runs=3] [--keep=DIR] [--benchmark_out=FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  const fs::path work =
      keep.empty() ? fs::temp_directory_path() / ("zemra_localdb_open_" + std::to_string(getpid())) : fs::path(keep);
  fs::create_directories(work);
  const std::string smallConfig = Built(work, small), largeConfig = Built(work, large);
  bool failed = smallConfig.empty() || largeConfig.empty();
  if (!failed) {
    std::printf("Opening %d documents (index %.1f MB) beside %d (index %.1f MB), processor time\n", large,
                static_cast<double>(fs::file_size(IndexOf(largeConfig))) / 1e6, small,
                static_cast<double>(fs::file_size(IndexOf(smallConfig))) / 1e6);
    for (const bool fresh : {false, true}) {
      const Ratios r = Compare(smallConfig, largeConfig, fresh, turns, runs);
      if (!r.ok) {
        failed = true;
        break;
      }
      std::printf("  %s\n", fresh ? "first open after another program's change (every record key read):"
                                  : "opened again (what the record keys hold kept beside the index):");
      std::printf(
          "    whole process %.2f (%.2f-%.2f); open and question alone %.2f (%.2f-%.2f), %.2f ms beside %.2f ms\n",
          r.whole.median, r.whole.low, r.whole.high, r.open.median, r.open.low, r.open.high, r.largeMs, r.smallMs);
      figures.emplace_back(fresh ? "open/after_change" : "open/again",
                           std::map<std::string, double>{{"whole_ratio", r.whole.median},
                                                         {"whole_ratio_low", r.whole.low},
                                                         {"whole_ratio_high", r.whole.high},
                                                         {"open_ratio", r.open.median},
                                                         {"open_ratio_low", r.open.low},
                                                         {"open_ratio_high", r.open.high},
                                                         {"large_ms", r.largeMs},
                                                         {"small_ms", r.smallMs}});
    }
  }
  if (report && !failed) bench_support::ReportFigures(figures);
  if (keep.empty()) fs::remove_all(work);
  if (failed) std::printf("FAILED: a data set could not be built or opened\n");
  return failed ? 1 : 0;
}
