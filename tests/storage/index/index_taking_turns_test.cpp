// This program writing into index files another program's writer of the
// format made, and that writer going on with them: files made by the
// format trials' recipes (support/format_trials.h), with either reading of
// where the format's insert puts an absent key, in blocks of 512, 1,024 and
// 2,048 bytes. Each of this program's turns opens the file read/write and
// is checked then and before it closes (support/shared_index.h): nothing
// refused, no damage told, every live key found with its value, keys that
// read whole still whole, the walk whole and in key order, the tree
// verified.
//
// One insert: this program adds one key of 20-119 letters to each file.
// Taking turns: this program inserts, deletes and adds again 1-50 keys of
// 1-512 letters, then the format's writer takes the file up from its bytes
// and makes 1-20 changes of its own, and so on; it keeps the spare field of
// the nodes it changes in place in odd seeds and zeroes it in even ones.
//
// Each turn reads every key three times over, and a file of the format's
// writer costs this program's reader a reading of its whole tree after each
// change: CI runs 24 seeds of each recipe, block size and reading, of the
// one insert and of histories of 2 turns. ZEMRA_INDEX_TURN_SEEDS=1000 runs
// the full trial of both, ZEMRA_INDEX_TURNS the turns of each history
// (ZEMRA_INDEX_TURN_FIRST_SEED=N starts at seed N; ZEMRA_INDEX_TURN_KEEP=path
// keeps a file the format's writer could not take up).
// A table of the histories that failed, by kind, is printed with the first
// seeds of each, and how many of the keys missed the format's own search
// does not find either.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/format_trials.h"
#include "support/shared_index.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"

namespace taking_turns {

using index_testing::InsertReading;
using index_testing::kTurnFaultNames;
using index_testing::kTurnFaults;
using index_testing::SharedIndex;

struct Row {
  std::string name;
  int blockSize = 0;
  int files = 0;
  int loops = 0;  // seeds whose first file the format's writer could not make
  int whole = 0;
  int stopped = 0;  // histories the format's writer ended, splitting for ever
  std::array<int, kTurnFaults> failed{};
  std::array<std::vector<unsigned>, kTurnFaults> seeds;
  size_t missingKeys = 0;
  size_t strayKeys = 0;
  std::string firstFault;  // of the first seed that failed
};

void print(const char* title, const std::vector<Row>& rows, int seeds) {
  std::printf("\n%s: %d seeds a row; files that failed, by kind (missing: files / keys)\n", title, seeds);
  std::printf("%-41s %5s %5s %5s %5s %5s", "keys", "block", "files", "loops", "whole", "ended");
  for (const char* name : kTurnFaultNames) std::printf(" %10s", name);
  std::printf("\n");
  for (const Row& r : rows) {
    std::printf("%-41s %5d %5d %5d %5d %5d", r.name.c_str(), r.blockSize, r.files, r.loops, r.whole, r.stopped);
    for (size_t f = 0; f < kTurnFaults; ++f) {
      if (f == index_testing::kTurnMissing)
        std::printf(" %4d / %3zu", r.failed[f], r.missingKeys);
      else
        std::printf(" %10d", r.failed[f]);
    }
    std::printf("\n");
    for (size_t f = 0; f < kTurnFaults; ++f) {
      if (r.seeds[f].empty()) continue;
      std::printf("    %s, seeds", kTurnFaultNames[f]);
      for (unsigned s : r.seeds[f]) std::printf(" %u", s);
      std::printf("\n");
    }
    if (r.strayKeys) std::printf("    missing keys the format's own search does not find either: %zu\n", r.strayKeys);
    if (!r.firstFault.empty()) std::printf("    first: %s\n", r.firstFault.c_str());
  }
  std::fflush(stdout);
}

std::string letters(std::mt19937& rng, size_t shortest, size_t longest) {
  return index_testing::randomLetters(rng, shortest + rng() % (longest - shortest + 1));
}

// A key of the model picked at random among those `fits` takes; "" when none.
template <class Fits>
std::string pick(std::mt19937& rng, const SharedIndex& file, bool live, Fits fits) {
  const std::vector<const std::string*> keys = file.keysWhere(live, fits);
  return keys.empty() ? std::string() : *keys[rng() % keys.size()];
}

// A key no live entry holds, of the lengths given.
std::string freshKey(std::mt19937& rng, const SharedIndex& file, size_t longest) {
  for (;;) {
    std::string key = letters(rng, 1, 512).substr(0, longest);
    if (!file.live().count(key)) return key;
  }
}

void ourTurn(std::mt19937& rng, SharedIndex& file) {
  const auto any = [](const std::string&) { return true; };
  for (int ops = 1 + static_cast<int>(rng() % 50); ops > 0; --ops) {
    const unsigned r = rng() % 100;
    std::string key;
    if (r >= 55 && r < 75) {
      key = pick(rng, file, true, any);
      if (!key.empty()) {
        file.ourRemove(key);
        continue;
      }
    } else if (r >= 75 && r < 92) {
      key = pick(rng, file, false, any);
    } else if (r >= 92) {
      // A second value of a key held once: a chain.
      key = pick(rng, file, true, [&](const std::string& k) { return file.live().at(k).size() == 1; });
    }
    file.ourInsert(key.empty() ? freshKey(rng, file, file.ourLongestKey()) : key);
  }
}

void theirTurn(std::mt19937& rng, SharedIndex& file) {
  const size_t longest = file.theirLongestKey();
  for (int ops = 1 + static_cast<int>(rng() % 20); ops > 0; --ops) {
    const unsigned r = rng() % 100;
    if (r >= 50 && r < 80) {
      // Not a key with a chain, which this writer does not read.
      const std::string key = pick(rng, file, true, [&](const std::string& k) { return !file.chained(k); });
      if (!key.empty()) file.theirRemove(key);
      continue;
    }
    std::string key;
    if (r >= 80) key = pick(rng, file, false, [&](const std::string& k) { return k.size() <= longest; });
    file.theirInsert(key.empty() ? freshKey(rng, file, longest) : key);
  }
}

// One seed's history: the file the recipe makes, then `turns` turns of
// this program each followed by one of the format's writer (none when
// `turns` is 0: one insert of this program alone).
void runHistory(const index_testing::TrialRecipe& recipe, int blockSize, InsertReading reading, unsigned seed,
                int turns, Row& row) {
  std::optional<index_testing::FormatWriter> written;
  try {
    written = index_testing::writeTrial(recipe, blockSize, seed, reading);
  } catch (const std::logic_error&) {
    ++row.loops;
    return;
  }
  ++row.files;
  const testing_support::TempDir dir;
  SharedIndex file(dir.file("shared.idx"), blockSize, reading,
                   seed % 2 ? index_testing::SpareField::kKept : index_testing::SpareField::kZeroed);
  file.begin(*written);
  std::mt19937 rng(seed * 2654435761u + 7);
  if (turns == 0) {
    if (file.openOurs()) {
      file.ourInsert(letters(rng, 20, 119));
      file.closeOurs();
    }
  }
  for (int turn = 0; turn < turns && file.faults().whole(); ++turn) {
    if (!file.openOurs()) break;
    ourTurn(rng, file);
    file.closeOurs();
    if (!file.faults().whole() || turn + 1 == turns || !file.takeUpTheirs()) break;
    try {
      theirTurn(rng, file);
    } catch (const std::logic_error&) {
      ++row.stopped;
      break;
    }
    file.putBackTheirs();
  }
  const index_testing::TurnFaults& faults = file.faults();
  if (faults.whole())
    ++row.whole;
  else if (row.firstFault.empty())
    row.firstFault = "seed " + std::to_string(seed) + ": " + faults.first;
  for (size_t f = 0; f < kTurnFaults; ++f) {
    if (!faults.faults[f]) continue;
    ++row.failed[f];
    if (row.seeds[f].size() < 8) row.seeds[f].push_back(seed);
  }
  row.missingKeys += faults.missingKeys;
  row.strayKeys += faults.strayKeys;
}

std::vector<Row> runTrials(int seeds, int turns) {
  const auto firstSeed = static_cast<unsigned>(testing_support::TrialSize("ZEMRA_INDEX_TURN_FIRST_SEED", 1));
  std::vector<Row> rows;
  for (const InsertReading reading : {InsertReading::kDescentLeaf, InsertReading::kCursorLeaf}) {
    for (const auto& [recipe, blockSizes] : index_testing::allTrials()) {
      for (const int blockSize : blockSizes) {
        Row row;
        row.name = std::string(recipe.name) + (reading == InsertReading::kCursorLeaf ? ", cursor" : "");
        row.blockSize = blockSize;
        for (unsigned seed = firstSeed; seed < firstSeed + static_cast<unsigned>(seeds); ++seed)
          runHistory(recipe, blockSize, reading, seed, turns, row);
        rows.push_back(std::move(row));
      }
    }
  }
  return rows;
}

void expectWhole(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    for (size_t f = 0; f < kTurnFaults; ++f)
      EXPECT_EQ(r.failed[f], 0) << r.name << ", blocks of " << r.blockSize << ": " << kTurnFaultNames[f] << "; "
                                << r.firstFault;
}

TEST(IndexTakingTurns, OneInsertIntoAnotherProgramsFileLosesNothing) {
  const int seeds = testing_support::TrialSize("ZEMRA_INDEX_TURN_SEEDS", 24);
  const std::vector<Row> rows = runTrials(seeds, 0);
  print("One insert by this program", rows, seeds);
  expectWhole(rows);
}

TEST(IndexTakingTurns, TwoWritersTakingTurnsLoseNothing) {
  const int seeds = testing_support::TrialSize("ZEMRA_INDEX_TURN_SEEDS", 24);
  const int turns = testing_support::TrialSize("ZEMRA_INDEX_TURNS", 2);
  const std::vector<Row> rows = runTrials(seeds, turns);
  print(("Taking turns, " + std::to_string(turns) + " of this program's").c_str(), rows, seeds);
  expectWhole(rows);
}

// One history of a trial recipe and four turns of this program: whole at
// every check.
struct History {
  const char* recipe;
  int blockSize;
  unsigned seed;
  InsertReading reading = InsertReading::kCursorLeaf;
};

void expectWholeHistory(const History& h) {
  const auto trial = std::find_if(index_testing::allTrials().begin(), index_testing::allTrials().end(),
                                  [&](const auto& t) { return std::string(t.recipe.name) == h.recipe; });
  ASSERT_NE(trial, index_testing::allTrials().end()) << h.recipe;
  Row row;
  row.name = std::string(h.recipe) + (h.reading == InsertReading::kCursorLeaf ? ", cursor" : "");
  row.blockSize = h.blockSize;
  runHistory(trial->recipe, h.blockSize, h.reading, h.seed, 4, row);
  ASSERT_EQ(row.files, 1) << row.name << ", seed " << h.seed;
  EXPECT_EQ(row.whole, 1) << row.name << ", blocks of " << h.blockSize << ": " << row.firstFault;
}

// Histories in which this program split an inner node of the format's
// writer whose children held keys among each other's (keys the format's
// insert by the cursor put below their leaf's bound, which its own search
// no longer finds): the halves of the split could not keep them apart, and
// a look-up through the other half missed them, then and after the file
// was opened again.
TEST(IndexTakingTurns, SplitsOfPartsReadWholeKeepTheirKeysFound) {
  for (const History& h :
       {History{"20-120 letters, twins up to 50", 512, 25}, History{"20-120 letters, twins up to 150", 1024, 4},
        History{"7-512 letters, insert only", 512, 36}})
    expectWholeHistory(h);
}

// A history in which this program deleted a 312-letter key and added it
// again after a split of the root had left the deleted entry's leaf under
// a separator after the key: brought back to life there, the key lay below
// its leaf's bound, and a reader that opened the file next read it 256
// letters short.
TEST(IndexTakingTurns, AKeyAddedAgainGoesWhereItsDescentLeads) {
  expectWholeHistory(History{"7-512 letters, insert only", 1024, 35, InsertReading::kDescentLeaf});
}

// A history in which this program put a 238-letter key into a leaf another
// program had emptied, where a 494-letter key beginning with it had stood
// alone: the rest of that key's text was still there after the new entry,
// and a reader that opened the file next took it as the first key under
// the separator above (the same letters), so read that separator whole,
// and the new key beyond its leaf's bound, as the long key.
TEST(IndexTakingTurns, AKeyWrittenOverALongerOnesTextReadsAsWritten) {
  expectWholeHistory(History{"7-512 letters, insert only", 1024, 6368, InsertReading::kDescentLeaf});
}

// A history in which this program added a second value to a 131-letter key
// whose exact look-up answered with its entry in the next leaf, while the
// part around it, not read yet, put first an entry of a 387-letter key of
// this program's, last in its leaf and read 256 letters short: the insert
// read the part and gave the value to that entry, the long key's, and a
// walk gave it before the key's first value.
TEST(IndexTakingTurns, AValueAddedToAKeyJoinsTheEntryItsLookUpFinds) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 2048, 7405});
}

// A history in which this program split a node above the leaves, in a part
// of another program's tree read whole (a region) that held a key below its
// leaf's bound: the split forgot every region, and the look-ups after it,
// judging the parts again, no longer passed one that held the key.
TEST(IndexTakingTurns, ASplitAboveTheLeavesKeepsThePartsReadWhole) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 31, InsertReading::kDescentLeaf});
}

// A history in which a 308-letter key this program wrote, under an inner
// node it marked, was read 256 letters short: a split of a node above them
// marked the part to be read whole, and the region's walk reached the
// inner node within bounds its mark's layout did not meet (a bound of the
// key's first 255 letters, which the key passes), and read it by the
// layout that met them.
TEST(IndexTakingTurns, AMarkedNodeReadsAsWrittenWhateverItsBounds) {
  expectWholeHistory(History{"20-120 letters, twins up to 50", 512, 16});
}

// A history in which a key's place in a part of another program's tree
// read whole (a region) could not take it (its neighbours there were not
// neighbours along the links), and this program put it last in the leaf
// its descent reached, after the first key of the leaf the links led to:
// a key the format's insert had put there, below that leaf's bound. The
// links were out of order from then on; the other writer's splits between
// the two leaves left that key where neither its search nor a region of
// ours found it.
TEST(IndexTakingTurns, AKeyPastAnotherWritersStrayKeepsTheLinksInOrder) {
  expectWholeHistory(History{"20-120 letters, twins up to 50", 1024, 1});
}

// A history in which this program split nodes above the leaves of another
// program's tree whose children held keys among each other's, at places
// that kept them apart by separators of 266-286 letters, which the format's
// band table cannot tell. After the other writer's next turn a key was
// missing at the open.
TEST(IndexTakingTurns, ASplitAboveTheLeavesKeepsItsSeparatorsShort) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 37});
}

// A history in which this program split a leaf of a part whose judgement
// it kept, and later put a key last in the new leaf, after the first key
// the links led to (another writer's, below its leaf's bound): what was
// made of the leaf went, but the judgement had read only the leaf it split
// from, and a look-up that trusted it missed the other writer's key.
TEST(IndexTakingTurns, AJudgementKeptAcrossASplitGoesWithTheNewLeaf) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 2048, 11});
}

// A history in which the format's writer left keys under a node whose part
// begins far after them (its own search no longer finds them), where the
// look-ups of this program met them only because a part around them was
// read whole. This program's split of a node above made the parts over
// them sound again, and the look-ups of those keys, reaching the leaves
// their descent gives, missed them.
TEST(IndexTakingTurns, AKeyFarFromItsBoundsIsLookedForInTheWholeTree) {
  expectWholeHistory(History{"20-120 letters, twins up to 50", 512, 41});
}

// A history in which the last separator of another program's inner node,
// a long key its band table reads 256 letters short, was read whole only
// where the look-up before had not taken its block's slot: the node was
// compared, after the keys under it were read, with bytes the slot then
// held. A look-up that came after another read the leaf under it, and the
// key there, 256 letters short.
TEST(IndexTakingTurns, ALastSeparatorIsReadWholeWhateverWasReadBefore) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 1024, 133, InsertReading::kDescentLeaf});
}

// A history whose first file already held a leaf of the format's writer
// with a 292-letter key before a 433-letter one past the leaf's bound (its
// insert by the cursor, then its splits): read within the bounds its
// parent gives, the leaf took the band table's reading, whose third entry
// came from inside the long key's text. The long key read 256 letters
// short, and the last key was neither walked nor found.
TEST(IndexTakingTurns, BoundsDoNotChooseALeafReadFromInsideAKey) {
  expectWholeHistory(History{"7-512 letters, insert only", 1024, 217});
}

// Histories in which this program split a node two or more levels above
// the leaves of another program's tree, sending up the first 255 letters
// of a 512-letter separator: the leaf down the new part's first children
// held that key alone, which its band table reads as no letters, and which
// only the old bound had read whole. A reader that opened the file next
// read it 256 letters short.
TEST(IndexTakingTurns, ASplitHigherUpKeepsTheReadingsItsSeparatorLoosens) {
  for (const History& h :
       {History{"7-512 letters, insert only", 1024, 155}, History{"7-512 letters, insert only", 1024, 94}})
    expectWholeHistory(h);
}

// A history in which this program's inner node held two separators of 256
// letters (twins of one key), which the band table reads as empty keys:
// the format's writer, taking the file up, must read the node by the
// layout whose children lie in the file.
TEST(IndexTakingTurns, TheOtherWriterTakesUpInnerNodesOfLongSeparators) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 1024, 100, InsertReading::kDescentLeaf});
}

// A history in which this program added a value to a key it had given a
// chain, whose entry (another writer's leaf, the key its last) then read
// 256 letters short: the value got an entry of its own, which reads whole
// beside the chain read short.
TEST(IndexTakingTurns, AKeyWhoseChainReadsShortGetsAnEntryOfItsOwn) {
  expectWholeHistory(History{"20-120 letters, twins up to 600", 1024, 106, InsertReading::kDescentLeaf});
}

// Histories in which the format's writer had left a key far from its
// bounds, where no descent leads (its own search misses it too). Seed 32:
// this program found it by reading the whole tree once a part was known to
// break its bounds; a split of the root by this program then forgot that,
// and a reader that opened the file next had never known it. Seed 101:
// the file was opened after the other writer's split, and no part read
// before the key was asked broke its bounds. Each missed the key.
TEST(IndexTakingTurns, AKeyFarFromItsBoundsIsFoundWhateverWasReadBefore) {
  for (const History& h :
       {History{"20-120 letters, twins up to 50", 512, 32}, History{"257-300 sharing 256, among short", 1024, 101}})
    expectWholeHistory(h);
}

// Histories with a 512-letter key last in its leaf, which the format's
// band table reads with no letters and this program 256 letters short:
// moved by this program's split, it is written as it reads, and the
// format's writer then holds it as the empty key. Either reading of it
// finds the one entry.
TEST(IndexTakingTurns, AKeyBothWritersReadShortIsFoundByEitherReading) {
  for (const History& h : {History{"20-120 letters, twins up to 600", 1024, 85},
                           History{"7-512 letters, insert only", 1024, 160, InsertReading::kDescentLeaf}})
    expectWholeHistory(h);
}

// Histories in which this program's split left a part of another writer's
// tree with crossed bounds (the separator after it below the one before
// it, as that writer's splits leave them) over a leaf whose one long key
// reads short by its band table: read within bounds that hold no key, the
// leaf lost the layout the separator before it had chosen, and the key
// read whole before the change was found only by its first letters after
// it (seed 165: 289 letters read as 33).
TEST(IndexTakingTurns, ALeafUnderCrossedBoundsIsReadByTheSeparatorBeforeIt) {
  for (const History& h : {History{"256-512 letters, twins up to 150", 1024, 165, InsertReading::kDescentLeaf},
                           History{"257-300 sharing 256, among short", 1024, 85}})
    expectWholeHistory(h);
}

// Histories in which another writer's last separator of an inner node, read
// whole by the first key under it, lies past the bound the node's parent
// gives: read again within those bounds it read short, and the leaf under it
// then read its one long key short too. Whether a look-up found the key
// depended on what had been read before (the walk, or other look-ups); a
// fresh reader missed it (seed 195: 273 letters found only as 17). Seeds
// 145 and 191 lost a key so once crossed bounds gave way to the separator.
TEST(IndexTakingTurns, ALastSeparatorReadWholeStaysWholeWhateverReadItFirst) {
  for (const History& h :
       {History{"257-300 sharing 256, among short", 1024, 195}, History{"256-512 letters, twins up to 150", 1024, 145},
        History{"256-512 letters, twins up to 150", 1024, 191}})
    expectWholeHistory(h);
}

// A history in which a look-up went on past a deleted entry to a key
// another writer had put below its leaf's bound, before the key asked for:
// the part read whole was then searched after that key's entry, as a walk
// goes on after the key it gave, and passed over the keys between them
// (seed 24: a key this program had put there, asked first after the open).
TEST(IndexTakingTurns, ALookUpPastAKeyBelowItsBoundSearchesFromTheKeyAsked) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 24});
}

// Histories in which the format's writer changed a leaf this program had
// marked, keeping the spare field, and the mark's check fitted its change
// by chance: read by the mark's count, a key ran 256 letters on into bytes
// this program's long key had left (seed 81: a 190-letter key walked as
// 446), or a key was missed. In seed 177 the check of the key ends fitted
// too while it had 8 bits (a 107-letter key walked as 363). In seed 2095 the
// other writer's split left the count and every length byte as they were
// (its key in the place of a 508-letter one was 252 letters long), so both
// checks fitted; the key was read as 508 letters and missed at the open.
TEST(IndexTakingTurns, AMarkTheOtherWriterKeptIsNotBelievedWhereItsKeysMoved) {
  for (const History& h : {History{"257-300 sharing 256, among short", 2048, 81, InsertReading::kDescentLeaf},
                           History{"20-120 letters, twins up to 150", 1024, 71, InsertReading::kDescentLeaf},
                           History{"7-512 letters, insert only", 2048, 177},
                           History{"20-120 letters, twins up to 600", 1024, 2095, InsertReading::kDescentLeaf}})
    expectWholeHistory(h);
}

// A history in which this program deleted the value of a 104-letter key
// that read whole. The one value it had left, which the format's writer had
// taken up as that key, reads whole as the 360-letter key it was stored
// as; another key's entry, a long key last in its leaf, read as the 104
// letters. The key reads whole no more, as before that value read so.
TEST(IndexTakingTurns, AKeyReadOnlyAsAnotherKeysEntryIsNoLongerWhole) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 1024, 22, InsertReading::kDescentLeaf});
}

// Histories in which the format's writer reads a long key of this
// program's (its node's last) as its shorter reading. Adding the long key
// again, this program joins the entry it still reads whole: the key's
// chain begins at a value the format's writer holds as the shorter key,
// and, once that entry is deleted, at this program's value after it (seed
// 158: a 429-letter key, which the format's writer had also stored anew;
// seed 196: 287 letters, deleted again; seed 632: 484 letters, no longer
// live as itself). In seed 811 the format's writer reads a chain of a
// 289-letter key so, as a 33-letter key it holds; it leaves such an entry
// alone, as it leaves every chain.
TEST(IndexTakingTurns, AChainAtAnEntryTheFormatsWriterReadsShortIsFoundWhole) {
  for (const History& h :
       {History{"256-512 letters, twins up to 150", 1024, 158}, History{"256-512 letters, twins up to 150", 1024, 196},
        History{"7-512 letters, insert only", 1024, 632},
        History{"256-512 letters, twins up to 150", 1024, 811, InsertReading::kDescentLeaf}})
    expectWholeHistory(h);
}

// Histories in which a key had a live entry past deleted entries of keys
// after it (another writer's key below its leaf's bound), where a look-up
// found it: adding a second value made a twin where the key's descent
// led, before the live entry, instead of joining it, and the key's values
// were read in another order than they were added. In seed 323 the entry
// past them held a chain whose values were all deleted, which look-ups
// pass over: the value went into that chain, before the key's live entry.
TEST(IndexTakingTurns, ASecondValueJoinsTheEntryALookUpFinds) {
  for (const History& h : {History{"20-120 letters, twins up to 50", 512, 664},
                           History{"20-120 letters, twins up to 50", 2048, 553, InsertReading::kDescentLeaf},
                           History{"256-512 letters, twins up to 150", 1024, 323, InsertReading::kDescentLeaf}})
    expectWholeHistory(h);
}

// A history in which this program split a leaf of another writer's tree
// whose parent held a key below the bound the node above gave it: the new
// leaf's separator, put where a descent by it led, went into another node,
// after a leaf whose one 265-letter key lay past it. Bounded by it, that
// leaf read by its band table, and a reader that opened the file next
// found the key only by its first 9 letters.
TEST(IndexTakingTurns, ASplitsSeparatorGoesBesideTheNodeThatSplit) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 3538});
}

// A history in which leaves this program had marked while their band
// tables left no room for the check of their keys were split by the format's
// writer, which kept the spare field: the tables left room then, holding
// the old tables' end. The mark's own check fitted one of them by chance,
// its count read the leaf's keys on into old text, and keys were missing
// at the open.
TEST(IndexTakingTurns, AMarkWithoutItsCheckIsNotBelievedWhereATableLeavesRoom) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 3545});
}

// A history in which this program split a leaf of another writer's tree
// at a separator outside the leaf's bounds (a 392-letter key past the bound
// after it, where the leaf was last in its parent), and put it beside the
// leaf in the parent: past the parent's own bound then, it had the nodes
// above split on past their bounds, and a reading of one of them chosen by
// its bounds took a key on into the entry its split had left after it.
// The format's writer, reading that node by its band table, met a leaf
// twice.
TEST(IndexTakingTurns, ASeparatorPastTheNodesBoundsGoesWhereItsDescentLeads) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 1024, 3144, InsertReading::kDescentLeaf});
}

// A history in which the format's writer read a leaf this program had
// marked (two keys longer than its band table tells) by the band table,
// its last key 256 letters short, put an entry after that key and moved it
// on again: the entry stayed inside the long key's tail, whose first and
// last bytes it left. The mark's check fitted, and its count read the key
// on through the old entry.
TEST(IndexTakingTurns, AMarkIsNotBelievedWhereAnotherWriterWroteInsideALongKey) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 1024, 3387, InsertReading::kDescentLeaf});
}

// A history in which this program read the format's leaf of one deleted
// 512-letter key, which the band table reads as no letters, by its first
// 256 (the fewest that make a key), added the key again after it and wrote
// the first one with the reading's length, as the format's own writer
// would. The format's writer, knowing no stored key of 256 letters there,
// read the leaf by the band table (its second entry from inside the first
// one's text) and its insert wrote over the key this program had added.
TEST(IndexTakingTurns, AKeyWrittenAsItsShortReadingIsOneThisProgramStored) {
  expectWholeHistory(History{"20-120 letters, twins up to 600", 1024, 3873, InsertReading::kDescentLeaf});
}

// A history in which every value of a key's chain (this program's) was
// deleted, and the format's writer then inserted the key with a fresh
// value that was, by chance, the number of the chain the entry holds: its
// writer took the entry for one already holding that value, and the trial
// counted the key as live where no value of it is.
TEST(IndexTakingTurns, AChainsNumberIsNotTheValueOfItsKey) {
  expectWholeHistory(History{"256-512 letters, twins up to 150", 2048, 4543, InsertReading::kDescentLeaf});
}

// A history in which an exact look-up of a 43-letter key, looking in the
// leaf its descent reached before it read the part around it, met there a
// 299-letter key alone in its leaf, which reads 256 letters short, as the
// key asked for: it answered with that entry's value, where the part's
// order gives the key's own entry (in another leaf) first.
TEST(IndexTakingTurns, ALongKeyReadShortIsNotTakenForTheKeyALookUpPeeksAt) {
  expectWholeHistory(History{"257-300 sharing 256, among short", 1024, 4583});
}

}  // namespace taking_turns
