// The cursor of the keyed store over search results: moves stay within the
// hits and within the most a search serves (32752), failing where they
// would leave them.
#include <gtest/gtest.h>

#include "storage/localdb/keyed_store.h"

namespace {

using Pair = ResultSet::Pair;

TEST(KeyedCursor, MovesAreKeptWithinTheHitsAndTheLimit) {
  ResultSet many;
  for (std::uint32_t i = 1; i <= KeyedStore::kMaxHits + 50; ++i) many.Add(Pair{ResultSet::makeKey(4, 16), i});
  ResultSet few;
  for (std::uint32_t i = 1; i <= 3; ++i) few.Add(Pair{ResultSet::makeKey(4, 16), i * 100});
  KeyedStore store;
  struct Step {
    ResultSet* set;
    int how;
    int n;
    bool ok;
    int index;
  } steps[] = {
      {&many, 0, 0, true, 1},          {&many, 2, 0, false, 1},        {&many, 4, 9, true, 10},
      {&many, 1, 0, true, 11},         {&many, 3, 32752, true, 32752}, {&many, 1, 0, false, 32752},
      {&many, 3, 32753, false, 32752}, {&many, 4, -32751, true, 1},    {&many, 3, 0, false, 1},
      {&many, 4, -5, false, 1},        {&few, 3, 3, true, 3},          {&few, 3, 5, false, 3},
      {&few, 4, -1, true, 2},          {&few, 3, 40000, false, 3},
  };
  for (const Step& s : steps) {
    std::unique_ptr<DataItem> item;
    EXPECT_EQ(store.moveCursor(s.set, item, s.how, s.n), s.ok) << s.how << " " << s.n;
    EXPECT_EQ(store.cursorIndex(), s.index) << s.how << " " << s.n;
    EXPECT_EQ(bool(item), s.ok);
    if (item) {
      Pair p;
      s.set->GetAt(s.index, p);
      EXPECT_EQ(item->position, p.value);
      EXPECT_EQ(item->dataSet, 4);
      EXPECT_EQ(item->kind, 16);
    }
  }
  std::unique_ptr<DataItem> item;
  EXPECT_FALSE(store.moveCursor(&few, item, 7, 0)) << "no such move";
  EXPECT_FALSE(store.moveCursor(nullptr, item, 0, 0));
  EXPECT_EQ(KeyedStore::count(&many), KeyedStore::kMaxHits);
  EXPECT_EQ(KeyedStore::count(&few), 3);
  EXPECT_EQ(KeyedStore::count(nullptr), 0);
}

TEST(KeyedCursor, ASortedCopyKeepsTheFirstHitsInWordOrder) {
  ResultSet hits;
  const char* words[] = {"VEGA", "ALGOL", "MIRA", "ALGOL"};
  for (std::uint32_t i = 0; i < 4; ++i) hits.Add(Pair{ResultSet::makeKey(1, 16), i + 1}, false, words[i]);
  std::unique_ptr<ResultSet> copy = KeyedStore::sortedCopy(hits, 3);
  ASSERT_EQ(copy->total(), 3);
  std::vector<std::uint32_t> values;
  for (int i = 1; i <= 3; ++i) values.push_back(copy->entryAt(i)->pair.value);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{2, 4, 3})) << "equal words keep their order";
  EXPECT_EQ(KeyedStore::sortedCopy(hits, 0)->total(), 4);
}

}  // namespace
