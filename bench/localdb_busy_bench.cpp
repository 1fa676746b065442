// bench-libs: zemra_store
//
// A reader beside a busy writer: one program asks questions of a local
// database while another changes it every so often (--interval=100 ms),
// deleting a document that holds the asked word and storing a new one that
// holds it, in turn. How many of the reader's questions are answered, how
// many are refused (the database stayed busy past the reader's patience)
// and how many answered wrong, each answer compared with the data set's
// state before or after every change that ran while the question did; and
// how long a question took, beside the same question with no writer.
//
// The data set is a copy of one localdb_search_bench keeps (--keep=DIR:
// DIR/zipf_<n>/), so the corpus is built once:
//   localdb_search_bench --sizes=40000 --only=search --keep=DIR
//   localdb_busy_bench --corpus=DIR/zipf_40000 [--interval=100] [--seconds=20]
//                      [--word=RANK] [--work=DIR]
// The word is the one of that rank in the corpus' vocabulary (rank 0 is
// the most frequent); by default the first whose documents are 2-12 % of
// the corpus, so that its hits are many and under the cap a search keeps.
// The reader runs without the right to write the files (as user nobody
// when started as root), so it opens the index read-only as a second
// program does. The exit status is 1 when an answer was wrong or a step
// failed.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/search/result_set.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/zipf_corpus.h"

namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::uint32_t>;

constexpr std::uint64_t kSeed = 20261213;  // the texts of localdb_search_bench
constexpr int kMaxChanges = 4096;

// What the writer tells the reader, in memory both share: each change is
// announced (what it does) before it starts and counted once it is done.
struct Shared {
  std::atomic<int> announced;
  std::atomic<int> done;
  std::atomic<int> stop;
  std::atomic<int> writerReady;
  std::atomic<int> readerReady;
  std::uint32_t id[kMaxChanges];
  bool inserted[kMaxChanges];
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::uint32_t IdOf(const Ref<KXObject>& object) {
  std::uint32_t id = 0;
  localdb::parseId(object->getObjectIdText().str(), id);
  return id;
}

Ref<KXObject> ObjectOf(LocalDatabase& db, std::uint32_t id, const std::string& dataSet) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08x@", static_cast<unsigned>(id));
  const CString record = db.getRecord(CString(text + dataSet));
  return record.IsEmpty() ? Ref<KXObject>() : objectForRecord(record, Ref<Store>(&db));
}

std::string DataSetOf(LocalDatabase& db) {
  KeyedStore* store = db.keyedStore();
  return store && !store->dataSets().empty() ? store->dataSetName(store->dataSets().front()) : std::string();
}

// The hits of a question, ascending; none when it was refused.
bool Ask(LocalDatabase& db, const std::string& question, Ids& out) {
  out.clear();
  std::string error;
  const std::unique_ptr<ResultSet> hits = db.query(question, true, &error);
  if (!hits) return false;
  for (int i = 1; i <= hits->total(); ++i) out.push_back(hits->entryAt(i)->pair.value);
  std::sort(out.begin(), out.end());
  return true;
}

// The writer: every `interval` ms a change, deleting a document of
// `victims` and storing a new one that holds `word`, in turn.
[[noreturn]] void Writer(Shared& shared, const std::string& config, const Ids& victims, const std::string& word,
                         int intervalMs) {
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(2);
  const std::string dataSet = DataSetOf(*db);
  Ref<Store> store(db.get());
  Ref<KXObject> shelf(createObject("Type=Document\nDocumentType=collection\nName=busy\n"));
  shelf->setStore(store);
  if (!db->insertObject(shelf, nullptr, 0)) _exit(3);
  shared.writerReady = 1;
  while (!shared.readerReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  size_t victim = 0;
  for (int c = 0; c < kMaxChanges && !shared.stop; ++c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    if (shared.stop) break;
    const bool insert = c % 2 == 1 || victim >= victims.size();
    if (insert) {
      Ref<KXObject> doc(
          createObject(CString("Type=Document\nDocumentType=text\nName=busy" + std::to_string(c) + "\n")));
      doc->setStore(store);
      // Not a hit until its body is stored: announced with the body.
      if (!db->insertObject(doc, shelf, 0)) _exit(4);
      shared.id[c] = IdOf(doc);
      shared.inserted[c] = true;
      shared.announced = c + 1;
      const std::string body = "A new text of the busy writer, " + word + " and more " + std::to_string(c) + ".\n";
      StoreEntry* entry = db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
      const auto size = static_cast<std::int32_t>(body.size());
      const bool written = entry && db->writeRequest(entry, body.data(), size) == size;
      if (!entry || !db->closeRequest(entry) || !written) _exit(5);
    } else {
      const Ref<KXObject> doc = ObjectOf(*db, victims[victim], dataSet);
      shared.id[c] = victims[victim++];
      shared.inserted[c] = false;
      shared.announced = c + 1;
      if (!doc || !db->deleteObject(doc)) _exit(6);
    }
    shared.done = c + 1;
    ClearObjectCache();
  }
  shelf = nullptr;
  db = nullptr;
  ClearObjectCache();
  _exit(0);
}

// The answer of `question` after the first `changes` changes.
Ids StateAfter(const Shared& shared, const Ids& first, int changes) {
  std::set<std::uint32_t> ids(first.begin(), first.end());
  for (int c = 0; c < changes; ++c) {
    if (shared.inserted[c])
      ids.insert(shared.id[c]);
    else
      ids.erase(shared.id[c]);
  }
  return Ids(ids.begin(), ids.end());
}

struct Tally {
  int asked = 0, right = 0, refused = 0, wrong = 0;
  std::vector<double> ms;
};

// The reader: the question alone first (no change runs), then asked again
// and again while the writer changes the data set, for `seconds`.
[[noreturn]] void Reader(Shared& shared, const std::string& config, const std::string& question, double seconds,
                         int intervalMs, int out) {
  if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(3);
  Ids first, ids;
  if (!Ask(*db, question, first)) _exit(4);
  std::vector<double> alone;
  for (int i = 0; i < 5; ++i) {
    const double t0 = Now();
    if (!Ask(*db, question, ids) || ids != first) _exit(5);
    alone.push_back((Now() - t0) * 1000);
  }
  std::sort(alone.begin(), alone.end());
  shared.readerReady = 1;
  Tally t;
  // A user asks now and then, not in a tight loop: a question asked at once
  // after another would mostly find the state it left.
  std::mt19937 pace(11);
  std::uniform_int_distribution<int> pause(0, 2 * intervalMs);
  const double end = Now() + seconds;
  while (Now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(pace)));
    const int before = shared.done;
    const double t0 = Now();
    const bool answered = Ask(*db, question, ids);
    t.ms.push_back((Now() - t0) * 1000);
    const int after = shared.done;
    const int announced = shared.announced;
    ++t.asked;
    if (!answered) {
      ++t.refused;
      continue;
    }
    // A change counted done before the question began is in its answer; one
    // running while it ran may be or not.
    bool state = false;
    for (int k = before; k <= std::min(after + 1, announced) && !state; ++k)
      state = StateAfter(shared, first, k) == ids;
    if (state) {
      ++t.right;
    } else if (++t.wrong <= 5) {
      std::fprintf(stderr, "wrong: %zu hits, between changes %d and %d\n", ids.size(), before, after);
    }
  }
  shared.stop = 1;
  std::sort(t.ms.begin(), t.ms.end());
  auto at = [&](double q) { return t.ms.empty() ? 0.0 : t.ms[static_cast<size_t>(q * (t.ms.size() - 1))]; };
  char line[512];
  std::snprintf(line, sizeof line,
                "%zu hits at first; alone %.1f ms (quickest of 5)\n"
                "beside the writer: %d asked in %.0f s, %d answered right (%.1f %%), %d refused, %d wrong\n"
                "question time: median %.1f ms, 90th percentile %.1f ms, longest %.1f ms\n",
                first.size(), alone.front(), t.asked, seconds, t.right, t.asked ? 100.0 * t.right / t.asked : 0.0,
                t.refused, t.wrong, at(0.5), at(0.9), at(1.0));
  (void)!write(out, line, std::strlen(line));
  const char* verdict = t.wrong == 0 ? "" : "WRONG\n";
  (void)!write(out, verdict, std::strlen(verdict));
  db = nullptr;
  ClearObjectCache();
  _exit(t.wrong == 0 ? 0 : 1);
}

// The first word whose documents are 2-12 % of the first `documents`.
int ChooseRank(const bench_support::ZipfCorpus& corpus, int documents) {
  std::vector<int> holding(200, 0);
  for (int d = 0; d < documents; ++d) {
    std::vector<int> ranks = corpus.DocumentRanks(d);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (int r : ranks)
      if (r < static_cast<int>(holding.size())) ++holding[static_cast<size_t>(r)];
  }
  for (size_t r = 0; r < holding.size(); ++r)
    if (holding[r] * 50 >= documents && holding[r] * 100 <= documents * 12) return static_cast<int>(r);
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  std::string corpusDir, work;
  int interval = 100, rank = -1;
  double seconds = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) {
      const std::string prefix = std::string(name) + "=";
      return a.rfind(prefix, 0) == 0 ? a.substr(prefix.size()) : std::string();
    };
    if (!value("--corpus").empty()) {
      corpusDir = value("--corpus");
    } else if (!value("--work").empty()) {
      work = value("--work");
    } else if (!value("--interval").empty()) {
      interval = std::atoi(value("--interval").c_str());
    } else if (!value("--seconds").empty()) {
      seconds = std::atof(value("--seconds").c_str());
    } else if (!value("--word").empty()) {
      rank = std::atoi(value("--word").c_str());
    } else {
      std::fprintf(stderr,
                   "usage: %s --corpus=DIR/zipf_<n> [--interval=100] [--seconds=20] [--word=RANK] [--work=DIR]\n",
                   argv[0]);
      return 2;
    }
  }
  if (corpusDir.empty() || interval < 1 || seconds <= 0) {
    std::fprintf(stderr, "--corpus=DIR/zipf_<n> (kept by localdb_search_bench --keep=DIR) is needed\n");
    return 2;
  }
  const fs::path from = fs::path(corpusDir) / "ours";
  const std::string keptConfig = ReadText(fs::path(corpusDir) / "config.txt");
  int documents = 0;
  {
    std::istringstream lines(ReadText(fs::path(corpusDir) / "ids.txt"));
    for (std::string line; std::getline(lines, line);) ++documents;
  }
  if (keptConfig.empty() || documents == 0) {
    std::fprintf(stderr, "%s holds no kept corpus\n", corpusDir.c_str());
    return 2;
  }
  // The writer changes a copy.
  const fs::path copy =
      work.empty() ? fs::temp_directory_path() / ("zemra_busy_" + std::to_string(getpid())) : fs::path(work);
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(from, copy, fs::copy_options::recursive);
  const std::string config = (copy / fs::path(keptConfig).filename()).string();
  const bench_support::ZipfCorpus corpus(kSeed);
  if (rank < 0) rank = ChooseRank(corpus, std::min(documents, 4000));
  const std::string word = corpus.words()[static_cast<size_t>(rank)];
  const std::string question = "en:" + word;
  std::printf("%d documents, a change every %d ms, the question %s (word of rank %d)\n", documents, interval,
              question.c_str(), rank);
  std::fflush(stdout);

  // The writer deletes documents that hold the word: found by asking once.
  Ids victims;
  {
    InstallObjectFactory();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    if (db->getError() != 0 || !Ask(*db, question, victims)) {
      std::fprintf(stderr, "the copy does not open\n");
      return 1;
    }
    db = nullptr;
    ClearObjectCache();
  }
  // Spread over the ids: low, high and between.
  std::shuffle(victims.begin(), victims.end(), std::mt19937(7));

  auto* shared =
      static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 1;
  new (shared) Shared{};
  const pid_t writer = fork();
  if (writer == 0) Writer(*shared, config, victims, word, interval);
  while (!shared->writerReady) {
    int status = 0;
    if (waitpid(writer, &status, WNOHANG) == writer) {
      std::fprintf(stderr, "the writer did not open the database (%d)\n", status);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Opened by the writer: a program without write access reads it.
  for (const auto& e : fs::recursive_directory_iterator(copy))
    fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  fs::permissions(copy, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const pid_t reader = fork();
  if (reader == 0) {
    close(pipeFds[0]);
    Reader(*shared, config, question, seconds, interval, pipeFds[1]);
  }
  close(pipeFds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  int readerStatus = 0, writerStatus = 0;
  waitpid(reader, &readerStatus, 0);
  shared->stop = 1;
  shared->readerReady = 1;
  waitpid(writer, &writerStatus, 0);
  std::printf("%s%d changes made\n", said.c_str(), shared->done.load());
  for (const auto& e : fs::recursive_directory_iterator(copy))
    fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
  if (work.empty()) fs::remove_all(copy);
  const bool failed = !WIFEXITED(readerStatus) || WEXITSTATUS(readerStatus) != 0 || !WIFEXITED(writerStatus) ||
                      WEXITSTATUS(writerStatus) != 0;
  if (failed) std::printf("reader status %d, writer status %d\n", readerStatus, writerStatus);
  return failed ? 1 : 0;
}
