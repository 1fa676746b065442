// Index files as another program's writer leaves them, written by the
// format's own insert, split and delete from random seeds
// (support/format_trials.h) in blocks of 512, 1,024 and 2,048 bytes, with
// either reading of the format's insert, are each served whole
// (support/format_serving.h). Seeds whose writer would split for ever
// leave no file and are counted apart.
//
// CI runs 12 seeds a block size (6 with the cursor's reading);
// ZEMRA_INDEX_FORMAT_SEEDS=1000 runs the full trial of both
// (ZEMRA_INDEX_FORMAT_FIRST_SEED=N starts at seed N). A table of
// the files that failed, by kind, is printed with the first seeds of each.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/format_serving.h"
#include "support/format_trials.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"

namespace format_trials {

using index_testing::InsertReading;
using index_testing::kServingFaultNames;
using index_testing::kServingFaults;

// What one recipe gave at one block size.
struct Row {
  std::string name;
  int blockSize = 0;
  int files = 0;
  int loops = 0;  // seeds whose writer split for ever: no file
  int whole = 0;  // files served whole
  std::array<int, kServingFaults> failed{};
  std::array<std::vector<unsigned>, kServingFaults> seeds;  // the first few of each fault
  size_t missingKeys = 0;
  size_t readShort = 0;
};

void print(const std::vector<Row>& rows, int seeds, int cursorSeeds) {
  std::printf("\n%d seeds a row (%d with the cursor's reading); files that failed, by kind (missing: files / keys)\n",
              seeds, cursorSeeds);
  std::printf("%-41s %5s %5s %5s %5s", "keys", "block", "files", "loops", "whole");
  for (const char* name : kServingFaultNames) std::printf(" %10s", name);
  std::printf(" %10s\n", "read short");
  for (const Row& r : rows) {
    std::printf("%-41s %5d %5d %5d %5d", r.name.c_str(), r.blockSize, r.files, r.loops, r.whole);
    for (size_t f = 0; f < kServingFaults; ++f) {
      if (f == index_testing::kKeyMissing)
        std::printf(" %4d / %3zu", r.failed[f], r.missingKeys);
      else
        std::printf(" %10d", r.failed[f]);
    }
    std::printf(" %10zu\n", r.readShort);
    for (size_t f = 0; f < kServingFaults; ++f) {
      if (r.seeds[f].empty()) continue;
      std::printf("    %s, seeds", kServingFaultNames[f]);
      for (unsigned s : r.seeds[f]) std::printf(" %u", s);
      std::printf("\n");
    }
  }
  std::fflush(stdout);
}

TEST(IndexFormatTrials, FilesTheFormatWroteAreServedWhole) {
  const int seeds = testing_support::TrialSize("ZEMRA_INDEX_FORMAT_SEEDS", 12);
  // The cursor's reading with half as many in CI; the full trial runs both alike.
  const int cursorSeeds = testing_support::TrialSize("ZEMRA_INDEX_FORMAT_SEEDS", 6);
  const auto firstSeed = static_cast<unsigned>(testing_support::TrialSize("ZEMRA_INDEX_FORMAT_FIRST_SEED", 1));
  // Each recipe with either reading of where the format's insert puts an
  // absent key: the descent's leaf, or the leaf its search's cursor ended in.
  std::vector<Row> rows;
  for (const InsertReading reading : {InsertReading::kDescentLeaf, InsertReading::kCursorLeaf}) {
    for (const auto& [recipe, blockSizes] : index_testing::allTrials()) {
      for (const int blockSize : blockSizes) {
        Row row;
        row.name = std::string(recipe.name) + (reading == InsertReading::kCursorLeaf ? ", cursor" : "");
        row.blockSize = blockSize;
        const int rowSeeds = reading == InsertReading::kCursorLeaf ? cursorSeeds : seeds;
        for (unsigned seed = firstSeed; seed < firstSeed + static_cast<unsigned>(rowSeeds); ++seed) {
          std::optional<index_testing::FormatWriter> written;
          try {
            written = index_testing::writeTrial(recipe, blockSize, seed, reading);
          } catch (const std::logic_error&) {
            ++row.loops;
            continue;
          }
          ++row.files;
          const testing_support::TempDir dir;
          const index_testing::Serving served =
              index_testing::serveFormatFile(written->bytes(), written->leaves(), dir);
          if (served.whole()) ++row.whole;
          for (size_t f = 0; f < kServingFaults; ++f) {
            if (!served.faults[f]) continue;
            ++row.failed[f];
            if (row.seeds[f].size() < 8) row.seeds[f].push_back(seed);
          }
          row.missingKeys += served.missingKeys;
          row.readShort += served.readShort;
          // The directories of a file's regions hold no more than the file.
          EXPECT_LE(served.directoryBytes, written->bytes().size()) << row.name << ", seed " << seed;
        }
        rows.push_back(std::move(row));
      }
    }
  }
  print(rows, seeds, cursorSeeds);
  for (const Row& r : rows)
    for (size_t f = 0; f < kServingFaults; ++f)
      EXPECT_EQ(r.failed[f], 0) << r.name << ", blocks of " << r.blockSize << ": " << kServingFaultNames[f];
}

}  // namespace format_trials
