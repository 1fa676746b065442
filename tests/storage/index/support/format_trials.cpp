#include "format_trials.h"

#include <algorithm>

namespace index_testing {

namespace {

// What a file is made of: keys inserted once each, twins inserted and then
// deleted and inserted again `cycles` times in all, and `deletions` of keys
// inserted before; all of it in one random order, as a writer meets them.
struct Plan {
  std::vector<std::string> others;
  std::vector<std::string> twins;
  int cycles = 0;
  int deletions = 0;
};

size_t between(std::mt19937& rng, size_t low, size_t high) { return low + rng() % (high - low + 1); }

std::vector<std::string> randomKeys(std::mt19937& rng, size_t count, size_t shortest, size_t longest) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) out.push_back(randomLetters(rng, between(rng, shortest, longest)));
  return out;
}

void writePlan(const Plan& plan, std::mt19937& rng, FormatWriter& w) {
  std::vector<std::string> deletable;  // inserted, not deleted
  DWORD value = 0;
  size_t nextOther = 0, nextTwin = 0;
  int cycles = plan.cycles, deletions = plan.deletions;
  for (;;) {
    const size_t others = plan.others.size() - nextOther, twins = plan.twins.size() - nextTwin;
    const size_t again = nextTwin ? static_cast<size_t>(cycles) : 0;
    const size_t gone = deletable.empty() ? 0 : static_cast<size_t>(deletions);
    const size_t all = others + twins + again + gone;
    if (all == 0) break;
    size_t pick = rng() % all;
    if (pick < others) {
      const std::string& key = plan.others[nextOther++];
      w.insert(key, 0x10, ++value);
      deletable.push_back(key);
    } else if ((pick -= others) < twins) {
      const std::string& key = plan.twins[nextTwin++];
      w.insert(key, 0x10, ++value);
    } else if ((pick -= twins) < again) {
      // Where the format's look-up misses the key's live entry, the delete
      // does nothing and the insert adds a second live entry.
      const std::string& key = plan.twins[rng() % nextTwin];
      w.remove(key);
      w.insert(key, 0x10, ++value);
      --cycles;
    } else {
      const size_t at = rng() % deletable.size();
      w.remove(deletable[at]);
      deletable.erase(deletable.begin() + static_cast<std::ptrdiff_t>(at));
      --deletions;
    }
  }
}

}  // namespace

std::string randomLetters(std::mt19937& rng, size_t length) {
  std::string s(length, 'a');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  return s;
}

size_t longestKeyFor(int blockSize) {
  // Keys of up to half a block: longer ones in blocks of 512 bytes make
  // inner nodes that hold one separator each, and the format's split then
  // grows the tree a level at every insert.
  return std::min<size_t>(512, static_cast<size_t>(blockSize / 2));
}

const std::vector<Trial>& allTrials() {
  static const std::vector<int> all{512, 1024, 2048}, large{1024, 2048};
  static const std::vector<Trial> trials{
      {{"20-120 letters, twins up to 600", TrialKind::kTwins, 600}, all},
      {{"20-120 letters, twins up to 50", TrialKind::kTwins, 50}, all},
      {{"20-120 letters, twins up to 150", TrialKind::kTwins, 150}, all},
      {{"7-512 letters, insert only", TrialKind::kInsertOnly, 0}, all},
      {{"256-512 letters, twins up to 150", TrialKind::kLongTwins, 150}, large},
      {{"257-300 sharing 256, among short", TrialKind::kSharedStart, 0}, large},
  };
  return trials;
}

FormatWriter writeTrial(const TrialRecipe& recipe, int blockSize, unsigned seed, InsertReading reading) {
  std::mt19937 rng(seed);
  FormatWriter out(blockSize, reading);
  const size_t longest = longestKeyFor(blockSize);
  Plan plan;
  switch (recipe.kind) {
    case TrialKind::kTwins:
    case TrialKind::kLongTwins: {
      const bool isLong = recipe.kind == TrialKind::kLongTwins;
      const size_t shortest = isLong ? 256 : 20, longestHere = isLong ? longest : 120;
      plan.others = randomKeys(rng, between(rng, 0, isLong ? 60 : 300), shortest, longestHere);
      plan.twins = randomKeys(rng, between(rng, 1, 4), shortest, longestHere);
      plan.cycles = static_cast<int>(between(rng, 0, static_cast<size_t>(recipe.mostReinsertions)));
      break;
    }
    case TrialKind::kInsertOnly: plan.others = randomKeys(rng, between(rng, 1, 300), 7, longest); break;
    case TrialKind::kSharedStart: {
      // A dictionary's heading words: a few long ones that differ only
      // past one long start, among common short words; a tenth deleted.
      const std::string start = randomLetters(rng, 256);
      for (size_t i = between(rng, 10, 40); i > 0; --i)
        plan.others.push_back(start + randomLetters(rng, between(rng, 1, 44)));
      const std::vector<std::string> words = randomKeys(rng, between(rng, 30, 90), 2, 16);
      plan.others.insert(plan.others.end(), words.begin(), words.end());
      std::shuffle(plan.others.begin(), plan.others.end(), rng);
      plan.deletions = static_cast<int>(plan.others.size() / 10);
      break;
    }
  }
  writePlan(plan, rng, out);
  return out;
}

}  // namespace index_testing
