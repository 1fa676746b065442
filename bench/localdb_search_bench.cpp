// bench-libs: zemra_store sqlite3
//
// Full-text search of the local database beside SQLite's FTS5 over the same
// generated corpus: documents of 40 words drawn from an invented vocabulary
// (a few words common, most rare), stored through the database's own body
// transfers, and searched for one word, two words together, a word without
// another, and a prefix. Neither side forces anything to the disk.
//
// BM_Corpus/N builds both sides to N documents in ten turns taken in
// alternation, then searches both in turns (the four questions five times
// each side, in alternation). Times are processor time (user and system),
// which other work on a shared machine does not lengthen. Counters:
//   build_ratio, search_ratio: ours over SQLite's, the median of the turns
//     (_min, _max their spread). Goals: building at most 3, searching at
//     most 2.
//   first_turn_us, last_turn_us: our cost per document in the first and last
//     tenth of the corpus, which should not grow with the database.
//   bytes, sqlite_bytes: the size of our files and of SQLite's.
//   peak_kb, sqlite_peak_kb: the most heap each side held (ours sampled after
//     each turn, SQLite's its own high-water mark).
//
// BM_DictionarySearch: the same word query over a dictionary of 5,000 or
// 50,000 entries of the same corpus, once through its word index and once by
// scanning its texts (a dictionary without an index), beside FTS5 over the
// same texts; the two sides take turns, and "ours_over_sqlite" is the
// median of the turns' ratios with its spread (_min, _max). Goal: at most 2
// for the indexed search. "result_set_bytes" is the heap a result set of
// 100,000 hits holds (blocks of 20 entries).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/search/result_set.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/dictionary/dictionary_writer.h"
#include "storage/localdb/local_database.h"
#include "support/median.h"
#include "support/turns.h"

namespace {

namespace fs = std::filesystem;
using bench_support::ProcessSeconds;
using bench_support::Spread;
using bench_support::SpreadOf;

std::string Word(int i) {
  static const char* syllables[] = {"ka", "lo", "ve", "ri", "tan", "mu", "sel", "or", "pi", "dun", "ga", "ne"};
  std::string w;
  for (int n = i + 1; n > 0; n /= 12) w += syllables[n % 12];
  return w;
}

std::vector<std::string> Corpus(int documents) {
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (int d = 0; d < documents; ++d) {
    std::string text;
    for (int w = 0; w < 40; ++w) {
      // Squaring a uniform number makes the first words the common ones.
      const double u = std::uniform_real_distribution<double>(0, 1)(rng);
      text += Word(static_cast<int>(u * u * 5000)) + (w % 10 == 9 ? "\n" : " ");
    }
    out.push_back(text);
  }
  return out;
}

std::uintmax_t DirectoryBytes(const fs::path& dir) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

// The heap in use: small blocks and mapped ones.
double HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Ours {
  fs::path dir;
  Ref<LocalDatabase> db;
  Ref<KXObject> shelf;
};

std::unique_ptr<Ours> OpenOurs(const std::string& tag) {
  auto ours = std::make_unique<Ours>();
  ours->dir = fs::temp_directory_path() / ("zemra_localdb_bench_" + tag + "_" + std::to_string(getpid()));
  fs::remove_all(ours->dir);
  fs::create_directories(ours->dir);
  InstallObjectFactory();
  const std::string config = KeyedStore::createDataSet(ours->dir.string(), "bench", "corpus");
  ours->db = new LocalDatabase(CString("kxlocal:" + config));
  ours->shelf = createObject("Type=Document\nDocumentType=collection\nName=corpus\n");
  ours->shelf->setStore(Ref<Store>(ours->db.get()));
  if (!ours->db->insertObject(ours->shelf, nullptr, 0)) return nullptr;
  return ours;
}

// Stores documents [from, to) of the corpus; false when one is not stored
// whole (a smaller corpus would time a smaller search).
bool AddOurs(Ours& ours, const std::vector<std::string>& corpus, size_t from, size_t to) {
  Ref<Store> store(ours.db.get());
  for (size_t i = from; i < to; ++i) {
    Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) + "\n")));
    doc->setStore(store);
    if (!ours.db->insertObject(doc, ours.shelf, 0)) return false;
    StoreEntry* entry = ours.db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
    if (!entry) return false;
    const bool written = ours.db->writeRequest(entry, corpus[i].data(), static_cast<std::int32_t>(corpus[i].size())) ==
                         static_cast<std::int32_t>(corpus[i].size());
    ours.db->closeRequest(entry);
    if (!written) return false;
  }
  // The client keeps no object it does not show.
  ClearObjectCache();
  return true;
}

void DropOurs(Ours& ours) {
  ours.shelf = nullptr;
  ours.db = nullptr;
  fs::remove_all(ours.dir);
}

struct Theirs {
  fs::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

Theirs OpenTheirs(const std::string& tag) {
  Theirs t;
  t.file = fs::temp_directory_path() / ("zemra_fts5_bench_" + tag + "_" + std::to_string(getpid()) + ".db");
  fs::remove(t.file);
  sqlite3_open(t.file.c_str(), &t.db);
  sqlite3_exec(t.db, "PRAGMA synchronous=OFF; CREATE VIRTUAL TABLE docs USING fts5(body);", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(t.db, "INSERT INTO docs(body) VALUES (?)", -1, &t.insert, nullptr);
  return t;
}

bool AddTheirs(Theirs& t, const std::vector<std::string>& corpus, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    sqlite3_bind_text(t.insert, 1, corpus[i].c_str(), static_cast<int>(corpus[i].size()), SQLITE_STATIC);
    const bool ok = sqlite3_step(t.insert) == SQLITE_DONE;
    sqlite3_reset(t.insert);
    if (!ok) return false;
  }
  return true;
}

Theirs BuildTheirs(const std::vector<std::string>& corpus, const std::string& tag) {
  Theirs t = OpenTheirs(tag);
  AddTheirs(t, corpus, 0, corpus.size());
  return t;
}

void DropTheirs(Theirs& t) {
  sqlite3_finalize(t.insert);
  sqlite3_close(t.db);
  fs::remove(t.file);
}

int CountOurs(LocalDatabase& db, const std::string& query) {
  StoreEntry* entry = db.openRequest(nullptr, kRequestFullText, nullptr, CString(query));
  const int n = entry ? entry->announcedSize : 0;
  if (entry) db.closeRequest(entry);
  return n;
}

// At most as many hits as our search serves (KeyedStore::kMaxHits), so
// that a question most documents answer asks the same work of both.
int CountTheirs(sqlite3* db, const std::string& match) {
  sqlite3_stmt* s = nullptr;
  static const std::string sql = "SELECT count(*) FROM (SELECT rowid FROM docs WHERE docs MATCH ? LIMIT " +
                                 std::to_string(KeyedStore::kMaxHits) + ")";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  sqlite3_bind_text(s, 1, match.c_str(), -1, SQLITE_TRANSIENT);
  int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
  sqlite3_finalize(s);
  return n;
}

// Our query and FTS5's for the same question.
struct Question {
  std::string ours;
  std::string theirs;
};
std::vector<Question> Questions() {
  const std::string common = Word(3), rare = Word(1200), other = Word(40), prefix = Word(7).substr(0, 3);
  return {{"en:" + rare, rare},
          {"en:" + common + "&en:" + other, common + " AND " + other},
          {"en:" + common + "&!en:" + other, common + " NOT " + other},
          {"en:" + prefix + "*", prefix + "*"}};
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& ratios) {
  const Spread s = SpreadOf(ratios);
  state.counters[name] = s.median;
  state.counters[name + "_min"] = s.low;
  state.counters[name + "_max"] = s.high;
}

void BM_Corpus(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  const std::vector<std::string> corpus = Corpus(documents);
  const std::vector<Question> questions = Questions();
  constexpr int kBuildTurns = 10, kSearchTurns = 21, kSearchRounds = 5;
  for (auto _ : state) {
    sqlite3_memory_highwater(1);
    const double heapBase = HeapBytes();
    double peak = 0;
    auto sample = [&] { peak = std::max(peak, HeapBytes() - heapBase - static_cast<double>(sqlite3_memory_used())); };
    auto ours = OpenOurs("corpus");
    Theirs theirs = OpenTheirs("corpus");
    if (!ours) {
      state.SkipWithError("the benchmark shelf was not stored");
      DropTheirs(theirs);
      return;
    }
    std::vector<double> build;
    double first = 0, last = 0;
    bool stored = true;
    for (int turn = 0; turn < kBuildTurns && stored; ++turn) {
      const size_t from = corpus.size() * static_cast<size_t>(turn) / kBuildTurns;
      const size_t to = corpus.size() * static_cast<size_t>(turn + 1) / kBuildTurns;
      const double a = ProcessSeconds();
      stored = AddOurs(*ours, corpus, from, to);
      const double b = ProcessSeconds();
      stored = AddTheirs(theirs, corpus, from, to) && stored;
      const double c = ProcessSeconds();
      sample();
      build.push_back((b - a) / (c - b));
      const double perDocument = (b - a) * 1e6 / static_cast<double>(to - from);
      if (turn == 0) first = perDocument;
      last = perDocument;
    }
    if (!stored) {
      state.SkipWithError("a document was not stored");
      DropTheirs(theirs);
      DropOurs(*ours);
      return;
    }
    Report(state, "build_ratio", build);
    state.counters["first_turn_us"] = first;
    state.counters["last_turn_us"] = last;
    state.counters["bytes"] = static_cast<double>(DirectoryBytes(ours->dir));
    state.counters["sqlite_bytes"] = static_cast<double>(fs::file_size(theirs.file));

    // Both sides answer alike, or the times would compare different work.
    for (const Question& q : questions) {
      const int mine = CountOurs(*ours->db, q.ours), peer = CountTheirs(theirs.db, q.theirs);
      if (mine != peer) {
        const std::string why = "the hits differ for " + q.theirs + ": " + std::to_string(mine) + " against " +
                                std::to_string(peer) + " (" + std::to_string(DirectoryBytes(ours->dir)) + " bytes)";
        state.SkipWithError(why.c_str());
      }
    }
    std::vector<double> search;
    for (int turn = 0; turn < kSearchTurns; ++turn) {
      double mine = 0, peer = 0;
      for (int round = 0; round < kSearchRounds; ++round)
        for (const Question& q : questions) {
          const double a = ProcessSeconds();
          benchmark::DoNotOptimize(CountOurs(*ours->db, q.ours));
          const double b = ProcessSeconds();
          benchmark::DoNotOptimize(CountTheirs(theirs.db, q.theirs));
          const double c = ProcessSeconds();
          mine += b - a;
          peer += c - b;
        }
      sample();
      search.push_back(mine / peer);
    }
    Report(state, "search_ratio", search);
    state.counters["peak_kb"] = peak / 1024;
    state.counters["sqlite_peak_kb"] = static_cast<double>(sqlite3_memory_highwater(0)) / 1024;
    DropTheirs(theirs);
    DropOurs(*ours);
  }
}
BENCHMARK(BM_Corpus)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
// A dictionary of the corpus's texts: 200 groups of 250 entries, each
// entry headed by its number.
DictionarySourceEntry DictionaryOf(const std::vector<std::string>& corpus) {
  DictionarySourceEntry root;
  const size_t perGroup = 250;
  for (size_t g = 0; g * perGroup < corpus.size(); ++g) {
    DictionarySourceEntry group;
    for (size_t i = g * perGroup; i < std::min(corpus.size(), (g + 1) * perGroup); ++i) {
      DictionarySourceEntry e;
      e.text = "<H1>Entry " + std::to_string(i) + "</H1>\n<P>" + corpus[i];
      group.children.push_back(std::move(e));
    }
    root.children.push_back(std::move(group));
  }
  return root;
}

void BM_DictionarySearch(benchmark::State& state) {
  const bool indexed = state.range(0) != 0;
  const std::vector<std::string> corpus = Corpus(static_cast<int>(state.range(1)));
  const fs::path dir = fs::temp_directory_path() / ("zemra_dictionary_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  DictionaryLayout layout;
  layout.code = "corpus";
  layout.title = "Corpus";
  layout.withIndex = indexed;
  layout.fanOut = 255;
  const DictionaryWritten written = WriteDictionary(dir.string(), layout, DictionaryOf(corpus));
  if (!written.ok) {
    state.SkipWithError(written.error.c_str());
    return;
  }
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + written.config)));
  Theirs theirs = BuildTheirs(corpus, "dictionary");
  const std::string rare = Word(1200);
  if (CountOurs(*db, "en:" + rare) != CountTheirs(theirs.db, rare)) state.SkipWithError("the hits differ");
  std::vector<double> ratios;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CountOurs(*db, "en:" + rare));
    auto b = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CountTheirs(theirs.db, rare));
    auto c = std::chrono::steady_clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  if (!ratios.empty()) {
    state.counters["ours_over_sqlite"] = bench_support::Median(ratios);
    state.counters["ours_over_sqlite_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ours_over_sqlite_max"] = *std::max_element(ratios.begin(), ratios.end());
  }
  state.counters["hits"] = CountTheirs(theirs.db, rare);
  // The heap a result set of 100,000 hits holds.
  const size_t before = mallinfo2().uordblks;
  {
    ResultSet set;
    for (std::uint32_t i = 0; i < 100000; ++i) set.Add(ResultSet::Pair{ResultSet::makeKey(1, 16), i});
    state.counters["result_set_bytes"] = static_cast<double>(mallinfo2().uordblks - before);
  }
  DropTheirs(theirs);
  db = nullptr;
  ClearObjectCache();
  fs::remove_all(dir);
}
// The word index of 50,000 entries holds some 1.5 million keys.
BENCHMARK(BM_DictionarySearch)
    ->Args({1, 5000})
    ->Args({0, 5000})
    ->Args({1, 50000})
    ->Args({0, 50000})
    ->ArgNames({"indexed", "entries"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
