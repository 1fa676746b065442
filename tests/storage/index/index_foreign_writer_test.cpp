// A reader of ours beside another program's writer of the format, which
// keeps no change sequence and names none of the blocks it writes: the
// reader learns of each change from the file's length and time of its last
// write, and of the blocks it wrote from the prints of the file's blocks.
// Every answer is the writer's last state's, or says that the file changed
// and the question is to be asked again: never damage, never a stale or
// wrong value, however many changes come and however close together (many
// within one tick of the file system's clock, of the same length).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/index/block_pool.h"
#include "storage/index/index_file.h"
#include "storage/index/index_header.h"
#include "support/format_writer.h"
#include "support/temp_dir.h"
#include "win/kernel.h"

namespace {

using index_testing::FormatWriter;

// Writes the blocks of `now` that differ from `before` in place, the last
// first, then the header, as the format's writer does; `stopAfter` writes
// stop after so many blocks (a change half written). The blocks written.
size_t writeChanged(int fd, int blockSize, const std::string& before, const std::string& now,
                    size_t stopAfter = SIZE_MAX) {
  const size_t b = static_cast<size_t>(blockSize);
  size_t written = 0;
  for (size_t block = now.size() / b; block-- > 1;) {
    const size_t at = block * b;
    if (at + b <= before.size() && std::memcmp(before.data() + at, now.data() + at, b) == 0) continue;
    if (written == stopAfter) return written;
    EXPECT_EQ(pwrite(fd, now.data() + at, b, static_cast<off_t>(at)), static_cast<ssize_t>(b));
    ++written;
  }
  if (written == stopAfter) return written;
  EXPECT_EQ(pwrite(fd, now.data(), IndexHeader::kSize, 0), IndexHeader::kSize);
  return written + 1;
}

std::string keyOf(std::mt19937& rng) {
  std::string key(4 + rng() % 20, 'A');
  for (char& c : key) c = static_cast<char>('A' + rng() % 26);
  return key;
}

struct History {
  int blockSize;
  unsigned seed;
  int changes;
};

class IndexBesideForeignWriter : public ::testing::TestWithParam<History> {};

// Random histories of inserts, deletes and keys stored again, written in
// place one change or several at a time, with look-ups after each: keys
// changed lately, keys gone, and any key. One change in five is looked at
// half written first: whatever that answer, the reader must not keep it
// (nor the damage it may have met) once the change is whole.
TEST_P(IndexBesideForeignWriter, EveryAnswerIsTheWritersOrAskedAgain) {
  const History h = GetParam();
  std::mt19937 rng(h.seed);
  FormatWriter writer(h.blockSize);
  std::map<std::string, DWORD> model;
  std::vector<std::string> gone, recent;
  DWORD nextValue = 1;
  for (int i = 0; i < 200; ++i) {
    const std::string key = keyOf(rng);
    if (model.count(key) || !writer.insert(key, 0x10, nextValue)) continue;
    model[key] = nextValue++;
  }
  testing_support::TempDir dir;
  std::string bytes = writer.bytes();
  const std::string path = dir.write("foreign.idx", bytes);
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  IndexFile reader;
  ASSERT_EQ(reader.open(path.c_str(), IndexFile::kReadOnly), 0);

  size_t answered = 0, askedAgain = 0;
  auto ask = [&](const std::string& key, const char* when) {
    const int r = reader.find(key, BTree::kExact);
    const auto it = model.find(key);
    if (r != 0 && reader.failure() == IndexFile::Failure::kChanged) {
      ++askedAgain;
      return;
    }
    ++answered;
    ASSERT_NE(reader.failure(), IndexFile::Failure::kDamaged) << key << " " << when;
    if (it == model.end()) {
      EXPECT_NE(r, 0) << key << " was deleted, " << when;
    } else {
      ASSERT_EQ(r, 0) << key << " " << when;
      EXPECT_EQ(reader.entry().value, it->second) << key << " " << when;
    }
  };
  ask(model.begin()->first, "at the start");

  for (int change = 0; change < h.changes;) {
    // One change or a few at once: those after the first come within the
    // same tick of the clock, most of them leaving the length alone.
    const int together = rng() % 4 == 0 ? 1 + static_cast<int>(rng() % 3) : 1;
    const bool half = rng() % 5 == 0;
    const std::string before = bytes;
    for (int t = 0; t < together && change < h.changes; ++t, ++change) {
      const int what = static_cast<int>(rng() % 3);
      if (what == 0 || model.size() < 20) {
        const std::string key = keyOf(rng);
        if (model.count(key) || !writer.insert(key, 0x10, nextValue)) continue;
        model[key] = nextValue++;
        recent.push_back(key);
      } else if (what == 1 && !gone.empty()) {
        // Stored again: the format adds an entry beside the deleted one.
        const std::string key = gone[rng() % gone.size()];
        if (model.count(key) || !writer.insert(key, 0x10, nextValue)) continue;
        model[key] = nextValue++;
        recent.push_back(key);
      } else {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        const std::string key = it->first;
        if (!writer.remove(key)) continue;
        model.erase(key);
        gone.push_back(key);
        recent.push_back(key);
      }
      bytes = writer.bytes();
      if (together == 1 && !half) writeChanged(fd, h.blockSize, before, bytes);
    }
    if (bytes == before) continue;
    if (half) {
      const size_t part = writeChanged(fd, h.blockSize, before, bytes, 1);
      ASSERT_EQ(part, 1u);
      // The file as it stands is of no state: any answer but a crash.
      (void)reader.find(recent.empty() ? model.begin()->first : recent.back(), BTree::kExact);
      (void)reader.find(model.begin()->first, BTree::kExact);
    }
    if (together > 1 || half) writeChanged(fd, h.blockSize, before, bytes);
    for (int a = 0; a < 3 && !recent.empty(); ++a)
      ask(recent[recent.size() - 1 - rng() % std::min<size_t>(recent.size(), 8)], "lately");
    auto it = model.begin();
    std::advance(it, static_cast<long>(rng() % model.size()));
    ask(it->first, "any");
    if (!gone.empty()) ask(gone[rng() % gone.size()], "gone");
    if (HasFatalFailure()) break;
  }
  reader.close();
  ::close(fd);
  // Asked again now and then is allowed; never answering is not.
  EXPECT_GT(answered, 4 * askedAgain) << answered << " answered, " << askedAgain << " asked again";
}

std::string historyName(const ::testing::TestParamInfo<History>& info) {
  return "blocks" + std::to_string(info.param.blockSize) + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Histories, IndexBesideForeignWriter,
                         ::testing::Values(History{512, 1, 400}, History{1024, 2, 400}, History{2048, 3, 300},
                                           History{512, 4, 300}),
                         historyName);

// A read-only pool beside another program's writer, on a file of 8 blocks
// of 1,024 bytes, block b filled with the letter 'a' + b; `fd` writes it.
class ForeignPool : public ::testing::Test {
 protected:
  static constexpr int kSize = 1024;

  void SetUp() override {
    std::string bytes(static_cast<size_t>(kSize) * 8, '\0');
    const std::string head = FormatWriter(kSize).bytes();
    bytes.replace(0, head.size(), head);
    for (int b = 1; b < 8; ++b)
      bytes.replace(static_cast<size_t>(b * kSize), static_cast<size_t>(kSize),
                    std::string(static_cast<size_t>(kSize), static_cast<char>('a' + b)));
    const std::string path = dir.write("foreign.idx", bytes);
    fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(pool.readHeader(file), 0);
    ASSERT_EQ(pool.init(file, 16, kSize, false, false), 0);
    pool.setReadOnly(true);
    pool.expectSequence(~std::uint64_t{0});
    ASSERT_TRUE(pool.readSequence(state));
    ASSERT_EQ(pool.resync(state), 0);
    pool.expectSequence(state);
  }
  void TearDown() override {
    pool.release();
    if (file != HFILE_ERROR) _lclose(file);
    if (fd >= 0) ::close(fd);
  }
  // The other writer fills block `b` with `fill`.
  void write(int b, char fill) {
    ASSERT_EQ(pwrite(fd, std::string(static_cast<size_t>(kSize), fill).data(), static_cast<size_t>(kSize),
                     static_cast<off_t>(b) * kSize),
              kSize);
  }

  testing_support::TempDir dir;
  int fd = -1;
  HFILE file = HFILE_ERROR;
  BlockPool pool;
  std::uint64_t state = 0;
};

// Each change of the file is a state of its own, also one within the tick
// of the one before that leaves the length alone; a block read before a
// change that wrote it is told as not of the state held, and only the
// blocks the change wrote are dropped, also where the writer wrote again
// while the reader printed the file.
TEST_F(ForeignPool, EveryChangeIsANewStateAndOnlyItsBlocksAreDropped) {
  ASSERT_NE(pool.get(2, 1), nullptr);
  // Locked, its slot is never taken for another block: only a drop loses it.
  ASSERT_EQ(pool.lock(2), 1);
  pool.readsChecked();

  std::vector<std::uint64_t> states = {state};
  for (int i = 0; i < 40; ++i) {
    // Read from the file in the state held, the first time.
    if (i == 0) ASSERT_NE(pool.get(5, 1), nullptr);
    // Block 5 changes, of the same length, right after the last look.
    const char fill = static_cast<char>('A' + i % 26);
    write(5, fill);
    std::uint64_t now = 0;
    ASSERT_TRUE(pool.readSequence(now));
    ASSERT_EQ(now & 1, 0u);
    for (std::uint64_t before : states) ASSERT_NE(now, before) << "change " << i << " went unseen";
    states.push_back(now);
    // Now and then the writer writes again while the reader prints the
    // file for the state it looked at: its prints stand, with or without
    // that write, and the blocks changed are still told one by one.
    const bool duringPrint = i % 3 == 1;
    const char sixth = static_cast<char>('a' + i % 26);
    if (duringPrint) write(6, sixth);
    if (i == 0) {
      // The block read may be of the change: what was made of it goes.
      pool.lookAt(now);
      EXPECT_FALSE(pool.readsOfHeldState());
      pool.dropNewer();
    }
    ASSERT_EQ(pool.resync(now), 0);
    pool.expectSequence(now);
    EXPECT_NE(pool.lock(2), 0) << "a block no change wrote was dropped";
    EXPECT_EQ(pool.lock(5), 0) << "the block the change wrote was kept";
    const BYTE* five = pool.get(5, 1);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five[0], static_cast<BYTE>(fill));
    if (duringPrint) {
      const BYTE* six = pool.get(6, 1);
      ASSERT_NE(six, nullptr);
      EXPECT_EQ(six[0], static_cast<BYTE>(sixth));
    }
    pool.readsChecked();
  }
  // Without a change the state stays.
  std::uint64_t again = 0;
  ASSERT_TRUE(pool.readSequence(again));
  EXPECT_EQ(again, states.back());
}

// A block read while a change the reader had not looked at yet held it:
// what the reader read is not of the state held, and the look names the
// block, whether the writer then changed it back (its bytes are as they
// were at the look before) or left it so (it was printed as it was read,
// so its print is the one the look takes: a reader beside a writer of ours
// whose file's time moved after its count took such a read for the state
// held, and told a sound file damaged). What was made of it goes, and a
// block held as it was that the change wrote goes too.
struct ReadInAChange {
  const char* name;
  char read;   // what block 6 holds when the reader reads it
  char after;  // what the writer leaves in it before the reader looks
};

class ForeignPoolRead : public ForeignPool, public ::testing::WithParamInterface<ReadInAChange> {};

TEST_P(ForeignPoolRead, ABlockReadInAChangeNotLookedAtIsToldChanged) {
  const ReadInAChange& c = GetParam();
  // A look with the file printed whole.
  write(3, 'X');
  std::uint64_t now = 0;
  ASSERT_TRUE(pool.readSequence(now));
  ASSERT_NE(now, state);
  ASSERT_EQ(pool.resync(now), 0);
  pool.expectSequence(now);
  ASSERT_NE(pool.get(2, 1), nullptr);
  pool.readsChecked();
  // The writer's next change writes blocks 2 and 6; the reader reads block
  // 6 before it looks, and holds block 2 as it was.
  write(2, 'Q');
  write(6, c.read);
  const BYTE* six = pool.get(6, 1);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six[0], static_cast<BYTE>(c.read));
  if (c.after != c.read) write(6, c.after);
  std::uint64_t later = 0;
  ASSERT_TRUE(pool.readSequence(later));
  ASSERT_NE(later, now);
  pool.lookAt(later);
  EXPECT_FALSE(pool.readsOfHeldState()) << "a block read in a change not looked at was taken for the state held";
  pool.dropNewer();
  ASSERT_EQ(pool.resync(later), 0);
  pool.expectSequence(later);
  for (const auto& [block, fill] : {std::pair{2, 'Q'}, std::pair{6, c.after}}) {
    const BYTE* bytes = pool.get(static_cast<WORD>(block), 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], static_cast<BYTE>(fill)) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(ForeignPool, ForeignPoolRead,
                         ::testing::Values(ReadInAChange{"ChangedBack", 'Y', 'g'}, ReadInAChange{"LeftSo", 'Y', 'Y'}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that keeps what it read of a file with broken bounds across
// the other writer's changes, bringing its regions up to date from the
// blocks each change wrote, answers as one that reads the file afresh:
// after every change a walk gives every live key with its value in order,
// and every key gone is gone. The file holds runs of twins (keys stored
// and deleted again and again), so that some of its parts are regions.
TEST(ForeignChangesInTheShape, RegionsKeptAcrossChangesAnswerAsTheWriter) {
  for (const int blockSize : {512, 1024}) {
    SCOPED_TRACE(blockSize);
    std::mt19937 rng(static_cast<unsigned>(blockSize));
    FormatWriter writer(blockSize);
    std::map<std::string, DWORD> model;
    std::vector<std::string> gone;
    DWORD nextValue = 1;
    auto store = [&](const std::string& key) {
      if (model.count(key) || !writer.insert(key, 0x10, nextValue)) return false;
      model[key] = nextValue++;
      return true;
    };
    for (int i = 0; i < 400; ++i) (void)store(keyOf(rng));
    // Runs of twins.
    for (int run = 0; run < 12; ++run) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(rng() % model.size()));
      const std::string key = it->first;
      for (int again = 0; again < 40; ++again) {
        ASSERT_TRUE(writer.remove(key));
        model.erase(key);
        ASSERT_TRUE(store(key));
      }
    }
    testing_support::TempDir dir;
    std::string bytes = writer.bytes();
    const std::string path = dir.write("foreign.idx", bytes);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    IndexFile reader;
    ASSERT_EQ(reader.open(path.c_str(), IndexFile::kReadOnly), 0);
    auto answersAsTheWriter = [&](int change) {
      std::vector<std::pair<std::string, DWORD>> walked;
      int r = -1;
      for (int attempt = 0; attempt < 3 && r != 0; ++attempt) {
        walked.clear();
        r = reader.walk("", [&](const std::string& key, const IndexEntry& e) {
          walked.emplace_back(key, e.value);
          return true;
        });
      }
      ASSERT_EQ(r, 0) << "change " << change;
      const std::vector<std::pair<std::string, DWORD>> live(model.begin(), model.end());
      ASSERT_EQ(walked, live) << "change " << change;
      for (size_t g = 0; g < gone.size(); g += 7)
        if (!model.count(gone[g])) EXPECT_NE(reader.find(gone[g], BTree::kExact), 0) << gone[g];
    };
    answersAsTheWriter(0);
    EXPECT_GT(reader.tree().regions(), 0u) << "no region to keep";
    for (int change = 1; change <= 120; ++change) {
      const std::string before = bytes;
      const int what = static_cast<int>(rng() % 3);
      if (what == 0 || gone.empty()) {
        if (!store(keyOf(rng))) continue;
      } else if (what == 1) {
        if (!store(gone[rng() % gone.size()])) continue;
      } else {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        const std::string key = it->first;
        if (!writer.remove(key)) continue;
        model.erase(key);
        gone.push_back(key);
      }
      bytes = writer.bytes();
      writeChanged(fd, blockSize, before, bytes);
      answersAsTheWriter(change);
      if (HasFatalFailure()) break;
    }
    reader.close();
    ::close(fd);
  }
}

}  // namespace
