// How a node's bytes are read where its band table cannot tell every key
// length: as the band table gives them whenever that reading is well
// formed, another layout only where it is not or where this program's
// writer marked the node, and never by what the block holds after the last
// entry (a split leaves old entries there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/index/btree_node.h"
#include "support/format_writer.h"

namespace node_reading {

using index_testing::FormatEntry;

constexpr int kBlock = 1024;

struct Reading {
  bool wellFormed = false;
  std::vector<std::string> keys;
  bool operator==(const Reading&) const = default;
};

Reading read(const std::vector<BYTE>& block) {
  Reading out;
  BTreeNode::KeyEnds ends;
  const int size = static_cast<int>(block.size());
  out.wellFormed = BTreeNode::decode(block.data(), size, ends);
  if (!out.wellFormed) return out;
  std::vector<BYTE> copy = block;
  const BTreeNode node(copy.data(), size, &ends);
  for (int i = 1; i <= node.count(); ++i) out.keys.emplace_back(node.key(i));
  return out;
}

// Where the entries end as they were written.
size_t entriesEnd(WORD type, const std::vector<FormatEntry>& entries) {
  size_t at = 8 + kBlock / 256 + 1;
  for (const FormatEntry& e : entries) at += (type == BTreeNode::kLeaf ? 6 : 2) + e.key.size();
  return at;
}

std::string letters(char first, size_t length) {
  std::string key(length, 'a');
  key[0] = first;
  for (size_t i = 1; i < length; ++i) key[i] = static_cast<char>('a' + (i * 7 + 3) % 26);
  return key;
}

std::vector<FormatEntry> leafOf(const std::vector<std::string>& keys) {
  std::vector<FormatEntry> out;
  DWORD value = 1;
  for (const std::string& k : keys) out.push_back(FormatEntry{k, 0x10, 0, value++});
  return out;
}

// A leaf this program's writer makes of `keys`, in order: marked where
// the band table cannot tell its long keys.
std::vector<BYTE> ourLeaf(const std::vector<std::string>& keys, int blockSize = kBlock) {
  std::vector<BYTE> block(static_cast<size_t>(blockSize), 0);
  BTreeNode::KeyEnds ends;
  BTreeNode node(block.data(), blockSize, &ends);
  node.init(BTreeNode::kLeaf);
  const BYTE fixed[BTreeNode::kLeafFixed] = {0x10, 0, 1, 0, 0, 0};
  for (const std::string& key : keys) node.insertEntry(node.count() + 1, fixed, key);
  return block;
}

std::vector<FormatEntry> innerOf(const std::vector<std::string>& keys) {
  std::vector<FormatEntry> out;
  WORD child = 2;
  for (const std::string& k : keys) out.push_back(FormatEntry{k, 0, 0, child++});
  return out;
}

struct Case {
  const char* what;
  WORD type;
  std::vector<FormatEntry> entries;
  WORD spare;         // what the spare field holds
  std::string after;  // written just after the entries
  Reading expected;
};

std::vector<Case> cases() {
  std::vector<std::string> twelve;
  for (int i = 0; i < 19; ++i) twelve.push_back("K" + std::to_string(10000000000 + i));
  std::vector<std::string> separators{""};
  separators.insert(separators.end(), twelve.begin(), twelve.end());
  const std::string old = std::string(256, 'q');
  const std::string longB = letters('B', 300);
  const std::string longC = letters('C', 300);
  const WORD marked = BTreeNode::kWideMark << 8 | 1;
  return {
      // Keys of 12 bytes whose last one, with the 256 bytes of old entries
      // after it, would end just before the bytes the block was made with.
      {"inner node of short keys, old entries after them", BTreeNode::kInner, innerOf(separators), 0, old,
       Reading{true, separators}},
      {"leaf of short keys, old entries after them", BTreeNode::kLeaf, leafOf(twelve), 0, old, Reading{true, twelve}},
      // The band table's reading runs the next entries into the long key's
      // bytes: not well formed, so the key is read whole.
      {"long key before others", BTreeNode::kLeaf, leafOf({"AAAAAAAAAA", longB, "CCCCCCCCCC", "DDDDDDDDDD"}), 0, "",
       Reading{true, {"AAAAAAAAAA", longB, "CCCCCCCCCC", "DDDDDDDDDD"}}},
      // Well formed as the band table gives it, which cuts the key short by
      // 256 bytes: read so, as the format's own reader reads it.
      {"long key last", BTreeNode::kLeaf, leafOf({"AAAAAAAAAA", "BBBBBBBBBB", longC}), 0, "",
       Reading{true, {"AAAAAAAAAA", "BBBBBBBBBB", longC.substr(0, 44)}}},
      {"long key last, marked by this program", BTreeNode::kLeaf, leafOf({"AAAAAAAAAA", "BBBBBBBBBB", longC}), marked,
       "", Reading{true, {"AAAAAAAAAA", "BBBBBBBBBB", longC}}},
      // Marked, then split by another program that kept the spare field: no
      // long key left, and the band table's reading holds.
      {"marked, its long key gone", BTreeNode::kLeaf, leafOf(twelve), marked, std::string(6, '\0') + old,
       Reading{true, twelve}},
      {"keys out of order in every layout", BTreeNode::kLeaf, leafOf({"BBBB", "AAAA"}), 0, "", Reading{false, {}}},
      {"long key out of order in every layout", BTreeNode::kLeaf, leafOf({"CCCCCCCCCC", longB, "DDDDDDDDDD"}), 0, "",
       Reading{false, {}}},
  };
}

std::vector<BYTE> blockOf(const Case& c, const std::string& after) {
  std::vector<BYTE> block(kBlock, 0xA1);
  index_testing::writeFormatNode(block, c.type, 0, c.entries);
  block[4] = static_cast<BYTE>(c.spare);
  block[5] = static_cast<BYTE>(c.spare >> 8);
  const size_t at = entriesEnd(c.type, c.entries);
  for (size_t i = 0; i < after.size() && at + i < kBlock - c.entries.size(); ++i)
    block[at + i] = static_cast<BYTE>(after[i]);
  return block;
}

TEST(IndexNodeReading, ANodeIsReadAsItsBandTableGivesItWheneverThatIsWellFormed) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(blockOf(c, c.after)), c.expected);
  }
}

// Whatever the block holds after the last entry, each node reads the same
// (but one this program marked, whose mark says where its keys end).
TEST(IndexNodeReading, TheBytesAfterTheLastEntryNeverChooseTheLayout) {
  for (const Case& c : cases()) {
    if (c.spare) continue;
    SCOPED_TRACE(c.what);
    const std::string copies = [&] {
      std::string s;
      for (const FormatEntry& e : c.entries) s += std::string(2, '\x10') + e.key;
      return s;
    }();
    for (const std::string& after :
         {std::string(), std::string(600, '\0'), std::string(600, 'q'), std::string(256, 'z') + "\xA1\xA1\xA1\xA1",
          std::string(512, 'm'), copies + copies + copies}) {
      EXPECT_EQ(read(blockOf(c, after)), c.expected) << after.size() << " bytes after";
    }
  }
}

// The mark that has a node's part read whole holds while the node is as this
// program wrote it, through its own changes of the node, and beside the
// mark of longer keys; a change by another program that keeps the spare
// field as it was leaves a check that no longer fits, and the mark is not
// believed.
TEST(IndexNodeReading, TheMarkToReadAPartWholeHoldsWhileTheNodeIsAsWritten) {
  std::vector<BYTE> block(kBlock, 0);
  BTreeNode::KeyEnds ends;
  BTreeNode node(block.data(), kBlock, &ends);
  node.init(BTreeNode::kInner);
  const BYTE child[BTreeNode::kInnerFixed] = {2, 0};
  node.insertEntry(1, child, "");
  node.insertEntry(2, child, "MMMM");
  EXPECT_FALSE(BTreeNode::markedRegion(block.data(), kBlock));
  node.markRegion();
  EXPECT_TRUE(BTreeNode::markedRegion(block.data(), kBlock));
  EXPECT_EQ(BTreeNode::markedExtra(block.data(), kBlock), 0);
  // This program's own changes keep it, a long key's mark beside it.
  const std::string longKey = letters('T', 300);
  node.insertEntry(3, child, "PPPP");
  node.insertEntry(4, child, longKey);
  EXPECT_TRUE(BTreeNode::markedRegion(block.data(), kBlock));
  EXPECT_EQ(BTreeNode::markedExtra(block.data(), kBlock), 1);
  EXPECT_EQ(read(block).keys, (std::vector<std::string>{"", "MMMM", "PPPP", longKey}));
  // Another program's change, the spare field kept.
  const BYTE spare[2] = {block[4], block[5]};
  index_testing::writeFormatNode(block, BTreeNode::kInner, 0, innerOf({"", "MMMM", "NNNN", "PPPP"}), false);
  ASSERT_EQ(block[4], spare[0]);
  ASSERT_EQ(block[5], spare[1]);
  EXPECT_FALSE(BTreeNode::markedRegion(block.data(), kBlock));
}

// A leaf of another program with a long key before a long last key that
// lies past the leaf's bound (where the format's insert by the cursor and
// its splits can leave it). The band table's reading is well formed, but
// its third entry comes from inside the long key's text; the reading of the
// long key whole is the one taken without bounds. Bounds the true last key
// does not meet, and the entry read from inside the text does, do not
// choose that reading: none is read within them, and the leaf is read as
// without them.
TEST(IndexNodeReading, BoundsDoNotChooseEntriesReadFromInsideALongKey) {
  std::string longB = letters('B', 300);
  // The byte the band table's reading takes for the third entry's flags: a
  // live entry's, with no chain.
  longB[44] = 'd';
  const std::string lastKey = letters('z', 300);
  std::vector<BYTE> block(kBlock, 0xA1);
  index_testing::writeFormatNode(block, BTreeNode::kLeaf, 0, leafOf({"AAAAAAAAAA", longB, lastKey}));
  // The band table tells none of the long keys: it reads the second 44
  // bytes long, and the third entry's fixed part and key from its text.
  const std::string fromInside = longB.substr(44 + BTreeNode::kLeafFixed, 44);
  ASSERT_LT(fromInside, lastKey);
  EXPECT_EQ(read(block).keys, (std::vector<std::string>{"AAAAAAAAAA", longB, lastKey.substr(0, 44)}));

  const BTreeNode::Bounds bounds{"", fromInside, true};
  BTreeNode::KeyEnds ends;
  EXPECT_FALSE(BTreeNode::decode(block.data(), kBlock, ends, 0xFFFF, &bounds));
  // Where the true keys meet the bounds, they choose as before.
  const BTreeNode::Bounds wide{"", "zz", true};
  ASSERT_TRUE(BTreeNode::decode(block.data(), kBlock, ends, 0xFFFF, &wide));
  std::vector<BYTE> copy = block;
  const BTreeNode node(copy.data(), kBlock, &ends);
  EXPECT_EQ(node.key(2), longB);
}

// An inner node of another program's split: its last entry went to the new
// node, and stays after the node's last separator. A node above read the
// separator whole, 256 bytes longer than this node's band table reads it,
// and bounds this node below it. The separator's reading on into the old
// entry (a child's number, then the old separator's text) would meet those
// bounds, but a key past where the table ends is read as a text, and the
// child's number is none: no reading meets the bounds, as where the split
// had cleared what it left.
TEST(IndexNodeReading, BoundsDoNotReadASeparatorOnIntoTheEntryASplitLeftAfterIt) {
  const std::string separator = letters('F', 136);
  std::vector<FormatEntry> before = innerOf({"", separator, letters('K', 326)});
  before[1].value = 397;
  before[2].value = 416;
  std::vector<BYTE> block(kBlock, 0);
  index_testing::writeFormatNode(block, BTreeNode::kInner, 0, before);
  before.pop_back();
  index_testing::writeFormatNode(block, BTreeNode::kInner, 0, before);
  ASSERT_EQ(read(block).keys, (std::vector<std::string>{"", separator}));
  const size_t keyAt = entriesEnd(BTreeNode::kInner, before) - separator.size();
  const std::string runOn(reinterpret_cast<const char*>(block.data() + keyAt), separator.size() + 256);
  BTreeNode::KeyEnds ends;
  const BTreeNode::Bounds bounds{runOn, "Z", true};
  EXPECT_FALSE(BTreeNode::decode(block.data(), kBlock, ends, 0xFFFF, &bounds));
  // A separator whose tail is text is read whole where bounds call for it.
  std::vector<BYTE> whole(kBlock, 0);
  const std::string longSeparator = letters('F', 392);
  index_testing::writeFormatNode(whole, BTreeNode::kInner, 0, innerOf({"", longSeparator}));
  const BTreeNode::Bounds wholeBounds{longSeparator, "Z", true};
  ASSERT_TRUE(BTreeNode::decode(whole.data(), kBlock, ends, 0xFFFF, &wholeBounds));
  const BTreeNode node(whole.data(), kBlock, &ends);
  EXPECT_EQ(node.key(2), longSeparator);
}

// Another writer read a long separator last in its node 256 bytes short, and
// a split of its own wrote that reading into a node whose block still held
// an old key's text after it; the node above keeps the separator whole and
// bounds the node below it. Read on into the old text, the separator would
// meet the bound by chance, and a writer changing the node would write that
// text into it as the separator's: it is read as the band table gives it,
// outside the bound, as the format's search reads it.
TEST(IndexNodeReading, BoundsDoNotReadASeparatorOnIntoAnOldKeysTextAfterIt) {
  const std::string shortReading = letters('I', 72);
  const std::string above = shortReading + letters('b', 256);
  std::vector<BYTE> block(kBlock, 0);
  index_testing::writeFormatNode(block, BTreeNode::kInner, 0, innerOf({"", shortReading + letters('q', 300)}));
  index_testing::writeFormatNode(block, BTreeNode::kInner, 0, innerOf({"", shortReading}));
  ASSERT_EQ(read(block).keys, (std::vector<std::string>{"", shortReading}));
  BTreeNode::KeyEnds ends;
  const BTreeNode::Bounds bounds{above, "Z", true};
  EXPECT_FALSE(BTreeNode::decode(block.data(), kBlock, ends, 0xFFFF, &bounds));
}

// A leaf this program wrote with a long key keeps, beside its mark, a check
// of where its keys end. Another program's change that keeps the spare
// field (its long key gone, two shorter keys in the place of the last two,
// the last one's text running on into the long key's up to where it ended)
// can leave the mark's own check fitting by chance (1 in 15), and the
// mark's count then reads the last key on into the old text. The check of
// the ends no longer fits: the leaf reads as the other program wrote it.
// This program's own changes keep the check, and checks of older kinds
// (written before every key byte counted in it) hold as they did. A byte of
// the check changed leaves none: the mark's own check decides, with the
// bytes after the entries cleared as the mark left them.
constexpr int kCheckAt = BTreeNode::kBandsAt + kBlock / 256 + 1 - 3;

// Writes the check as older builds wrote it, each kind with a parity of its
// own: of L(0)..L(n) alone, or of them and the first and last eight bytes
// of each key (`keys`, where given).
void writeOlderCheck(std::vector<BYTE>& block, const BTreeNode::KeyEnds& ends,
                     const std::vector<std::string>* keys = nullptr) {
  std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(ends.size());
  auto add = [&h](unsigned byte) { h = (h ^ (byte & 0xFFu)) * 16777619u; };
  for (size_t i = 1; i < ends.size(); ++i) {
    add(ends[i]);
    add(static_cast<unsigned>(ends[i] >> 8));
    if (!keys) continue;
    const std::string& key = (*keys)[i - 1];
    const size_t head = std::min<size_t>(key.size(), 8);
    const size_t tail = std::min<size_t>(key.size() - head, 8);
    for (size_t b = 0; b < head; ++b) add(static_cast<BYTE>(key[b]));
    for (size_t b = key.size() - tail; b < key.size(); ++b) add(static_cast<BYTE>(key[b]));
  }
  const WORD check = static_cast<WORD>(h ^ h >> 16);
  block[kCheckAt] = static_cast<BYTE>(check & 0xFF);
  block[kCheckAt + 1] = static_cast<BYTE>(check >> 8);
  block[kCheckAt + 2] = static_cast<BYTE>(~(block[kCheckAt] ^ block[kCheckAt + 1]) ^ (keys ? 0x5A : 0));
}

TEST(IndexNodeReading, AMarkAnotherProgramKeptIsReadOnlyWhereItsKeysEndAsWritten) {
  const std::string longX = letters('X', 446);
  std::vector<BYTE> ours(kBlock, 0);
  BTreeNode::KeyEnds ends;
  BTreeNode node(ours.data(), kBlock, &ends);
  node.init(BTreeNode::kLeaf);
  const BYTE fixed[BTreeNode::kLeafFixed] = {0x10, 0, 1, 0, 0, 0};
  node.insertEntry(1, fixed, "AAAAAAAAAAAAAAAAAAAA");
  node.insertEntry(2, fixed, longX);
  node.insertEntry(2, fixed, "BBBBBBBBBBBBBBBBBBBB");
  const std::vector<std::string> written{"AAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBB", longX};
  ASSERT_EQ(BTreeNode::markedExtra(ours.data(), kBlock), 1);
  EXPECT_EQ(read(ours).keys, written);
  std::vector<BYTE> endsOnly = ours;
  writeOlderCheck(endsOnly, ends);
  EXPECT_EQ(read(endsOnly).keys, written) << "with a check of the key ends alone";
  std::vector<BYTE> keyEnds = ours;
  writeOlderCheck(keyEnds, ends, &written);
  EXPECT_EQ(read(keyEnds).keys, written) << "with a check of the first and last bytes of the keys";
  // The changes for which the mark's own check still fits, where the
  // mark's count reads the last key on to where the long key ended.
  int fitted = 0;
  for (size_t more = 1; more < 150; ++more) {
    std::vector<BYTE> theirs = ours;
    const std::vector<std::string> keys{written[0], std::string(20 + more, 'B'), letters('C', 190 - more)};
    index_testing::writeFormatNode(theirs, BTreeNode::kLeaf, 0, leafOf(keys), false);
    if (BTreeNode::markedExtra(theirs.data(), kBlock) == 0) continue;
    ++fitted;
    EXPECT_EQ(read(theirs).keys, keys) << more;
  }
  ASSERT_GT(fitted, 0) << "no change of the other program's that the mark's own check fits";
  // Any one byte of the check changed, before and after this program's own
  // changes.
  const auto expectReadWithAnyCheckByteChanged = [&](const std::vector<std::string>& keys) {
    for (int at = kCheckAt; at < kCheckAt + 3; ++at) {
      std::vector<BYTE> changed = ours;
      changed[static_cast<size_t>(at)] ^= 0x21;
      EXPECT_EQ(read(changed).keys, keys) << "byte " << at;
    }
  };
  expectReadWithAnyCheckByteChanged(written);
  node.insertEntry(3, fixed, "CCCC");
  node.keepFirst(3);
  expectReadWithAnyCheckByteChanged({written[0], written[1], "CCCC"});
}

// Another program's change can keep the spare field, the count and every
// length byte: here its key in the place of this program's long one is
// 256 letters shorter, and the long key's tail is left after it. The
// mark's own check fits (for certain: the same count and length bytes);
// the key texts the mark reads do not fit the check of the keys, and the
// leaf reads as the other program wrote it. In 512-byte blocks the band
// table leaves no room for that check; where it ends at its first byte, a
// shorter one is kept after it, which such a change fits by a chance of 1
// in 256. A byte of either check changed leaves none: the mark's own check
// decides, and this program's leaf reads whole.
TEST(IndexNodeReading, AMarkIsNotBelievedWhereAnotherProgramChangedTheKeysItReads) {
  struct Case {
    int blockSize;
    size_t longLength;
  };
  const std::string first(20, 'A');
  for (const Case c : {Case{kBlock, 446}, Case{512, 300}}) {
    SCOPED_TRACE(c.blockSize);
    const std::vector<std::string> written{first, letters('X', c.longLength)};
    const std::vector<BYTE> ours = ourLeaf(written, c.blockSize);
    ASSERT_EQ(BTreeNode::markedExtra(ours.data(), c.blockSize), 1);
    ASSERT_EQ(ours[BTreeNode::kBandsAt], BTreeNode::kBandEnd) << "the table leaves room for a check";
    EXPECT_EQ(read(ours).keys, written);
    for (int at = BTreeNode::kBandsAt + 1; at < BTreeNode::kBandsAt + c.blockSize / 256 + 1; ++at) {
      std::vector<BYTE> changed = ours;
      changed[static_cast<size_t>(at)] ^= 0x21;
      EXPECT_EQ(read(changed).keys, written) << "byte " << at;
    }
    std::vector<BYTE> theirs = ours;
    const std::vector<std::string> keys{first, letters('Y', c.longLength - 256)};
    index_testing::writeFormatNode(theirs, BTreeNode::kLeaf, 0, leafOf(keys), false);
    ASSERT_EQ(BTreeNode::markedExtra(theirs.data(), c.blockSize), 1);
    EXPECT_EQ(read(theirs).keys, keys);
  }
}

// A leaf this program marked while its band table reached into the place
// of the check (so it kept none), changed by another program that kept the
// spare field and wrote ten keys whose table leaves room: the place holds
// what the old table left there. The mark's count reads the last key on
// 256 letters into the old keys' text, to a zero byte of an old entry's
// fixed part. Wherever the mark's own check fits, the leaf reads as the
// other program wrote it.
TEST(IndexNodeReading, AMarkWrittenWithoutRoomForItsCheckIsNotBelievedOnceThereIsRoom) {
  const std::vector<std::string> written{letters('A', 250), letters('B', 250), letters('C', 300), letters('D', 20)};
  const std::vector<BYTE> ours = ourLeaf(written);
  ASSERT_EQ(BTreeNode::markedExtra(ours.data(), kBlock), 1);
  ASSERT_NE(ours[BTreeNode::kBandsAt + 1], BTreeNode::kBandEnd) << "the table leaves room for a check";
  ASSERT_EQ(read(ours).keys, written);
  int fitted = 0;
  for (size_t more = 0; more < 400; ++more) {
    std::vector<BYTE> theirs = ours;
    // Ten keys of 503 letters in all: their last one, 256 letters longer,
    // ends where the third key's text did, before its flags byte.
    std::vector<size_t> lengths(10, 50);
    lengths[0] += more % 20;
    lengths[1] += more / 20 - more % 20;
    lengths[2] -= more / 20;
    lengths[9] = 53;
    std::vector<std::string> keys;
    for (size_t i = 0; i < lengths.size(); ++i) keys.push_back(letters(static_cast<char>('A' + i), lengths[i]));
    index_testing::writeFormatNode(theirs, BTreeNode::kLeaf, 0, leafOf(keys), false);
    // Where the mark's own check fits, a check of the keys in its place
    // would have it believed.
    std::vector<BYTE> checked = theirs;
    const auto at = static_cast<size_t>(kCheckAt);
    checked[at + 2] = static_cast<BYTE>(~(checked[at] ^ checked[at + 1]) ^ 0xC6);
    if (BTreeNode::markedExtra(checked.data(), kBlock) == 0) continue;
    ++fitted;
    EXPECT_EQ(read(theirs).keys, keys) << more;
  }
  ASSERT_GT(fitted, 0) << "no change of the other program's that the mark's own check fits";
}

// Another program's change can also leave a long key's first and last
// bytes, the count, every length byte and the band table as they were, and
// write inside the key's text: here it read this program's last key 256
// letters short, put a key after it, and split that one off again, leaving
// its entry inside the long key's tail. The band table's reading takes an
// entry from inside the first long key's text; the mark's count reads the
// last key on through the other program's old entry. The leaf reads as the
// other program wrote it.
TEST(IndexNodeReading, AMarkIsNotBelievedWhereAnotherProgramWroteInsideALongKeysText) {
  const std::vector<std::string> written{letters('B', 312), letters('D', 492)};
  const std::vector<BYTE> ours = ourLeaf(written);
  ASSERT_EQ(BTreeNode::markedExtra(ours.data(), kBlock), 2);
  ASSERT_EQ(read(ours).keys, written);
  const std::vector<std::string> keys{written[0], written[1].substr(0, 236)};
  for (const size_t length : {1, 40, 200, 242}) {
    std::vector<BYTE> theirs = ours;
    std::vector<std::string> withNext = keys;
    withNext.push_back(letters('E', length));
    index_testing::writeFormatNode(theirs, BTreeNode::kLeaf, 0, leafOf(withNext), false);
    index_testing::writeFormatNode(theirs, BTreeNode::kLeaf, 0, leafOf(keys), false);
    ASSERT_EQ(BTreeNode::markedExtra(theirs.data(), kBlock), 2);
    EXPECT_EQ(read(theirs).keys, keys) << length;
  }
}

}  // namespace node_reading
