// This program's splits in another program's file whose parts break their
// bounds (runs of twins): an inner node above the leaves that splits keeps
// each half's leaves one stretch of the links where it can, so that each
// half is a part its own reading reads, not one read only with the whole
// part over both (which cost an insert a thousand blocks). A part read
// before such a split is brought up to date in place.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/index/index_file.h"
#include "support/format_reading.h"
#include "support/format_writer.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace {

using index_testing::FormatTree;
using index_testing::FormatWriter;

std::string KeyOf(std::mt19937& rng) {
  std::string key(6 + rng() % 15, 'A');
  for (char& c : key) c = static_cast<char>('A' + rng() % 26);
  return key;
}

// Whether the leaves under `nodes` (nodes just above the leaves) make one
// chain of links among themselves.
bool OneStretch(const FormatTree& tree, const std::vector<WORD>& nodes) {
  std::unordered_map<WORD, WORD> next;
  for (WORD node : nodes)
    for (const auto& e : tree.node(node).entries) next[static_cast<WORD>(e.value)] = 0;
  std::set<WORD> linkedTo;
  for (auto& [leaf, to] : next) {
    to = tree.node(leaf).next;
    if (next.count(to)) linkedTo.insert(to);
  }
  if (next.size() != linkedTo.size() + 1) return false;
  WORD at = 0;
  for (const auto& [leaf, to] : next)
    if (!linkedTo.count(leaf)) at = leaf;
  size_t walked = 0;
  for (; next.count(at) && walked <= next.size(); at = next[at]) ++walked;
  return walked == next.size();
}

// Whether `node` (just above the leaves, its leaves one stretch of the
// links) has a place to split where the leaves before it come first along
// the links and hold no live key after one of the leaves from it.
bool HasAPlaceKeepingBoth(const FormatTree& tree, WORD node) {
  const auto& children = tree.node(node).entries;
  const size_t n = children.size();
  std::unordered_map<WORD, size_t> place;
  for (const auto& e : children) place[static_cast<WORD>(e.value)] = 0;
  WORD head = 0;
  std::set<WORD> linkedTo;
  for (const auto& [leaf, at] : place)
    if (place.count(tree.node(leaf).next)) linkedTo.insert(tree.node(leaf).next);
  for (const auto& [leaf, at] : place)
    if (!linkedTo.count(leaf)) head = leaf;
  size_t at = 0;
  for (WORD leaf = head; place.count(leaf) && at < n; leaf = tree.node(leaf).next) place[leaf] = at++;
  std::vector<std::string> lowest(n), highest(n);
  std::vector<bool> any(n, false);
  for (size_t i = 0; i < n; ++i)
    for (const auto& e : tree.node(static_cast<WORD>(children[i].value)).entries) {
      if (e.flags & IndexEntry::kDeleted) continue;
      if (!any[i] || e.key < lowest[i]) lowest[i] = e.key;
      if (!any[i] || e.key > highest[i]) highest[i] = e.key;
      any[i] = true;
    }
  for (size_t cut = 1; cut < n; ++cut) {
    bool keeps = true;
    for (size_t i = 0; i < cut && keeps; ++i)
      for (size_t j = cut; j < n && keeps; ++j)
        keeps = place[static_cast<WORD>(children[i].value)] < place[static_cast<WORD>(children[j].value)] &&
                (!any[i] || !any[j] || highest[i] <= lowest[j]);
    if (keeps) return true;
  }
  return false;
}

// Of each node just above the leaves, the node that held its first leaf.
std::unordered_map<WORD, WORD> HolderOfFirstLeaf(const FormatTree& tree) {
  std::unordered_map<WORD, WORD> holder;
  for (WORD node : tree.level(1))
    for (const auto& e : tree.node(node).entries) holder[static_cast<WORD>(e.value)] = node;
  return holder;
}

// Files of the format's writer with runs of twins in 512-byte blocks, then
// inserts of new keys by this program: at each split of a node above the
// leaves whose leaves were one stretch of the links (and are, both halves
// taken together), each half's leaves are one stretch.
TEST(IndexOwnSplits, ANodeAboveTheLeavesSplitsIntoTwoStretchesOfTheLinks) {
  size_t splits = 0;
  for (const unsigned seed : {6u, 9u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    FormatWriter writer(512);
    std::set<std::string> keys;
    DWORD value = 1;
    while (keys.size() < 3000) {
      const std::string key = KeyOf(rng);
      if (!keys.insert(key).second) continue;
      ASSERT_TRUE(writer.insert(key, 0x10, value++));
      if (rng() % 200 != 0) continue;
      for (int again = 100 + static_cast<int>(rng() % 500); again > 0 && writer.remove(key); --again)
        ASSERT_TRUE(writer.insert(key, 0x10, value++));
    }
    testing_support::TempDir dir;
    const std::string path = dir.write("foreign.idx", writer.bytes());
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    FormatTree before(index_testing::fileBytes(path));
    for (int i = 0; i < 1000; ++i) {
      const std::string key = KeyOf(rng);
      if (!keys.insert(key).second) continue;
      const WORD last = index.pool().lastBlock();
      ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, value++}, false), 0);
      if (index.pool().lastBlock() == last) continue;
      FormatTree after(index_testing::fileBytes(path));
      const auto holder = HolderOfFirstLeaf(before);
      for (WORD q : after.level(1)) {
        if (q <= last) continue;
        const auto& first = after.node(q).entries;
        const auto p = first.empty() ? holder.end() : holder.find(static_cast<WORD>(first.front().value));
        if (p == holder.end() || !OneStretch(before, {p->second}) || !OneStretch(after, {p->second, q}) ||
            !HasAPlaceKeepingBoth(before, p->second))
          continue;
        ++splits;
        EXPECT_TRUE(OneStretch(after, {p->second}) && OneStretch(after, {q}))
            << "insert " << i << ": node " << p->second << " split into " << q;
      }
      before = std::move(after);
    }
    // The handle that made the splits, holding the parts it read before
    // them, answers as the file holds: every key walked once in order and
    // found again.
    index_testing::Contents contents;
    ASSERT_TRUE(index_testing::readAll(index, contents));
    std::set<std::string> walked;
    for (const auto& [key, values] : contents) walked.insert(key);
    EXPECT_EQ(walked, keys);
  }
  EXPECT_GE(splits, 2u) << "no such split to look at";
}

}  // namespace
