// The directory of a region's live entries: sorted by key, twins in the
// order of their leaves along the links, and kept so as this program's own
// changes move entries within their leaves.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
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

}  // namespace leaf_directory_cases
