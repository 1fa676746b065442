// Index files written by the format's own insert, split and delete as
// another program's writer would leave them: keys of random letters and of
// mixed lengths, some deleted and inserted again among the other inserts,
// long keys, words that share a long start. Each seed makes one file.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "format_writer.h"

namespace index_testing {

enum class TrialKind {
  kTwins,       // 0-300 keys of 20-120 letters; 1-4 of them deleted and inserted again, interleaved
  kInsertOnly,  // 1-300 keys of 7-512 letters (as long as a leaf holds), inserted only
  kLongTwins,   // 0-60 keys of 256-512 letters, 1-4 of them deleted and inserted again
  kSharedStart  // heading words of 257-300 letters sharing one 256-letter start among short words
};

struct TrialRecipe {
  const char* name;
  TrialKind kind;
  int mostReinsertions;  // of the twins, at most (kTwins, kLongTwins)
};

// The longest key a leaf of `blockSize` takes: the format's insert of a
// longer one splits for ever.
size_t longestKeyFor(int blockSize);

// Writes the seed's file, with the reading of the format's insert given.
// Throws std::logic_error where the format's split never makes room (a key
// too long to share a leaf with the one it meets): that writer loops, and
// leaves no file.
FormatWriter writeTrial(const TrialRecipe& recipe, int blockSize, unsigned seed,
                        InsertReading reading = InsertReading::kDescentLeaf);

// The recipes of the trials with the block sizes each is written at: keys
// of 256 bytes and more are not written in blocks of 512, where two of them
// do not fit a leaf and the format's writer splits for ever at the first
// insert that would need it.
struct Trial {
  TrialRecipe recipe;
  std::vector<int> blockSizes;
};
const std::vector<Trial>& allTrials();

// `length` random lowercase letters.
std::string randomLetters(std::mt19937& rng, size_t length);

}  // namespace index_testing
