// Damage met in a data set too large for its index to be read whole at
// open: one block of noise, or a few bytes changed, at a place of the
// index (anywhere, or in its chains of values), and noise in its record
// file, its text bodies and what is kept beside its index. The data set
// opens; each question of a user then either gives the answer the
// undamaged data set gives, or is refused with one box (and one logbook
// line) naming the damaged file; never a shorter or an empty answer for
// noise, never a deleted object, never two boxes; and the open itself tells
// the damage at most once. The same whether the time of the index's last
// write was put back after the damage (what is kept beside the index is
// then taken, and the open reads no record key) or not (the record keys are
// read, through the damage), whether anything is kept beside the index, and
// for a program that may only read the files.
//
// The table test runs a handful of places with a fixed seed. The trials
// run as a tool: with ZEMRA_NOISE_TRIALS=40 (and ZEMRA_NOISE_DOCUMENTS for
// the size of the data set, 1650 for some 2.4 MB, 5200 for some 6 MB;
// ZEMRA_NOISE_DATA, a folder where the data set built is kept for the next
// run, so that two builds of the program damage the same copies; and
// ZEMRA_NOISE_ONLY=n for the n-th kind of damage alone),
//   storage_tests --gtest_also_run_disabled_tests --gtest_filter='*NoiseTrials*'
// prints the counts for each kind of damage and each way of opening, and
// fails where they break what every kind must keep (expectHeld).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "storage/index/support/format_reading.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/local_names.h"
#include "storage/localdb/local_database.h"
#include "support/asked.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"
#include "win/user.h"

namespace noise_trials {

using localdb_testing::Answer;
using localdb_testing::HoldsAnyOf;
using localdb_testing::LocalDb;
using localdb_testing::OpenAndAsk;
using localdb_testing::OpenAndAskAsReader;
using localdb_testing::Opened;
using localdb_testing::Question;

std::string word(int rank) {
  static const char* const syllables[] = {"ka", "lo", "mi", "ne", "tu", "ra", "vo", "se",
                                          "di", "pa", "gu", "ze", "fo", "ri", "ba", "ho"};
  std::string w;
  for (int x = rank + 16; x > 0; x /= 16) w += syllables[x % 16];
  return w;
}

constexpr size_t kBlockSize = 1024;

// Adds the blocks a chain of values passes through to `out`, read from the
// index's bytes as chains are laid out: runs of slots, a continuation
// leading on, the last slot ending it.
void chainBlocksOf(const std::string& bytes, std::uint32_t chain, std::set<size_t>& out) {
  size_t block = chain & 0xFFFF;
  size_t slot = chain >> 16;
  for (size_t steps = 0; steps < bytes.size() / 6 && (block + 1) * kBlockSize <= bytes.size(); ++steps) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + block * kBlockSize;
    const size_t used = b[2] | static_cast<size_t>(b[3]) << 8;
    if (b[0] != 13 || b[1] != 0 || slot < 1 || slot > used) return;
    out.insert(block);
    const unsigned char* q = b + 4 + 6 * slot;
    const std::uint32_t value = q[2] | q[3] << 8 | q[4] << 16 | static_cast<std::uint32_t>(q[5]) << 24;
    if (q[0] & 4) return;
    if ((q[0] & 3) == 2) {
      block = value & 0xFFFF;
      slot = value >> 16;
    } else {
      ++slot;
    }
  }
}

// A data set of named documents filed under "Keyword=star" in one
// collection, each with a body of words of which a few are common and most
// rare, one in twenty of them deleted; closed, with its index's bytes and
// the summary kept beside it. Given a folder (`keep`), the data set is
// taken from it when it holds one of that size, and kept there when it
// does not: two builds of the program try the same copies.
struct Built {
  LocalDb local;
  std::string shelf;
  std::vector<std::string> docs;
  std::set<std::string> deleted;  // id texts
  std::string index, pristine, summary;
  std::filesystem::file_time_type written;  // the index's last write
  // The record file and the text bodies as built; the index's chain
  // blocks, and those of the chains the questions read (the collection's
  // members, the keyword and title word of every document, the words
  // asked).
  std::string records, bodies;
  std::vector<size_t> chainBlocks, askedChainBlocks;

  explicit Built(int documents, const std::string& keep = {}) {
    namespace fs = std::filesystem;
    const fs::path kept = keep.empty() ? fs::path() : fs::path(keep) / ("noise_" + std::to_string(documents));
    if (!keep.empty() && fs::exists(kept / "built.txt"))
      takeKept(kept);
    else
      build(documents);
    index = local.dir().file("DOVIREV.IDX");
    pristine = testing_support::TempDir::read(index);
    written = std::filesystem::last_write_time(index);
    summary = testing_support::TempDir::read(IndexSummary::pathFor(index));
    records = testing_support::TempDir::read(local.dir().file("DOVIREV.SDO"));
    bodies = testing_support::TempDir::read(local.dir().file("DOVIREV.SDT"));
    for (size_t block = 1; block < pristine.size() / kBlockSize; ++block)
      if (static_cast<unsigned char>(pristine[block * kBlockSize]) == 13 && pristine[block * kBlockSize + 1] == 0)
        chainBlocks.push_back(block);
    std::uint32_t shelfId = 0;
    EXPECT_TRUE(localdb::parseId(shelf, shelfId));
    std::set<std::string> asked = {localdb::idKey(localdb::KeyKind::kChild, shelfId), "KEYWORD=STAR", "TITLE=ENCOMMON"};
    for (int rank : {0, 1, 2, 3, 5, 40, 60, 300, 2000}) asked.insert("EN" + localdb::upperCase(word(rank)));
    std::set<size_t> blocks;
    for (const auto& [leaf, entries] : index_testing::FormatTree(pristine).leaves())
      for (const index_testing::FormatEntry& e : entries)
        if ((e.flags & 2) && asked.count(e.key)) chainBlocksOf(pristine, e.value, blocks);
    askedChainBlocks.assign(blocks.begin(), blocks.end());
    // Readable by a program that may not write the files.
    fs::permissions(local.dir().path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    if (!keep.empty() && !fs::exists(kept / "built.txt")) keepIn(kept);
  }

  void keepIn(const std::filesystem::path& kept) const {
    namespace fs = std::filesystem;
    fs::create_directories(kept);
    // With their times: the summary is taken for the index's last write.
    for (const char* name : {"DOVIREV.IDX", "DOVIREV.IDX.summary", "DOVIREV.SDO", "DOVIREV.SDT", "DOVIREV.SDB"}) {
      fs::copy_file(local.dir().file(name), kept / name, fs::copy_options::overwrite_existing);
      fs::last_write_time(kept / name, fs::last_write_time(local.dir().file(name)));
    }
    std::string list = shelf + "\n";
    for (const std::string& d : docs) list += (deleted.count(d) ? "- " : "+ ") + d + "\n";
    std::ofstream((kept / "built.txt").string(), std::ios::binary) << list;
  }

  void takeKept(const std::filesystem::path& kept) {
    namespace fs = std::filesystem;
    local.close();
    for (const char* name : {"DOVIREV.IDX", "DOVIREV.IDX.summary", "DOVIREV.SDO", "DOVIREV.SDT", "DOVIREV.SDB"}) {
      fs::copy_file(kept / name, local.dir().file(name), fs::copy_options::overwrite_existing);
      fs::last_write_time(local.dir().file(name), fs::last_write_time(kept / name));
    }
    const std::vector<std::string> lines = testing_support::FileLines((kept / "built.txt").string());
    ASSERT_FALSE(lines.empty());
    shelf = lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
      docs.push_back(lines[i].substr(2));
      if (lines[i][0] == '-') deleted.insert(docs.back());
    }
  }

  void build(int documents) {
    Ref<KXObject> shelfObject = local.collection("shelf", nullptr);
    std::mt19937 random(7);
    std::vector<Ref<KXObject>> gone;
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
      if (i % 20 == 7) gone.push_back(doc);
    }
    deleted = localdb_testing::DeleteEach(local.db(), gone);
    shelf = shelfObject->getObjectIdText().str();
    shelfObject = nullptr;
    local.close();
  }
};

std::vector<Question> questions(const Built& b) {
  std::vector<Question> q = {{kRequestMembers, ""},
                             {kRequestKeyQuery, "Keyword=star"},
                             {kRequestKeyQuery, "Name=doc1*"},
                             {kRequestKeyQuery, "Title=en:common"}};
  const size_t n = b.docs.size();
  // Deleted ones among them: 7 and 27 are.
  for (size_t i : {size_t{0}, size_t{7}, n / 4, n / 2, size_t{27}, 3 * n / 4, n - 1}) {
    q.push_back({kRequestKeyQuery, "Name=doc" + std::to_string(i)});
    q.push_back({0, b.docs[i]});
  }
  for (int rank : {0, 5, 40, 300, 2000}) q.push_back({kRequestFullText, "en:" + word(rank)});
  q.push_back({kRequestFullText, "en:" + word(1) + " & en:" + word(2)});
  q.push_back({kRequestFullText, "en:" + word(3) + " | en:" + word(60)});
  q.push_back({kRequestFullText, "en:!" + word(0)});
  return q;
}

// What the trials came to.
struct Counts {
  int trials = 0;
  int refusedAtOpen = 0;
  int mostBoxesAtOpen = 0;
  int silentShort = 0;  // trials with an answer short (or other), no box before or with it
  int toldShort = 0;    // trials with an answer short after a box, none silent
  int refused = 0;      // trials in which a question was refused, none short
  int unseenWhole = 0;  // trials whose every answer was whole, nothing told
  int questions = 0;    // asked in trials opened
  int refusedQuestions = 0;
  int shortAnswers = 0;  // not refused and not whole
  int silentShortAnswers = 0;
  int deletedServed = 0;          // answers that held a deleted object
  int questionsWithTwoBoxes = 0;  // or more
  int refusedWithoutBox = 0;
  int boxWithoutRefusal = 0;
  std::string firstShort;  // what the first short answer was
};

// A block of noise, or 5-13 bytes changed, in a block of the index (any
// block, or one of its chains of values); 64 bytes of noise in the record
// file, the text bodies or what is kept beside the index.
enum class Damage {
  kNoiseBlock,
  kChangedBytes,
  kChainBytes,
  kRecordNoise,
  kBodyNoise,
  kSummaryNoise,
  kAskedChainBytes  // in a block of a chain the questions read
};
const char* nameOf(Damage d) {
  switch (d) {
    case Damage::kNoiseBlock: return "a block of noise in the index";
    case Damage::kChangedBytes: return "5-13 bytes changed in a block of the index";
    case Damage::kChainBytes: return "5-13 bytes changed in a chain block of the index";
    case Damage::kAskedChainBytes: return "5-13 bytes changed in a block of a chain the questions read";
    case Damage::kRecordNoise: return "64 bytes of noise in the record file";
    case Damage::kBodyNoise: return "64 bytes of noise in the text bodies";
    case Damage::kSummaryNoise: return "64 bytes of noise in what is kept beside the index";
  }
  return "";
}
bool inIndex(Damage d) {
  return d == Damage::kNoiseBlock || d == Damage::kChangedBytes || d == Damage::kChainBytes ||
         d == Damage::kAskedChainBytes;
}
bool changedBytes(Damage d) {
  return d == Damage::kChangedBytes || d == Damage::kChainBytes || d == Damage::kAskedChainBytes;
}
constexpr size_t kNoiseBytes = 64;

// How the data set is opened after the damage.
struct Way {
  const char* what;
  bool timePutBack;  // the index's last write as it was before the damage
  bool summary;      // what its record keys hold kept beside it
  bool reader;       // by a program that may not write the files
};
const Way kWays[] = {
    {"time put back, summary beside", true, true, false},
    {"time changed, summary beside", false, true, false},
    {"no summary", true, false, false},
    {"time put back, summary beside, read only", true, true, true},
    {"time changed, read only", false, true, true},
    {"no summary, read only", true, false, true},
};

// The file a damage is put into, and its bytes as built.
std::string fileOf(const Built& b, Damage damage) {
  if (inIndex(damage)) return "DOVIREV.IDX";
  if (damage == Damage::kRecordNoise) return "DOVIREV.SDO";
  if (damage == Damage::kBodyNoise) return "DOVIREV.SDT";
  return std::filesystem::path(IndexSummary::pathFor(b.index)).filename().string();
}
const std::string& bytesOf(const Built& b, Damage damage) {
  if (inIndex(damage)) return b.pristine;
  if (damage == Damage::kRecordNoise) return b.records;
  if (damage == Damage::kBodyNoise) return b.bodies;
  return b.summary;
}
// Where a trial damages the file at `place` (0 to 1): a block of the index
// (a chain block for kChainBytes), or a byte offset of another file.
size_t spotOf(const Built& b, Damage damage, double place) {
  if (damage == Damage::kChainBytes || damage == Damage::kAskedChainBytes) {
    const std::vector<size_t>& among = damage == Damage::kChainBytes ? b.chainBlocks : b.askedChainBlocks;
    return among.at(std::min(among.size() - 1, static_cast<size_t>(place * among.size())));
  }
  const size_t size = bytesOf(b, damage).size();
  if (inIndex(damage)) return 1 + std::min(size / kBlockSize - 2, static_cast<size_t>(place * (size / kBlockSize - 1)));
  return size <= kNoiseBytes ? 0 : std::min(size - kNoiseBytes, static_cast<size_t>(place * (size - kNoiseBytes)));
}

// One trial: the damage at `spot` (spotOf) of a copy of the file, the data
// set opened `way` and every question asked once.
void trial(Built& b, const std::vector<Question>& qs, const std::vector<std::vector<std::string>>& whole, Damage damage,
           const Way& way, size_t spot, std::mt19937& random, Counts& c) {
  std::string bytes = bytesOf(b, damage);
  if (damage == Damage::kNoiseBlock) {
    for (size_t i = 0; i < kBlockSize; ++i) bytes[spot * kBlockSize + i] = static_cast<char>(random());
  } else if (inIndex(damage)) {
    const int flips = 5 + static_cast<int>(random() % 9);
    for (int i = 0; i < flips; ++i)
      bytes[spot * kBlockSize + random() % kBlockSize] ^= static_cast<char>(1 + random() % 255);
  } else {
    for (size_t i = 0; i < kNoiseBytes && spot + i < bytes.size(); ++i) bytes[spot + i] = static_cast<char>(random());
  }
  b.local.dir().write(fileOf(b, damage), bytes);
  // Noise beside the index: the index as built.
  if (!inIndex(damage)) b.local.dir().write("DOVIREV.IDX", b.pristine);
  // As the disk leaves it, the time of the index's last write as it was;
  // as a program that writes the damage leaves it, later.
  if (way.timePutBack)
    std::filesystem::last_write_time(b.index, b.written);
  else
    std::filesystem::last_write_time(b.index, b.written + std::chrono::seconds(5));
  const std::string summaryName = std::filesystem::path(IndexSummary::pathFor(b.index)).filename().string();
  if (!way.summary)
    std::filesystem::remove(IndexSummary::pathFor(b.index));
  else if (damage != Damage::kSummaryNoise)
    b.local.dir().write(summaryName, b.summary);
  ++c.trials;
  const Opened o =
      way.reader ? OpenAndAskAsReader(b.local.config(), b.shelf, qs) : OpenAndAsk(b.local.config(), b.shelf, qs);
  c.mostBoxesAtOpen = std::max(c.mostBoxesAtOpen, static_cast<int>(o.boxes));
  if (o.refused) {
    ++c.refusedAtOpen;
    // Named by a file of the data set: the index, or a data file that
    // changed bytes make look cut short.
    EXPECT_NE(o.error.find(b.local.dir().path().string()), std::string::npos) << o.error;
    return;
  }
  bool anySilent = false, anyShort = false, anyRefused = false;
  bool toldBefore = o.boxes > 0;
  for (size_t i = 0; i < qs.size() && i < o.answers.size(); ++i) {
    const Answer& a = o.answers[i];
    ++c.questions;
    const bool refused = a.refused();
    const bool toldEarlier = toldBefore;
    toldBefore = toldBefore || a.boxes > 0;
    if (a.boxes >= 2) ++c.questionsWithTwoBoxes;
    if (HoldsAnyOf(a, b.deleted)) ++c.deletedServed;
    if (refused) {
      ++c.refusedQuestions;
      anyRefused = true;
      if (a.boxes == 0 && qs[i].kind != kRequestMembers) ++c.refusedWithoutBox;
      continue;
    }
    if (a.boxes > 0) ++c.boxWithoutRefusal;
    if (a.got == whole[i]) continue;
    ++c.shortAnswers;
    anyShort = true;
    if (a.boxes == 0 && !toldEarlier) {
      ++c.silentShortAnswers;
      anySilent = true;
    }
    if (c.firstShort.empty())
      c.firstShort = "'" + qs[i].text + "' answered " + std::to_string(a.got.size()) + " of " +
                     std::to_string(whole[i].size()) + " (at " + std::to_string(spot) + ", " + way.what + ")";
  }
  // Nothing is kept beside an index damage was met in (the open closed it
  // before it returned); one kept before the damage, its time put back,
  // still tells the record keys as they were.
  if (!way.reader && !way.timePutBack && (o.boxes > 0 || anyRefused))
    EXPECT_FALSE(IndexSummary::read(b.index).has_value()) << "a summary kept beside a damaged index";
  if (anySilent)
    ++c.silentShort;
  else if (anyShort)
    ++c.toldShort;
  else if (anyRefused)
    ++c.refused;
  else
    ++c.unseenWhole;
}

Counts runTrials(Built& b, Damage damage, const Way& way, int trials, unsigned seed,
                 const std::vector<double>& places = {}) {
  const std::vector<Question> qs = questions(b);
  std::vector<std::vector<std::string>> whole;
  {
    b.local.dir().write("DOVIREV.IDX", b.pristine);
    const Opened o = OpenAndAsk(b.local.config(), b.shelf, qs);
    EXPECT_FALSE(o.refused) << o.error;
    for (const Answer& a : o.answers) whole.push_back(a.got);
    EXPECT_EQ(whole.at(0).size(), b.docs.size() - b.deleted.size());
  }
  const std::string log = b.local.dir().file("tolm.log");
  if (!way.reader) TheLogbook().SetFileName(log.c_str());
  std::mt19937 random(seed);
  Counts c;
  for (int t = 0; t < trials; ++t) {
    const double place =
        places.empty() ? std::uniform_real_distribution<double>(0, 1)(random) : places[static_cast<size_t>(t)];
    trial(b, qs, whole, damage, way, spotOf(b, damage, place), random, c);
  }
  if (!way.reader) {
    TheLogbook().Close();
    // Every refusal told in the logbook too, one line each.
    const std::vector<std::string> lines = testing_support::FileLines(log);
    const auto told = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("damaged") != std::string::npos; });
    EXPECT_GE(told, c.refusedQuestions - c.refusedWithoutBox);
    TheLogbook().SetFileName("");
    std::filesystem::remove(log);
  }
  b.local.dir().write("DOVIREV.IDX", b.pristine);
  b.local.dir().write("DOVIREV.SDO", b.records);
  b.local.dir().write("DOVIREV.SDT", b.bodies);
  std::filesystem::last_write_time(b.index, b.written);
  b.local.dir().write(std::filesystem::path(IndexSummary::pathFor(b.index)).filename().string(), b.summary);
  return c;
}

// What every trial of a kind of damage must come to: the data set opens
// (changed bytes in the index may make a record key lead past the end of
// its data, which refuses the open, naming the data file), with at most one
// box; each refused question shows one box, and no box comes without a
// refusal. Noise is seen wherever it meets what a question needs: no
// answer short and no deleted object served. Bytes changed within a key or
// a value can make another index that is well formed: with no checksums,
// that is not seen. Noise in the text bodies changes no answer, nor does
// noise in what is kept beside the index, which is then read again.
void expectHeld(Damage damage, const Counts& c) {
  if (!changedBytes(damage)) EXPECT_EQ(c.refusedAtOpen, 0);
  EXPECT_LE(c.mostBoxesAtOpen, 1);
  EXPECT_EQ(c.questionsWithTwoBoxes, 0);
  EXPECT_EQ(c.refusedWithoutBox, 0);
  EXPECT_EQ(c.boxWithoutRefusal, 0);
  if (damage == Damage::kNoiseBlock || damage == Damage::kRecordNoise) {
    EXPECT_EQ(c.shortAnswers, 0) << c.firstShort;
    EXPECT_EQ(c.deletedServed, 0);
  }
  if (damage == Damage::kBodyNoise || damage == Damage::kSummaryNoise) EXPECT_EQ(c.unseenWhole, c.trials);
}

std::string summary(const char* what, const Way& way, const Built& b, const Counts& c) {
  char line[1024];
  std::snprintf(line, sizeof line,
                "%s in an index of %.1f MB, %s: %d trials: %d refused at open (at most %d boxes at an open), %d short "
                "with no word of it, %d short after a box, %d refused, %d unseen and whole; questions %d: %d refused, "
                "%d short (%d with no word of it), %d serving a deleted object, %d with two boxes or more, %d "
                "refused without a box, %d boxes without a refusal",
                what, static_cast<double>(b.pristine.size()) / (1 << 20), way.what, c.trials, c.refusedAtOpen,
                c.mostBoxesAtOpen, c.silentShort, c.toldShort, c.refused, c.unseenWhole, c.questions,
                c.refusedQuestions, c.shortAnswers, c.silentShortAnswers, c.deletedServed, c.questionsWithTwoBoxes,
                c.refusedWithoutBox, c.boxWithoutRefusal);
  return line;
}

// A fixed table of places in a data set of some 2.4 MB, noise and changed
// bytes in its index and noise in its record file: the data set opens with
// at most one box, no question answers short for noise or serves a deleted
// object, each refused one shows one box.
TEST(LocalDatabaseNoise, EachQuestionIsAnsweredWholeOrRefusedWithOneBox) {
  Built b(1500);
  ASSERT_GE(b.pristine.size(), 2u << 20);
  const std::vector<double> places = {0.03, 0.17, 0.31, 0.45, 0.59, 0.73, 0.87, 0.99};
  struct Run {
    Damage damage;
    const Way& way;
    size_t places;
  };
  // Read only, the open of each trial is a program of its own: a few. An
  // index without a summary beside it is read as one whose time changed:
  // the trials try it.
  const Run runs[] = {{Damage::kNoiseBlock, kWays[0], 8},  {Damage::kNoiseBlock, kWays[1], 4},
                      {Damage::kNoiseBlock, kWays[4], 2},  {Damage::kChangedBytes, kWays[0], 8},
                      {Damage::kRecordNoise, kWays[0], 8}, {Damage::kRecordNoise, kWays[3], 2}};
  for (const Run& run : runs) {
    const std::vector<double> at(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(run.places));
    const Counts c = runTrials(b, run.damage, run.way, static_cast<int>(at.size()), 20261213, at);
    SCOPED_TRACE(summary(nameOf(run.damage), run.way, b, c));
    expectHeld(run.damage, c);
    EXPECT_EQ(c.refusedAtOpen, 0);
    // The table reaches parts that questions read.
    if (run.damage == Damage::kNoiseBlock || (run.damage == Damage::kRecordNoise && run.places > 2))
      EXPECT_GT(c.refused, 0);
  }
}

TEST(LocalDatabaseNoise, DISABLED_NoiseTrials) {
  const int trials = testing_support::TrialSize("ZEMRA_NOISE_TRIALS", 40);
  const char* keep = std::getenv("ZEMRA_NOISE_DATA");
  Built b(testing_support::TrialSize("ZEMRA_NOISE_DOCUMENTS", 1500), keep ? keep : "");
  const unsigned seed = static_cast<unsigned>(testing_support::TrialSize("ZEMRA_NOISE_SEED", 1));
  // ZEMRA_NOISE_ONLY=<n> runs one kind of damage (Damage's order).
  const int only = testing_support::TrialSize("ZEMRA_NOISE_ONLY", -1);
  for (Damage damage : {Damage::kNoiseBlock, Damage::kChangedBytes, Damage::kChainBytes, Damage::kAskedChainBytes,
                        Damage::kRecordNoise, Damage::kBodyNoise, Damage::kSummaryNoise}) {
    if (only >= 0 && static_cast<int>(damage) != only) continue;
    // The ways of opening differ only in how the index and what is kept
    // beside it are read: the other files are tried by a writer and a
    // reader.
    for (const Way& way : kWays) {
      if (!inIndex(damage) && &way != &kWays[0] && &way != &kWays[3]) continue;
      const Counts c = runTrials(b, damage, way, trials, seed);
      std::printf("%s\n", summary(nameOf(damage), way, b, c).c_str());
      if (!c.firstShort.empty()) std::printf("  first short answer: %s\n", c.firstShort.c_str());
      std::fflush(stdout);
      SCOPED_TRACE(nameOf(damage));
      expectHeld(damage, c);
    }
  }
}

}  // namespace noise_trials
