// bench-libs: zemra_store
//
// A reader beside a busy writer: one program asks questions of a local
// database while another changes it every so often (--interval=100 ms),
// deleting a document that holds the asked word and storing a new one that
// holds it (into the collection that holds the corpus), in turn. How many
// of the reader's questions are answered, how many are refused (the
// database stayed busy past the reader's patience) and how many answered
// wrong, each answer compared with the data set's state before or after
// every step of the changes that ran while the question did; and how long
// a question took, beside the same question with no writer. The questions
// (--questions=, all three by default, asked in turn): a full-text word
// ("word"), the members of the collection ("members"), and NOT the word
// ("not": every object of the data set that does not hold it), each cut
// to the 32,752 lowest ids a question keeps.
//
// With --opens=N the reader instead opens the database N times with the
// writer held between two changes and N times beside it, in alternation,
// and gives the median time of an open each way (wall clock, and
// processor time beside), with their ratio. The writer then grows the data
// set: each change stores the corpus' next document with its text.
//
// The data set is a copy of one localdb_search_bench keeps (--keep=DIR:
// DIR/zipf_<n>/), so the corpus is built once:
//   localdb_search_bench --sizes=40000 --only=search --keep=DIR
//   localdb_busy_bench --corpus=DIR/zipf_40000 [--interval=100] [--seconds=20]
//                      [--questions=word,members,not] [--opens=N]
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
#include <ctime>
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
constexpr int kMaxSteps = 1 << 16;
constexpr size_t kMaxHits = KeyedStore::kMaxHits;

// One step of the writer's changes: a document stored (its record, in the
// collection), its body stored (it now holds the word), or a document
// deleted.
enum class Step : int { kRecord, kBody, kDelete };

// What the writer tells the reader, in memory both share: each step is
// announced before it starts (its id filled in once it is known, before it
// is counted done) and counted once it is done.
struct Shared {
  std::atomic<int> announced;
  std::atomic<int> done;
  std::atomic<int> stop;
  std::atomic<int> writerReady;
  std::atomic<int> readerReady;
  // Opens: the writer holds still between two changes while `hold` is set,
  // and says so in `held`.
  std::atomic<int> hold;
  std::atomic<int> held;
  std::uint32_t id[kMaxSteps];
  Step step[kMaxSteps];
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

int DataSetNumber(LocalDatabase& db) {
  KeyedStore* store = db.keyedStore();
  return store && !store->dataSets().empty() ? store->dataSets().front() : -1;
}

std::string DataSetOf(LocalDatabase& db) {
  const int number = DataSetNumber(db);
  return number < 0 ? std::string() : db.keyedStore()->dataSetName(number);
}

// The collection the corpus was built into.
Ref<KXObject> Shelf(LocalDatabase& db) {
  const CString record = db.getRecord(CString("corpus"));
  return record.IsEmpty() ? Ref<KXObject>() : objectForRecord(record, Ref<Store>(&db));
}

enum class Kind : int { kWord, kMembers, kNot, kKinds };
const char* const kKindNames[] = {"word", "members", "NOT the word"};

// The hits of a question, ascending; false when it was refused.
bool Ask(LocalDatabase& db, Kind kind, const std::string& word, const Ref<KXObject>& shelf, Ids& out) {
  out.clear();
  std::unique_ptr<ResultSet> hits;
  std::string error;
  if (kind == Kind::kMembers)
    hits = db.relations(shelf, kRequestMembers);
  else
    hits = db.query(kind == Kind::kWord ? "en:" + word : "en:!" + word, true, &error);
  if (!hits) return false;
  for (int i = 1; i <= hits->total(); ++i) out.push_back(hits->entryAt(i)->pair.value);
  std::sort(out.begin(), out.end());
  return true;
}

Ids Capped(const std::set<std::uint32_t>& ids) {
  Ids out(ids.begin(), ids.end());
  if (out.size() > kMaxHits) out.resize(kMaxHits);
  return out;
}

// The writer: every `interval` ms a change, deleting a document of
// `victims` or storing a new one that holds `word` in the collection, in
// turn; or, with `grow`, storing the corpus' next document (from `next` on)
// with its text, as a writer that grows the data set does.
[[noreturn]] void Writer(Shared& shared, const std::string& config, const Ids& victims, const std::string& word,
                         int intervalMs, const bench_support::ZipfCorpus* grow, int next) {
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(2);
  const std::string dataSet = DataSetOf(*db);
  Ref<Store> store(db.get());
  Ref<KXObject> shelf = Shelf(*db);
  if (!shelf) _exit(3);
  shared.writerReady = 1;
  while (!shared.readerReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  size_t victim = 0;
  int s = 0;
  auto announce = [&](Step step, std::uint32_t id) {
    shared.step[s] = step;
    shared.id[s] = id;
    shared.announced = s + 1;
  };
  for (int c = 0; s + 2 < kMaxSteps && !shared.stop; ++c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    while (shared.hold && !shared.stop) {
      shared.held = 1;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    shared.held = 0;
    if (shared.stop) break;
    const bool insert = grow || c % 2 == 1 || victim >= victims.size();
    if (grow) {
      Ref<KXObject> doc(
          createObject(CString("Type=Document\nDocumentType=text\nName=d" + std::to_string(next + c) + "\n")));
      doc->setStore(store);
      if (!db->insertObject(doc, shelf, 0)) _exit(4);
      const std::string body = grow->Document(next + c);
      StoreEntry* entry = db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
      const auto size = static_cast<std::int32_t>(body.size());
      const bool written = entry && db->writeRequest(entry, body.data(), size) == size;
      if (!entry || !db->closeRequest(entry) || !written) _exit(5);
      shared.done = s += 2;
    } else if (insert) {
      Ref<KXObject> doc(
          createObject(CString("Type=Document\nDocumentType=text\nName=busy" + std::to_string(c) + "\n")));
      doc->setStore(store);
      announce(Step::kRecord, 0);
      if (!db->insertObject(doc, shelf, 0)) _exit(4);
      shared.id[s] = IdOf(doc);
      shared.done = ++s;
      announce(Step::kBody, IdOf(doc));
      const std::string body = "A new text of the busy writer, " + word + " and more " + std::to_string(c) + ".\n";
      StoreEntry* entry = db->openRequest(doc, kRequestWrite, nullptr, CString("0"));
      const auto size = static_cast<std::int32_t>(body.size());
      const bool written = entry && db->writeRequest(entry, body.data(), size) == size;
      if (!entry || !db->closeRequest(entry) || !written) _exit(5);
      shared.done = ++s;
    } else {
      const Ref<KXObject> doc = ObjectOf(*db, victims[victim], dataSet);
      announce(Step::kDelete, victims[victim++]);
      if (!doc || !db->deleteObject(doc)) _exit(6);
      shared.done = ++s;
    }
    ClearObjectCache();
  }
  shelf = nullptr;
  db = nullptr;
  ClearObjectCache();
  _exit(0);
}

// What each kind of question answers, uncapped, as the steps go.
struct Model {
  std::set<std::uint32_t> word, members, all;
  void apply(Step step, std::uint32_t id) {
    switch (step) {
      case Step::kRecord:
        members.insert(id);
        all.insert(id);
        break;
      case Step::kBody: word.insert(id); break;
      case Step::kDelete:
        members.erase(id);
        word.erase(id);
        all.erase(id);
        break;
    }
  }
  Ids answer(Kind kind) const {
    if (kind == Kind::kWord) return Capped(word);
    if (kind == Kind::kMembers) return Capped(members);
    std::set<std::uint32_t> rest;
    std::set_difference(all.begin(), all.end(), word.begin(), word.end(), std::inserter(rest, rest.end()));
    return Capped(rest);
  }
};

struct Tally {
  int asked = 0, right = 0, refused = 0, wrong = 0;
  std::vector<double> ms;
};

[[noreturn]] void Fail(int code, const char* what) {
  std::fprintf(stderr, "reader: %s\n", what);
  _exit(code);
}

void BecomeReader() {
  if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The reader of --opens: `opens` opens with the writer held, and as many
// beside it, in turn.
[[noreturn]] void Opener(Shared& shared, const std::string& config, int opens, int intervalMs, int out) {
  BecomeReader();
  InstallObjectFactory();
  std::vector<double> alone, beside, aloneCpu, besideCpu, alonePage, besidePage;
  int outcomes[2][3] = {};  // whole, busy or in use, other
  shared.readerReady = 1;
  for (int i = 0; i < 2 * opens; ++i) {
    const bool held = i % 2 == 0;
    if (held) {
      shared.hold = 1;
      while (!shared.held) std::this_thread::sleep_for(std::chrono::microseconds(100));
    } else {
      shared.hold = 0;
      // Until the writer is well under way again.
      std::this_thread::sleep_for(std::chrono::milliseconds(4 * intervalMs + 10));
    }
    ClearObjectCache();
    const double t0 = Now(), c0 = ProcessSeconds();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    const double seconds = Now() - t0, cpu = ProcessSeconds() - c0;
    const std::string text = db->getErrorText().str();
    int outcome = 2;
    if (db->getError() == 0)
      outcome = db->keyedStore()->damaged() ? 2 : 0;
    else if (text.find("another program is changing") != std::string::npos ||
             text.find("in use by another program") != std::string::npos)
      outcome = 1;
    // What a user sees first: the local root's members (the home
    // collection of the data set), then the home collection's members.
    bool shown = false;
    if (outcome == 0) {
      const Ref<KXObject> root = objectForRecord(db->getRecord(CString("LOCAL-DB-ROOT")), Ref<Store>(db.get()));
      const std::unique_ptr<ResultSet> homes = root ? db->relations(root, kRequestMembers) : nullptr;
      const Ref<KXObject> home = Shelf(*db);
      shown = homes && homes->total() == 1 && home && db->relations(home, kRequestMembers) != nullptr;
    }
    const double page = Now() - t0;
    if (outcome == 0 && !shown) outcome = 1;
    ++outcomes[held ? 0 : 1][outcome];
    (held ? alone : beside).push_back(seconds * 1000);
    (held ? aloneCpu : besideCpu).push_back(cpu * 1000);
    (held ? alonePage : besidePage).push_back(page * 1000);
    db = nullptr;
    ClearObjectCache();
  }
  shared.hold = 0;
  shared.stop = 1;
  const double a = Median(alone), b = Median(beside);
  char line[1024];
  std::snprintf(line, sizeof line,
                "opens with the writer held: median %.1f ms (%.1f-%.1f), processor %.1f ms; whole %d, busy %d, other "
                "%d\n"
                "opens beside the writer:    median %.1f ms (%.1f-%.1f), processor %.1f ms; whole %d, busy %d, other "
                "%d\n"
                "beside over held, medians: %.2f; opened and the home collection's members shown: %.1f ms held, "
                "%.1f ms beside (%.1f-%.1f), %.2f\n",
                a, *std::min_element(alone.begin(), alone.end()), *std::max_element(alone.begin(), alone.end()),
                Median(aloneCpu), outcomes[0][0], outcomes[0][1], outcomes[0][2], b,
                *std::min_element(beside.begin(), beside.end()), *std::max_element(beside.begin(), beside.end()),
                Median(besideCpu), outcomes[1][0], outcomes[1][1], outcomes[1][2], a > 0 ? b / a : 0.0,
                Median(alonePage), Median(besidePage), *std::min_element(besidePage.begin(), besidePage.end()),
                *std::max_element(besidePage.begin(), besidePage.end()),
                Median(alonePage) > 0 ? Median(besidePage) / Median(alonePage) : 0.0);
  (void)!write(out, line, std::strlen(line));
  _exit(outcomes[0][2] + outcomes[1][2] == 0 ? 0 : 1);
}

// The reader: each question alone first (no change runs), then asked again
// and again, the kinds in turn, while the writer changes the data set, for
// `seconds`.
[[noreturn]] void Reader(Shared& shared, const std::string& config, const std::string& word,
                         const std::vector<Kind>& kinds, double seconds, int intervalMs, int out) {
  BecomeReader();
  InstallObjectFactory();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) Fail(3, db->getErrorText().str().c_str());
  Ref<KXObject> shelf = Shelf(*db);
  if (!shelf) Fail(3, "no collection");
  // What each question answers before any change, uncapped, from the index.
  Model model;
  {
    // The kept corpus has no deleted object: the answers with no writer
    // below hold the model to that.
    KeyedStore& keyed = *db->keyedStore();
    const int dataSet = DataSetNumber(*db);
    for (std::uint32_t id : keyed.allObjects(dataSet)) model.all.insert(id);
    std::vector<KeyedStore::Hit> hits;
    keyed.collect(dataSet, localdb::idKey(localdb::KeyKind::kChild, IdOf(shelf)), false, hits, static_cast<size_t>(-1));
    for (const KeyedStore::Hit& h : hits) model.members.insert(h.value);
    Ids ids;
    if (!Ask(*db, Kind::kWord, word, shelf, ids) || ids.size() >= kMaxHits) Fail(4, "the word is not under the cap");
    model.word.insert(ids.begin(), ids.end());
  }
  char line[1024];
  std::string report;
  Ids ids;
  for (Kind kind : kinds) {
    std::vector<double> alone;
    const Ids expected = model.answer(kind);
    for (int i = 0; i < 6; ++i) {
      const double t0 = Now();
      if (!Ask(*db, kind, word, shelf, ids)) Fail(5, "refused with no writer");
      if (ids != expected) {
        std::snprintf(line, sizeof line, "%s: %zu hits with no writer, %zu expected", kKindNames[int(kind)], ids.size(),
                      expected.size());
        Fail(5, line);
      }
      if (i > 0) alone.push_back((Now() - t0) * 1000);
    }
    std::snprintf(line, sizeof line, "%s: %zu hits at first; alone %.1f ms (quickest of 5)\n", kKindNames[int(kind)],
                  ids.size(), *std::min_element(alone.begin(), alone.end()));
    report += line;
  }
  shared.readerReady = 1;
  std::vector<Tally> tally(static_cast<size_t>(Kind::kKinds));
  // A user asks now and then, not in a tight loop: a question asked at once
  // after another would mostly find the state it left.
  std::mt19937 pace(11);
  std::uniform_int_distribution<int> pause(0, 2 * intervalMs);
  // The model as the steps counted done when the last question began left it.
  Model at = model;
  int applied = 0;
  const double end = Now() + seconds;
  for (size_t turn = 0; Now() < end; ++turn) {
    const Kind kind = kinds[turn % kinds.size()];
    Tally& t = tally[static_cast<size_t>(kind)];
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(pace)));
    const int before = shared.done;
    const double t0 = Now();
    const bool answered = Ask(*db, kind, word, shelf, ids);
    t.ms.push_back((Now() - t0) * 1000);
    const int announced = shared.announced;
    ++t.asked;
    for (; applied < before; ++applied) at.apply(shared.step[applied], shared.id[applied]);
    if (!answered) {
      ++t.refused;
      continue;
    }
    // A step counted done before the question began is in its answer; one
    // announced before it ended may be or not: its id is known once it is
    // done.
    while (shared.done < announced) std::this_thread::sleep_for(std::chrono::microseconds(200));
    Model state = at;
    bool right = state.answer(kind) == ids;
    for (int k = before; k < announced && !right; ++k) {
      state.apply(shared.step[k], shared.id[k]);
      right = state.answer(kind) == ids;
    }
    if (right) {
      ++t.right;
    } else if (++t.wrong <= 5) {
      std::fprintf(stderr, "wrong: %s, %zu hits, between steps %d and %d\n", kKindNames[int(kind)], ids.size(), before,
                   announced);
    }
  }
  shared.stop = 1;
  int wrong = 0;
  for (Kind kind : kinds) {
    Tally& t = tally[static_cast<size_t>(kind)];
    wrong += t.wrong;
    std::sort(t.ms.begin(), t.ms.end());
    auto q = [&](double f) { return t.ms.empty() ? 0.0 : t.ms[static_cast<size_t>(f * (t.ms.size() - 1))]; };
    std::snprintf(line, sizeof line,
                  "%s beside the writer: %d asked in %.0f s, %d answered right (%.1f %%), %d refused, %d wrong; "
                  "question time median %.1f ms, 90th percentile %.1f ms, longest %.1f ms\n",
                  kKindNames[int(kind)], t.asked, seconds, t.right, t.asked ? 100.0 * t.right / t.asked : 0.0,
                  t.refused, t.wrong, q(0.5), q(0.9), q(1.0));
    report += line;
  }
  if (wrong) report += "WRONG\n";
  (void)!write(out, report.data(), report.size());
  shelf = nullptr;
  db = nullptr;
  ClearObjectCache();
  _exit(wrong == 0 ? 0 : 1);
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
  std::string corpusDir, work, questions = "word,members,not";
  int interval = 100, rank = -1, opens = 0;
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
    } else if (!value("--questions").empty()) {
      questions = value("--questions");
    } else if (!value("--opens").empty()) {
      opens = std::atoi(value("--opens").c_str());
    } else {
      std::fprintf(stderr,
                   "usage: %s --corpus=DIR/zipf_<n> [--interval=100] [--seconds=20] [--questions=word,members,not] "
                   "[--opens=N] [--word=RANK] [--work=DIR]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<Kind> kinds;
  for (const auto& [name, kind] : {std::pair{"word", Kind::kWord}, {"members", Kind::kMembers}, {"not", Kind::kNot}})
    if (("," + questions + ",").find("," + std::string(name) + ",") != std::string::npos) kinds.push_back(kind);
  if (corpusDir.empty() || interval < 1 || seconds <= 0 || kinds.empty() || opens < 0) {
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
  std::uintmax_t indexBytes = 0;
  for (const auto& e : fs::directory_iterator(copy))
    if (e.path().extension() == ".IDX") indexBytes = fs::file_size(e.path());
  std::printf("%d documents, index %.2f MiB, a change every %d ms, the word %s (rank %d)\n", documents,
              static_cast<double>(indexBytes) / (1 << 20), interval, word.c_str(), rank);
  std::fflush(stdout);

  // The writer deletes documents that hold the word: found by asking once.
  Ids victims;
  {
    InstallObjectFactory();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    if (db->getError() != 0 || !Ask(*db, Kind::kWord, word, Ref<KXObject>(), victims)) {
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
  if (writer == 0) Writer(*shared, config, victims, word, interval, opens > 0 ? &corpus : nullptr, documents);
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
    if (opens > 0) Opener(*shared, config, opens, interval, pipeFds[1]);
    Reader(*shared, config, word, kinds, seconds, interval, pipeFds[1]);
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
  std::uintmax_t grown = 0;
  for (const auto& e : fs::directory_iterator(copy))
    if (e.path().extension() == ".IDX") grown = fs::file_size(e.path());
  std::printf("%s%d steps made; index %.2f MiB at the end\n", said.c_str(), shared->done.load(),
              static_cast<double>(grown) / (1 << 20));
  for (const auto& e : fs::recursive_directory_iterator(copy))
    fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
  if (work.empty()) fs::remove_all(copy);
  const bool failed = !WIFEXITED(readerStatus) || WEXITSTATUS(readerStatus) != 0 || !WIFEXITED(writerStatus) ||
                      WEXITSTATUS(writerStatus) != 0;
  if (failed) std::printf("reader status %d, writer status %d\n", readerStatus, writerStatus);
  return failed ? 1 : 0;
}
