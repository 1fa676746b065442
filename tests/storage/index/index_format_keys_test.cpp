// Index files as the format's own insert, split and delete write them, not
// as this program's writer would: twins of a key among deleted entries,
// equal separators, and keys of 300 and 512 bytes whose lengths the band
// table cannot tell. Every live key is found with its value, the tree
// verifies, and this program's writer goes on adding to such a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "support/format_reading.h"
#include "support/format_trials.h"
#include "support/format_writer.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace format_keys {

using index_testing::FormatWriter;
using index_testing::numberedKey;
using Live = std::vector<std::pair<std::string, DWORD>>;

// Opens the bytes as an index; every live entry is found by its key with
// its value, a walk meets as many live entries in key order, and the tree
// verifies.
void expectServed(const std::string& bytes, const Live& live, int mode = IndexFile::kReadOnly) {
  testing_support::TempDir dir;
  const std::string path = dir.write("format.bof", bytes);
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), mode), 0);
  for (const auto& [key, value] : live) {
    SCOPED_TRACE(key.substr(0, 12) + " of " + std::to_string(key.size()) + " bytes");
    ASSERT_EQ(index.find(key, BTree::kExact), 0);
    EXPECT_EQ(index.entry().value, value);
    EXPECT_EQ(index.key(), key);
  }
  size_t walked = 0;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true)) ++walked;
  EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
  EXPECT_EQ(walked, live.size());
  BTree shape;
  shape.bind(&index.pool());
  EXPECT_TRUE(shape.verify());
  EXPECT_FALSE(index.damaged());
}

// How the keys of an index the format wrote with long keys are read.
struct LongKeyReading {
  size_t whole = 0, readShort = 0, missing = 0;
};

// Opens the bytes as an index and walks it: no damage is met, the tree
// verifies, and each live key is walked whole and found by its bytes, or
// (a key of 256 bytes or more that the band table of its node reads short,
// as the format's own reader reads it) walked cut by 256 bytes and found
// as so read. A key that is neither is counted missing: where a long key is
// not last and the band table's reading of its node is well formed all the
// same, the format's own reader reads the key after it as another entry.
LongKeyReading expectReadAsTheFormatReads(const std::string& bytes, const Live& live) {
  LongKeyReading out;
  testing_support::TempDir dir;
  const std::string path = dir.write("format.bof", bytes);
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  std::map<DWORD, std::string> walked;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true))
    walked[index.entry().value] = index.key();
  EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
  for (const auto& [key, value] : live) {
    SCOPED_TRACE(key.substr(0, 12) + " of " + std::to_string(key.size()) + " bytes");
    const auto it = walked.find(value);
    if (it == walked.end()) {
      ++out.missing;
      continue;
    }
    const std::string read = it->second;
    if (read == key) {
      ++out.whole;
    } else {
      ++out.readShort;
      EXPECT_EQ(key.size() - read.size(), 256u);
      EXPECT_EQ(key.compare(0, read.size(), read), 0);
    }
    EXPECT_EQ(index.find(read, BTree::kExact), 0);
    EXPECT_EQ(index.entry().value, value);
  }
  BTree shape;
  shape.bind(&index.pool());
  EXPECT_TRUE(shape.verify());
  EXPECT_FALSE(index.damaged());
  return out;
}

// A key whose only value was deleted, inserted again: a leaf of a live
// entry before a deleted twin, then the key after them.
TEST(IndexFormatKeys, ALeafOfTwinKeysServesBoth) {
  FormatWriter w;
  ASSERT_TRUE(w.insert("KA", 0x10, 1));
  ASSERT_TRUE(w.insert("KC", 0x10, 3));
  ASSERT_TRUE(w.remove("KA"));
  ASSERT_TRUE(w.insert("KA", 0x10, 2));
  const std::string bytes = w.bytes();
  ASSERT_EQ(bytes.size(), 2048u);  // the header and one leaf of three entries
  EXPECT_EQ(bytes[1024 + 6], 3);
  expectServed(bytes, Live{{"KA", 2}, {"KC", 3}});
}

// The format's insert puts a key before the first entry of it in the leaf
// its look-up reaches when that one was deleted, even where a live twin
// follows (its look-up stopped at the deleted one): a leaf may hold live
// twins after deleted ones, and two live ones. None of it is damage; the
// first live one in key order is found, and a walk meets each.
TEST(IndexFormatKeys, LiveTwinsAfterDeletedOnesInOneLeafAreServed) {
  std::vector<BYTE> image(1024, 0xA1);
  index_testing::writeFormatNode(
      image, 12, 0,
      {{"KEY", 0x01, 0, 1}, {"KEY", 0x10, 0, 2}, {"KEY", 0x01, 0, 3}, {"KEY", 0x10, 0, 4}, {"LATER", 0x10, 0, 5}});
  std::string bytes(1024, '\0');
  bytes[0] = 1;
  bytes[2] = 0;
  bytes[3] = 4;  // blocks of 1,024 bytes
  bytes[6] = 1;  // the first leaf, block 1
  bytes[18] = 1;
  bytes[30] = 100;
  bytes.append(image.begin(), image.end());
  testing_support::TempDir dir;
  const std::string path = dir.write("twins.bof", bytes);
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  ASSERT_EQ(index.find("KEY", BTree::kExact), 0);
  EXPECT_EQ(index.entry().value, 2u);
  Live walked;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true))
    walked.emplace_back(index.key(), index.entry().value);
  EXPECT_EQ(walked, (Live{{"KEY", 2}, {"KEY", 4}, {"LATER", 5}}));
  EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
  BTree shape;
  shape.bind(&index.pool());
  EXPECT_TRUE(shape.verify());
}

// Twins of one key split between leaves, the separator taken from a deleted
// twin, then a leaf of the key's run split again: two equal separators,
// whose leaves the links take in the other order. Keys of 60 bytes.
FormatWriter twinsAndEqualSeparators() {
  FormatWriter w;
  const std::string k = "M" + std::string(59, 'k');
  EXPECT_TRUE(w.insert(k, 0x10, 0));
  for (DWORD v = 1; v < 10; ++v) {
    EXPECT_TRUE(w.remove(k));
    EXPECT_TRUE(w.insert(k, 0x10, v));
  }
  // Keys before the twins, then after them, each the lowest so far.
  for (int i = 5; i >= 0; --i) EXPECT_TRUE(w.insert("A" + numberedKey(i, 59), 0x10, 100 + static_cast<DWORD>(i)));
  for (int i = 7; i >= 0; --i) EXPECT_TRUE(w.insert("Z" + numberedKey(i, 59), 0x10, 200 + static_cast<DWORD>(i)));
  EXPECT_TRUE(w.hasEqualSeparators());
  return w;
}

TEST(IndexFormatKeys, TwinsAcrossSplitsAndEqualSeparatorsAreServed) {
  const FormatWriter w = twinsAndEqualSeparators();
  const Live live = w.liveEntries();
  ASSERT_TRUE(std::is_sorted(live.begin(), live.end()));
  ASSERT_EQ(std::count_if(live.begin(), live.end(), [](const auto& e) { return e.first[0] == 'M'; }), 1);
  expectServed(w.bytes(), live);

  // The leaves of the run hold keys in bounds they share, walked merged in
  // key order: the least Z key, alone in the first leaf of the run along the
  // links, made the greatest key is walked last, not taken for damage. Made
  // less than the run's own key, it lies outside the bounds the inner nodes
  // give the run: damage, met by a walk that hands nothing out of order.
  struct Change {
    const char* to;
    bool damaged;
  };
  for (const Change& change : {Change{"ZK999999", false}, Change{"AK999999", true}}) {
    SCOPED_TRACE(change.to);
    std::string bytes = w.bytes();
    const size_t at = bytes.find("ZK000000");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 8, change.to);
    testing_support::TempDir dir;
    const std::string path = dir.write("format.bof", bytes);
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    std::vector<std::string> walked;
    int rc = index.find("", BTree::kAtOrAfter);
    for (; rc == 0; rc = index.next(true)) walked.push_back(index.key());
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    EXPECT_EQ(index.failure(), change.damaged ? IndexFile::Failure::kDamaged : IndexFile::Failure::kNone);
    if (!change.damaged) {
      EXPECT_EQ(walked.size(), live.size());
      ASSERT_FALSE(walked.empty());
      EXPECT_EQ(walked.back().substr(0, 8), change.to);
      BTree shape;
      shape.bind(&index.pool());
      EXPECT_TRUE(shape.verify());
    }
  }
}

// Keys of 300 and 512 bytes among short ones, inserted each below the
// ones before (the order in which the format's split keeps a key at the
// limit apart from another): nodes whose band tables cannot tell their
// key lengths, a long key first, last or alone in its leaf. Each is read
// whole, or, last in its leaf, as the format reads it.
TEST(IndexFormatKeys, KeysOf300And512BytesAreServed) {
  for (const int blockSize : {1024, 4096}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockSize));
    FormatWriter w(blockSize);
    const size_t lengths[] = {12, 300, 40, 512, 300, 7, 512, 512, 90, 300};
    for (int i = 199; i >= 0; --i)
      ASSERT_TRUE(w.insert(numberedKey(i, lengths[static_cast<size_t>(i) % 10]), 0x10, static_cast<DWORD>(i)));
    ASSERT_GE(w.depth(), 1);
    const LongKeyReading read = expectReadAsTheFormatReads(w.bytes(), w.liveEntries());
    EXPECT_EQ(read.missing, 0u);
  }
}

// Where this program splits a leaf of keys of 256-512 bytes, it puts up the
// first 255 bytes of the key after the split, which still tell the halves
// apart: the band table tells every separator, and a reader of the format
// reads each inner node whole, the children where they are. (A separator of
// 256 bytes or more would read short, and every entry after it from other
// bytes.)
TEST(IndexFormatKeys, SeparatorsOfLongKeysAreReadWholeByTheBandTable) {
  testing_support::TempDir dir;
  const std::string path = dir.file("ours.idx");
  ASSERT_EQ(IndexFile::create(path.c_str()), 0);
  std::mt19937 rng(5);
  Live live;
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    for (DWORD value = 0; value < 150; ++value) {
      std::string key = index_testing::randomLetters(rng, 256 + rng() % 257);
      ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, value}, false), 0);
      live.emplace_back(std::move(key), value);
    }
  }
  const std::string bytes = testing_support::TempDir::read(path);
  constexpr size_t kBlock = 1024;
  const size_t blocks = bytes.size() / kBlock;
  size_t inner = 0;
  for (size_t block = 1; block < blocks; ++block) {
    const auto* at = reinterpret_cast<const BYTE*>(bytes.data() + block * kBlock);
    const index_testing::FormatNode n = index_testing::readFormatNode(at, static_cast<int>(kBlock));
    if (n.type != BTreeNode::kInner) continue;
    ++inner;
    SCOPED_TRACE("inner node " + std::to_string(block));
    EXPECT_TRUE(n.wellFormed);
    for (const index_testing::FormatEntry& e : n.entries) {
      EXPECT_LT(e.key.size(), 256u);
      EXPECT_LT(e.value, blocks);
    }
  }
  EXPECT_GT(inner, 2u);
  expectServed(bytes, live);
}

// This program's writer adds to and deletes from such files, and what it
// leaves is served whole: a key goes where the format's insert puts it,
// and a full leaf splits wherever it stands.
TEST(IndexFormatKeys, OurWriterGoesOnInFilesTheFormatWrote) {
  FormatWriter twins = twinsAndEqualSeparators();
  FormatWriter longKeys;
  for (int i = 59; i >= 0; --i)
    ASSERT_TRUE(longKeys.insert(numberedKey(i, i % 2 ? 512 : 300), 0x10, static_cast<DWORD>(i)));
  for (FormatWriter* w : {&twins, &longKeys}) {
    SCOPED_TRACE(w == &twins ? "twins" : "long keys");
    testing_support::TempDir dir;
    const std::string path = dir.write("format.bof", w->bytes());
    Live live = w->liveEntries();
    {
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
      // Keys of every length before, among and after the others, and one
      // taken out.
      for (int i = 0; i < 40; ++i) {
        const char* head = i % 2 ? "ZZ" : "B";
        if (w == &longKeys) head = i % 2 ? "L" : "B";
        const std::string key = head + numberedKey(300 + i, i % 3 == 0 ? 512 : 50 + static_cast<size_t>(i));
        ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, static_cast<DWORD>(1000 + i)}, false), 0) << key.substr(0, 12);
        live.emplace_back(key.substr(0, 512), 1000 + i);
      }
      ASSERT_EQ(index.find(live.front().first, BTree::kExact), 0);
      ASSERT_EQ(index.remove(), 0);
      live.erase(live.begin());
      // Into the first leaf of the run until it splits.
      for (int i = 0; i < 20 && w == &twins; ++i) {
        const std::string key = "N" + numberedKey(i, 60);
        ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, 2000}, false), 0) << i;
        live.emplace_back(key, 2000);
      }
      EXPECT_FALSE(index.damaged());
      ASSERT_EQ(index.close(), 0);
    }
    std::sort(live.begin(), live.end());
    if (w == &twins) {
      expectServed(index_testing::fileBytes(path), live);
    } else {
      const LongKeyReading read = expectReadAsTheFormatReads(index_testing::fileBytes(path), live);
      EXPECT_EQ(read.missing, 0u);
    }
  }
}

// As expectServed, where a key may have live twins (the format's insert
// adds one whenever the leaf its look-up reaches holds only deleted ones):
// each key is found with one of its live values, and a walk meets every
// live entry, in key order.
void expectTwinsServed(const std::string& bytes, const Live& live) {
  testing_support::TempDir dir;
  const std::string path = dir.write("format.bof", bytes);
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  std::map<std::string, std::vector<DWORD>> values;
  for (const auto& [key, value] : live) values[key].push_back(value);
  for (const auto& [key, held] : values) {
    SCOPED_TRACE(key.substr(0, 12));
    ASSERT_EQ(index.find(key, BTree::kExact), 0);
    EXPECT_NE(std::find(held.begin(), held.end(), index.entry().value), held.end());
  }
  Live walked;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(true))
    walked.emplace_back(index.key(), index.entry().value);
  EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
  EXPECT_TRUE(
      std::is_sorted(walked.begin(), walked.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  Live sorted = live;
  std::sort(sorted.begin(), sorted.end());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, sorted);
  BTree shape;
  shape.bind(&index.pool());
  EXPECT_TRUE(shape.verify());
  EXPECT_FALSE(index.damaged());
}

// Keys deleted and inserted again many times, as the format does: their
// twins fill leaves under runs of equal separators two inner levels deep and
// more, the runs split between inner nodes.
TEST(IndexFormatKeys, RunsOfTwinsTwoInnerLevelsDeepAreServed) {
  struct Run {
    const char* what;
    int others;      // other keys around them
    int twinned;     // keys deleted and inserted again
    int operations;  // deletions and insertions, each key in turn
  };
  for (const Run& run : {Run{"one key 150 times among 300", 300, 1, 150}, Run{"three keys, 600 operations", 0, 3, 600},
                         Run{"three keys, 600 operations among 200", 200, 3, 600}}) {
    SCOPED_TRACE(run.what);
    FormatWriter w;
    std::mt19937 rng(62);
    std::vector<int> order(static_cast<size_t>(run.others));
    for (int i = 0; i < run.others; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) ASSERT_TRUE(w.insert("A" + numberedKey(i * 2, 59), 0x10, static_cast<DWORD>(i)));
    std::vector<std::string> twins;
    for (int t = 0; t < run.twinned; ++t) twins.push_back("A" + numberedKey(run.others + 1 + t * 2, 59));
    for (int t = 0; t < run.twinned; ++t) ASSERT_TRUE(w.insert(twins[static_cast<size_t>(t)], 0x10, 100000));
    for (int op = 0; op < run.operations; ++op) {
      const std::string& key = twins[static_cast<size_t>(op % run.twinned)];
      w.remove(key);
      ASSERT_TRUE(w.insert(key, 0x10, 200000 + static_cast<DWORD>(op)));
    }
    ASSERT_GE(w.depth(), 2);
    EXPECT_TRUE(w.hasEqualSeparators());
    expectTwinsServed(w.bytes(), w.liveEntries());
  }
}

// Keys of 20 to 120 bytes, some deleted and inserted again at random among
// the others, as the format does: runs of twins over inner nodes whose
// subtrees hold keys past the run's bound, found in their own parents'
// bounds. Seeds whose files were once taken for damage.
TEST(IndexFormatKeys, KeysDeletedAndInsertedAgainAtRandomAreServed) {
  for (const unsigned seed : {12u, 24u, 36u, 141u, 155u, 162u, 242u, 314u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int others = static_cast<int>(rng() % 300);
    const int twinned = 1 + static_cast<int>(rng() % 4);
    const int operations = static_cast<int>(rng() % 601);
    const size_t length = 20 + rng() % 100;
    FormatWriter w;
    std::vector<int> order(static_cast<size_t>(others));
    for (int i = 0; i < others; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) w.insert("A" + numberedKey(i * 2, length), 0x10, static_cast<DWORD>(i));
    std::vector<std::string> twins;
    for (int t = 0; t < twinned; ++t) twins.push_back("A" + numberedKey(static_cast<int>(rng() % 600), length));
    for (int t = 0; t < twinned; ++t) w.insert(twins[static_cast<size_t>(t)], 0x10, 100000 + static_cast<DWORD>(t));
    for (int op = 0; op < operations; ++op) {
      const std::string& key = twins[rng() % twins.size()];
      w.remove(key);
      w.insert(key, 0x10, 200000 + static_cast<DWORD>(op));
    }
    ASSERT_TRUE(w.hasEqualSeparators());
    expectTwinsServed(w.bytes(), w.liveEntries());
  }
}

// Keys of 256 to 512 bytes as the format writes them, in random orders, as
// expectReadAsTheFormatReads() reads them: nearly every key whole, none
// taken for damage.
Live randomLongKeys(FormatWriter& w, unsigned seed, int keys, size_t shortest, size_t longest, int shortEvery) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<size_t> length(shortest, longest);
  Live live;
  for (int i = 0; i < keys; ++i) {
    std::string key(shortEvery && i % shortEvery == 0 ? 40 : length(rng), 'a');
    for (char& c : key) c = static_cast<char>(letter(rng));
    EXPECT_TRUE(w.insert(key, 0x10, static_cast<DWORD>(i)));
    live.emplace_back(key, static_cast<DWORD>(i));
  }
  return live;
}

TEST(IndexFormatKeys, LongKeysInRandomOrdersAreReadAsTheFormatReadsThem) {
  struct Mix {
    const char* what;
    int keys;
    size_t shortest, longest;  // lengths of the long keys
    int shortEvery;            // every this many keys one of 40 bytes (0: none)
  };
  size_t keys = 0;
  LongKeyReading all;
  for (const Mix& mix : {Mix{"300 random letters", 40, 300, 300, 0}, Mix{"with 40-byte keys", 120, 300, 300, 2}}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::string(mix.what) + ", seed " + std::to_string(seed));
      FormatWriter w;
      const Live live = randomLongKeys(w, seed, mix.keys, mix.shortest, mix.longest, mix.shortEvery);
      const LongKeyReading read = expectReadAsTheFormatReads(w.bytes(), live);
      keys += live.size();
      all.whole += read.whole;
      all.readShort += read.readShort;
      all.missing += read.missing;
    }
  }
  std::printf("%zu keys: %zu whole, %zu read short, %zu read as another entry\n", keys, all.whole, all.readShort,
              all.missing);
  EXPECT_GE(all.whole * 100, keys * 70);
  EXPECT_LE(all.missing * 100, keys * 10);
}

// Keys of every length from 7 to 512. The format splits a node at entry
// n / 2 + 1, so a leaf holding one key too long for a second beside it
// moves whole to the new leaf and stays behind empty, under a separator
// equal to that key. Split so again, it makes a run of equal separators
// whose first leaf in the links is the last in its parent, where the
// format's look-up puts every later key after the run's own: those keys
// come before the run's key along the links. A level up, the nodes under
// such a run hold separators past the bounds their parents give them, and
// the run's separators, long keys, read 256 bytes short where they are last
// in their node. A walk takes everything under the run as one, merged in
// key order, and the check takes the leaves whose bounds overlap together.
//
// The seeds after 12 are files once taken for damage: among others, a
// separator last in its node read 256 bytes short, which a walk on from
// the leaf before it must not take for a bound before that leaf's keys.
TEST(IndexFormatKeys, KeysOfEveryLengthInRandomOrdersAreNeverTakenForDamage) {
  std::vector<unsigned> seeds;
  for (unsigned seed = 1; seed <= 12; ++seed) seeds.push_back(seed);
  for (const unsigned seed : {71u, 247u, 252u, 360u}) seeds.push_back(seed);
  for (const unsigned seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FormatWriter w;
    const Live live = randomLongKeys(w, seed, 181, 7, 512, 0);
    expectReadAsTheFormatReads(w.bytes(), live);
  }
}

// Keys of 300 to 512 bytes, each too long for a second beside it in a
// leaf, in ascending (odd seeds) or random order: runs of one-key leaves
// stacked many inner levels deep. A key put before a run's own goes before
// it along the links, so the links may end in a run's leaf rather than in
// the last leaf of the inner nodes. Seeds whose files were once taken for
// damage.
TEST(IndexFormatKeys, LongKeysAroundRunsOfOneKeyLeavesAreNeverTakenForDamage) {
  for (const unsigned seed : {153u, 181u, 353u, 425u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    FormatWriter w;
    const int count = 3 + static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) {
      const int n = seed % 2 ? i : static_cast<int>(rng() % 1000);
      const std::string key = numberedKey(n, 300 + rng() % 213);
      w.insert(key, 0x10, static_cast<DWORD>(i));
    }
    expectReadAsTheFormatReads(w.bytes(), w.liveEntries());
  }
}

// Three keys each too long for a second beside it in a leaf: the run's key
// split off twice, the last key put before it along the links. Links give
// before, after, run; the inner nodes give the run's two leaves after the
// first. Keys of 500 bytes in 1024-byte blocks (some read short, as the
// format reads them), or of 245 bytes in 512-byte blocks (all read whole).
FormatWriter keyPutBeforeARun(int blockSize, std::string& before, std::string& run, std::string& after) {
  FormatWriter w(blockSize);
  const size_t length = blockSize == 512 ? 245 : 500;
  run = "m" + std::string(length - 1, 'k');
  before = "a" + std::string(length - 1, 'b');
  after = "z" + std::string(length - 1, 'y');
  EXPECT_TRUE(w.insert(run, 0x10, 1));
  EXPECT_TRUE(w.insert(before, 0x10, 2));
  EXPECT_TRUE(w.insert(after, 0x10, 3));
  EXPECT_TRUE(w.hasEqualSeparators());
  return w;
}

TEST(IndexFormatKeys, AKeyPutBeforeARunOfItsOneKeyLeavesIsNotTakenForDamage) {
  for (const int blockSize : {1024, 512}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockSize));
    std::string before, run, after;
    const FormatWriter w = keyPutBeforeARun(blockSize, before, run, after);
    const Live links = w.liveEntries();
    ASSERT_EQ(links, (Live{{before, 2}, {after, 3}, {run, 1}}));
    // The format's own look-up reaches the leaf of the key after the run's
    // and no longer finds the run's key; this program serves it all the
    // same, and walks the keys in key order.
    FormatWriter probe = w;
    EXPECT_FALSE(probe.remove(run));
    const LongKeyReading read = expectReadAsTheFormatReads(w.bytes(), links);
    EXPECT_EQ(read.missing, 0u);
    if (blockSize == 512) expectServed(w.bytes(), Live{{before, 2}, {run, 1}, {after, 3}});
  }
}

// The links of such a run taken one by one: the check still refuses links
// that do not reach each leaf once, from the first, to the end.
TEST(IndexFormatKeys, LinksOfARunThatDoNotReachEachLeafOnceAreDamage) {
  std::string before, run, after;
  const FormatWriter w = keyPutBeforeARun(512, before, run, after);
  // Blocks 1, 2 and 4 are the leaves of before, after and run; block 3 the
  // root.
  struct Case {
    const char* what;
    WORD leaf, next;
  };
  const Case cases[] = {
      {"as written", 0, 0},
      {"the first leaf linking past the run's first", 1, 4},
      {"the run's first leaf linking back to the first", 2, 1},
      {"the run's first leaf linking to the end", 2, 0},
      {"the run's last leaf linking back into the run", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = w.bytes();
    if (c.leaf) {
      bytes[512 * c.leaf + 2] = static_cast<char>(c.next);
      bytes[512 * c.leaf + 3] = 0;
    }
    testing_support::TempDir dir;
    const std::string path = dir.write("format.bof", bytes);
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    BTree shape;
    shape.bind(&index.pool());
    EXPECT_EQ(shape.verify(), c.leaf == 0);
  }
}

// A look-up that lands inside such a run, and a walk on from it: the least
// live key not before the one asked, wherever the links put it.
TEST(IndexFormatKeys, ALookUpInsideARunOutOfLinkOrderFindsTheLeastKeyNotBeforeIt) {
  std::string before, run, after;
  const FormatWriter w = keyPutBeforeARun(512, before, run, after);
  testing_support::TempDir dir;
  const std::string path = dir.write("format.bof", w.bytes());
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  struct Ask {
    std::string key;
    int mode;
    std::vector<std::string> walked;  // found, then on to the end
  };
  const Ask asks[] = {
      {"", BTree::kAtOrAfter, {before, run, after}},
      {"b", BTree::kAtOrAfter, {run, after}},
      {"m", BTree::kAtOrAfter, {run, after}},
      {run, BTree::kAtOrAfter, {run, after}},
      {run + "a", BTree::kAtOrAfter, {after}},  // between the run's keys
      {"n", BTree::kAtOrAfterInLeaf, {after}},
      {run, BTree::kExact, {run, after}},
      {after, BTree::kExact, {after}},
      {"n", BTree::kExact, {}},
      {"zz", BTree::kAtOrAfter, {}},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.key.substr(0, 4) + " of " + std::to_string(ask.key.size()) + " in mode " +
                 std::to_string(ask.mode));
    std::vector<std::string> walked;
    for (int rc = index.find(ask.key, ask.mode); rc == 0; rc = index.next(true)) walked.push_back(index.key());
    EXPECT_EQ(walked, ask.walked);
    EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
    EXPECT_FALSE(index.damaged());
  }
  ASSERT_EQ(index.findNewest(run), 0);
  EXPECT_EQ(index.entry().value, 1u);
}

// This program's writer adding to a key that lies in such a run out of
// link order: the value goes to the key's entry (a chain), never a second
// live entry of the key; the same value again changes nothing.
TEST(IndexFormatKeys, OurWriterAddsToAKeyInARunOutOfLinkOrderWithoutASecondEntry) {
  std::string before, run, after;
  const FormatWriter w = keyPutBeforeARun(512, before, run, after);
  struct Add {
    const std::string* key;
    DWORD value;
    std::vector<DWORD> values;  // the key's values after it
  };
  const Add adds[] = {{&run, 1, {1}}, {&run, 7, {1, 7}}, {&after, 8, {3, 8}}, {&run, 7, {1, 7}}, {&before, 9, {2, 9}}};
  testing_support::TempDir dir;
  const std::string path = dir.write("format.bof", w.bytes());
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
  for (const Add& add : adds) {
    SCOPED_TRACE(add.key->substr(0, 1) + " " + std::to_string(add.value));
    ASSERT_EQ(index.insert(*add.key, IndexEntry{0x10, 0, add.value}, false), 0);
    ASSERT_EQ(index.find(*add.key, BTree::kExact), 0);
    std::vector<DWORD> values;
    ASSERT_EQ(index.keyValues(0xFF, values), 0);
    EXPECT_EQ(values, add.values);
  }
  std::vector<std::string> walked;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0; rc = index.next(false)) walked.push_back(index.key());
  EXPECT_EQ(walked, (std::vector<std::string>{before, run, after}));
  EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
  ASSERT_EQ(index.close(), 0);
  BTree shape;
  IndexFile again;
  ASSERT_EQ(again.open(path.c_str(), IndexFile::kReadOnly), 0);
  shape.bind(&again.pool());
  EXPECT_TRUE(shape.verify());
}

// A fresh reader's first exact look-up in files the format wrote with runs
// of twins (their parts read as regions): a key live in the leaf the nodes
// lead to, or a leaf or two on along the links, is answered from there, the
// other blocks left unread; a walk on from it, or from the entry it
// deleted there, still meets every live key after it once, in key order.
// A file of the format's writer: its block size, the reading of its insert,
// the seed of the order its keys go in.
struct WriterFile {
  int blockSize;
  index_testing::InsertReading reading;
  unsigned seed;
};

// Keys 0..count - 1 (key i made by `keyOf`, with value i), inserted in an
// order drawn from `rng`.
template <class KeyOf>
void insertShuffled(FormatWriter& w, std::mt19937& rng, int count, KeyOf keyOf) {
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) ASSERT_TRUE(w.insert(keyOf(i), 0x10, static_cast<DWORD>(i)));
}

TEST(IndexFormatKeys, AFirstLookUpAnswersFromItsLeafAndAWalkOnFromItKeepsKeyOrder) {
  for (const WriterFile& file : {WriterFile{512, index_testing::InsertReading::kDescentLeaf, 36},
                                 WriterFile{1024, index_testing::InsertReading::kCursorLeaf, 155}}) {
    SCOPED_TRACE("blocks of " + std::to_string(file.blockSize) + ", seed " + std::to_string(file.seed));
    std::mt19937 rng(file.seed);
    FormatWriter w(file.blockSize, file.reading);
    insertShuffled(w, rng, 400, [](int i) { return "A" + numberedKey(i * 2, 40); });
    const std::string twins[] = {"A" + numberedKey(101, 40), "A" + numberedKey(401, 40)};
    for (int op = 0; op < 600; ++op) {
      const std::string& key = twins[op % 2];
      w.remove(key);
      ASSERT_TRUE(w.insert(key, 0x10, 200000 + static_cast<DWORD>(op)));
    }
    Live live = w.liveEntries();
    std::sort(live.begin(), live.end());
    testing_support::TempDir dir;
    const std::string bytes = w.bytes();
    {
      // Parts of the file break their bounds: a walk reads them as regions.
      const std::string path = dir.write("format.bof", bytes);
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
      for (int rc = index.find("", BTree::kAtOrAfter); rc == 0;) rc = index.next(true);
      ASSERT_GT(index.tree().regions(), 0u);
    }
    size_t asked = 0, fromLeaf = 0;
    for (size_t k = 0; k < live.size(); k += 3) {
      const auto& [key, value] = live[k];
      SCOPED_TRACE(key.substr(0, 12));
      const std::string path = dir.write("format.bof", bytes);
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
      std::vector<WORD> reads;
      index.pool().recordReads(&reads);
      ASSERT_EQ(index.find(key, BTree::kExact), 0);
      index.pool().recordReads(nullptr);
      std::sort(reads.begin(), reads.end());
      reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
      EXPECT_EQ(index.entry().value, value);
      ++asked;
      // The nodes on its way down, and the leaves it looked in.
      if (reads.size() <= static_cast<size_t>(index.pool().header().depth) + 3) ++fromLeaf;
      const bool removing = k % 2 == 1;
      if (removing) ASSERT_EQ(index.remove(), 0);
      Live walked;
      if (!removing) walked.emplace_back(index.key(), index.entry().value);
      while (index.next(true) == 0) walked.emplace_back(index.key(), index.entry().value);
      EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
      EXPECT_EQ(walked, Live(live.begin() + static_cast<long>(k + (removing ? 1 : 0)), live.end()));
      if (removing) EXPECT_NE(index.find(key, BTree::kExact), 0);
      EXPECT_FALSE(index.damaged());
    }
    // Nearly every key lies in the leaf its descent reaches or in one of
    // the two the links lead to after it: its first answer reads the nodes
    // on its way and those leaves, not the part around it, nor each child
    // of a node to judge it.
    EXPECT_GE(fromLeaf * 6, asked * 5) << fromLeaf << " of " << asked;
  }
}

// A fresh reader's first exact look-up of a key the format's writer deleted
// and added again many times over: runs of its deleted twins end leaves,
// the last of them followed by an old entry or a new block's fill (no
// longer key could read on into them), and that writer's splits among
// them link a leaf elsewhere than its place among its parent's children.
// The live entry a leaf or two on along the links answers, each leaf read
// within the bounds its parent gives it, without reading the part around
// them; every key gives a value it holds.
TEST(IndexFormatKeys, AFirstLookUpPassesRunsOfDeletedTwinsAlongTheLinks) {
  for (const WriterFile& file : {WriterFile{512, index_testing::InsertReading::kDescentLeaf, 3},
                                 WriterFile{1024, index_testing::InsertReading::kCursorLeaf, 4},
                                 WriterFile{2048, index_testing::InsertReading::kDescentLeaf, 5}}) {
    SCOPED_TRACE("blocks of " + std::to_string(file.blockSize) + ", seed " + std::to_string(file.seed));
    std::mt19937 rng(file.seed);
    FormatWriter w(file.blockSize, file.reading);
    const auto keyOf = [](int i) { return "A" + numberedKey(i * 2, 12 + i % 29); };
    insertShuffled(w, rng, 600, keyOf);
    std::set<std::string> twins;
    for (int i = 7; i < 600; i += 20) twins.insert(keyOf(i));
    const std::vector<std::string> readded(twins.begin(), twins.end());
    for (int op = 0; op < 40 * static_cast<int>(readded.size()); ++op) {
      const std::string& key = readded[rng() % readded.size()];
      w.remove(key);
      ASSERT_TRUE(w.insert(key, 0x10, 200000 + static_cast<DWORD>(op)));
    }
    // Where the format's search missed a twin it deleted, the key holds
    // more than one live value: the look-up gives one of them.
    std::map<std::string, std::set<DWORD>> live;
    for (const auto& [key, value] : w.liveEntries()) live[key].insert(value);
    testing_support::TempDir dir;
    const std::string path = dir.write("format.bof", w.bytes());
    size_t twinsFromLeaves = 0;
    for (const auto& [key, values] : live) {
      SCOPED_TRACE(key);
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
      ASSERT_EQ(index.find(key, BTree::kExact), 0);
      EXPECT_EQ(values.count(index.entry().value), 1u);
      if (twins.count(key) && index.tree().regions() == 0) ++twinsFromLeaves;
    }
    EXPECT_GE(twinsFromLeaves + 1, twins.size()) << twinsFromLeaves << " of " << twins.size();
  }
}

}  // namespace format_keys
