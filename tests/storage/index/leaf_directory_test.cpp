// The directory of a region's live entries: sorted by key, twins in the
// order of their leaves along the links, and kept so as this program's own
// changes move entries within their leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "storage/index/leaf_directory.h"

namespace leaf_directory_cases {

using Placed = std::tuple<std::string, WORD, int>;

std::vector<Placed> entriesOf(const LeafDirectory& d) {
  std::vector<Placed> out;
  for (size_t i = 0; i < d.size(); ++i) out.emplace_back(std::string(d.key(i)), d.leaf(i), d.entry(i));
  return out;
}

// Leaves 7 (links rank 1), 3 (rank 0) and 9 (rank 2): a key's twins in
// link order, however the leaves are numbered or gathered.
LeafDirectory gathered() {
  LeafDirectory d;
  d.add("pear", 7, 1);
  d.add("twin", 7, 2);
  d.add("apple", 3, 1);
  d.add("twin", 3, 4);
  d.add("twin", 9, 1);
  d.add("zest", 9, 2);
  d.finish({{3, 0}, {7, 1}, {9, 2}});
  return d;
}

TEST(LeafDirectory, KeysSortWithTwinsInTheOrderOfTheLinks) {
  const LeafDirectory d = gathered();
  EXPECT_EQ(entriesOf(d),
            (std::vector<Placed>{
                {"apple", 3, 1}, {"pear", 7, 1}, {"twin", 3, 4}, {"twin", 7, 2}, {"twin", 9, 1}, {"zest", 9, 2}}));
  struct Case {
    const char* key;
    size_t at;
  };
  for (const Case& c : {Case{"", 0}, Case{"apple", 0}, Case{"apples", 1}, Case{"twin", 2}, Case{"twine", 5},
                        Case{"zest", 5}, Case{"zz", 6}})
    EXPECT_EQ(d.lowerBound(c.key), c.at) << c.key;
}

TEST(LeafDirectory, ChangesToALeafMoveItsLaterEntriesAlone) {
  LeafDirectory d = gathered();
  // An entry put at place 1 of leaf 7 moves its entries 1 and 2 up; those
  // of other leaves stay.
  d.inserted("mango", 7, 1);
  EXPECT_EQ(entriesOf(d), (std::vector<Placed>{{"apple", 3, 1},
                                               {"mango", 7, 1},
                                               {"pear", 7, 2},
                                               {"twin", 3, 4},
                                               {"twin", 7, 3},
                                               {"twin", 9, 1},
                                               {"zest", 9, 2}}));
  d.died(7, 3);
  d.died(9, 5);  // not there: nothing
  d.revived("kiwi", 3, 2);
  EXPECT_EQ(entriesOf(d), (std::vector<Placed>{{"apple", 3, 1},
                                               {"kiwi", 3, 2},
                                               {"mango", 7, 1},
                                               {"pear", 7, 2},
                                               {"twin", 3, 4},
                                               {"twin", 9, 1},
                                               {"zest", 9, 2}}));
  EXPECT_EQ(d.find(9, 1), 5u);
  EXPECT_EQ(d.find(9, 3), d.size());
  d.clear();
  EXPECT_TRUE(d.empty());
}

// A leaf of deleted entries only has a place along the links as any other:
// a region read again keeps the leaves that did not change by their place.
TEST(LeafDirectory, ALeafWithoutLiveEntriesKeepsItsPlaceAlongTheLinks) {
  LeafDirectory d;
  d.add("pear", 7, 1);
  d.add("twin", 9, 1);
  d.finish({{3, 0}, {7, 1}, {5, 2}, {9, 3}});
  struct Case {
    WORD leaf;
    std::uint32_t rank;
  };
  for (const Case& c : {Case{3, 0}, Case{7, 1}, Case{5, 2}, Case{9, 3}}) EXPECT_EQ(d.rankOf(c.leaf), c.rank) << c.leaf;
  // Its last live entry gone, a leaf keeps its place; moved, it takes the
  // new one, and one that left the links is forgotten.
  d.dropLeaf(9);
  EXPECT_EQ(d.rankOf(9), 3u);
  d.rerank({{5, 0}, {9, 1}, {7, 2}});
  d.finish({{5, 0}, {9, 1}, {7, 2}});
  for (const Case& c : {Case{5, 0}, Case{9, 1}, Case{7, 2}}) EXPECT_EQ(d.rankOf(c.leaf), c.rank) << c.leaf;
  EXPECT_EQ(entriesOf(d), (std::vector<Placed>{{"pear", 7, 1}}));
}

// Thousands of entries over many chunks, changed leaf by leaf as another
// writer's changes are taken in (a leaf's entries dropped and gathered
// again) and as this program's own are made, against a plain sorted list
// of the same entries: the order, twins in the order of the links, and
// where each leaf's entries are found, hold across the chunks' edges.
TEST(LeafDirectory, ChangesAcrossChunksKeepTheOrderOfAPlainList) {
  std::mt19937 rng(7);
  constexpr WORD kLeaves = 60;
  // Each leaf's entries, in place order: keys that rise within the leaf.
  std::vector<std::vector<std::string>> leaves(kLeaves + 1);
  std::vector<std::vector<bool>> dead(kLeaves + 1);
  auto keyFor = [&]() {
    std::string k(1 + rng() % 3, 'a');
    for (char& c : k) c = static_cast<char>('a' + rng() % 6);
    return k;
  };
  auto fill = [&](WORD leaf) {
    std::vector<std::string>& keys = leaves[leaf];
    keys.clear();
    for (int i = 0, n = 20 + static_cast<int>(rng() % 40); i < n; ++i) keys.push_back(keyFor());
    std::sort(keys.begin(), keys.end());
    dead[leaf].assign(keys.size(), false);
  };
  // Leaves rank along the links in reverse of their numbers.
  std::unordered_map<WORD, std::uint32_t> rank;
  for (WORD leaf = 1; leaf <= kLeaves; ++leaf) rank[leaf] = kLeaves - leaf;
  auto expected = [&]() {
    std::vector<std::tuple<std::string, std::uint32_t, int, WORD>> all;
    for (WORD leaf = 1; leaf <= kLeaves; ++leaf)
      for (size_t e = 0; e < leaves[leaf].size(); ++e)
        if (!dead[leaf][e]) all.emplace_back(leaves[leaf][e], rank[leaf], static_cast<int>(e) + 1, leaf);
    std::sort(all.begin(), all.end());
    std::vector<Placed> out;
    for (const auto& [key, r, e, leaf] : all) out.emplace_back(key, leaf, e);
    return out;
  };
  LeafDirectory d;
  for (WORD leaf = 1; leaf <= kLeaves; ++leaf) {
    fill(leaf);
    for (size_t e = 0; e < leaves[leaf].size(); ++e) d.add(leaves[leaf][e], leaf, static_cast<int>(e) + 1);
  }
  d.finish(rank);
  ASSERT_GT(d.size(), 4 * LeafDirectory::kChunkEntries);
  ASSERT_EQ(entriesOf(d), expected());
  for (int step = 0; step < 300; ++step) {
    const WORD leaf = static_cast<WORD>(1 + rng() % kLeaves);
    std::vector<std::string>& keys = leaves[leaf];
    switch (rng() % 3) {
      case 0: {  // another writer changed the leaf
        d.dropLeaf(leaf);
        fill(leaf);
        for (size_t e = 0; e < keys.size(); ++e) d.add(keys[e], leaf, static_cast<int>(e) + 1);
        d.finish({{leaf, rank[leaf]}});
        break;
      }
      case 1: {  // an insert of ours at its place in the leaf
        const std::string key = keyFor();
        const auto at = std::lower_bound(keys.begin(), keys.end(), key);
        const int entry = static_cast<int>(at - keys.begin()) + 1;
        // Only where no other live entry of the key is.
        if (std::find(keys.begin(), keys.end(), key) != keys.end() || d.lowerBound(key) < d.upperBound(key)) continue;
        dead[leaf].insert(dead[leaf].begin() + (at - keys.begin()), false);
        keys.insert(at, key);
        d.inserted(key, leaf, entry);
        break;
      }
      default: {  // an entry of ours died: the entries after it keep their places
        if (keys.empty()) continue;
        const size_t e = rng() % keys.size();
        d.died(leaf, static_cast<int>(e) + 1);
        EXPECT_EQ(d.find(leaf, static_cast<int>(e) + 1), d.size());
        dead[leaf][e] = true;  // a deleted entry keeps its place
        break;
      }
    }
    ASSERT_EQ(entriesOf(d), expected()) << "step " << step;
    for (size_t e = 0; e < keys.size(); ++e) {
      if (dead[leaf][e]) continue;
      const size_t at = d.find(leaf, static_cast<int>(e) + 1);
      ASSERT_LT(at, d.size()) << "step " << step;
      EXPECT_EQ(d.key(at), keys[e]);
    }
  }
}

}  // namespace leaf_directory_cases
