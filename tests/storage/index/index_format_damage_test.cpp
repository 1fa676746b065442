// What is damage in an index file, and what is not. Faults no writer of the
// format leaves, planted in a file this program's writer made (a regular
// tree) and in one the format's own writer made with runs of equal
// separators (an irregular one), are each refused: the open fails, or a
// look-up or the walk tells damage and the check fails; and nothing that
// is handed out before is another key's. What the format's split does
// leave, separators and keys outside the bounds their parents give and
// leaves out of key order along the links, is no damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "support/format_reading.h"
#include "support/format_serving.h"
#include "support/format_trials.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace format_damage {

using index_testing::FormatNode;
using index_testing::FormatTree;

// A file and what it holds: each live key with the value a look-up gives
// (the first of a chain, or of twins in link order), and every live value
// with its key.
struct Subject {
  const char* what;
  std::string bytes;
  std::map<std::string, DWORD> found;
  std::map<DWORD, std::string> keyOf;
};

// This program's writer: 400 keys of 120 bytes in a random order (three
// levels), one of them with a second value (a record chain).
Subject regularFile() {
  const testing_support::TempDir dir;
  const std::string path = dir.file("regular.idx");
  Subject s{"this program's file", {}, {}, {}};
  {
    IndexFile index;
    EXPECT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
    std::vector<int> order(400);
    for (int i = 0; i < 400; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(68));
    for (int i : order) {
      const std::string key = index_testing::numberedKey(i, 120);
      EXPECT_EQ(index.insert(key, IndexEntry{0x10, 0, static_cast<DWORD>(i)}, false), 0);
      s.found[key] = static_cast<DWORD>(i);
      s.keyOf[static_cast<DWORD>(i)] = key;
    }
    EXPECT_EQ(index.insert(index_testing::numberedKey(3, 120), IndexEntry{0x10, 0, 1000}, false), 0);
    s.keyOf[1000] = index_testing::numberedKey(3, 120);
    EXPECT_EQ(index.close(), 0);
  }
  s.bytes = index_testing::fileBytes(path);
  return s;
}

// The format's own writer: keys of 20-120 letters, some deleted and
// inserted again hundreds of times among the others (two inner levels,
// runs of equal separators, leaves out of key order along the links).
Subject irregularFile() {
  const index_testing::FormatWriter w =
      index_testing::writeTrial({"twins", index_testing::TrialKind::kTwins, 600}, 1024, 2);
  Subject s{"the format's file", w.bytes(), {}, {}};
  for (const auto& [key, value] : w.liveEntries()) {
    s.found.emplace(key, value);
    s.keyOf[value] = key;
  }
  return s;
}

void put16(std::string& bytes, size_t at, unsigned v) {
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

// The first node among `blocks` with at least `entries` entries, or 0.
WORD withEntries(const FormatTree& t, const std::vector<WORD>& blocks, size_t entries) {
  for (WORD b : blocks)
    if (t.node(b).entries.size() >= entries) return b;
  return 0;
}

// Where entry `i` (from 0) of the node in `block` begins in the file.
size_t entryAt(const FormatTree& t, WORD block, size_t i) { return t.offsetOf(block, t.node(block).at.at(i)); }

void setChild(const FormatTree& t, std::string& bytes, WORD block, size_t i, WORD child) {
  put16(bytes, entryAt(t, block, i), child);
}

void setNext(const FormatTree& t, std::string& bytes, WORD leaf, WORD next) { put16(bytes, t.offsetOf(leaf, 2), next); }

// The first byte of entry `i`'s key made 0x01, below every key there.
void lowerKey(const FormatTree& t, std::string& bytes, WORD block, size_t i) {
  bytes[entryAt(t, block, i) + static_cast<size_t>(t.node(block).fixedSize())] = '\x01';
}

struct Plant {
  const char* what;
  // Plants the fault into the bytes of the tree; false where the file has
  // no place for it.
  std::function<bool(const FormatTree&, std::string&)> plant;
};

std::vector<Plant> plants() {
  return {
      {"a leaf linking back to an earlier leaf",
       [](const FormatTree& t, std::string& b) {
         const std::vector<WORD> leaves = t.leavesByLinks();
         if (leaves.size() < 4) return false;
         setNext(t, b, leaves[3], leaves[1]);
         return true;
       }},
      {"a leaf that no link reaches",
       [](const FormatTree& t, std::string& b) {
         const std::vector<WORD> leaves = t.leavesByLinks();
         for (size_t i = 1; i + 2 < leaves.size(); ++i) {
           if (t.node(leaves[i + 1]).entries.empty()) continue;
           setNext(t, b, leaves[i], leaves[i + 2]);
           return true;
         }
         return false;
       }},
      {"a leaf linking to an inner node",
       [](const FormatTree& t, std::string& b) {
         const std::vector<WORD> leaves = t.leavesByLinks();
         if (leaves.size() < 3) return false;
         setNext(t, b, leaves[2], t.level(1).front());
         return true;
       }},
      {"a child outside the file",
       [](const FormatTree& t, std::string& b) {
         const WORD inner = withEntries(t, t.level(1), 2);
         if (!inner) return false;
         setChild(t, b, inner, 1, static_cast<WORD>(t.lastBlock() + 3));
         return true;
       }},
      {"a leaf reached twice from the root",
       [](const FormatTree& t, std::string& b) {
         const WORD inner = withEntries(t, t.level(1), 3);
         if (!inner) return false;
         setChild(t, b, inner, 2, static_cast<WORD>(t.node(inner).entries[1].value));
         return true;
       }},
      {"an inner node reached twice from the root",
       [](const FormatTree& t, std::string& b) {
         if (t.depth() < 2) return false;
         const WORD inner = withEntries(t, t.level(2), 2);
         if (!inner) return false;
         setChild(t, b, inner, 1, static_cast<WORD>(t.node(inner).entries[0].value));
         return true;
       }},
      {"a leaf where an inner node stands",
       [](const FormatTree& t, std::string& b) {
         if (t.depth() < 2) return false;
         setChild(t, b, t.root(), 0, t.leavesByLinks().front());
         return true;
       }},
      {"an inner node where a leaf stands",
       [](const FormatTree& t, std::string& b) {
         const WORD inner = withEntries(t, t.level(1), 2);
         if (!inner) return false;
         setChild(t, b, inner, 1, t.level(1).back());
         return true;
       }},
      {"a record chain block where a leaf stands",
       [](const FormatTree& t, std::string& b) {
         const std::vector<WORD> chains = t.chainBlocks();
         const WORD inner = withEntries(t, t.level(1), 2);
         if (chains.empty() || !inner) return false;
         setChild(t, b, inner, 1, chains.front());
         return true;
       }},
      {"keys out of order in a leaf",
       [](const FormatTree& t, std::string& b) {
         const WORD leaf = withEntries(t, t.leavesByLinks(), 3);
         if (!leaf) return false;
         lowerKey(t, b, leaf, 1);
         return true;
       }},
      {"separators out of order in an inner node",
       [](const FormatTree& t, std::string& b) {
         const WORD inner = withEntries(t, t.level(1), 3);
         if (!inner) return false;
         lowerKey(t, b, inner, 2);
         return true;
       }},
  };
}

// What reading the whole file gave.
struct Reading {
  bool opened = false;
  bool told = false;               // a look-up or the walk told damage
  bool verified = false;           // BTree::verify() passed
  std::vector<std::string> wrong;  // what was handed out that is not the file's
};

Reading readWhole(const Subject& s, const std::string& bytes) {
  Reading r;
  const testing_support::TempDir dir;
  const std::string path = dir.write("planted.idx", bytes);
  IndexFile index;
  r.opened = index.open(path.c_str(), IndexFile::kReadOnly) == 0;
  if (!r.opened) return r;
  const auto heard = [&] {
    if (index.damaged() || index.failure() == IndexFile::Failure::kDamaged) r.told = true;
  };
  for (const auto& [key, value] : s.found) {
    if (index.find(key, BTree::kExact) == 0) {
      const auto it = s.keyOf.find(index.entry().value);
      if (it == s.keyOf.end() || it->second != key) r.wrong.push_back("found " + key.substr(0, 12));
    }
    heard();
  }
  size_t steps = 0;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && steps <= s.keyOf.size(); rc = index.next(true), ++steps) {
    const auto it = s.keyOf.find(index.entry().value);
    if (it == s.keyOf.end() || it->second != index.key()) r.wrong.push_back("walked " + index.key().substr(0, 12));
  }
  heard();
  BTree shape;
  shape.bind(&index.pool());
  r.verified = shape.verify();
  return r;
}

TEST(IndexFormatDamage, PlantedFaultsAreRefusedInRegularAndIrregularFiles) {
  for (const Subject& s : {regularFile(), irregularFile()}) {
    const FormatTree tree(s.bytes);
    ASSERT_GE(tree.depth(), 2) << s.what;
    {
      SCOPED_TRACE(std::string(s.what) + ", as written");
      const Reading r = readWhole(s, s.bytes);
      EXPECT_TRUE(r.opened);
      EXPECT_FALSE(r.told);
      EXPECT_TRUE(r.verified);
      EXPECT_TRUE(r.wrong.empty());
    }
    for (const Plant& p : plants()) {
      SCOPED_TRACE(std::string(s.what) + ", " + p.what);
      std::string bytes = s.bytes;
      if (!p.plant(tree, bytes)) {
        // Only this program's file holds record chains.
        EXPECT_EQ(std::string(p.what), "a record chain block where a leaf stands");
        continue;
      }
      const Reading r = readWhole(s, bytes);
      if (!r.opened) continue;
      EXPECT_TRUE(r.told);
      EXPECT_FALSE(r.verified);
      EXPECT_TRUE(r.wrong.empty()) << r.wrong.front();
    }
  }
}

// Files of the format's own writer in which its split left separators or
// keys outside the bounds their parents give, or leaves out of key order
// along the links: the first seeds whose files show each, four of each,
// served whole.
TEST(IndexFormatDamage, BoundsAndLinkOrderTheFormatsSplitLeavesAreNoDamage) {
  struct Shape {
    const char* what;
    bool index_testing::FormatShape::*has;
  };
  const Shape shapes[] = {
      {"a separator outside its bounds", &index_testing::FormatShape::separatorOutsideBounds},
      {"a leaf's key outside its bounds", &index_testing::FormatShape::keyOutsideBounds},
      {"leaves out of key order along the links", &index_testing::FormatShape::leavesOutOfOrder},
  };
  for (const int blockSize : {512, 1024}) {
    std::map<const char*, int> seen;
    for (unsigned seed = 1; seed <= 100; ++seed) {
      const index_testing::FormatWriter w =
          index_testing::writeTrial({"twins", index_testing::TrialKind::kTwins, 600}, blockSize, seed);
      const index_testing::FormatShape shape = FormatTree(w.bytes()).shape();
      std::string shows;
      for (const Shape& s : shapes)
        if (shape.*s.has && seen[s.what]++ < 4) shows += std::string(shows.empty() ? "" : ", ") + s.what;
      if (shows.empty()) continue;
      SCOPED_TRACE(shows + ", blocks of " + std::to_string(blockSize) + ", seed " + std::to_string(seed));
      const testing_support::TempDir dir;
      EXPECT_EQ(index_testing::serveFormatFile(w.bytes(), w.leaves(), dir).what(), "served whole");
      if (std::all_of(shapes, shapes + 3, [&](const Shape& s) { return seen[s.what] >= 4; })) break;
    }
    for (const Shape& s : shapes) EXPECT_GE(seen[s.what], 4) << s.what << ", blocks of " << blockSize;
  }
}

}  // namespace format_damage
