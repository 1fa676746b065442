// bench-libs: zemra_store sqlite3
//
// Inserting documents one at a time into the local database (each insert
// one journalled change of the index, as the client makes them) beside
// SQLite doing the same inserts, one transaction each, in WAL mode with
// synchronous=NORMAL into a table indexed by name and keyword. The two take
// turns of 500 inserts each, growing their databases to 10,000 documents;
// "ratio_to_sqlite" is the median of ours over theirs per turn (below 1,
// ours is faster), with the spread of the turns beside it, and
// "first_turn_us" and "last_turn_us" our cost per insert at the start and at
// the end, which should not grow with the size of the database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/localdb/local_database.h"
#include "support/median.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10000;
constexpr int kTurn = 500;

std::string Keyword(int i) { return "kw" + std::to_string((i * 7919) % 500); }

struct Ours {
  fs::path dir;
  Ref<LocalDatabase> db;
  Ref<KXObject> shelf;
};

void OpenOurs(Ours& ours) {
  ours.dir = fs::temp_directory_path() / ("zemra_insert_bench_" + std::to_string(getpid()));
  fs::remove_all(ours.dir);
  fs::create_directories(ours.dir);
  InstallObjectFactory();
  const std::string config = KeyedStore::createDataSet(ours.dir.string(), "bench", "inserts");
  ours.db = new LocalDatabase(CString("kxlocal:" + config));
  ours.shelf = createObject("Type=Document\nDocumentType=collection\nName=shelf\n");
  ours.shelf->setStore(Ref<Store>(ours.db.get()));
  (void)ours.db->insertObject(ours.shelf, nullptr, 0);
}

bool InsertOurs(Ours& ours, int i) {
  Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) +
                                         "\nTitle=en:Note " + std::to_string(i) + "\nKeyword=" + Keyword(i) + "\n")));
  doc->setStore(Ref<Store>(ours.db.get()));
  const bool ok = ours.db->insertObject(doc, ours.shelf, 0);
  // The client keeps no object it does not show.
  ClearObjectCache();
  return ok;
}

struct Theirs {
  fs::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

void OpenTheirs(Theirs& t) {
  t.file = fs::temp_directory_path() / ("zemra_insert_bench_" + std::to_string(getpid()) + ".db");
  fs::remove(t.file);
  sqlite3_open(t.file.c_str(), &t.db);
  sqlite3_exec(t.db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE objects(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT UNIQUE, title TEXT,"
               " keyword TEXT);"
               "CREATE INDEX by_parent ON objects(parent); CREATE INDEX by_title ON objects(title);"
               "CREATE INDEX by_keyword ON objects(keyword);",
               nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(t.db, "INSERT INTO objects(parent, name, title, keyword) VALUES (1, ?, ?, ?)", -1, &t.insert,
                     nullptr);
}

bool InsertTheirs(Theirs& t, int i) {
  // One transaction per insert, as each of ours is one change.
  const std::string name = "d" + std::to_string(i), title = "Note " + std::to_string(i), keyword = Keyword(i);
  sqlite3_bind_text(t.insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(t.insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(t.insert, 3, keyword.c_str(), -1, SQLITE_TRANSIENT);
  const bool ok = sqlite3_step(t.insert) == SQLITE_DONE;
  sqlite3_reset(t.insert);
  return ok;
}

template <class Insert>
double TimeTurn(int from, Insert insert) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = from; i < from + kTurn; ++i)
    if (!insert(i)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_InsertDocuments(benchmark::State& state) {
  for (auto _ : state) {
    Ours ours;
    Theirs theirs;
    OpenOurs(ours);
    OpenTheirs(theirs);
    std::vector<double> ratios;
    double first = 0, last = 0;
    for (int from = 0; from < kDocuments; from += kTurn) {
      const double mine = TimeTurn(from, [&](int i) { return InsertOurs(ours, i); });
      const double peer = TimeTurn(from, [&](int i) { return InsertTheirs(theirs, i); });
      if (mine < 0 || peer <= 0) {
        state.SkipWithError("an insert failed");
        break;
      }
      if (from == 0) first = mine;
      last = mine;
      ratios.push_back(mine / peer);
    }
    if (!ratios.empty()) {
      state.counters["ratio_to_sqlite"] = bench_support::Median(ratios);
      state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
      state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
      state.counters["first_turn_us"] = first * 1e6 / kTurn;
      state.counters["last_turn_us"] = last * 1e6 / kTurn;
    }
    sqlite3_finalize(theirs.insert);
    sqlite3_close(theirs.db);
    fs::remove(theirs.file);
    fs::remove(fs::path(theirs.file.string() + "-wal"));
    fs::remove(fs::path(theirs.file.string() + "-shm"));
    ours.shelf = nullptr;
    ours.db = nullptr;
    fs::remove_all(ours.dir);
  }
}
BENCHMARK(BM_InsertDocuments)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
