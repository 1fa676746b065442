// bench-libs: zemra_store sqlite3
//
// Full-text search of the local database beside SQLite's FTS5 over the same
// generated corpus: documents of 40 words drawn from an invented vocabulary
// (a few words common, most rare), stored through the database's own body
// transfers, and searched for one word, two words together, a word without
// another, and a prefix. Neither side forces anything to the disk. The
// counter "vs_sqlite" is SQLite's time divided by ours (above 1, ours is
// faster); "bytes" is the size of our files, "sqlite_bytes" SQLite's.
// BM_BuildCorpus shows how building time and file size grow with the number
// of documents.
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
#include <stdexcept>
#include <string>
#include <vector>

#include "core/search/result_set.h"
#include "core/stores/store_registry.h"
#include "storage/dictionary/dictionary_writer.h"
#include "net/open/open_by_address.h"
#include "storage/localdb/local_database.h"
#include "support/alternation.h"

namespace {

namespace fs = std::filesystem;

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

struct Ours {
  fs::path dir;
  Ref<LocalDatabase> db;
};

std::unique_ptr<Ours> BuildOurs(const std::vector<std::string>& corpus, const std::string& tag) {
  auto ours = std::make_unique<Ours>();
  ours->dir = fs::temp_directory_path() / ("zemra_localdb_bench_" + tag + "_" + std::to_string(getpid()));
  fs::remove_all(ours->dir);
  fs::create_directories(ours->dir);
  InstallObjectFactory();
  const std::string config = KeyedStore::createDataSet(ours->dir.string(), "bench", "corpus");
  ours->db = new LocalDatabase(CString("kxlocal:" + config));
  Ref<Store> store(ours->db.get());
  Ref<KXObject> shelf(createObject("Type=Document\nDocumentType=collection\nName=corpus\n"));
  shelf->setStore(store);
  // A corpus that is not all in the database would time a smaller search.
  if (!ours->db->insertObject(shelf, nullptr, 0)) throw std::runtime_error("the benchmark shelf was not stored");
  for (size_t i = 0; i < corpus.size(); ++i) {
    Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) + "\n")));
    doc->setStore(store);
    if (!ours->db->insertObject(doc, shelf, 0)) throw std::runtime_error("a benchmark document was not stored");
    StoreEntry* entry = ours->db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
    if (!entry) continue;
    ours->db->writeRequest(entry, corpus[i].data(), static_cast<std::int32_t>(corpus[i].size()));
    ours->db->closeRequest(entry);
  }
  ClearObjectCache();
  return ours;
}

void DropOurs(Ours& ours) {
  ours.db = nullptr;
  fs::remove_all(ours.dir);
}

struct Theirs {
  fs::path file;
  sqlite3* db = nullptr;
};

Theirs BuildTheirs(const std::vector<std::string>& corpus, const std::string& tag) {
  Theirs t;
  t.file = fs::temp_directory_path() / ("zemra_fts5_bench_" + tag + "_" + std::to_string(getpid()) + ".db");
  fs::remove(t.file);
  sqlite3_open(t.file.c_str(), &t.db);
  sqlite3_exec(t.db, "PRAGMA synchronous=OFF; CREATE VIRTUAL TABLE docs USING fts5(body);", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(t.db, "INSERT INTO docs(body) VALUES (?)", -1, &insert, nullptr);
  for (const std::string& text : corpus) {
    sqlite3_bind_text(insert, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return t;
}

void DropTheirs(Theirs& t) {
  sqlite3_close(t.db);
  fs::remove(t.file);
}

int CountOurs(LocalDatabase& db, const std::string& query) {
  StoreEntry* entry = db.openRequest(nullptr, kRequestFullText, nullptr, CString(query));
  const int n = entry ? entry->announcedSize : 0;
  if (entry) db.closeRequest(entry);
  return n;
}

int CountTheirs(sqlite3* db, const std::string& match) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM docs WHERE docs MATCH ?", -1, &s, nullptr);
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

void BM_FullTextSearch(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  const std::vector<std::string> corpus = Corpus(documents);
  auto ours = BuildOurs(corpus, "search");
  Theirs theirs = BuildTheirs(corpus, "search");
  const std::vector<Question> questions = Questions();
  // A turn is every question once on each side, the sides alternating.
  bench_support::TurnLog turns;
  for (auto _ : state) {
    double oursSeconds = 0, theirSeconds = 0;
    for (const Question& q : questions) {
      auto a = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(CountOurs(*ours->db, q.ours));
      auto b = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(CountTheirs(theirs.db, q.theirs));
      auto c = std::chrono::steady_clock::now();
      oursSeconds += std::chrono::duration<double>(b - a).count();
      theirSeconds += std::chrono::duration<double>(c - b).count();
    }
    turns.Add(oursSeconds, theirSeconds);
  }
  const bench_support::Alternation r = turns.Result(true);
  if (r.ok) bench_support::ReportRatio(state, "vs_sqlite", r.ratio);
  state.counters["bytes"] = static_cast<double>(DirectoryBytes(ours->dir));
  state.counters["sqlite_bytes"] = static_cast<double>(fs::file_size(theirs.file));
  DropTheirs(theirs);
  DropOurs(*ours);
}
BENCHMARK(BM_FullTextSearch)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuildCorpus(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  const std::vector<std::string> corpus = Corpus(documents);
  bench_support::TurnLog turns;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    auto ours = BuildOurs(corpus, "build");
    auto b = std::chrono::steady_clock::now();
    Theirs theirs = BuildTheirs(corpus, "build");
    auto c = std::chrono::steady_clock::now();
    turns.Add(std::chrono::duration<double>(b - a).count(), std::chrono::duration<double>(c - b).count());
    state.counters["bytes"] = static_cast<double>(DirectoryBytes(ours->dir));
    state.counters["sqlite_bytes"] = static_cast<double>(fs::file_size(theirs.file));
    DropTheirs(theirs);
    DropOurs(*ours);
  }
  const bench_support::Alternation r = turns.Result(true);
  if (!r.ok) return;
  bench_support::ReportRatio(state, "vs_sqlite", r.ratio);
  state.counters["per_document_us"] = r.ours * 1e6 / documents;
}
BENCHMARK(BM_BuildCorpus)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
// One turn: the spread is that turn alone.
BENCHMARK(BM_BuildCorpus)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
// Writing the word index of 50,000 entries (some 1.5 million keys) takes
// many minutes; the smaller dictionary answers the same question sooner.
BENCHMARK(BM_DictionarySearch)
    ->Args({1, 5000})
    ->Args({0, 5000})
    ->Args({1, 50000})
    ->Args({0, 50000})
    ->ArgNames({"indexed", "entries"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
