// Every one-byte change to the structure of index files this program's own
// writer made (node types, links, spare fields, counts, band tables and
// length bytes), a few values each: opened and every key looked up and
// walked. A change that leaves a key missing or read short must be told as
// damage (or refuse the file); one that does not is "silently short", and
// none may be. Changes to a node's type, link or band table break the
// node; a spare field whose mark is gone, a count one lower or a length
// byte read as another length mostly leave another well-formed node (one
// another program's writer could have written), which only the seal the
// writer left in the leaf tells.
//
// The files: long keys of 200-512 letters, twins (keys deleted and added
// again), chains of several values, and a tree of depth 2 and more in blocks
// of 512 bytes. CI tries every 32nd change; ZEMRA_INDEX_SWEEP_EVERY=1 tries
// them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "support/format_reading.h"
#include "support/format_trials.h"
#include "support/temp_dir.h"
#include "support/trial_size.h"

namespace structure_sweep {

// A file of this program's writer: the keys it holds, live.
struct Shape {
  const char* name;
  std::string bytes;
  std::set<std::string> keys;
};

std::string header(int blockSize) {
  std::string head(static_cast<size_t>(blockSize), '\0');
  const auto put = [&](size_t at, int v) {
    head[at] = static_cast<char>(v & 0xFF);
    head[at + 1] = static_cast<char>(v >> 8);
  };
  put(0, 1);
  put(2, blockSize);
  put(16, 1);
  put(18, 1);
  put(30, 100);
  return head;
}

Shape make(const char* name, int blockSize, unsigned seed, int keys, size_t shortest, size_t longest, int twins,
           int chains) {
  Shape out{name, {}, {}};
  const testing_support::TempDir dir;
  const std::string path = dir.write("made.idx", header(blockSize));
  std::mt19937 rng(seed);
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
  std::vector<std::string> made;
  DWORD value = 1;
  for (int i = 0; i < keys; ++i) {
    std::string key = index_testing::randomLetters(rng, shortest + rng() % (longest - shortest + 1));
    key.resize(std::min(key.size(), static_cast<size_t>(index.maxKeyLength())));
    EXPECT_EQ(index.insert(key, IndexEntry{0x10, 0, value++}, false), 0);
    made.push_back(key);
    out.keys.insert(key);
  }
  for (int i = 0; i < twins; ++i) {
    const std::string& key = made[rng() % made.size()];
    if (index.find(key, BTree::kExact) == 0) EXPECT_EQ(index.remove(), 0);
    EXPECT_EQ(index.insert(key, IndexEntry{0x10, 0, value++}, false), 0);
  }
  for (int i = 0; i < chains; ++i)
    for (int more = 0; more < 2 + i % 3; ++more)
      EXPECT_EQ(index.insert(made[static_cast<size_t>(i) % made.size()], IndexEntry{0x10, 0, value++}, false), 0);
  index.close();
  out.bytes = testing_support::TempDir::read(path);
  return out;
}

enum class Outcome { kWhole, kTold, kSilentlyShort, kSilentlyOther };

Outcome readAll(const std::string& path, const std::set<std::string>& keys) {
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadOnly) != 0) return Outcome::kTold;
  const auto told = [&] { return index.damaged() || index.failure() != IndexFile::Failure::kNone; };
  bool shortOrMissing = false, other = false;
  for (const std::string& key : keys) {
    const int rc = index.find(key, BTree::kExact);
    if (told()) return Outcome::kTold;
    if (rc != 0)
      shortOrMissing = true;
    else if (index.key() != key)
      other = true;
  }
  std::set<std::string> walked;
  size_t steps = 0;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && steps < 4 * keys.size() + 16;
       rc = index.next(false), ++steps)
    walked.insert(index.key());
  if (told()) return Outcome::kTold;
  for (const std::string& key : keys)
    if (!walked.count(key)) shortOrMissing = true;
  for (const std::string& key : walked)
    if (!keys.count(key)) other = true;
  BTree shape;
  shape.bind(&index.pool());
  if (!shape.verify()) return Outcome::kTold;
  return shortOrMissing ? Outcome::kSilentlyShort : other ? Outcome::kSilentlyOther : Outcome::kWhole;
}

// The offsets in the file of a node's structure bytes.
std::vector<size_t> structureBytes(const index_testing::FormatTree& tree, WORD block) {
  std::vector<size_t> out;
  const int blockSize = tree.blockSize();
  const BYTE* b = reinterpret_cast<const BYTE*>(tree.bytes().data()) + tree.offsetOf(block, 0);
  for (size_t at = 0; at < 8 + static_cast<size_t>(blockSize / 256 + 1); ++at) out.push_back(tree.offsetOf(block, at));
  const size_t n = std::min<size_t>(index_testing::readU16(b + 6), 255);
  for (size_t i = 1; i <= n; ++i) out.push_back(tree.offsetOf(block, static_cast<size_t>(blockSize) - i));
  return out;
}

TEST(IndexStructureSweep, OneByteChangesThatBreakANodeAreTold) {
  const int every = std::max(1, testing_support::TrialSize("ZEMRA_INDEX_SWEEP_EVERY", 32));
  const std::vector<Shape> shapes{
      make("long keys", 1024, 1, 40, 200, 512, 0, 0),
      make("twins", 1024, 2, 80, 20, 120, 30, 0),
      make("chains", 1024, 3, 40, 20, 300, 0, 15),
      make("deep", 512, 4, 70, 100, 200, 10, 5),
  };
  std::printf("\nOne in %d one-byte changes to the nodes' structure\n%-10s %5s %6s %8s %6s %7s %7s\n", every, "file",
              "depth", "tried", "whole", "told", "short", "other");
  const testing_support::TempDir dir;
  int silentlyShort = 0;
  // The silently short changes by the field changed.
  const char* const fields[] = {"type", "next", "spare", "count", "band table", "length bytes"};
  int byField[6] = {};
  std::string first;
  for (const Shape& s : shapes) {
    const index_testing::FormatTree tree(s.bytes);
    ASSERT_EQ(readAll(dir.write("plain.idx", s.bytes), s.keys), Outcome::kWhole) << s.name;
    // Every node block (not the chains' blocks).
    std::vector<WORD> nodes;
    for (WORD block = 1; block <= tree.lastBlock(); ++block) {
      const unsigned type =
          index_testing::readU16(reinterpret_cast<const BYTE*>(s.bytes.data()) + tree.offsetOf(block, 0));
      if (type == 11 || type == 12) nodes.push_back(block);
    }
    int tried = 0, counts[4] = {};
    size_t change = 0;
    for (WORD block : nodes) {
      for (size_t at : structureBytes(tree, block)) {
        const BYTE was = static_cast<BYTE>(s.bytes[at]);
        for (const BYTE now : {static_cast<BYTE>(was ^ 1), static_cast<BYTE>(was ^ 0x80), BYTE{0}, BYTE{0xFF}}) {
          if (now == was || change++ % static_cast<size_t>(every) != 0) continue;
          std::string changed = s.bytes;
          changed[at] = static_cast<char>(now);
          const Outcome o = readAll(dir.write("changed.idx", changed), s.keys);
          ++tried;
          ++counts[static_cast<int>(o)];
          const size_t offset = at % static_cast<size_t>(tree.blockSize());
          if (o == Outcome::kSilentlyShort)
            ++byField[offset < 8 ? offset / 2 : offset < 8 + static_cast<size_t>(tree.blockSize() / 256 + 1) ? 4 : 5];
          if (o == Outcome::kSilentlyShort && first.empty())
            first = std::string(s.name) + ": byte " + std::to_string(at % static_cast<size_t>(tree.blockSize())) +
                    " of block " + std::to_string(block) + " from " + std::to_string(was) + " to " +
                    std::to_string(now);
        }
      }
    }
    std::printf("%-10s %5d %6d %8d %6d %7d %7d\n", s.name, tree.depth(), tried, counts[0], counts[1], counts[2],
                counts[3]);
    silentlyShort += counts[static_cast<int>(Outcome::kSilentlyShort)];
  }
  std::fflush(stdout);
  std::printf("silently short, by the field changed:");
  for (size_t f = 0; f < 6; ++f) std::printf(" %s %d", fields[f], byField[f]);
  std::printf("\n");
  std::fflush(stdout);
  std::printf("silently short in all: %d (the first: %s)\n", silentlyShort, first.c_str());
  EXPECT_EQ(silentlyShort, 0) << "the first: " << first;
}

}  // namespace structure_sweep
