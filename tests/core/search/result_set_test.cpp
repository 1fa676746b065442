#include "core/search/result_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Pair = ResultSet::Pair;

TEST(ResultSet, AddsReadsAndMovesThroughEntries) {
  ResultSet set;
  for (std::uint32_t i = 1; i <= 45; ++i) ASSERT_EQ(set.Add(Pair{ResultSet::makeKey(3, 16), i * 10}), 0);
  EXPECT_EQ(set.total(), 45);
  EXPECT_EQ(set.hitCount(0), 45);
  Pair p;
  ASSERT_EQ(set.GetAt(21, p), 0);
  EXPECT_EQ(p.value, 210u);
  EXPECT_EQ(ResultSet::dataSetOf(p.key), 3);
  EXPECT_EQ(ResultSet::typeOf(p.key), 16);
  EXPECT_EQ(set.GetAt(0, p), -1);
  EXPECT_EQ(set.GetAt(46, p), -1);
  struct Step {
    int mode;
    int n;
    int rc;
    int cursor;
  } steps[] = {{ResultSet::kFirst, 0, 0, 1},  {ResultSet::kBy, -1, -1, 1}, {ResultSet::kBy, 44, 0, 45},
               {ResultSet::kNext, 0, -1, 45}, {ResultSet::kTo, 20, 0, 20}, {ResultSet::kNext, 0, 0, 21}};
  for (const Step& s : steps) {
    EXPECT_EQ(set.Move(p, s.mode, s.n), s.rc);
    EXPECT_EQ(set.cursor(), s.cursor);
  }
}

TEST(ResultSet, RepeatsAreRefusedOnlyWhenAsked) {
  ResultSet set;
  EXPECT_EQ(set.Add(Pair{ResultSet::makeKey(1, 16), 7}, true), 0);
  EXPECT_EQ(set.Add(Pair{ResultSet::makeKey(2, 16), 7}, true), -1) << "same type and value";
  EXPECT_EQ(set.Add(Pair{ResultSet::makeKey(1, 32), 7}, true), 0) << "another type";
  EXPECT_EQ(set.Add(Pair{ResultSet::makeKey(1, 32), 7}, false), 0);
  EXPECT_EQ(set.total(), 3);
}

TEST(ResultSet, UpdateMatchesKeyAndValueExactly) {
  ResultSet set;
  set.Add(Pair{ResultSet::makeKey(1, 16), 5}, false, "five");
  set.Add(Pair{ResultSet::makeKey(2, 16), 5});
  EXPECT_FALSE(set.Update(Pair{ResultSet::makeKey(3, 16), 5}, Pair{1, 1}));
  EXPECT_TRUE(set.Update(Pair{ResultSet::makeKey(2, 16), 5}, Pair{ResultSet::makeKey(2, 16), 9}));
  Pair p;
  set.GetAt(2, p);
  EXPECT_EQ(p.value, 9u);
  set.Move(p, ResultSet::kFirst);
  EXPECT_EQ(set.GetCurrentData(), "five");
  set.Reset();
  EXPECT_EQ(set.total(), 0);
  EXPECT_EQ(set.hitCount(0), 0);
}

}  // namespace

namespace {

TEST(ResultSetBlocks, EntriesLiveInBlocksOfTwenty) {
  ResultSet set;
  for (std::uint32_t i = 1; i <= 21; ++i)
    set.Add(Pair{ResultSet::makeKey(1, 16), i}, false, i == 21 ? "last" : nullptr);
  EXPECT_EQ(set.blockCount(), 2);
  Pair p;
  ASSERT_EQ(set.GetAt(1, p), 0);
  EXPECT_EQ(p.value, 1u);
  ASSERT_EQ(set.Move(p, ResultSet::kTo, 21), 0);
  EXPECT_EQ(set.GetCurrentData(), "last");
  set.truncate(20);
  EXPECT_EQ(set.blockCount(), 1);
  EXPECT_EQ(set.total(), 20);
  set.Add(Pair{ResultSet::makeKey(1, 16), 99});
  ASSERT_EQ(set.GetAt(21, p), 0);
  EXPECT_EQ(p.value, 99u);
  EXPECT_EQ(set.entryAt(21)->hasText, false) << "a slot used before starts empty";
}

// Texts and ids are kept apart from the keys and values, for the few
// entries that have them: each must stay with its own entry through reads,
// an update, a cut and entries added after it.
TEST(ResultSetBlocks, TextsAndIdsStayWithTheirEntries) {
  struct Given {
    int index;
    const char* text;
    std::vector<std::uint32_t> ids;
  };
  const std::vector<Given> given = {
      {3, "", {}}, {20, "twenty", {}}, {21, nullptr, {7, 8}}, {22, "both", {9}}, {40, nullptr, {1, 2, 3}}};
  ResultSet set;
  for (int i = 1; i <= 45; ++i) {
    if (i == 10) set.reserve(1000);
    const auto g = std::find_if(given.begin(), given.end(), [&](const Given& x) { return x.index == i; });
    const bool has = g != given.end();
    set.Add(Pair{ResultSet::makeKey(1, 16), static_cast<std::uint32_t>(i)}, false, has ? g->text : nullptr,
            has && !g->ids.empty() ? g->ids.data() : nullptr, has ? static_cast<int>(g->ids.size()) : 0);
  }
  ASSERT_TRUE(set.Update(Pair{ResultSet::makeKey(1, 16), 20}, Pair{ResultSet::makeKey(2, 16), 200}));
  auto expectAsGiven = [&](int last) {
    for (int i = 1; i <= last; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      const std::optional<ResultSet::Entry> e = set.entryAt(i);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->pair.value, i == 20 ? 200u : static_cast<std::uint32_t>(i));
      const auto g = std::find_if(given.begin(), given.end(), [&](const Given& x) { return x.index == i; });
      const bool hasText = g != given.end() && g->text;
      EXPECT_EQ(e->hasText, hasText);
      EXPECT_EQ(e->text, hasText ? g->text : "");
      const std::vector<std::uint32_t> ids(e->ids.begin(), e->ids.end());
      EXPECT_EQ(ids, g != given.end() ? g->ids : std::vector<std::uint32_t>{});
      Pair p;
      ASSERT_EQ(set.Move(p, ResultSet::kTo, i), 0);
      EXPECT_EQ(set.GetCurrentData(), hasText ? g->text : "");
    }
  };
  expectAsGiven(45);
  EXPECT_FALSE(set.entryAt(0));
  EXPECT_FALSE(set.entryAt(46));
  set.truncate(21);
  set.Add(Pair{ResultSet::makeKey(1, 16), 22});
  EXPECT_EQ(set.total(), 22);
  expectAsGiven(21);
  EXPECT_FALSE(set.entryAt(22)->hasText) << "the text of the entry cut off stays cut off";
  EXPECT_TRUE(set.entryAt(22)->ids.empty());
}

TEST(ResultSetMerge, RecordsComeOutInKeyOrderWithEqualOnesMerged) {
  using Record = ResultSet::MergeRecord;
  ResultSet set;
  const std::uint32_t text = 16 << 3, binary = 32 << 3;
  set.mergeBuffer() = {Record{-1, 0, 0},     Record{5, 0, text | ResultSet::kSide},
                       Record{3, 0, text},   Record{5, 0, text | ResultSet::kTaken},
                       Record{1, 0, binary}, Record{3, 0, binary}};
  set.BuildHeap();
  EXPECT_EQ(set.mergeBuffer()[1].key, 1) << "the smallest key on top";
  set.SortMerge();
  const int n = 5;
  EXPECT_EQ(set.mergeLast(), n + 2);
  std::vector<std::int32_t> keys;
  std::vector<bool> merged;
  for (int i = set.mergeLast(); i >= set.mergeFirst(); --i) {
    keys.push_back(set.mergeBuffer()[static_cast<size_t>(i)].key);
    merged.push_back(set.mergeBuffer()[static_cast<size_t>(i)].flags & ResultSet::kMerged);
  }
  EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 3, 3, 5})) << "3 twice: two types";
  EXPECT_EQ(merged, (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(set.mergeBuffer()[static_cast<size_t>(set.mergeFirst())].flags & ResultSet::kTaken);
  set.FreeMergeBuffer();
  EXPECT_TRUE(set.mergeBuffer().empty());
}

}  // namespace
