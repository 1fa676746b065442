// bench-libs: zemra_store sqlite3
//
// The local database beside SQLite's FTS5 on text shaped like real text
// (bench/support/zipf_corpus.h: documents of 30-300 words, a Zipf
// vocabulary of 50,000 invented words), at 1,000, 10,000 and 40,000
// documents (--sizes=; above 50,000 our index has blocks of 4,096 bytes),
// and the old corpus of 40-word documents at 10,000.
//
// Building: one child process builds both sides to the full size, one
// document per operation (ours: insertObject, then the body stored through
// openRequest/writeRequest/closeRequest; FTS5: one transaction per
// document, WAL, synchronous=NORMAL), in slices of 100 documents taken in
// alternation, each timed in processor time. A turn is 1,000 documents
// (100 at 1,000): the ratio ours over FTS5 per turn, median (lowest-
// highest), and our cost per document in the first and the last thousand,
// in time and in calls to write and read. The documents are built twice
// and each slice counts the lesser time of the two builds (once, when only
// searched).
//
// Searching: questions chosen by how many documents hold their words (a
// rare word; a common word, in a fifth of them; the word with the most
// hits; the common AND the rare word; an OR of two words in a twentieth;
// a prefix; where the corpus is large enough, an OR of the two most
// frequent words after that one, whose documents together pass the 32,752
// hits a search keeps), and the opening alone (a word that is nowhere).
// Before any timing both sides' hits are compared, as sets of documents,
// with a scan of the texts (cut to the first 32,752). Each turn runs every
// question in a fresh process per side (this program started again,
// without a fork), so opening the database is in the figure as it is for a
// user; which side goes first alternates. A turn is three runs a side
// (--slices=), which side goes first alternating, each side counting its
// quickest run. Each ratio is ours over FTS5's processor time, the median
// of the turns with their spread, printed "ratio (low-high)"; the peak
// resident memory of each side's process beside. The same processes also
// time the question alone, once the data set is open, with its own ratio
// and the pages each side touched for the first time meanwhile. What such
// a touch costs in processor time varies with the load of this machine's
// host (15-60 us at load 17-27, many times the rest of the work a page of
// hits takes; each section prints it before and after), so the question
// alone of a side that touches more new pages weighs more the more loaded
// the machine is. Each process then asks its question three times more
// (FTS5 through the same statement), and the quickest of those counts as
// the question asked again: what a side keeps of the data set between
// questions shows there. Beside the questions over the whole data set, the
// common word limited to one of its documents (ours: a scope of one
// object; FTS5: its rowid), asked again, is set beside the same question
// over the whole data set.
//
// Deletions: each corpus is searched as built, then in copies with one
// document deleted and with one in a thousand deleted (ours: deleteObject;
// FTS5: the rows deleted), the scan's hits less those documents (--deleted=
// picks the sections).
//
// Dictionary search: the same kinds of question over a dictionary of
// 5,000 and 50,000 entries (--entries=) against FTS5 over the same texts,
// and over a dictionary of 5,000 entries without a word index (scanned);
// the hit counts are compared (a dictionary hit is an entry, not a
// document).
//
//   localdb_search_bench [--sizes=1000,10000,40000] [--entries=5000,50000]
//                        [--turns=11] [--slices=3] [--deleted=none,one,thousandth]
//                        [--only=build,search,flat,dictionary,scan]
//                        [--keep=DIR] [--benchmark_out=FILE ...]
// --only runs some parts (building is reported with "build"; "search" alone
// builds what it searches without reporting it). --keep builds the data
// sets in DIR and leaves them there; a later run with the same DIR uses
// them again without building. Given any --benchmark_ flag, the figures
// also go through Google Benchmark's reporters, one benchmark a question
// and a building, their figures as counters (--benchmark_out=FILE writes
// them there). The exit status is 1 when a side's hits differed from the
// scan's or a step failed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/search/result_set.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/dictionary/dictionary_writer.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "storage/localdb/local_requests.h"
#include "support/command_usage.h"
#include "support/figure_counters.h"
#include "support/turns.h"
#include "support/zipf_corpus.h"

namespace {

namespace fs = std::filesystem;
using bench_support::ProcessSeconds;
using bench_support::Spread;
using bench_support::SpreadOf;

constexpr std::uint64_t kSeed = 20261213;
constexpr int kSlice = 100;  // documents built on one side before the other's turn
constexpr int kMaxDocuments = 1000000;
constexpr int kScannedEntries = 5000;  // the dictionary without a word index
constexpr const char* kChild = "--child";
constexpr const char* kNowhere = "qqxqqzv";  // a word no generated text holds
// An index of 1,024-byte blocks holds some 50,000 documents of the Zipf
// corpus (its block numbers are 16 bits); a larger corpus is built into
// one of 4,096-byte blocks, as createDataSet allows where capacity counts.
constexpr int kSmallBlocksUpTo = 50000;
constexpr int kLargeIndexBlockSize = 4096;

int IndexBlockSizeFor(int documents) {
  return documents > kSmallBlocksUpTo ? kLargeIndexBlockSize : KeyedStore::kNewIndexBlockSize;
}

// ---- Corpora ----

// The old corpus: 40 words a document from 5,000 words, a few common.
std::string FlatWord(int i) {
  static const char* syllables[] = {"ka", "lo", "ve", "ri", "tan", "mu", "sel", "or", "pi", "dun", "ga", "ne"};
  std::string w;
  for (int n = i + 1; n > 0; n /= 12) w += syllables[n % 12];
  return w;
}

std::vector<std::string> Corpus(const std::string& kind, int documents) {
  if (kind == "zipf") return bench_support::ZipfCorpus(kSeed).Documents(documents);
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (int d = 0; d < documents; ++d) {
    std::string text;
    for (int w = 0; w < 40; ++w) {
      // Squaring a uniform number makes the first words the common ones.
      const double u = std::uniform_real_distribution<double>(0, 1)(rng);
      text += FlatWord(static_cast<int>(u * u * 5000)) + (w % 10 == 9 ? "\n" : " ");
    }
    out.push_back(text);
  }
  return out;
}

// ---- Files ----

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::uintmax_t TreeBytes(const fs::path& at) {
  std::error_code ec;
  if (fs::is_regular_file(at, ec)) return fs::file_size(at, ec);
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(at, ec))
    if (e.is_regular_file(ec)) total += e.file_size(ec);
  return total;
}

std::string SelfPath() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// ---- The child processes ----

struct OurDatabase {
  Ref<LocalDatabase> db;
  Ref<KXObject> shelf;
};

bool OpenSqlite(const fs::path& file, sqlite3*& db) {
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s: %s\n", file.c_str(), sqlite3_errmsg(db));
  return false;
}

// The calls this process made to write and read, and the bytes it wrote
// (/proc/self/io): what a side's work took from the kernel, unaffected by
// what else the machine does.
struct FileCalls {
  long long writes = 0, writtenBytes = 0, reads = 0;
  FileCalls operator-(const FileCalls& o) const {
    return {writes - o.writes, writtenBytes - o.writtenBytes, reads - o.reads};
  }
};

FileCalls FileCallsSoFar() {
  FileCalls calls;
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") calls.writes = value;
    if (name == "wchar:") calls.writtenBytes = value;
    if (name == "syscr:") calls.reads = value;
  }
  return calls;
}

// Builds both sides in DIR: ours/ (its configuration named in config.txt,
// the object id of every document in ids.txt) and fts5.db. Prints a line
// per slice: the documents built so far, our seconds, FTS5's, and our
// write calls, bytes written and read calls.

int ChildBuild(const std::string& kind, int documents, const fs::path& dir) {
  const std::vector<std::string> corpus = Corpus(kind, documents);
  fs::create_directories(dir / "ours");
  InstallObjectFactory();
  const std::string config =
      KeyedStore::createDataSet((dir / "ours").string(), "bench", "corpus", IndexBlockSizeFor(documents));
  OurDatabase ours;
  ours.db = new LocalDatabase(CString("kxlocal:" + config));
  ours.shelf = createObject("Type=Document\nDocumentType=collection\nName=corpus\n");
  ours.shelf->setStore(Ref<Store>(ours.db.get()));
  if (!ours.db->insertObject(ours.shelf, nullptr, 0)) {
    std::fprintf(stderr, "the collection was not stored\n");
    return 2;
  }
  sqlite3* theirs = nullptr;
  sqlite3_stmt* insert = nullptr;
  if (!OpenSqlite(dir / "fts5.db", theirs) ||
      sqlite3_exec(theirs,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE VIRTUAL TABLE docs USING fts5(body);",
                   nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(theirs, "INSERT INTO docs(rowid, body) VALUES (?, ?)", -1, &insert, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "FTS5: %s\n", sqlite3_errmsg(theirs));
    return 2;
  }
  std::string ids;
  Ref<Store> store(ours.db.get());
  auto addOurs = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      Ref<KXObject> doc(createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(i) + "\n")));
      doc->setStore(store);
      if (!ours.db->insertObject(doc, ours.shelf, 0)) return i;
      const std::string& text = corpus[static_cast<size_t>(i)];
      StoreEntry* entry = ours.db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
      if (!entry) return i;
      const auto size = static_cast<std::int32_t>(text.size());
      const bool written = ours.db->writeRequest(entry, text.data(), size) == size;
      if (!ours.db->closeRequest(entry) || !written) return i;
      std::uint32_t id = 0;
      if (!localdb::parseId(doc->getObjectIdText().str(), id)) return i;
      ids += std::to_string(id) + "\n";
    }
    // The client keeps no object it does not show.
    ClearObjectCache();
    return to;
  };
  auto addTheirs = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const std::string& text = corpus[static_cast<size_t>(i)];
      sqlite3_bind_int64(insert, 1, i + 1);
      sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      const bool ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
      if (!ok) return i;
    }
    return to;
  };
  for (int from = 0, slice = 0; from < documents; from += kSlice, ++slice) {
    const int to = std::min(documents, from + kSlice);
    double ourSeconds = 0, theirSeconds = 0;
    int ourEnd = 0, theirEnd = 0;
    FileCalls ourCalls;
    for (int side = 0; side < 2; ++side) {
      const bool oursNow = (side == 0) == (slice % 2 == 0);
      const FileCalls before = FileCallsSoFar();
      const double t0 = ProcessSeconds();
      (oursNow ? ourEnd : theirEnd) = oursNow ? addOurs(from, to) : addTheirs(from, to);
      (oursNow ? ourSeconds : theirSeconds) = ProcessSeconds() - t0;
      if (oursNow) ourCalls = FileCallsSoFar() - before;
    }
    if (ourEnd < to) {
      std::printf("failed ours %d\n", ourEnd);
      return 3;
    }
    if (theirEnd < to) {
      std::printf("failed fts5 %d %s\n", theirEnd, sqlite3_errmsg(theirs));
      return 3;
    }
    std::printf("%d %.9f %.9f %lld %lld %lld\n", to, ourSeconds, theirSeconds, ourCalls.writes, ourCalls.writtenBytes,
                ourCalls.reads);
  }
  sqlite3_finalize(insert);
  sqlite3_close(theirs);
  ours.shelf = nullptr;
  ours.db = nullptr;
  ClearObjectCache();
  if (!WriteText(dir / "ids.txt", ids) || !WriteText(dir / "config.txt", config)) return 2;
  // The builder's peak resident memory, both sides in one process: the
  // pages of our index's view of its file count there while it is mapped.
  rusage r{};
  if (getrusage(RUSAGE_SELF, &r) == 0) std::printf("peak %ld\n", r.ru_maxrss);
  return 0;
}

// A dictionary of the corpus's first N texts in DIR/ours (200 groups of 250
// entries, each entry headed by its number), and FTS5 over the same texts.
int ChildDictionary(int entries, bool indexed, const fs::path& dir) {
  const std::vector<std::string> corpus = Corpus("zipf", entries);
  DictionarySourceEntry root;
  constexpr size_t kPerGroup = 250;
  for (size_t g = 0; g * kPerGroup < corpus.size(); ++g) {
    DictionarySourceEntry group;
    for (size_t i = g * kPerGroup; i < std::min(corpus.size(), (g + 1) * kPerGroup); ++i) {
      DictionarySourceEntry e;
      e.text = "<H1>Entry " + std::to_string(i) + "</H1>\n<P>" + corpus[i];
      group.children.push_back(std::move(e));
    }
    root.children.push_back(std::move(group));
  }
  fs::create_directories(dir / "ours");
  DictionaryLayout layout;
  layout.code = "corpus";
  layout.title = "Corpus";
  layout.withIndex = indexed;
  layout.fanOut = 255;
  const DictionaryWritten written = WriteDictionary((dir / "ours").string(), layout, root);
  if (!written.ok) {
    std::fprintf(stderr, "the dictionary was not written: %s\n", written.error.c_str());
    return 2;
  }
  sqlite3* theirs = nullptr;
  sqlite3_stmt* insert = nullptr;
  if (!OpenSqlite(dir / "fts5.db", theirs) ||
      sqlite3_exec(theirs, "CREATE VIRTUAL TABLE docs USING fts5(body); BEGIN;", nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(theirs, "INSERT INTO docs(rowid, body) VALUES (?, ?)", -1, &insert, nullptr) != SQLITE_OK)
    return 2;
  for (size_t i = 0; i < corpus.size(); ++i) {
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
    sqlite3_bind_text(insert, 2, corpus[i].data(), static_cast<int>(corpus[i].size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) return 2;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const bool committed = sqlite3_exec(theirs, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(theirs);
  return committed && WriteText(dir / "config.txt", written.config) ? 0 : 2;
}

// The pages this process has touched for the first time so far (minor
// faults): a count the machine's load does not change, where the time of
// each such touch does.
long PagesTouched() {
  rusage r{};
  return getrusage(RUSAGE_SELF, &r) == 0 ? r.ru_minflt : 0;
}

// What the question alone took once the data set was open.
struct Asked {
  double seconds = 0;  // processor time
  long pages = 0;      // pages touched for the first time
  double again = 0;    // the quickest of kAskedAgain asks after it, in the same process
};

// The same question asked again once it was answered, as a user who pages
// back to it or refines it does: what a side keeps of the data set between
// questions counts here.
constexpr int kAskedAgain = 3;

// Where a question is limited to one document (-1: none).
struct Scope {
  long document = -1;    // FTS5's rowid less one
  std::uint32_t id = 0;  // our object id
};

// One question asked of a freshly opened side, then asked again; with
// `list`, its hits are printed one a line (ours: the object ids; FTS5: the
// document numbers). `asked`: the question once the data set is open (for
// FTS5, once its statement is prepared, which reads the schema and connects
// the table: SQLite opens a file lazily).
int AskOnce(const std::string& side, const std::string& where, const std::string& question, const Scope& scope,
            bool list, Asked& asked) {
  asked.again = HUGE_VAL;
  if (side == "ours") {
    InstallObjectFactory();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + where)));
    if (scope.document >= 0) {
      KeyedStore* store = db->keyedStore();
      DataItem only;
      only.dataSet = static_cast<std::uint8_t>(store && !store->dataSets().empty() ? store->dataSets().front() : 0);
      only.position = scope.id;
      if (!store || !store->setScope(3, {}, &only)) return 2;
    }
    for (int round = 0; round <= kAskedAgain; ++round) {
      const long pages = PagesTouched();
      const double start = ProcessSeconds();
      StoreEntry* entry = db->openRequest(nullptr, kRequestFullText, nullptr, CString(question));
      if (!entry) return 2;
      if (list && round == 0) {
        auto* request = dynamic_cast<QueryRequest*>(entry);
        const int total = request && request->results ? request->results->total() : 0;
        for (int i = 1; i <= total && i <= KeyedStore::kMaxHits; ++i)
          std::printf("%" PRIu32 "\n", request->results->entryAt(i)->pair.value);
      }
      db->closeRequest(entry);
      const double seconds = ProcessSeconds() - start;
      if (round == 0) {
        asked.seconds = seconds;
        asked.pages = PagesTouched() - pages;
        if (list) return 0;
      } else {
        asked.again = std::min(asked.again, seconds);
      }
    }
    return 0;
  }
  sqlite3* db = nullptr;
  if (!OpenSqlite(where, db)) return 2;
  // At most as many hits as our search serves, so that a question most
  // documents answer asks the same work of both.
  static const std::string sql =
      "SELECT rowid FROM docs WHERE docs MATCH ? LIMIT " + std::to_string(KeyedStore::kMaxHits);
  static const std::string scoped = "SELECT rowid FROM docs WHERE docs MATCH ? AND rowid = ?";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, (scope.document >= 0 ? scoped : sql).c_str(), -1, &s, nullptr) != SQLITE_OK) return 2;
  int rc = SQLITE_DONE;
  for (int round = 0; round <= kAskedAgain && rc == SQLITE_DONE; ++round) {
    const long pages = PagesTouched();
    const double start = ProcessSeconds();
    sqlite3_bind_text(s, 1, question.c_str(), -1, SQLITE_TRANSIENT);
    if (scope.document >= 0) sqlite3_bind_int64(s, 2, scope.document + 1);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (list && round == 0) std::printf("%lld\n", static_cast<long long>(sqlite3_column_int64(s, 0) - 1));
    // Letting go of the answer counts, as closing the request does for ours
    // (the statement is kept for the next ask, as a program that asks again
    // keeps it).
    sqlite3_reset(s);
    const double seconds = ProcessSeconds() - start;
    if (round == 0) {
      asked.seconds = seconds;
      asked.pages = PagesTouched() - pages;
      if (list) break;
    } else {
      asked.again = std::min(asked.again, seconds);
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rc == SQLITE_DONE ? 0 : 2;
}

// The most memory this process held resident, in KB. The kernel's account
// of a spawned child (its maximum) would hold the spawning process's too.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// AskOnce; without `list`, its peak memory, and the question's seconds,
// pages touched and seconds asked again, printed after.
int ChildSearch(const std::vector<std::string>& a) {
  const bool list = a[0] == "hits";
  Scope scope;
  if (a.size() == 6) {
    scope.document = std::atol(a[4].c_str());
    scope.id = static_cast<std::uint32_t>(std::strtoul(a[5].c_str(), nullptr, 10));
  }
  Asked asked;
  const int status = AskOnce(a[1], a[2], a[3], scope, list, asked);
  if (!list) std::printf("%ld %.9f %ld %.9f\n", PeakKb(), asked.seconds, asked.pages, asked.again);
  return status;
}

// Deletes the documents listed in DIR/deleted.txt (one number a line) on
// both sides: ours as the client deletes an object, FTS5 a row each.
int ChildDelete(const fs::path& dir) {
  std::vector<std::string> ids;
  {
    std::istringstream lines(ReadText(dir / "ids.txt"));
    for (std::string line; std::getline(lines, line);) ids.push_back(line);
  }
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + ReadText(dir / "config.txt"))));
  KeyedStore* store = db->keyedStore();
  if (!store || store->dataSets().empty()) return 2;
  const std::string name = store->dataSetName(store->dataSets().front());
  sqlite3* theirs = nullptr;
  if (!OpenSqlite(dir / "fts5.db", theirs)) return 2;
  std::istringstream lines(ReadText(dir / "deleted.txt"));
  for (std::string line; std::getline(lines, line);) {
    const size_t d = std::strtoul(line.c_str(), nullptr, 10);
    if (d >= ids.size()) return 2;
    char idText[32];
    std::snprintf(idText, sizeof idText, "0x%08lx@", std::strtoul(ids[d].c_str(), nullptr, 10));
    const CString record = db->getRecord(CString(idText + name));
    const Ref<KXObject> object = record.IsEmpty() ? Ref<KXObject>() : objectForRecord(record, Ref<Store>(db.get()));
    const std::string sql = "DELETE FROM docs WHERE rowid = " + std::to_string(d + 1);
    if (!object || !db->deleteObject(object) ||
        sqlite3_exec(theirs, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return 3;
  }
  sqlite3_close(theirs);
  db = nullptr;
  ClearObjectCache();
  return 0;
}

int Child(int argc, char** argv) {
  const std::vector<std::string> a(argv + 2, argv + argc);
  if (a.size() == 1 && a[0] == "nothing") return 0;
  if (a.size() == 4 && a[0] == "build") return ChildBuild(a[1], std::atoi(a[2].c_str()), a[3]);
  if (a.size() == 4 && a[0] == "dictionary") return ChildDictionary(std::atoi(a[1].c_str()), a[2] == "indexed", a[3]);
  if ((a.size() == 4 || a.size() == 6) && (a[0] == "search" || a[0] == "hits")) return ChildSearch(a);
  if (a.size() == 2 && a[0] == "delete") return ChildDelete(a[1]);
  std::fprintf(stderr, "unknown child command\n");
  return 2;
}

// ---- Questions, chosen from the texts ----

// The words of each document, as numbers, and the documents of each word.
struct Postings {
  std::vector<std::string> words;
  std::vector<std::vector<int>> documents;  // per word, ascending
};

Postings PostingsOf(const std::vector<std::string>& corpus) {
  Postings p;
  std::unordered_map<std::string, int> number;
  std::vector<int> last;  // the last document each word was counted in
  for (size_t d = 0; d < corpus.size(); ++d) {
    const std::string& text = corpus[d];
    for (size_t i = 0; i < text.size();) {
      if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      std::string word;
      while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[j++])));
      i = j;
      auto [at, added] = number.try_emplace(word, static_cast<int>(p.words.size()));
      if (added) {
        p.words.push_back(word);
        p.documents.emplace_back();
        last.push_back(-1);
      }
      if (last[static_cast<size_t>(at->second)] != static_cast<int>(d)) {
        last[static_cast<size_t>(at->second)] = static_cast<int>(d);
        p.documents[static_cast<size_t>(at->second)].push_back(static_cast<int>(d));
      }
    }
  }
  return p;
}

std::vector<int> Unite(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> out;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The questions in the order QuestionsFor gives them; the opening (a word
// that is nowhere) is the last.
constexpr size_t kMostHits = 2;

struct Question {
  std::string name;
  std::string ours;            // our query text
  std::string theirs;          // FTS5's
  std::vector<int> documents;  // what a scan of the texts finds, ascending, cut to the cap
  size_t matching = 0;         // the documents the scan found before the cut
  Scope scope = {};            // limited to one document
  int whole = -1;              // for a scoped question: the same question over the whole data set
};

// The word whose number of documents is nearest `target` (the more
// frequent of two as near), among those `allowed` accepts.
template <class Allowed>
int Nearest(const Postings& p, double target, Allowed allowed) {
  int best = -1;
  double bestDistance = 0;
  for (size_t w = 0; w < p.words.size(); ++w) {
    if (!allowed(static_cast<int>(w))) continue;
    const double n = static_cast<double>(p.documents[w].size());
    const double distance = std::abs(n - target);
    if (best < 0 || distance < bestDistance ||
        (distance == bestDistance && n > static_cast<double>(p.documents[static_cast<size_t>(best)].size()))) {
      best = static_cast<int>(w);
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<Question> QuestionsFor(const Postings& p, int documents) {
  const auto& docs = p.documents;
  auto size = [&](int w) { return docs[static_cast<size_t>(w)].size(); };
  int most = 0;
  for (size_t w = 0; w < docs.size(); ++w)
    if (docs[w].size() > docs[static_cast<size_t>(most)].size()) most = static_cast<int>(w);
  const int common = Nearest(p, documents / 5.0, [&](int w) { return w != most; });
  // A rare word that stands beside the common one somewhere, so that their
  // AND finds something.
  const int rare = Nearest(p, 3, [&](int w) {
    if (size(w) < 2 || w == common) return false;
    std::vector<int> both;
    std::set_intersection(docs[static_cast<size_t>(w)].begin(), docs[static_cast<size_t>(w)].end(),
                          docs[static_cast<size_t>(common)].begin(), docs[static_cast<size_t>(common)].end(),
                          std::back_inserter(both));
    return !both.empty();
  });
  const int left = Nearest(p, documents / 20.0, [&](int w) { return w != common && w != most; });
  const int right = Nearest(p, documents / 20.0, [&](int w) { return w != common && w != most && w != left; });
  // The three letters that begin the words of about a tenth of the texts
  // (a prefix matches the word it spells, too).
  std::map<std::string, std::vector<int>> byPrefix;
  for (size_t w = 0; w < p.words.size(); ++w)
    if (p.words[w].size() >= 3) {
      auto& set = byPrefix[p.words[w].substr(0, 3)];
      set.insert(set.end(), docs[w].begin(), docs[w].end());
    }
  for (auto& [text, set] : byPrefix) {
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
  }
  std::string prefix;
  size_t prefixSize = 0;
  for (const auto& [text, set] : byPrefix) {
    const double distance = std::abs(static_cast<double>(set.size()) - documents / 10.0);
    if (prefix.empty() || distance < std::abs(static_cast<double>(prefixSize) - documents / 10.0)) {
      prefix = text;
      prefixSize = set.size();
    }
  }
  auto word = [&](int w) { return p.words[static_cast<size_t>(w)]; };
  std::vector<Question> q;
  q.push_back({"rare word", "en:" + word(rare), word(rare), docs[static_cast<size_t>(rare)]});
  q.push_back({"common word", "en:" + word(common), word(common), docs[static_cast<size_t>(common)]});
  q.push_back({"most hits", "en:" + word(most), word(most), docs[static_cast<size_t>(most)]});
  std::vector<int> both;
  std::set_intersection(docs[static_cast<size_t>(common)].begin(), docs[static_cast<size_t>(common)].end(),
                        docs[static_cast<size_t>(rare)].begin(), docs[static_cast<size_t>(rare)].end(),
                        std::back_inserter(both));
  q.push_back(
      {"common AND rare", "en:" + word(common) + "&en:" + word(rare), word(common) + " AND " + word(rare), both});
  q.push_back({"OR", "en:" + word(left) + "|en:" + word(right), word(left) + " OR " + word(right),
               Unite(docs[static_cast<size_t>(left)], docs[static_cast<size_t>(right)])});
  q.push_back({"prefix", "en:" + prefix + "*", prefix + "*", byPrefix[prefix]});
  // The two most frequent words after the one with the most hits: where
  // their documents together pass the cap, which of them a search keeps
  // is decided after the two are united.
  int second = -1, third = -1;
  for (size_t w = 0; w < docs.size(); ++w) {
    if (static_cast<int>(w) == most) continue;
    if (second < 0 || docs[w].size() > size(second)) {
      third = second;
      second = static_cast<int>(w);
    } else if (third < 0 || docs[w].size() > size(third)) {
      third = static_cast<int>(w);
    }
  }
  if (third >= 0) {
    std::vector<int> either = Unite(docs[static_cast<size_t>(second)], docs[static_cast<size_t>(third)]);
    if (either.size() > static_cast<size_t>(KeyedStore::kMaxHits))
      q.push_back({"OR past the cap", "en:" + word(second) + "|en:" + word(third), word(second) + " OR " + word(third),
                   std::move(either)});
  }
  q.push_back({"nowhere (opening)", "en:" + std::string(kNowhere), kNowhere, {}});
  for (Question& each : q) {
    each.matching = each.documents.size();
    if (each.documents.size() > static_cast<size_t>(KeyedStore::kMaxHits))
      each.documents.resize(static_cast<size_t>(KeyedStore::kMaxHits));
  }
  return q;
}

// ---- Running the children ----

struct Bench {
  std::string self = SelfPath();
  fs::path work;
  int turns = 11;
  int slices = 3;       // runs a side in a turn
  bool failed = false;  // a side gave other hits than the scan, or a step failed
  int compared = 0;     // questions whose hits were compared
  // Each figure printed, by name, for --benchmark_out: its counters.
  bench_support::Figures figures;

  std::vector<std::string> ChildArgs(std::vector<std::string> words) const {
    words.insert(words.begin(), {self, kChild});
    return words;
  }

  // The child's standard output, or nothing with ok false when it failed.
  bench_support::CommandUsage Capture(const std::vector<std::string>& words, std::string& output) const {
    const fs::path out = work / "child.out";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return {};
    const bench_support::CommandUsage usage = bench_support::RunCommand(ChildArgs(words), {.output = fd});
    ::close(fd);
    output = ReadText(out);
    return usage;
  }
};

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The processor time this process takes to touch a page for the first time
// (the kernel hands it a zeroed page), in microseconds, the median of three
// tries. On this machine's virtual processors it grows with the host's
// load (15-60 us at load 17-27), and a side that touches more new pages
// than the other pays that difference on each.
double FirstTouchMicroseconds() {
  constexpr size_t kPages = 512;
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<double> each;
  for (int i = 0; i < 3; ++i) {
    void* memory = mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return -1;
    auto* bytes = static_cast<volatile char*>(memory);
    const double start = ProcessSeconds();
    for (size_t k = 0; k < kPages; ++k) bytes[k * page] = 1;
    each.push_back((ProcessSeconds() - start) * 1e6 / kPages);
    munmap(memory, kPages * page);
  }
  return bench_support::Median(each);
}

// The machine's state around a timed section: its load average and the
// cost of a first touch of a page, before and after.
struct Conditions {
  double loadBefore = LoadAverage(), touchBefore = FirstTouchMicroseconds();
  std::string Text() const {
    char text[160];
    std::snprintf(text, sizeof text, "load %.1f to %.1f; a page touched first %.1f to %.1f us", loadBefore,
                  LoadAverage(), touchBefore, FirstTouchMicroseconds());
    return text;
  }
};

std::string Figure(const Spread& s) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", s.median, s.low, s.high);
  return text;
}

// A side's hits as ascending document numbers; ours arrive as object ids.
std::vector<std::string> AskArgs(const char* what, const std::string& side, const std::string& where,
                                 const std::string& question, const Scope& scope) {
  std::vector<std::string> args = {what, side, where, question};
  if (scope.document >= 0) {
    args.push_back(std::to_string(scope.document));
    args.push_back(std::to_string(scope.id));
  }
  return args;
}

std::vector<int> HitsOf(const Bench& b, const std::string& side, const std::string& where, const Question& question,
                        const std::unordered_map<std::string, int>* documentOfId, bool& ran) {
  std::string output;
  ran =
      b.Capture(AskArgs("hits", side, where, side == "ours" ? question.ours : question.theirs, question.scope), output)
          .ok;
  std::vector<int> out;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!documentOfId) {
      out.push_back(std::atoi(line.c_str()));
      continue;
    }
    const auto at = documentOfId->find(line);
    out.push_back(at == documentOfId->end() ? -1 : at->second);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Difference(const std::vector<int>& got, const std::vector<int>& want) {
  std::vector<int> extra, missing;
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
  std::string text = std::to_string(got.size()) + " hits against the scan's " + std::to_string(want.size());
  if (!extra.empty())
    text += ", " + std::to_string(extra.size()) + " more (first: document " + std::to_string(extra[0]) + ")";
  if (!missing.empty())
    text += ", " + std::to_string(missing.size()) + " missing (first: document " + std::to_string(missing[0]) + ")";
  return text;
}

struct SearchRow {
  Spread ratio;
  Spread askRatio;    // the question alone, once open
  Spread againRatio;  // the question asked again in the same process
  double oursAgainMs = 0, theirsAgainMs = 0;
  double oursAskMs = 0, theirsAskMs = 0;
  long oursAskPages = 0, theirsAskPages = 0;  // touched for the first time by the question alone
  double oursMs = 0, theirsMs = 0;
  long oursKb = 0, theirsKb = 0;
  bool ok = false;
};

// Every question in fresh processes, `turns` times, the sides alternating.
std::vector<SearchRow> TimeQuestions(const Bench& b, const std::vector<Question>& questions,
                                     const std::string& ourWhere, const std::string& theirWhere) {
  const size_t n = questions.size();
  std::vector<std::vector<double>> ratios(n), ours(n), theirs(n), oursKb(n), theirsKb(n), askRatios(n), oursAsk(n),
      theirsAsk(n), oursPages(n), theirsPages(n), againRatios(n), oursAgain(n), theirsAgain(n);
  std::vector<bool> ran(n, true);
  // One fresh process of a side: its processor time, and the peak memory,
  // question's seconds and pages it printed; false when it failed.
  auto once = [&](const std::string& side, const std::string& where, const Question& question, double& seconds,
                  double& kb, double& ask, double& pages, double& again) {
    std::string line;
    const bench_support::CommandUsage usage = b.Capture(
        AskArgs("search", side, where, side == "ours" ? question.ours : question.theirs, question.scope), line);
    seconds = usage.seconds;
    return usage.ok && seconds > 0 && std::sscanf(line.c_str(), "%lf %lf %lf %lf", &kb, &ask, &pages, &again) == 4;
  };
  for (int turn = 0; turn < b.turns; ++turn)
    for (size_t q = 0; q < n; ++q) {
      // A turn is `slices` runs a side, which side goes first alternating,
      // and counts each side's quickest: every run does the same work, and
      // this machine's host stops a processor for up to 170 ms several
      // times a second (a process that does nothing takes some 4 ms, now
      // and then 60), which falls on one run and seldom on all of them.
      double mine = HUGE_VAL, peer = HUGE_VAL, mineAsk = HUGE_VAL, peerAsk = HUGE_VAL, mineAgain = HUGE_VAL,
             peerAgain = HUGE_VAL;
      for (int slice = 0; slice < b.slices && ran[q]; ++slice) {
        double seconds[2] = {0, 0}, kb[2] = {0, 0}, ask[2] = {0, 0}, pages[2] = {0, 0}, again[2] = {0, 0};
        const bool oursFirst = (turn + static_cast<int>(q) + slice) % 2 == 0;
        for (int k = 0; k < 2 && ran[q]; ++k) {
          const int side = (k == 0) == oursFirst ? 0 : 1;
          ran[q] = side == 0 ? once("ours", ourWhere, questions[q], seconds[0], kb[0], ask[0], pages[0], again[0])
                             : once("fts5", theirWhere, questions[q], seconds[1], kb[1], ask[1], pages[1], again[1]);
        }
        mine = std::min(mine, seconds[0]);
        peer = std::min(peer, seconds[1]);
        mineAsk = std::min(mineAsk, ask[0]);
        peerAsk = std::min(peerAsk, ask[1]);
        mineAgain = std::min(mineAgain, again[0]);
        peerAgain = std::min(peerAgain, again[1]);
        oursKb[q].push_back(kb[0]);
        theirsKb[q].push_back(kb[1]);
        oursPages[q].push_back(pages[0]);
        theirsPages[q].push_back(pages[1]);
      }
      if (!ran[q]) continue;
      ratios[q].push_back(mine / peer);
      ours[q].push_back(mine);
      theirs[q].push_back(peer);
      oursAsk[q].push_back(mineAsk);
      theirsAsk[q].push_back(peerAsk);
      // A question quicker than the clock's grain has no ratio.
      if (mineAsk > 0 && peerAsk > 0) askRatios[q].push_back(mineAsk / peerAsk);
      oursAgain[q].push_back(mineAgain);
      theirsAgain[q].push_back(peerAgain);
      if (mineAgain > 0 && peerAgain > 0) againRatios[q].push_back(mineAgain / peerAgain);
    }
  std::vector<SearchRow> rows(n);
  for (size_t q = 0; q < n; ++q) {
    if (!ran[q]) continue;
    rows[q].ok = true;
    rows[q].ratio = SpreadOf(ratios[q]);
    rows[q].oursMs = bench_support::Median(ours[q]) * 1e3;
    rows[q].theirsMs = bench_support::Median(theirs[q]) * 1e3;
    rows[q].oursKb = static_cast<long>(bench_support::Median(oursKb[q]));
    rows[q].theirsKb = static_cast<long>(bench_support::Median(theirsKb[q]));
    rows[q].askRatio = SpreadOf(askRatios[q]);
    rows[q].oursAskMs = bench_support::Median(oursAsk[q]) * 1e3;
    rows[q].theirsAskMs = bench_support::Median(theirsAsk[q]) * 1e3;
    rows[q].oursAskPages = static_cast<long>(bench_support::Median(oursPages[q]));
    rows[q].againRatio = SpreadOf(againRatios[q]);
    rows[q].oursAgainMs = bench_support::Median(oursAgain[q]) * 1e3;
    rows[q].theirsAgainMs = bench_support::Median(theirsAgain[q]) * 1e3;
    rows[q].theirsAskPages = static_cast<long>(bench_support::Median(theirsPages[q]));
  }
  return rows;
}

// Compares both sides' hits with the scan's; prints what differs. Without
// `documentOfId` our hits are compared by number (a dictionary's hits are
// entries, not documents).
std::vector<bool> CheckHits(Bench& b, const std::vector<Question>& questions, const std::string& ourWhere,
                            const std::string& theirWhere, const std::unordered_map<std::string, int>* documentOfId) {
  std::vector<bool> same;
  for (const Question& q : questions) {
    bool ranOurs = false, ranTheirs = false;
    const std::vector<int> mine = HitsOf(b, "ours", ourWhere, q, documentOfId, ranOurs);
    const std::vector<int> peer = HitsOf(b, "fts5", theirWhere, q, nullptr, ranTheirs);
    const bool oursRight = ranOurs && (documentOfId ? mine == q.documents : mine.size() == q.documents.size());
    const bool theirsRight = ranTheirs && peer == q.documents;
    if (!oursRight)
      std::printf("    HITS DIFFER, ours, %s (%s): %s\n", q.name.c_str(), q.ours.c_str(),
                  ranOurs ? Difference(documentOfId ? mine : std::vector<int>(mine.size()), q.documents).c_str()
                          : "the search failed");
    if (!theirsRight)
      std::printf("    HITS DIFFER, FTS5, %s (%s): %s\n", q.name.c_str(), q.theirs.c_str(),
                  ranTheirs ? Difference(peer, q.documents).c_str() : "the search failed");
    same.push_back(oursRight && theirsRight);
    ++b.compared;
    if (!(oursRight && theirsRight)) b.failed = true;
  }
  return same;
}

// A name for --benchmark_out: lower case, words joined by "_".
std::string Slug(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// A spread as three counters: NAME, NAME_low and NAME_high.
void NoteSpread(std::map<std::string, double>& counters, const std::string& name, const Spread& s) {
  counters[name] = s.median;
  counters[name + "_low"] = s.low;
  counters[name + "_high"] = s.high;
}

void NoteRows(Bench& b, const std::string& section, const std::vector<Question>& questions,
              const std::vector<SearchRow>& rows, const std::vector<bool>& same) {
  for (size_t q = 0; q < questions.size(); ++q) {
    const SearchRow& r = rows[q];
    if (!r.ok) continue;
    std::map<std::string, double> counters = {{"ours_ms", r.oursMs},
                                              {"fts5_ms", r.theirsMs},
                                              {"ours_kb", static_cast<double>(r.oursKb)},
                                              {"fts5_kb", static_cast<double>(r.theirsKb)},
                                              {"ours_ask_ms", r.oursAskMs},
                                              {"fts5_ask_ms", r.theirsAskMs},
                                              {"ours_ask_pages", static_cast<double>(r.oursAskPages)},
                                              {"ours_again_ms", r.oursAgainMs},
                                              {"fts5_again_ms", r.theirsAgainMs},
                                              {"fts5_ask_pages", static_cast<double>(r.theirsAskPages)},
                                              {"hits", static_cast<double>(questions[q].documents.size())},
                                              {"same_hits", same[q] ? 1 : 0}};
    NoteSpread(counters, "ratio", r.ratio);
    NoteSpread(counters, "ask_ratio", r.askRatio);
    NoteSpread(counters, "again_ratio", r.againRatio);
    b.figures.emplace_back(section + "/" + Slug(questions[q].name), std::move(counters));
  }
}

void PrintRows(const std::vector<Question>& questions, const std::vector<SearchRow>& rows,
               const std::vector<bool>& same, bool goal) {
  const size_t opening = questions.size() - 1;
  double worst = 0;
  for (size_t q = 0; q < questions.size(); ++q) {
    const Question& question = questions[q];
    const SearchRow& r = rows[q];
    std::string what = question.name + " \"" + question.theirs + "\"";
    if (question.matching > question.documents.size()) what += " (of " + std::to_string(question.matching) + ")";
    if (!r.ok) {
      std::printf("    %-42s a side failed to run\n", what.c_str());
      continue;
    }
    std::printf("    %-42s %6zu hits  ours %8.2f ms %7ld KB  FTS5 %6.2f ms %6ld KB  ratio %s%s\n", what.c_str(),
                question.documents.size(), r.oursMs, r.oursKb, r.theirsMs, r.theirsKb, Figure(r.ratio).c_str(),
                same[q] ? "" : "  (HITS DIFFER)");
    if (q != opening && question.whole < 0) worst = std::max(worst, r.ratio.high);
  }
  std::printf("    the questions over the whole data set, worst turn: %.2f%s\n", worst,
              goal ? " (goal: at most 2)" : "");
  std::printf(
      "    the question alone, once open, ours / FTS5 (ms), ours over FTS5, and the pages each touched for the first"
      " time:\n");
  for (size_t q = 0; q < opening; ++q)
    if (rows[q].ok)
      std::printf("      %-40s %8.2f / %6.2f  %-22s %5ld / %5ld pages\n", questions[q].name.c_str(), rows[q].oursAskMs,
                  rows[q].theirsAskMs, Figure(rows[q].askRatio).c_str(), rows[q].oursAskPages, rows[q].theirsAskPages);
  double worstAgain = 0;
  std::printf("    asked again in the same process (the quickest of %d), ours / FTS5 (ms), ours over FTS5:\n",
              kAskedAgain);
  for (size_t q = 0; q < opening; ++q) {
    if (!rows[q].ok) continue;
    std::printf("      %-40s %8.3f / %6.3f  %s\n", questions[q].name.c_str(), rows[q].oursAgainMs,
                rows[q].theirsAgainMs, Figure(rows[q].againRatio).c_str());
    if (questions[q].whole < 0) worstAgain = std::max(worstAgain, rows[q].againRatio.high);
  }
  std::printf("    asked again, worst turn: %.2f%s\n", worstAgain, goal ? " (goal: at most 2)" : "");
  for (size_t q = 0; q < opening; ++q) {
    const int whole = questions[q].whole;
    if (whole < 0 || !rows[q].ok || !rows[static_cast<size_t>(whole)].ok) continue;
    std::printf(
        "    %s asked again over the same question on the whole data set: %.3f / %.3f ms, %.2f (goal: at most 1)\n",
        questions[q].name.c_str(), rows[q].oursAgainMs, rows[static_cast<size_t>(whole)].oursAgainMs,
        rows[q].oursAgainMs / rows[static_cast<size_t>(whole)].oursAgainMs);
  }
  const SearchRow &most = rows[kMostHits], &open = rows[opening];
  if (most.ok && open.ok)
    std::printf(
        "    peak memory of the process: a search with %zu hits, ours %ld KB, FTS5 %ld KB; the data set open,"
        " ours %ld KB, FTS5 %ld KB\n",
        questions[kMostHits].documents.size(), most.oursKb, most.theirsKb, open.oursKb, open.theirsKb);
}

// ---- The sections ----

struct Built {
  bool ok = false;
  std::string config;
};

struct BuildSlice {
  int to = 0;  // documents built when the slice ended
  double ours = 0, theirs = 0;
  FileCalls calls;  // ours
};

Built BuildCorpus(Bench& b, const std::string& kind, int documents, const fs::path& dir, bool report) {
  Built built;
  if (fs::exists(dir / "config.txt") && fs::exists(dir / "ids.txt")) {
    built.ok = true;
    built.config = ReadText(dir / "config.txt");
    if (report) std::printf("  building: the data sets of an earlier run in %s\n", dir.c_str());
    return built;
  }
  // The same documents are built twice, in DIR and in a second folder
  // removed afterwards, and each slice is timed as the lesser of the two:
  // this machine's host stops a processor for up to 170 ms several times a
  // second, which makes one slice of some 30 ms several times its cost in
  // one build and rarely in both, while the work of either side (FTS5's
  // checkpoints every thousand pages among it) falls on the same slices.
  // Built only to be searched, the documents are built once.
  const fs::path again = dir.string() + ".again";
  const double load = LoadAverage();
  std::vector<BuildSlice> slices;
  long peakKb = 0;  // the higher of the builds'
  std::vector<fs::path> builds = {dir};
  if (report) builds.push_back(again);
  for (const fs::path& into : builds) {
    fs::remove_all(into);
    fs::create_directories(into);
    std::string output;
    const bench_support::CommandUsage usage =
        b.Capture({"build", kind, std::to_string(documents), into.string()}, output);
    std::vector<BuildSlice> these;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("failed", 0) == 0) {
        // A size our index cannot hold is said, not failed.
        const bool ours = line.rfind("failed ours", 0) == 0;
        std::printf("  building %d documents: %s side stopped at document %s (load %.1f)%s\n", documents,
                    ours ? "our" : "FTS5's", line.substr(12).c_str(), load,
                    ours ? "; our index holds at most 65,535 blocks, some 50,000 documents of this corpus" : "");
        if (!ours) b.failed = true;
        fs::remove_all(again);
        return built;
      }
      if (long kb = 0; std::sscanf(line.c_str(), "peak %ld", &kb) == 1) {
        peakKb = std::max(peakKb, kb);
        continue;
      }
      BuildSlice one;
      if (std::sscanf(line.c_str(), "%d %lf %lf %lld %lld %lld", &one.to, &one.ours, &one.theirs, &one.calls.writes,
                      &one.calls.writtenBytes, &one.calls.reads) == 6)
        these.push_back(one);
    }
    if (!usage.ok || these.empty() || (!slices.empty() && these.size() != slices.size())) {
      std::printf("  building failed\n");
      b.failed = true;
      fs::remove_all(again);
      return built;
    }
    if (slices.empty()) {
      slices = these;
      continue;
    }
    for (size_t i = 0; i < slices.size(); ++i) {
      slices[i].ours = std::min(slices[i].ours, these[i].ours);
      slices[i].theirs = std::min(slices[i].theirs, these[i].theirs);
    }
  }
  fs::remove_all(again);
  built.ok = true;
  built.config = ReadText(dir / "config.txt");
  if (!report) return built;
  // Turns of 1,000 documents (a tenth of a smaller corpus).
  const int turn = std::max(kSlice, std::min(1000, documents / 10));
  std::vector<double> ratios, perDocument, theirPerDocument;
  std::vector<FileCalls> callsPerTurn;
  double ours = 0, theirs = 0, allOurs = 0, allTheirs = 0;
  FileCalls calls;
  int inTurn = 0, from = 0;
  for (const BuildSlice& slice : slices) {
    ours += slice.ours;
    theirs += slice.theirs;
    allOurs += slice.ours;
    allTheirs += slice.theirs;
    calls.writes += slice.calls.writes;
    calls.writtenBytes += slice.calls.writtenBytes;
    calls.reads += slice.calls.reads;
    inTurn += slice.to - from;
    if (inTurn >= turn || slice.to == documents) {
      if (theirs > 0) ratios.push_back(ours / theirs);
      perDocument.push_back(ours * 1e6 / inTurn);
      theirPerDocument.push_back(theirs * 1e6 / inTurn);
      callsPerTurn.push_back({calls.writes / inTurn, calls.writtenBytes / inTurn, calls.reads / inTurn});
      calls = {};
      ours = theirs = 0;
      inTurn = 0;
    }
    from = slice.to;
  }
  std::printf(
      "  building %d documents (load %.1f): ours %.2f s, FTS5 %.2f s; ours over FTS5 per turn of %d: %s"
      " (goal: at most 3)\n",
      documents, load, allOurs, allTheirs, turn, Figure(SpreadOf(ratios)).c_str());
  std::printf(
      "    ours per document, first / last %d: %.0f / %.0f us, last over first %.2f (goal: at most 1.2);"
      " FTS5 %.0f / %.0f us\n",
      turn, perDocument.front(), perDocument.back(), perDocument.back() / perDocument.front(), theirPerDocument.front(),
      theirPerDocument.back());
  std::printf(
      "    ours per document, first / last %d: %lld / %lld write calls, %.1f / %.1f KB written, %lld / %lld reads\n",
      turn, callsPerTurn.front().writes, callsPerTurn.back().writes,
      static_cast<double>(callsPerTurn.front().writtenBytes) / 1e3,
      static_cast<double>(callsPerTurn.back().writtenBytes) / 1e3, callsPerTurn.front().reads,
      callsPerTurn.back().reads);
  std::printf("    files: ours %.1f MB, FTS5 %.1f MB; the builder's peak resident memory %.1f MB\n",
              static_cast<double>(TreeBytes(dir / "ours")) / 1e6, static_cast<double>(TreeBytes(dir / "fts5.db")) / 1e6,
              static_cast<double>(peakKb) * 1024 / 1e6);
  std::map<std::string, double> counters = {{"builder_peak_mb", static_cast<double>(peakKb) * 1024 / 1e6},
                                            {"ours_first_us", perDocument.front()},
                                            {"ours_last_us", perDocument.back()},
                                            {"last_over_first", perDocument.back() / perDocument.front()}};
  NoteSpread(counters, "ratio", SpreadOf(ratios));
  b.figures.emplace_back("build/" + kind + "_" + std::to_string(documents), std::move(counters));
  return built;
}

// Which documents a section deletes before it searches.
enum class Deleted { kNone, kOne, kThousandth };

std::vector<int> DeletedDocuments(Deleted which, int documents) {
  std::vector<int> out;
  if (which == Deleted::kOne) out.push_back(documents / 2);
  if (which == Deleted::kThousandth)
    for (int d = 500; d < documents; d += 1000) out.push_back(d);
  return out;
}

Postings WithoutDocuments(Postings p, const std::vector<int>& deleted) {
  for (std::vector<int>& docs : p.documents)
    std::erase_if(docs, [&](int d) { return std::binary_search(deleted.begin(), deleted.end(), d); });
  return p;
}

// A copy of the data sets of DIR in COPY with `deleted` deleted on both
// sides; false when a step failed.
bool CopyWithDeletions(Bench& b, const fs::path& dir, const fs::path& copy, const std::vector<int>& deleted) {
  if (fs::exists(copy / "complete")) return true;
  std::error_code ec;
  fs::remove_all(copy, ec);
  fs::create_directories(copy, ec);
  fs::copy(dir / "ours", copy / "ours", fs::copy_options::recursive, ec);
  if (!ec) fs::copy(dir / "fts5.db", copy / "fts5.db", ec);
  if (!ec) fs::copy(dir / "ids.txt", copy / "ids.txt", ec);
  if (ec) return false;
  // The configuration's path names the folder it lies in; its files lie
  // beside it.
  const std::string config = (copy / "ours" / fs::path(ReadText(dir / "config.txt")).filename()).string();
  std::string list;
  for (int d : deleted) list += std::to_string(d) + "\n";
  std::string output;
  return WriteText(copy / "deleted.txt", list) && WriteText(copy / "config.txt", config) &&
         b.Capture({"delete", copy.string()}, output).ok && WriteText(copy / "complete", "");
}

void SearchCorpus(Bench& b, const std::string& kind, int documents, const fs::path& built, Deleted which) {
  const std::vector<int> deleted = DeletedDocuments(which, documents);
  fs::path dir = built;
  if (!deleted.empty()) {
    dir = built.string() + (which == Deleted::kOne ? "_one_deleted" : "_thousandth_deleted");
    if (!CopyWithDeletions(b, built, dir, deleted)) {
      std::printf("  deleting failed\n");
      b.failed = true;
      return;
    }
  }
  const Postings postings = WithoutDocuments(PostingsOf(Corpus(kind, documents)), deleted);
  std::vector<Question> questions = QuestionsFor(postings, documents);
  std::vector<std::string> idOfDocument;
  std::unordered_map<std::string, int> documentOfId;
  {
    std::istringstream lines(ReadText(dir / "ids.txt"));
    for (std::string line; std::getline(lines, line);) {
      documentOfId[line] = static_cast<int>(idOfDocument.size());
      idOfDocument.push_back(line);
    }
  }
  // The common word limited to one of its documents, beside the same over
  // the whole data set.
  constexpr int kCommon = 1;
  const std::vector<int>& common = questions[kCommon].documents;
  if (!common.empty() && static_cast<size_t>(common[common.size() / 2]) < idOfDocument.size()) {
    Question one = questions[kCommon];
    const int d = common[common.size() / 2];
    one.name += ", one object";
    one.documents = {d};
    one.matching = 1;
    one.scope =
        Scope{d, static_cast<std::uint32_t>(std::strtoul(idOfDocument[static_cast<size_t>(d)].c_str(), nullptr, 10))};
    one.whole = kCommon;
    questions.insert(questions.end() - 1, std::move(one));
  }
  const std::string ours = ReadText(dir / "config.txt"), theirs = (dir / "fts5.db").string();
  const char* what = which == Deleted::kNone  ? ""
                     : which == Deleted::kOne ? ", one document deleted"
                                              : ", one in a thousand deleted";
  std::printf("  searching%s, a fresh process a run, %d turns of %d runs a side:\n", what, b.turns, b.slices);
  const std::vector<bool> same = CheckHits(b, questions, ours, theirs, &documentOfId);
  const Conditions conditions;
  const std::vector<SearchRow> rows = TimeQuestions(b, questions, ours, theirs);
  std::printf("    (%s)\n", conditions.Text().c_str());
  PrintRows(questions, rows, same, true);
  const char* slug = which == Deleted::kNone ? "" : which == Deleted::kOne ? "_one_deleted" : "_thousandth_deleted";
  NoteRows(b, "search/" + kind + "_" + std::to_string(documents) + slug, questions, rows, same);
}

void RunCorpus(Bench& b, const std::string& kind, int documents, bool build, bool search,
               const std::vector<Deleted>& sections) {
  std::printf(
      "\n%s corpus, %d documents%s\n", kind == "zipf" ? "Zipf" : "40-word", documents,
      IndexBlockSizeFor(documents) == KeyedStore::kNewIndexBlockSize ? "" : " (our index of 4,096-byte blocks)");
  const fs::path dir = b.work / (kind + "_" + std::to_string(documents));
  const Built built = BuildCorpus(b, kind, documents, dir, build);
  if (!built.ok || !search) return;
  for (Deleted which : sections) SearchCorpus(b, kind, documents, dir, which);
}

void RunDictionary(Bench& b, int entries, bool indexed) {
  std::printf("\nDictionary of %d entries, %s\n", entries,
              indexed ? "through its word index" : "without one (scanned)");
  const fs::path dir = b.work / ((indexed ? "dictionary_" : "unindexed_") + std::to_string(entries));
  if (!fs::exists(dir / "config.txt")) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string output;
    if (!b.Capture({"dictionary", std::to_string(entries), indexed ? "indexed" : "scanned", dir.string()}, output).ok) {
      std::printf("  the dictionary was not written\n");
      b.failed = true;
      return;
    }
  }
  const std::string config = ReadText(dir / "config.txt"), theirs = (dir / "fts5.db").string();
  const std::vector<Question> questions = QuestionsFor(PostingsOf(Corpus("zipf", entries)), entries);
  const std::vector<bool> same = CheckHits(b, questions, config, theirs, nullptr);
  const Conditions conditions;
  const std::vector<SearchRow> rows = TimeQuestions(b, questions, config, theirs);
  std::printf("  searching, %d turns of %d runs a side (%s):\n", b.turns, b.slices, conditions.Text().c_str());
  PrintRows(questions, rows, same, indexed);
  NoteRows(b, std::string(indexed ? "dictionary_" : "unindexed_") + std::to_string(entries), questions, rows, same);
}

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> out;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    const long n = std::strtol(item.c_str(), nullptr, 10);
    if (n > 0 && n <= kMaxDocuments) out.push_back(static_cast<int>(n));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  if (argc >= 3 && std::strcmp(argv[1], kChild) == 0) return Child(argc, argv);
  // Takes the --benchmark_ flags (--benchmark_out among them) out of argv.
  bool report = false;
  for (int i = 1; i < argc; ++i) report = report || std::strncmp(argv[i], "--benchmark_", 12) == 0;
  benchmark::Initialize(&argc, argv);
  Bench b;
  std::vector<int> sizes = {1000, 10000, 40000}, entries = {5000, 50000};
  std::string only, keep;
  std::vector<Deleted> deleted = {Deleted::kNone, Deleted::kOne, Deleted::kThousandth};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) {
      const std::string prefix = std::string(name) + "=";
      return arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : std::string();
    };
    if (!value("--sizes").empty()) {
      sizes = Numbers(value("--sizes"));
    } else if (!value("--entries").empty()) {
      entries = Numbers(value("--entries"));
    } else if (!value("--turns").empty()) {
      b.turns = std::clamp(std::atoi(value("--turns").c_str()), 1, 101);
    } else if (!value("--slices").empty()) {
      b.slices = std::clamp(std::atoi(value("--slices").c_str()), 1, 21);
    } else if (!value("--deleted").empty()) {
      deleted.clear();
      const std::string list = "," + value("--deleted") + ",";
      if (list.find(",none,") != std::string::npos) deleted.push_back(Deleted::kNone);
      if (list.find(",one,") != std::string::npos) deleted.push_back(Deleted::kOne);
      if (list.find(",thousandth,") != std::string::npos) deleted.push_back(Deleted::kThousandth);
    } else if (!value("--only").empty()) {
      only = "," + value("--only") + ",";
    } else if (!value("--keep").empty()) {
      keep = value("--keep");
    } else {
      std::fprintf(stderr,
                   "usage: %s [--sizes=1000,10000,40000] [--entries=5000,50000] [--turns=11]"
                   " [--deleted=none,one,thousandth]"
                   " [--only=build,search,flat,dictionary,scan] [--keep=DIR] [--benchmark_out=FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  auto wanted = [&](const char* part) {
    return only.empty() || only.find("," + std::string(part) + ",") != std::string::npos;
  };
  b.work =
      keep.empty() ? fs::temp_directory_path() / ("zemra_localdb_bench_" + std::to_string(getpid())) : fs::path(keep);
  fs::create_directories(b.work);
  std::printf("Local database beside SQLite FTS5 (processor time; load average %.1f at the start)\n", LoadAverage());
  {
    std::vector<double> starts;
    for (int i = 0; i < b.turns; ++i) starts.push_back(bench_support::RunCommand(b.ChildArgs({"nothing"})).seconds);
    std::printf("a process of this program that does nothing: %.2f ms (in each side's figure)\n",
                bench_support::Median(starts) * 1e3);
  }
  const bool build = wanted("build"), search = wanted("search");
  if (build || search)
    for (int size : sizes) RunCorpus(b, "zipf", size, build, search, deleted);
  if (wanted("flat")) RunCorpus(b, "flat40", 10000, build, search, {Deleted::kNone});
  if (wanted("dictionary"))
    for (int n : entries) RunDictionary(b, n, true);
  // A dictionary without a word index is searched by scanning its texts.
  if (wanted("scan")) RunDictionary(b, kScannedEntries, false);
  if (std::find(sizes.begin(), sizes.end(), 100000) == sizes.end())
    std::printf("\n100,000 documents not run: --sizes=100000 --only=search asks them (building takes some minutes)\n");
  if (keep.empty()) fs::remove_all(b.work);
  if (report) {
    std::printf("\n");
    bench_support::ReportFigures(b.figures);
  }
  if (b.failed)
    std::printf("\nFAILED: see the lines above\n");
  else
    std::printf("\nboth sides gave the scan's hits for all %d questions asked\n", b.compared);
  return b.failed ? 1 : 0;
}
