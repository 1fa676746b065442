// Damage met inside a question, in an index too large to be read whole at
// open: one block of noise, or a few bytes changed, at a place of the index.
// Each question of a user then either gives the answer the undamaged index
// gives, or is refused with one box (and one logbook line) naming the
// index; never a shorter or an empty answer, never two boxes.
//
// The table test runs a handful of places with a fixed seed. The trials
// run as a tool: with ZEMRA_NOISE_TRIALS=40 (and ZEMRA_NOISE_DOCUMENTS for
// the size of the data set, 1500 for some 2.4 MB, 4000 for some 6 MB),
//   storage_tests --gtest_also_run_disabled_tests --gtest_filter='*NoiseTrials*'
// prints the counts for noise and for changed bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"
#include "win/user.h"

namespace noise_trials {

using localdb_testing::LocalDb;

std::string word(int rank) {
  static const char* const syllables[] = {"ka", "lo", "mi", "ne", "tu", "ra", "vo", "se",
                                          "di", "pa", "gu", "ze", "fo", "ri", "ba", "ho"};
  std::string w;
  for (int x = rank + 16; x > 0; x /= 16) w += syllables[x % 16];
  return w;
}

// A data set of named documents filed under "Keyword=star" in one
// collection, each with a body of words of which a few are common and most
// rare; closed, with its index's bytes and the summary kept beside it.
struct Built {
  LocalDb local;
  std::string shelf;
  std::vector<std::string> docs;
  std::string index, pristine, summary;
  std::filesystem::file_time_type written;  // the index's last write

  explicit Built(int documents) {
    Ref<KXObject> shelfObject = local.collection("shelf", nullptr);
    std::mt19937 random(7);
    for (int i = 0; i < documents; ++i) {
      Ref<KXObject> doc = local.insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) +
                                           "\nKeyword=star\nTitle=en:word" + std::to_string(i) + " common\n",
                                       shelfObject);
      docs.push_back(doc->getObjectIdText().str());
      std::string body;
      for (int w = 0; w < 60; ++w) {
        // Rank r about 1/r as often as the first: pow(4000, u) - 1.
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        body += word(static_cast<int>(std::pow(4000.0, u)) - 1) + (w % 12 == 11 ? "\n" : " ");
      }
      EXPECT_TRUE(local.storeBody(doc, body));
    }
    shelf = shelfObject->getObjectIdText().str();
    shelfObject = nullptr;
    local.close();
    index = local.dir().file("DOVIREV.IDX");
    pristine = testing_support::TempDir::read(index);
    written = std::filesystem::last_write_time(index);
    summary = testing_support::TempDir::read(IndexSummary::pathFor(index));
  }
};

// A question of a user: a request of a kind and text (of the collection for
// its members), or the record of an object (kind 0).
struct Question {
  int kind;
  std::string text;
};

std::vector<Question> questions(const Built& b) {
  std::vector<Question> q = {{kRequestMembers, ""},
                             {kRequestKeyQuery, "Keyword=star"},
                             {kRequestKeyQuery, "Name=doc1*"},
                             {kRequestKeyQuery, "Title=en:common"}};
  const size_t n = b.docs.size();
  for (size_t i : {size_t{0}, n / 4, n / 2, 3 * n / 4, n - 1}) {
    q.push_back({kRequestKeyQuery, "Name=doc" + std::to_string(i)});
    q.push_back({0, b.docs[i]});
  }
  for (int rank : {0, 5, 40, 300, 2000}) q.push_back({kRequestFullText, "en:" + word(rank)});
  q.push_back({kRequestFullText, "en:" + word(1) + " & en:" + word(2)});
  q.push_back({kRequestFullText, "en:" + word(3) + " | en:" + word(60)});
  q.push_back({kRequestFullText, "en:!" + word(0)});
  return q;
}

constexpr const char* kRefused = "<refused>";

// The answer: the sorted id texts of the objects delivered, the record's
// text, or kRefused.
std::vector<std::string> answer(LocalDatabase& db, const Ref<KXObject>& shelf, const Question& q) {
  if (q.kind == 0) {
    const std::string record = db.getRecord(CString(q.text)).str();
    return {record.empty() ? kRefused : record};
  }
  StoreEntry* entry = db.openRequest(shelf, q.kind, nullptr, CString(q.text));
  if (!entry) return {kRefused};
  List* list = db.getResults(entry, -1, nullptr);
  db.closeRequest(entry);
  if (!list) return {kRefused};
  std::vector<std::string> ids;
  for (ListElement* e = list->first(); e; e = e->next())
    if (KXObject* o = ObjectOf(e)) ids.push_back(o->getObjectIdText().str());
  DeleteObjectList(list);
  std::sort(ids.begin(), ids.end());
  return ids;
}

Ref<LocalDatabase> openDb(const Built& b) {
  ClearObjectCache();
  win::ClearMessageBoxLog();
  return Ref<LocalDatabase>(new LocalDatabase(CString("kxlocal:" + b.local.config())));
}

// What the trials came to.
struct Counts {
  int trials = 0;
  int refusedAtOpen = 0;
  int silentShort = 0;  // trials with an answer short (or other), no box before or with it
  int toldShort = 0;    // trials with an answer short after a box, none silent
  int refused = 0;      // trials in which a question was refused, none short
  int unseenWhole = 0;  // trials whose every answer was whole, nothing told
  int questions = 0;    // asked in trials opened
  int refusedQuestions = 0;
  int shortAnswers = 0;  // not refused and not whole
  int silentShortAnswers = 0;
  int questionsWithTwoBoxes = 0;  // or more
  int refusedWithoutBox = 0;
  int boxWithoutRefusal = 0;
  std::string firstShort;  // what the first short answer was
};

enum class Damage { kNoiseBlock, kChangedBytes };

// One trial: the damage at `block` of a copy of the index, the data set
// opened and every question asked once.
void trial(Built& b, const std::vector<Question>& qs, const std::vector<std::vector<std::string>>& whole, Damage damage,
           size_t block, std::mt19937& random, Counts& c) {
  const size_t blockSize = 1024;
  std::string bytes = b.pristine;
  if (damage == Damage::kNoiseBlock) {
    for (size_t i = 0; i < blockSize; ++i) bytes[block * blockSize + i] = static_cast<char>(random());
  } else {
    const int flips = 5 + static_cast<int>(random() % 9);
    for (int i = 0; i < flips; ++i)
      bytes[block * blockSize + random() % blockSize] ^= static_cast<char>(1 + random() % 255);
  }
  // As the disk leaves it: the time of the index's last write as it was,
  // so that the summary beside it is taken.
  b.local.dir().write("DOVIREV.IDX", bytes);
  std::filesystem::last_write_time(b.index, b.written);
  b.local.dir().write(std::filesystem::path(IndexSummary::pathFor(b.index)).filename().string(), b.summary);
  ++c.trials;
  Ref<LocalDatabase> db = openDb(b);
  if (db->getError() != 0) {
    ++c.refusedAtOpen;
    EXPECT_NE(db->getErrorText().str().find(b.index), std::string::npos) << db->getErrorText().str();
    return;
  }
  Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(b.shelf)), Ref<Store>(db.get()));
  bool anySilent = false, anyShort = false, anyRefused = false;
  bool toldBefore = false;
  for (size_t i = 0; i < qs.size(); ++i) {
    win::ClearMessageBoxLog();
    // The collection itself may be what the damage took: its members are
    // then asked of no collection, and refused or short.
    const std::vector<std::string> got =
        shelf || qs[i].kind != kRequestMembers ? answer(*db, shelf, qs[i]) : std::vector<std::string>{kRefused};
    const size_t boxes = win::MessageBoxLog().size();
    ++c.questions;
    const bool refused = got.size() == 1 && got[0] == kRefused;
    const bool toldEarlier = toldBefore;
    toldBefore = toldBefore || boxes > 0;
    if (boxes >= 2) ++c.questionsWithTwoBoxes;
    if (refused) {
      ++c.refusedQuestions;
      anyRefused = true;
      if (boxes == 0 && shelf) ++c.refusedWithoutBox;
    } else {
      if (boxes > 0) ++c.boxWithoutRefusal;
      if (got != whole[i]) {
        ++c.shortAnswers;
        anyShort = true;
        if (boxes == 0 && !toldEarlier) {
          ++c.silentShortAnswers;
          anySilent = true;
        }
        if (c.firstShort.empty())
          c.firstShort = "'" + qs[i].text + "' answered " + std::to_string(got.size()) + " of " +
                         std::to_string(whole[i].size()) + " (block " + std::to_string(block) + ")";
      }
    }
  }
  if (anySilent)
    ++c.silentShort;
  else if (anyShort)
    ++c.toldShort;
  else if (anyRefused)
    ++c.refused;
  else
    ++c.unseenWhole;
}

Counts runTrials(Built& b, Damage damage, int trials, unsigned seed, const std::vector<double>& places = {}) {
  const std::vector<Question> qs = questions(b);
  std::vector<std::vector<std::string>> whole;
  {
    Ref<LocalDatabase> db = openDb(b);
    EXPECT_EQ(db->getError(), 0) << db->getErrorText().str();
    Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(b.shelf)), Ref<Store>(db.get()));
    EXPECT_TRUE(shelf);
    for (const Question& q : qs) whole.push_back(answer(*db, shelf, q));
    EXPECT_EQ(whole[0].size(), b.docs.size());
  }
  const std::string log = b.local.dir().file("tolm.log");
  TheLogbook().SetFileName(log.c_str());
  const size_t blocks = b.pristine.size() / 1024;
  std::mt19937 random(seed);
  Counts c;
  for (int t = 0; t < trials; ++t) {
    const size_t block =
        places.empty() ? 1 + random() % (blocks - 1)
                       : 1 + static_cast<size_t>(places[static_cast<size_t>(t)] * static_cast<double>(blocks - 2));
    trial(b, qs, whole, damage, block, random, c);
  }
  TheLogbook().Close();
  // Every refusal told in the logbook too, one line each.
  const std::vector<std::string> lines = testing_support::FileLines(log);
  const auto told = std::count_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("damaged") != std::string::npos; });
  EXPECT_GE(told, c.refusedQuestions - c.refusedWithoutBox);
  TheLogbook().SetFileName("");
  b.local.dir().write("DOVIREV.IDX", b.pristine);
  return c;
}

std::string summary(const char* what, const Built& b, const Counts& c) {
  char line[768];
  std::snprintf(line, sizeof line,
                "%s in an index of %.1f MB: %d trials: %d refused at open, %d short with no word of it, %d short "
                "after a box, %d refused, %d unseen and whole; questions %d: %d refused, %d short (%d with no word "
                "of it), %d with two boxes or more, %d refused without a box, %d boxes without a refusal",
                what, static_cast<double>(b.pristine.size()) / (1 << 20), c.trials, c.refusedAtOpen, c.silentShort,
                c.toldShort, c.refused, c.unseenWhole, c.questions, c.refusedQuestions, c.shortAnswers,
                c.silentShortAnswers, c.questionsWithTwoBoxes, c.refusedWithoutBox, c.boxWithoutRefusal);
  return line;
}

// A fixed table of places in an index of some 2.4 MB, noise and changed
// bytes: no question answers short, each refused one shows one box.
TEST(LocalDatabaseNoise, EachQuestionIsAnsweredWholeOrRefusedWithOneBox) {
  Built b(1500);
  ASSERT_GE(b.pristine.size(), 2u << 20);
  const std::vector<double> places = {0.03, 0.17, 0.31, 0.45, 0.59, 0.73, 0.87, 0.99};
  for (Damage damage : {Damage::kNoiseBlock, Damage::kChangedBytes}) {
    const Counts c = runTrials(b, damage, static_cast<int>(places.size()), 20261213, places);
    SCOPED_TRACE(summary(damage == Damage::kNoiseBlock ? "noise" : "changed bytes", b, c));
    EXPECT_EQ(c.questionsWithTwoBoxes, 0);
    EXPECT_EQ(c.refusedWithoutBox, 0);
    EXPECT_EQ(c.boxWithoutRefusal, 0);
    // Bytes changed within a key or a value can make another index that
    // is well formed: with no checksums, that is not seen. Noise is.
    if (damage == Damage::kNoiseBlock) {
      EXPECT_EQ(c.shortAnswers, 0) << c.firstShort;
      // The table reaches blocks that questions read.
      EXPECT_GT(c.refused, 0);
    }
  }
}

TEST(LocalDatabaseNoise, DISABLED_NoiseTrials) {
  const int trials = testing_support::TrialSize("ZEMRA_NOISE_TRIALS", 40);
  Built b(testing_support::TrialSize("ZEMRA_NOISE_DOCUMENTS", 1500));
  const unsigned seed = static_cast<unsigned>(testing_support::TrialSize("ZEMRA_NOISE_SEED", 1));
  for (Damage damage : {Damage::kNoiseBlock, Damage::kChangedBytes}) {
    const Counts c = runTrials(b, damage, trials, seed);
    std::printf("%s\n",
                summary(damage == Damage::kNoiseBlock ? "a block of noise" : "5-13 bytes changed", b, c).c_str());
    if (!c.firstShort.empty()) std::printf("  first short answer: %s\n", c.firstShort.c_str());
  }
}

}  // namespace noise_trials
